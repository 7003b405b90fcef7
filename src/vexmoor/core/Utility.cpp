#include "vexmoor/core/Utility.hpp"

#include "runtime/Random.hpp"

#include <cmath>

namespace wr {

std::size_t Utility::randomBelow(std::size_t n) {
    if (n == 0) return 0;
    const double r = rt::random().next();
    const auto j = static_cast<std::size_t>(std::floor(r * static_cast<double>(n)));
    // A scripted source may answer 1.0 or more; stay inside the range.
    return j < n ? j : n - 1;
}

}  // namespace wr

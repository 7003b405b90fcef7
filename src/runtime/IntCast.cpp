#include "runtime/IntCast.hpp"

#include <cmath>

namespace rt {

std::uint32_t toUint32(double value) {
    if (!std::isfinite(value)) return 0;
    constexpr double kTwo32 = 4294967296.0;
    // fmod is exact, so even huge values keep their low 32 bits.
    double wrapped = std::fmod(std::trunc(value), kTwo32);
    if (wrapped < 0.0) wrapped += kTwo32;
    return static_cast<std::uint32_t>(wrapped);
}

std::int32_t toInt32(double value) {
    // Conversion of an out-of-range unsigned value is two's complement since C++20.
    return static_cast<std::int32_t>(toUint32(value));
}

}  // namespace rt

#pragma once
// Small helpers of the advert mediation. shuffleKnuth keeps the interstitial
// adapters in random order, so that two adapters with one network name take
// turns over a run.

#include <cstddef>
#include <utility>
#include <vector>

namespace wr {

class Utility final {
public:
    Utility() = delete;

    // A whole number in [0, n) drawn as floor(random x n) from the runtime's
    // random source; 0 when n is 0.
    static std::size_t randomBelow(std::size_t n);

    // In place: for i from the last index down to 1, the element at i
    // changes places with one at j = floor(random x i), so j < i always.
    // (Two elements therefore always change places.)
    template <class T>
    static void shuffleKnuth(std::vector<T>& list) {
        for (std::size_t i = list.size(); i-- > 1;) {
            const std::size_t j = randomBelow(i);
            std::swap(list[i], list[j]);
        }
    }
};

}  // namespace wr

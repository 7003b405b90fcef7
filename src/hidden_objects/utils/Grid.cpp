#include "hidden_objects/utils/Grid.hpp"

#include <cmath>

namespace ho {

namespace {

// Integer division and remainder that, like the floor and modulo of reals,
// round toward minus infinity for a negative index. A zero count gives no
// sensible cell; the first cell is answered rather than dividing by zero.
struct DivMod {
    long long quot;
    long long rem;
};

DivMod divMod(long long index, long long count) {
    if (count == 0) return {0, 0};
    long long q = index / count;
    long long r = index % count;
    if (r != 0 && ((r < 0) != (count < 0))) {
        q -= 1;
        r += count;
    }
    return {q, r};
}

}  // namespace

Grid::Grid(int numRows_, int numColumns_, int elementWidth_, int elementHeight_, int padding_)
    : numRows(numRows_),
      numColumns(numColumns_),
      elementWidth(elementWidth_),
      elementHeight(elementHeight_),
      padding(padding_) {}

rt::Point Grid::getXYviaCols(int index) const {
    const DivMod dm = divMod(index, numColumns);
    const long long x = left + dm.rem * (static_cast<long long>(elementWidth) + padding);
    const long long y = top + dm.quot * (static_cast<long long>(elementHeight) + padding);
    return {static_cast<float>(x), static_cast<float>(y)};
}

rt::Point Grid::getXYviaRows(int index) const {
    const DivMod dm = divMod(index, numRows);
    const long long y = top + dm.rem * (static_cast<long long>(elementHeight) + padding);
    return {static_cast<float>(left), static_cast<float>(y)};
}

}  // namespace ho

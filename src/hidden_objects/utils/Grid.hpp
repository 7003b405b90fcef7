#pragma once
// Positions of equal cells in a grid, e.g. the level buttons of one page of
// the level select.

#include "runtime/Geometry.hpp"

namespace ho {

class Grid final {
public:
    explicit Grid(int numRows = 1, int numColumns = 1, int elementWidth = 50, int elementHeight = 50,
                  int padding = 5);

    // Row by row, left to right; rows are not bounded by numRows.
    rt::Point getXYviaCols(int index) const;
    // Down a single column at `left`, wrapping to its top after numRows.
    rt::Point getXYviaRows(int index) const;

    double thumbWidth() const { return elementWidth; }
    double thumbHeight() const { return elementHeight; }

    int numRows;
    int numColumns;
    int elementWidth;
    int elementHeight;
    int padding;
    int left = 0;
    int top = 0;
};

}  // namespace ho

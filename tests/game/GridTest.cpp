#include "hidden_objects/utils/Grid.hpp"

#include <gtest/gtest.h>

namespace ho {
namespace {

struct CellCase {
    int index;
    float x;
    float y;
};

class GridViaCols : public ::testing::TestWithParam<CellCase> {};

// Row by row, left to right, 4 columns of 80 x 110 with a gap of 10; rows
// are not bounded by the row count (index 20 starts a sixth row).
TEST_P(GridViaCols, FillsRowByRow) {
    const Grid grid(5, 4, 80, 110, 10);
    const rt::Point p = grid.getXYviaCols(GetParam().index);
    EXPECT_EQ(p.x, GetParam().x) << "index " << GetParam().index;
    EXPECT_EQ(p.y, GetParam().y) << "index " << GetParam().index;
}

INSTANTIATE_TEST_SUITE_P(Cells, GridViaCols,
                         ::testing::Values(CellCase{0, 0, 0}, CellCase{3, 270, 0}, CellCase{4, 0, 120},
                                           CellCase{5, 90, 120}, CellCase{19, 270, 480}, CellCase{20, 0, 600}));

class GridViaRows : public ::testing::TestWithParam<CellCase> {};

// One column at `left`, wrapping to its top after 5 rows.
TEST_P(GridViaRows, RunsDownOneColumnAndWraps) {
    const Grid grid(5, 4, 80, 110, 10);
    const rt::Point p = grid.getXYviaRows(GetParam().index);
    EXPECT_EQ(p.x, GetParam().x) << "index " << GetParam().index;
    EXPECT_EQ(p.y, GetParam().y) << "index " << GetParam().index;
}

INSTANTIATE_TEST_SUITE_P(Cells, GridViaRows,
                         ::testing::Values(CellCase{0, 0, 0}, CellCase{4, 0, 480}, CellCase{5, 0, 0},
                                           CellCase{7, 0, 240}));

TEST(Grid, DefaultsAndOrigin) {
    Grid grid;
    EXPECT_EQ(grid.numRows, 1);
    EXPECT_EQ(grid.numColumns, 1);
    EXPECT_EQ(grid.thumbWidth(), 50);
    EXPECT_EQ(grid.thumbHeight(), 50);
    EXPECT_EQ(grid.padding, 5);
    // One column: every cell is a new row.
    EXPECT_EQ(grid.getXYviaCols(2), (rt::Point{0, 110}));

    grid.left = 30;
    grid.top = 12;
    grid.numColumns = 3;
    EXPECT_EQ(grid.getXYviaCols(4), (rt::Point{30 + 55, 12 + 55}));
    EXPECT_EQ(grid.getXYviaRows(1), (rt::Point{30, 12}));  // one row: always the top
}

TEST(Grid, ZeroCountsDoNotCrash) {
    Grid grid(0, 0);
    EXPECT_EQ(grid.getXYviaCols(7), (rt::Point{0, 0}));
    EXPECT_EQ(grid.getXYviaRows(7), (rt::Point{0, 0}));
}

}  // namespace
}  // namespace ho

/*
 * Checks the order, direction and limits of the matrix and rectangle operations on small inputs
 * that can be worked out by hand. Points are compared with a tolerance because rotations leave
 * rounding errors in the floats.
 */
#include "runtime/Geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace rt;

namespace {
void expectNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}
}  // namespace

TEST(Matrix, ConcatAppliesLeftThenRight) {
    Matrix scale;
    scale.scale(2, 3);
    Matrix move;
    move.translate(10, 20);
    // Scaling first gives (2,3) and then (12,23). Moving first gives (11,21), which scales to
    // (22,63).
    expectNear((scale * move).transformPoint(1, 1), {12, 23});  // scale first
    expectNear((move * scale).transformPoint(1, 1), {22, 63});  // move first
}

TEST(Matrix, RotationIsClockwiseOnScreen) {
    Matrix m;
    m.rotate(std::numbers::pi_v<float> / 2);
    expectNear(m.transformPoint(1, 0), {0, 1});  // +x turns to +y (down)
}

TEST(Matrix, InvertUndoesAndSingularBecomesIdentity) {
    Matrix m;
    m.scale(2, 0.5f);
    m.rotate(0.7f);
    m.translate(-3, 8);
    const Point p{5, -2};
    expectNear(m.inverted().transformPoint(m.transformPoint(p)), p);
    // With all four linear terms zero there is nothing to invert, so the matrix becomes the
    // identity and even its translation is dropped.
    Matrix flat{0, 0, 0, 0, 4, 4};
    EXPECT_EQ(flat.invert(), Matrix{});
}

TEST(Matrix, TransformRectGivesAxisAlignedBounds) {
    Matrix m;
    m.rotate(std::numbers::pi_v<float> / 4);
    const Rectangle r = m.transformRect({0, 0, 10, 10});
    // The turned corners lie at x = 0, 7.07, 0 and -7.07, so the bounds start left of the origin
    // and are one diagonal wide, 14.14.
    EXPECT_NEAR(r.x, -7.0711f, 1e-3f);
    EXPECT_NEAR(r.width, 14.1421f, 1e-3f);
    EXPECT_NEAR(r.height, 14.1421f, 1e-3f);
}

TEST(Matrix, SkewDetection) {
    // Scaling before the rotation keeps the axes at right angles, even with unequal or negative
    // factors.
    Matrix rotScale;
    rotScale.scale(2, -1);
    rotScale.rotate(0.3f);
    EXPECT_TRUE(rotScale.isSkewFree());
    Matrix skewed;
    skewed.rotate(0.5f);
    skewed.scale(3, 1);  // non-uniform scale after a rotation shears
    EXPECT_FALSE(skewed.isSkewFree());
}

TEST(Rectangle, IntersectionUnionContains) {
    const Rectangle a{0, 0, 10, 10}, b{5, 5, 10, 10}, far{20, 20, 1, 1};
    EXPECT_EQ(a.intersection(b), (Rectangle{5, 5, 5, 5}));
    EXPECT_TRUE(a.intersection(far).isEmpty());
    EXPECT_EQ(a.unite(b), (Rectangle{0, 0, 15, 15}));
    EXPECT_EQ(a.unite(Rectangle{}), a);
    EXPECT_TRUE(a.contains(0, 0));
    EXPECT_FALSE(a.contains(10, 5));  // right edge belongs to the neighbour
}

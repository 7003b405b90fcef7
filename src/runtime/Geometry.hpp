#pragma once
// Plain 2D geometry: points, axis-aligned rectangles and affine matrices.

#include <array>

namespace rt {

struct Point {
    float x = 0;
    float y = 0;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend bool operator==(Point a, Point b) = default;
    float length() const;
    static float distance(Point a, Point b) { return (a - b).length(); }
};

struct Rectangle {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float left() const { return x; }
    float top() const { return y; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Half-open on the right and bottom edges, so neighbouring tiles never
    // both contain a point.
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool contains(Point p) const { return contains(p.x, p.y); }
    // Empty (0,0,0,0) when the two do not overlap.
    Rectangle intersection(const Rectangle& o) const;
    // The smallest rectangle holding both; an empty operand is ignored.
    Rectangle unite(const Rectangle& o) const;
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

// A 2D affine transform in the usual a, b, c, d, tx, ty layout:
//   x' = a*x + c*y + tx
//   y' = b*x + d*y + ty
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix identity() { return {}; }
    // Appends `m`: the result first applies this matrix, then `m`.
    Matrix& concat(const Matrix& m);
    // Inverts in place; a singular matrix becomes identity (nothing sensible
    // can be mapped back through a zero scale).
    Matrix& invert();
    Matrix inverted() const {
        Matrix m = *this;
        return m.invert();
    }
    Matrix& translate(float dx, float dy);
    Matrix& scale(float sx, float sy);
    Matrix& rotate(float radians);
    Point transformPoint(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point transformPoint(float x, float y) const { return transformPoint(Point{x, y}); }
    // The axis-aligned bounds of `r` after transformation.
    Rectangle transformRect(const Rectangle& r) const;
    float determinant() const { return a * d - b * c; }
    // True when the two axes stay perpendicular (rotation, scale, flips only).
    bool isSkewFree(float tolerance = 1e-4f) const;
    // The combined product a*b: first a, then b.
    friend Matrix operator*(const Matrix& first, const Matrix& then) {
        Matrix m = first;
        return m.concat(then);
    }
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace rt

/*
 * Combines rectangles by their edges and composes affine matrices in place. The matrix operations
 * return the matrix itself, so calls can be chained. scale() and rotate() go through concat() and
 * therefore act after whatever the matrix already does.
 */
#include "runtime/Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace rt {

float Point::length() const { return std::sqrt(x * x + y * y); }

Rectangle Rectangle::intersection(const Rectangle& o) const {
    const float l = std::max(x, o.x);
    const float t = std::max(y, o.y);
    const float r = std::min(right(), o.right());
    const float btm = std::min(bottom(), o.bottom());
    // Touching edges count as no overlap: spans 0 to 10 and 10 to 20 give l = r = 10.
    if (r <= l || btm <= t) return {};
    return {l, t, r - l, btm - t};
}

Rectangle Rectangle::unite(const Rectangle& o) const {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return o;
    const float l = std::min(x, o.x);
    const float t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
}

Matrix& Matrix::concat(const Matrix& m) {
    // The copy keeps the old values: the line for b still needs s.a after a has been overwritten.
    const Matrix s = *this;
    a = s.a * m.a + s.b * m.c;
    b = s.a * m.b + s.b * m.d;
    c = s.c * m.a + s.d * m.c;
    d = s.c * m.b + s.d * m.d;
    tx = s.tx * m.a + s.ty * m.c + m.tx;
    ty = s.tx * m.b + s.ty * m.d + m.ty;
    return *this;
}

Matrix& Matrix::invert() {
    const float det = determinant();
    if (det == 0 || !std::isfinite(det)) {
        *this = Matrix{};
        return *this;
    }
    const Matrix s = *this;
    a = s.d / det;
    b = -s.b / det;
    c = -s.c / det;
    d = s.a / det;
    tx = (s.c * s.ty - s.d * s.tx) / det;
    ty = (s.b * s.tx - s.a * s.ty) / det;
    return *this;
}

Matrix& Matrix::translate(float dx, float dy) {
    tx += dx;
    ty += dy;
    return *this;
}

// The translation is scaled along with the axes: tx = 10 becomes 20 under scale(2, 2).
Matrix& Matrix::scale(float sx, float sy) { return concat(Matrix{sx, 0, 0, sy, 0, 0}); }

Matrix& Matrix::rotate(float radians) {
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    return concat(Matrix{cs, sn, -sn, cs, 0, 0});
}

// A rotation can make any corner the outermost one, so all four are compared.
Rectangle Matrix::transformRect(const Rectangle& r) const {
    const std::array<Point, 4> corners{transformPoint(r.x, r.y), transformPoint(r.right(), r.y),
                                       transformPoint(r.x, r.bottom()), transformPoint(r.right(), r.bottom())};
    float l = corners[0].x, t = corners[0].y, rr = l, bb = t;
    for (const Point& p : corners) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        rr = std::max(rr, p.x);
        bb = std::max(bb, p.y);
    }
    return {l, t, rr - l, bb - t};
}

bool Matrix::isSkewFree(float tolerance) const {
    // Columns (a, b) and (c, d) perpendicular, relative to their lengths.
    const float dot = a * c + b * d;
    // Dividing out the lengths makes the test independent of zoom. For a=1, b=0, c=1, d=1 the dot
    // product is 1 and scale about 1.41, so the axes count as skewed.
    const float scale = std::sqrt((a * a + b * b) * (c * c + d * d));
    return scale == 0 || std::fabs(dot) <= tolerance * scale;
}

}  // namespace rt

#pragma once
// Pixel filters for pictures drawn on the CPU: glow, inner bevel, drop
// shadow and colour matrix. They work in place on ARGB8888 surfaces (what
// Canvas and TextLayout produce) and never change the picture's size, so a
// caller that wants a glow or shadow to show outside a shape leaves room
// for it (see reach() and padded()).
//
// Blurs are box blurs repeated `quality` times (1 to 3; three passes are
// close to a Gaussian). A blur of N pixels averages over a box about N
// pixels wide. `strength` multiplies the blurred coverage before it is
// clamped, so a high strength turns a soft glow into a solid outline.
// Angles are in degrees with y downwards: 45 puts a shadow below and to the
// right, and lights a bevel from the top left.

#include "runtime/Canvas.hpp"

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

namespace rt {

struct GlowFilter {
    std::uint32_t color = 0xFF0000;
    double alpha = 1.0;
    double blurX = 6, blurY = 6;
    double strength = 2;
    int quality = 1;
    // Inner: the glow lies inside the shape, along its edges.
    bool inner = false;
    // Knockout: only the glow is kept, the shape itself is cut away.
    bool knockout = false;
};

// A glow strong enough to read as a solid outline `size` pixels wide
// around the shape.
GlowFilter hardOutline(std::uint32_t color, double size, double alpha = 1.0);

// An inner bevel: the edges facing the light get the highlight colour, the
// opposite edges the shadow colour, within about `distance` pixels.
struct BevelFilter {
    double distance = 4;
    double angle = 45;
    std::uint32_t highlightColor = 0xFFFFFF;
    double highlightAlpha = 1.0;
    std::uint32_t shadowColor = 0x000000;
    double shadowAlpha = 1.0;
    double blurX = 4, blurY = 4;
    double strength = 1;
    int quality = 1;
};

struct DropShadowFilter {
    double distance = 4;
    double angle = 45;
    std::uint32_t color = 0x000000;
    double alpha = 1.0;
    double blurX = 4, blurY = 4;
    double strength = 1;
    int quality = 1;
    bool inner = false;
    bool knockout = false;
    // Shows the shadow alone, without the shape that casts it.
    bool hideObject = false;
};

// A 4 x 5 matrix over straight colour values 0..255, row by row:
//   R' = m[0]R + m[1]G + m[2]B + m[3]A + m[4]   (and likewise G', B', A')
// The fifth column is an offset in 0..255 units.
struct ColorMatrixFilter {
    std::array<float, 20> matrix{1, 0, 0, 0, 0,  //
                                 0, 1, 0, 0, 0,  //
                                 0, 0, 1, 0, 0,  //
                                 0, 0, 0, 1, 0};
    static ColorMatrixFilter identity() { return {}; }
    // Greyscale with the classic television luminance weights 0.3 (red),
    // 0.59 (green), 0.11 (blue): every pixel gets r = g = b.
    static ColorMatrixFilter greyscale();
};

using Filter = std::variant<GlowFilter, BevelFilter, DropShadowFilter, ColorMatrixFilter>;

// Each returns false (one log line) when the surface is not ARGB8888.
bool applyFilter(SDL_Surface* surface, const GlowFilter& filter);
bool applyFilter(SDL_Surface* surface, const BevelFilter& filter);
bool applyFilter(SDL_Surface* surface, const DropShadowFilter& filter);
bool applyFilter(SDL_Surface* surface, const ColorMatrixFilter& filter);
bool applyFilter(SDL_Surface* surface, const Filter& filter);
// Applies the filters in order, each to the result of the one before.
bool applyFilters(SDL_Surface* surface, const std::vector<Filter>& filters);
inline bool applyFilters(Canvas& canvas, const std::vector<Filter>& filters) {
    return applyFilters(canvas.surface(), filters);
}

// How many pixels a filter can reach beyond the shape's edge (0 for the
// ones that stay inside).
int reach(const Filter& filter);
// A copy of `surface` with `margin` transparent pixels on every side.
SurfacePtr padded(const SDL_Surface* surface, int margin);

}  // namespace rt

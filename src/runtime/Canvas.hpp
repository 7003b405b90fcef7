#pragma once
// CPU drawing into pictures. Widgets draw their faces once (shapes, gradients,
// text, then filters) into a transparent ARGB8888 surface and upload it as a
// texture.
//
// Pixels are kept with straight (non-premultiplied) alpha, as SDL's blended
// textures expect, but every blend is computed the premultiplied way, so a
// half-transparent red over a transparent pixel stays pure red at half alpha
// instead of darkening towards black.
//
// Coordinates are real numbers; a pixel (x, y) covers [x, x+1) x [y, y+1) and
// is sampled at its centre. Shape edges are anti-aliased from their distance
// to the pixel centre, so a rectangle on whole-pixel edges has hard edges.
// Colours are 0xRRGGBB with a separate alpha from 0 to 1.

#include "runtime/Texture.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class TextLayout;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A transparent ARGB8888 surface (sizes below 1 become 1).
SurfacePtr makeSurface(int width, int height);
// An ARGB8888 surface whose pixels are left as allocated, for a picture
// every pixel of which is written next (nullptr when out of memory).
SurfacePtr makeUnclearedSurface(int width, int height);
// A copy of `surface` in ARGB8888 (nullptr for nullptr).
SurfacePtr toArgb(const SDL_Surface* surface);

// One colour channel set with straight alpha, each from 0 to 1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

namespace argb {
inline Rgba unpack(Uint32 p) {
    constexpr float k = 1.0f / 255.0f;
    return {((p >> 16) & 0xFF) * k, ((p >> 8) & 0xFF) * k, (p & 0xFF) * k, (p >> 24) * k};
}
inline Uint32 channel(float v) { return static_cast<Uint32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
inline Uint32 pack(const Rgba& c) {
    return (channel(c.a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}
inline Rgba fromRgb(std::uint32_t rgb, double alpha) {
    constexpr float k = 1.0f / 255.0f;
    return {((rgb >> 16) & 0xFF) * k, ((rgb >> 8) & 0xFF) * k, (rgb & 0xFF) * k,
            static_cast<float>(std::clamp(alpha, 0.0, 1.0))};
}
// Source over destination.
inline Rgba over(const Rgba& src, const Rgba& dst) {
    const float outA = src.a + dst.a * (1.0f - src.a);
    if (outA <= 0.0f) return {0, 0, 0, 0};
    const float kd = dst.a * (1.0f - src.a);
    return {(src.r * src.a + dst.r * kd) / outA, (src.g * src.a + dst.g * kd) / outA,
            (src.b * src.a + dst.b * kd) / outA, outA};
}
// Blends `src` at its alpha times `coverage` over the pixel `dst`.
inline void blendInto(Uint32& dst, Rgba src, float coverage) {
    src.a *= coverage;
    if (src.a <= 0.0f) return;
    if (src.a >= 1.0f) {
        dst = pack(src);
        return;
    }
    dst = pack(over(src, unpack(dst)));
}
// Blends the straight-alpha colour of `src` at a coverage of `a` / 510 (so
// that half coverage is exact) over `dst`, with integers where that is
// exact: a full coverage copies the pixel, and over an opaque pixel the
// result is the rounded mix of the two. Only a partial coverage over a
// translucent pixel takes the general blend.
[[gnu::always_inline]] inline void blendPixel(Uint32& dst, Uint32 src, Uint32 a) {
    if (a == 0) return;
    if (a >= 510) {
        dst = src | 0xFF000000u;
        return;
    }
    const Uint32 d = dst;
    if ((d >> 24) == 255) {
        const Uint32 na = 510 - a;
        const Uint32 r = (((src >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * na + 255) / 510;
        const Uint32 g = (((src >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * na + 255) / 510;
        const Uint32 b = ((src & 0xFF) * a + (d & 0xFF) * na + 255) / 510;
        dst = 0xFF000000u | (r << 16) | (g << 8) | b;
        return;
    }
    Rgba c = unpack(src);
    c.a = static_cast<float>(a) / 510.0f;
    dst = pack(over(c, unpack(d)));
}
// Pixel row `y` of an unlocked ARGB8888 surface.
inline Uint32* row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}
inline const Uint32* row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                           static_cast<std::ptrdiff_t>(y) * s->pitch);
}
}  // namespace argb

// A colour stop of a gradient: `ratio` from 0 (start) to 1 (end).
struct GradientStop {
    double ratio = 0;
    std::uint32_t color = 0;
    double alpha = 1;
};

// A linear gradient. The angle turns the direction of the colour change:
// 0 runs left to right, 90 top to bottom (y grows downwards). It spans the
// box it is laid over: the shape's bounds unless an explicit box is given.
// Beyond the first and last stop the end colours continue.
struct LinearGradient {
    double angleDegrees = 0;
    std::vector<GradientStop> stops;
    // Optional explicit box in canvas coordinates (used when w and h > 0).
    double boxX = 0, boxY = 0, boxW = 0, boxH = 0;

    static LinearGradient horizontal(std::vector<GradientStop> stops) { return {0, std::move(stops)}; }
    static LinearGradient vertical(std::vector<GradientStop> stops) { return {90, std::move(stops)}; }
    // The colour at `t` (0..1 along the gradient), clamped to the end stops.
    Rgba colorAt(double t) const;
};

// What a shape is filled or stroked with: a solid colour or a gradient.
class Paint final {
public:
    // Implicit on purpose, so a colour or a gradient can be passed where a
    // paint is expected.
    Paint(std::uint32_t color, double alpha = 1.0) : m_solid(argb::fromRgb(color, alpha)) {}
    Paint(LinearGradient gradient) : m_gradient(std::move(gradient)), m_isGradient(true) {}
    static Paint solid(std::uint32_t color, double alpha = 1.0) { return Paint(color, alpha); }

    bool isGradient() const { return m_isGradient; }
    const Rgba& solidColor() const { return m_solid; }
    const LinearGradient& gradient() const { return m_gradient; }

private:
    Rgba m_solid;
    LinearGradient m_gradient;
    bool m_isGradient = false;
};

class Canvas final {
public:
    // A transparent picture of the given size.
    Canvas(int width, int height);
    // Draws on `surface` (converted to ARGB8888 if it is another format).
    explicit Canvas(SurfacePtr surface);

    int width() const { return m_surface->w; }
    int height() const { return m_surface->h; }
    SDL_Surface* surface() { return m_surface.get(); }
    const SDL_Surface* surface() const { return m_surface.get(); }
    // Hands the surface over; the canvas is left with a fresh 1x1 picture.
    SurfacePtr release();
    SurfacePtr copySurface() const;

    // The pixel at (x, y) as 0xAARRGGBB (straight alpha); 0 outside.
    Uint32 pixel(int x, int y) const;

    // Sets every pixel (no blending).
    void clear(std::uint32_t color = 0, double alpha = 0);

    void fillRect(double x, double y, double w, double h, const Paint& paint);
    // Rounded rectangle; the corners are quarter ellipses `ellipseW` wide
    // and `ellipseH` high (the ellipse's full size, not its radius; a
    // negative `ellipseH` means "same as ellipseW").
    void fillRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH, const Paint& paint);
    // Outlines centred on the shape's edge, `thickness` wide.
    void strokeRect(double x, double y, double w, double h, double thickness, const Paint& paint);
    void strokeRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH, double thickness,
                         const Paint& paint);
    void fillCircle(double cx, double cy, double radius, const Paint& paint);
    void strokeCircle(double cx, double cy, double radius, double thickness, const Paint& paint);
    void fillEllipse(double x, double y, double w, double h, const Paint& paint);
    // A straight line with round ends.
    void drawLine(double x0, double y0, double x1, double y1, double thickness, const Paint& paint);

    // Blends another picture with its top left corner at (x, y), at `alpha`.
    void drawSurface(const SDL_Surface* source, int x, int y, double alpha = 1.0);
    void drawCanvas(const Canvas& source, int x, int y, double alpha = 1.0) {
        drawSurface(source.surface(), x, y, alpha);
    }
    // Renders laid-out text with its box's top left corner at (x, y).
    void drawText(const TextLayout& text, int x, int y, double alpha = 1.0);

    // Uploads the picture (nullptr without a renderer).
    TexturePtr toTexture(SDL_Renderer* renderer) const;
    bool savePng(const std::string& path) const;

private:
    template <typename Coverage>
    void fillShape(double x0, double y0, double x1, double y1, const Paint& paint, double gx, double gy, double gw,
                   double gh, Coverage&& coverage);

    SurfacePtr m_surface;
};

}  // namespace rt

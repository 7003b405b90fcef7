/*
 * Changes pictures in place, on the CPU. The glow, shadow and bevel filters unpack the surface
 * into floating-point pixels, take its alpha as a separate coverage plane, blur that plane, turn
 * it into an effect strength per pixel, colour the pixels with it and write them back. The colour
 * matrix skips all that and rewrites each packed pixel on its own. Effects that spill outwards are
 * cut off at the picture's border, so a caller asks for the reach and pads the picture before
 * filtering it.
 */
#include "runtime/Filters.hpp"

#include "runtime/Log.hpp"

#include <cmath>

namespace rt {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A single-channel plane of coverage values, with the value that stands for
// everything outside the picture.
struct Plane {
    int w = 0, h = 0;
    float outside = 0;
    std::vector<float> v;

    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return outside;
        return v[static_cast<std::size_t>(y) * w + x];
    }
    // Bilinear sample at a real position (pixel centres at whole numbers).
    float sample(double x, double y) const {
        // Floor, not a plain cast, keeps the fraction in 0..1 left of the origin: x = -0.25 gives
        // x0 = -1 and fx = 0.75, so the sample is a quarter outside value and three quarters
        // column 0.
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = static_cast<float>(x - x0), fy = static_cast<float>(y - y0);
        const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
        const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
        return a + (b - a) * fy;
    }
};

bool checkFormat(const SDL_Surface* s, const char* what) {
    // A null surface is refused without a log line; only a wrong format is reported.
    if (!s) return false;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        log(std::string("The ") + what + " filter needs an ARGB8888 picture; left unchanged");
        return false;
    }
    return true;
}

std::vector<Rgba> readPixels(const SDL_Surface* s) {
    std::vector<Rgba> out(static_cast<std::size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = argb::row(s, y);
        for (int x = 0; x < s->w; ++x) out[static_cast<std::size_t>(y) * s->w + x] = argb::unpack(row[x]);
    }
    return out;
}

void writePixels(SDL_Surface* s, const std::vector<Rgba>& px) {
    for (int y = 0; y < s->h; ++y) {
        Uint32* row = argb::row(s, y);
        for (int x = 0; x < s->w; ++x) row[x] = argb::pack(px[static_cast<std::size_t>(y) * s->w + x]);
    }
}

Plane alphaPlane(const std::vector<Rgba>& px, int w, int h, bool inverted) {
    // Inner effects start from the inverse of the shape, so everything beyond the picture must
    // count as 1 there. A shape that touches the border then still gets its inner edge effect on
    // that side.
    Plane p{w, h, inverted ? 1.0f : 0.0f, std::vector<float>(px.size())};
    for (std::size_t i = 0; i < px.size(); ++i) p.v[i] = inverted ? 1.0f - px[i].a : px[i].a;
    return p;
}

// Half the blur, rounded down: 6 gives radius 3 and a box of 7 pixels, while anything below 2
// gives 0, which boxPass treats as no blur.
int boxRadius(double blur) { return std::max(0, static_cast<int>(std::floor(std::max(0.0, blur) / 2.0))); }

// One box pass along x (horizontal) or y, with the outside value entering
// at the edges.
void boxPass(Plane& p, int radius, bool horizontal) {
    if (radius <= 0) return;
    const int len = horizontal ? p.w : p.h;
    const int lines = horizontal ? p.h : p.w;
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    std::vector<double> prefix(static_cast<std::size_t>(len) + 1);
    std::vector<float> out(static_cast<std::size_t>(len));
    for (int line = 0; line < lines; ++line) {
        auto index = [&](int i) {
            return horizontal ? static_cast<std::size_t>(line) * p.w + i : static_cast<std::size_t>(i) * p.w + line;
        };
        // prefix[i] holds the sum of the first i values, so a window's sum is one subtraction and
        // the cost does not grow with the radius.
        prefix[0] = 0;
        for (int i = 0; i < len; ++i) prefix[i + 1] = prefix[i] + p.v[index(i)];
        for (int i = 0; i < len; ++i) {
            const int lo = i - radius, hi = i + radius;
            const int clo = std::max(lo, 0), chi = std::min(hi, len - 1);
            const double inside = prefix[chi + 1] - prefix[clo];
            // Window positions that fall off either end count with the outside value, so the
            // divisor stays 2 * radius + 1. With radius 1 at i = 0, lo is -1 and clo is 0: one
            // outside value plus pixels 0 and 1, divided by 3.
            const int outsideCount = (clo - lo) + (hi - chi);
            out[i] = static_cast<float>(inside + outsideCount * static_cast<double>(p.outside)) * norm;
        }
        for (int i = 0; i < len; ++i) p.v[index(i)] = out[i];
    }
}

void blur(Plane& p, double blurX, double blurY, int quality) {
    // reachOfBlur repeats this clamp; the two must stay equal, or the reported reach no longer
    // matches the spread.
    quality = std::clamp(quality, 1, 15);
    const int rx = boxRadius(blurX), ry = boxRadius(blurY);
    for (int q = 0; q < quality; ++q) {
        boxPass(p, rx, true);
        boxPass(p, ry, false);
    }
}

float boosted(float coverage, double strength) {
    // Coverage 0.3 becomes 0.6 at strength 2 and full at strength 10. A negative strength counts
    // as 0.
    return std::clamp(coverage * static_cast<float>(std::max(0.0, strength)), 0.0f, 1.0f);
}

Rgba mix(const Rgba& base, const Rgba& color, float amount) {
    // The base alpha is kept, so tinting never changes the outline of the shape.
    return {base.r + (color.r - base.r) * amount, base.g + (color.g - base.g) * amount,
            base.b + (color.b - base.b) * amount, base.a};
}

// Combines a picture with an effect layer of one colour whose coverage per
// pixel is `g`: outer effects lie under the shape, inner ones on top of it
// and only where it is.
void combine(std::vector<Rgba>& px, const std::vector<float>& g, Rgba color, bool inner, bool knockout,
             bool hideObject) {
    for (std::size_t i = 0; i < px.size(); ++i) {
        const Rgba src = px[i];
        Rgba effect = color;
        if (inner) {
            effect.a = g[i] * src.a;
            if (knockout || hideObject) {
                px[i] = effect;
            } else {
                px[i] = mix(src, color, g[i]);
            }
        } else {
            effect.a = g[i];
            // Tested before knockout, so with both set the whole shadow stays, including the part
            // beneath the shape.
            if (hideObject) {
                px[i] = effect;
            } else if (knockout) {
                // The effect fades by how opaque the shape is: g = 0.8 over alpha 0.25 leaves 0.6,
                // and under a fully opaque pixel nothing remains.
                effect.a = g[i] * (1.0f - src.a);
                px[i] = effect;
            } else {
                px[i] = argb::over(src, effect);
            }
        }
    }
}

// Each pass spreads coverage by one radius, so blur 6 at quality 3 reaches 3 * 3 = 9 pixels.
double reachOfBlur(double blur, int quality) { return boxRadius(blur) * std::clamp(quality, 1, 15); }

}  // namespace

GlowFilter hardOutline(std::uint32_t color, double size, double alpha) {
    GlowFilter g;
    g.color = color;
    g.alpha = alpha;
    g.blurX = g.blurY = size;
    g.strength = 10;
    g.quality = 1;
    return g;
}

ColorMatrixFilter ColorMatrixFilter::greyscale() {
    constexpr float r = 0.3f, g = 0.59f, b = 0.11f;
    return {{r, g, b, 0, 0,  //
             r, g, b, 0, 0,  //
             r, g, b, 0, 0,  //
             0, 0, 0, 1, 0}};
}

bool applyFilter(SDL_Surface* s, const GlowFilter& f) {
    if (!checkFormat(s, "glow")) return false;
    std::vector<Rgba> px = readPixels(s);
    Plane p = alphaPlane(px, s->w, s->h, f.inner);
    blur(p, f.blurX, f.blurY, f.quality);
    const float alpha = static_cast<float>(std::clamp(f.alpha, 0.0, 1.0));
    std::vector<float> g(px.size());
    // Alpha is applied after the clamp, so a high strength saturates at the chosen alpha rather
    // than beyond it.
    for (std::size_t i = 0; i < g.size(); ++i) g[i] = boosted(p.v[i], f.strength) * alpha;
    combine(px, g, argb::fromRgb(f.color, 1.0), f.inner, f.knockout, false);
    writePixels(s, px);
    return true;
}

bool applyFilter(SDL_Surface* s, const DropShadowFilter& f) {
    if (!checkFormat(s, "drop shadow")) return false;
    std::vector<Rgba> px = readPixels(s);
    Plane p = alphaPlane(px, s->w, s->h, f.inner);
    blur(p, f.blurX, f.blurY, f.quality);
    // Sampling backwards moves the shadow forwards: at 45 degrees and distance 4, dx and dy are
    // about 2.83, so pixel (10, 10) reads the blurred coverage near (7.17, 7.17).
    const double a = f.angle * kPi / 180.0;
    const double dx = std::cos(a) * f.distance, dy = std::sin(a) * f.distance;
    const float alpha = static_cast<float>(std::clamp(f.alpha, 0.0, 1.0));
    std::vector<float> g(px.size());
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            g[static_cast<std::size_t>(y) * s->w + x] = boosted(p.sample(x - dx, y - dy), f.strength) * alpha;
    combine(px, g, argb::fromRgb(f.color, 1.0), f.inner, f.knockout, f.hideObject);
    writePixels(s, px);
    return true;
}

bool applyFilter(SDL_Surface* s, const BevelFilter& f) {
    if (!checkFormat(s, "bevel")) return false;
    std::vector<Rgba> px = readPixels(s);
    Plane p = alphaPlane(px, s->w, s->h, false);
    blur(p, f.blurX, f.blurY, f.quality);
    const double a = f.angle * kPi / 180.0;
    const double dx = std::cos(a) * f.distance, dy = std::sin(a) * f.distance;
    const Rgba hi = argb::fromRgb(f.highlightColor, 1.0), sh = argb::fromRgb(f.shadowColor, 1.0);
    const float hiAlpha = static_cast<float>(std::clamp(f.highlightAlpha, 0.0, 1.0));
    const float shAlpha = static_cast<float>(std::clamp(f.shadowAlpha, 0.0, 1.0));
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            Rgba& c = px[static_cast<std::size_t>(y) * s->w + x];
            if (c.a <= 0) continue;
            // Towards the light the coverage falls off first: that edge is lit.
            const float diff = p.sample(x - dx, y - dy) - p.sample(x + dx, y + dy);
            // With the default angle, a pixel at the top left edge might read 0.2 behind it and
            // 0.9 ahead: -0.7, so it is highlighted by 0.7 at strength 1. Equal samples, as deep
            // inside a large shape, leave the colour alone.
            if (diff < 0)
                c = mix(c, hi, boosted(-diff, f.strength) * hiAlpha);
            else if (diff > 0)
                c = mix(c, sh, boosted(diff, f.strength) * shAlpha);
        }
    }
    writePixels(s, px);
    return true;
}

bool applyFilter(SDL_Surface* s, const ColorMatrixFilter& f) {
    if (!checkFormat(s, "colour matrix")) return false;
    const auto& m = f.matrix;
    for (int y = 0; y < s->h; ++y) {
        Uint32* row = argb::row(s, y);
        for (int x = 0; x < s->w; ++x) {
            const Uint32 p = row[x];
            const float in[4] = {static_cast<float>((p >> 16) & 0xFF), static_cast<float>((p >> 8) & 0xFF),
                                 static_cast<float>(p & 0xFF), static_cast<float>(p >> 24)};
            Uint32 out[4];
            for (int r = 0; r < 4; ++r) {
                const float v = m[r * 5] * in[0] + m[r * 5 + 1] * in[1] + m[r * 5 + 2] * in[2] +
                                m[r * 5 + 3] * in[3] + m[r * 5 + 4];
                // Clamping must precede the cast, since converting a negative float to unsigned is
                // undefined. Adding 0.5 rounds to nearest: 150.45 gives 150, and 255.5 still
                // truncates to 255.
                out[r] = static_cast<Uint32>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
            }
            row[x] = (out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
        }
    }
    return true;
}

bool applyFilter(SDL_Surface* s, const Filter& f) {
    // Overload resolution picks the function for the held type. A new filter type needs its own
    // overload: without one it would convert back to Filter and this function would call itself
    // endlessly.
    return std::visit([s](const auto& concrete) { return applyFilter(s, concrete); }, f);
}

bool applyFilters(SDL_Surface* s, const std::vector<Filter>& filters) {
    bool ok = true;
    // The call stands before `&& ok` so that later filters still run after one has failed. An
    // empty list returns true.
    for (const Filter& f : filters) ok = applyFilter(s, f) && ok;
    return ok;
}

int reach(const Filter& filter) {
    struct Visitor {
        double operator()(const GlowFilter& g) const {
            return g.inner ? 0 : std::max(reachOfBlur(g.blurX, g.quality), reachOfBlur(g.blurY, g.quality));
        }
        double operator()(const DropShadowFilter& d) const {
            if (d.inner) return 0;
            // The full distance is counted whatever the angle, which gives one margin for all
            // sides. The defaults give 4 + 2 = 6.
            return std::fabs(d.distance) + std::max(reachOfBlur(d.blurX, d.quality), reachOfBlur(d.blurY, d.quality));
        }
        double operator()(const BevelFilter&) const { return 0; }
        double operator()(const ColorMatrixFilter&) const { return 0; }
    };
    return static_cast<int>(std::ceil(std::visit(Visitor{}, filter)));
}

SurfacePtr padded(const SDL_Surface* surface, int margin) {
    if (!surface) return nullptr;
    margin = std::max(0, margin);
    Canvas c(surface->w + 2 * margin, surface->h + 2 * margin);
    SurfacePtr src = toArgb(surface);
    if (!src) return nullptr;
    // Without this the blit would blend by alpha; the pixels, including their alpha, must be
    // copied as they are.
    SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_NONE);
    SDL_Rect dst{margin, margin, surface->w, surface->h};
    SDL_BlitSurface(src.get(), nullptr, c.surface(), &dst);
    return c.release();
}

}  // namespace rt


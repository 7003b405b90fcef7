/*
 * Draws shapes, pictures and text into an ARGB8888 surface on the CPU. Most shape methods reduce
 * to a function that says how much of a pixel is covered, built from a signed distance to the
 * edge; fillShape() clips the area to visit, calls that function at each pixel centre and blends
 * the paint in. Solid rectangles on whole pixels skip this and blend directly. Pictures in other
 * formats pass through toArgb() first, because row access and the blends take each pixel as one
 * 32-bit ARGB word. The canvas falls back to a 1x1 picture when it is given no surface or has
 * handed its own over.
 */
#include "runtime/Canvas.hpp"

#include "runtime/Log.hpp"
#include "runtime/TextLayout.hpp"

#include <SDL_image.h>

#include <cmath>
#include <cstring>

namespace rt {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Spreads the edge over one pixel: a centre right on the edge gets 0.5, one at least half a pixel
// inside gets 1, and one at least half a pixel outside gets 0. A distance of -0.2 gives 0.7.
float coverageFromDistance(double d) { return static_cast<float>(std::clamp(0.5 - d, 0.0, 1.0)); }

// Signed distance from (px, py) to a rounded box centred at the origin with
// half sizes hw, hh and corner radii rx, ry (negative inside).
double roundBoxDistance(double px, double py, double hw, double hh, double rx, double ry) {
    // The box is symmetric about the origin, so folding the point into the positive quadrant
    // leaves one corner to test instead of four.
    px = std::fabs(px);
    py = std::fabs(py);
    const double ax = px - (hw - rx);
    const double ay = py - (hh - ry);
    // Only a point past the straight part of both sides belongs to a corner curve. The radius
    // tests also keep the divisions below away from zero.
    if (ax > 0 && ay > 0 && rx > 0 && ry > 0) {
        if (std::fabs(rx - ry) < 1e-9) return std::sqrt(ax * ax + ay * ay) - rx;
        // Close approximation of the distance to an ellipse; exact on the axes.
        const double k0 = std::sqrt((ax / rx) * (ax / rx) + (ay / ry) * (ay / ry));
        // k0 is 1 on the ellipse, and k1 scales the result back to pixels. With rx 10 and ax 12,
        // as ay nears 0, k0 is 1.2 and k1 is 0.12, so the distance is 1.2 * 0.2 / 0.12 = 2.
        const double k1 = std::sqrt((ax / (rx * rx)) * (ax / (rx * rx)) + (ay / (ry * ry)) * (ay / (ry * ry)));
        if (k1 <= 0) return -std::min(rx, ry);
        return k0 * (k0 - 1.0) / k1;
    }
    // Away from a curve the nearer side decides. Past a square corner this takes the larger of the
    // two axis distances, not the diagonal, which is what gives strokes of plain rectangles square
    // outer corners.
    return std::max(px - hw, py - hh);
}

// Projects the point on the line and clamps to the ends, which makes the ends round. For a segment
// from (0,0) to (10,0) and the point (13,4), t is 1.3, clamped to 1, and the distance is 5. A
// segment of no length counts as a single point.
double segmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double qx = x0 + t * dx - px, qy = y0 + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

// Holds a surface locked for a scope, so early returns unlock it too. m_s stays null for a surface
// that needs no locking, and the destructor then does nothing. Copying is forbidden because each
// copy would unlock once more.
struct LockGuard {
    explicit LockGuard(SDL_Surface* s) : m_s(SDL_MUSTLOCK(s) ? s : nullptr) {
        if (m_s) SDL_LockSurface(m_s);
    }
    ~LockGuard() {
        if (m_s) SDL_UnlockSurface(m_s);
    }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
    SDL_Surface* m_s;
};

// A 24-bit RGB or BGR picture (what JPEG decodes to) in ARGB8888, opaque;
// nullptr for any other picture.
SurfacePtr argbFromRgb24(const SDL_Surface* surface) {
    // The word shuffles below rely on the lowest byte coming first in memory.
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN) return nullptr;
    const Uint32 from = surface->format->format;
    // Surfaces that need a lock, and those with a colour key whose pixels must not simply become
    // opaque, are left to SDL's converter.
    if ((from != SDL_PIXELFORMAT_RGB24 && from != SDL_PIXELFORMAT_BGR24) || SDL_MUSTLOCK(surface) ||
        SDL_HasColorKey(const_cast<SDL_Surface*>(surface)))
        return nullptr;
    SurfacePtr out = makeUnclearedSurface(surface->w, surface->h);
    // A picture with no width or height comes back as at least 1 here, so the sizes differ.
    // Leaving now also keeps w - 1 below from being negative.
    if (!out || out->w != surface->w || out->h != surface->h) return nullptr;
    // SDL's general converter takes several times as long for this one
    // shuffle of bytes; the pixels are the same. Each pixel but a row's last
    // is read as four bytes, the next pixel's first byte dropped.
    constexpr Uint32 alpha = 0xFF000000u;
    const int w = surface->w;
    for (int y = 0; y < surface->h; ++y) {
        const Uint8* in = static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        Uint32* to = argb::row(out.get(), y);
        if (from == SDL_PIXELFORMAT_RGB24) {
            // Stops one pixel early: a four-byte read at the last pixel would run past the row's
            // data, and on the last row possibly past the buffer.
            for (int x = 0; x + 1 < w; ++x) {
                Uint32 v;
                std::memcpy(&v, in + 3 * x, 4);
                // The bytes 11 22 33 44 load as 0x44332211, swap to 0x11223344 and shift to
                // 0x112233, which is red, green, blue with the next pixel's byte gone.
                to[x] = alpha | (SDL_Swap32(v) >> 8);
            }
        } else {
            for (int x = 0; x + 1 < w; ++x) {
                Uint32 v;
                std::memcpy(&v, in + 3 * x, 4);
                // BGR bytes already load in the wanted order, so masking off the top byte is
                // enough.
                to[x] = alpha | (v & 0xFFFFFFu);
            }
        }
        const Uint8* last = in + 3 * (w - 1);
        const bool rgb = from == SDL_PIXELFORMAT_RGB24;
        to[w - 1] = alpha | Uint32{rgb ? last[0] : last[2]} << 16 | Uint32{last[1]} << 8 | Uint32{rgb ? last[2] : last[0]};
    }
    return out;
}

}  // namespace

// On failure the caller gets a 1x1 picture instead of the size asked for, so code that indexes
// pixels must use the surface's own w and h. Null is returned only when even that small one cannot
// be made.
SurfacePtr makeSurface(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log(std::string("Could not create a ") + std::to_string(width) + "x" + std::to_string(height) +
            " picture: " + SDL_GetError());
        s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    // SDL hands out new pixels cleared: transparent black.
    if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    return SurfacePtr(s);
}

// Unlike makeSurface(), failure gives nullptr with no log line and no smaller substitute, so the
// caller can choose another way, as toArgb() does.
SurfacePtr makeUnclearedSurface(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Keeps the pitch well inside an int: 65536 * 4 is 262144.
    if (width > (1 << 16) || height > (1 << 16)) return nullptr;
    const int pitch = width * 4;
    void* pixels = SDL_SIMDAlloc(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height));
    if (!pixels) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        // The surface was never made, so nothing else would free the pixels.
        SDL_SIMDFree(pixels);
        return nullptr;
    }
    // The surface owns its pixels as one SDL made itself would: freed with
    // it, through the aligned allocator. Only the clearing is left out.
    s->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
    s->flags |= SDL_SIMD_ALIGNED;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    return SurfacePtr(s);
}

// Gives a new surface even when the source is already ARGB8888, which copySurface() relies on. A
// nullptr from argbFromRgb24() is not an error; it only sends the picture to SDL's general
// converter.
SurfacePtr toArgb(const SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (SurfacePtr packed = argbFromRgb24(surface)) return packed;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(surface), SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) {
        log(std::string("Could not convert a picture to ARGB: ") + SDL_GetError());
        return nullptr;
    }
    return SurfacePtr(s);
}

// Walks the stops in order, so they must be sorted by rising ratio. No stops at all gives
// transparent black. Two stops with the same ratio make a hard change: the earlier colour holds up
// to and at that ratio, the later one beyond it.
Rgba LinearGradient::colorAt(double t) const {
    if (stops.empty()) return {0, 0, 0, 0};
    if (t <= stops.front().ratio) return argb::fromRgb(stops.front().color, stops.front().alpha);
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const GradientStop& a = stops[i - 1];
        const GradientStop& b = stops[i];
        if (t <= b.ratio) {
            // t is above a.ratio here, or an earlier test would have returned. Between alpha 1 at
            // ratio 0 and alpha 0 at ratio 1, t = 0.25 gives f = 0.25 and alpha 0.75.
            const double span = b.ratio - a.ratio;
            const float f = span > 0 ? static_cast<float>((t - a.ratio) / span) : 1.0f;
            const Rgba ca = argb::fromRgb(a.color, a.alpha);
            const Rgba cb = argb::fromRgb(b.color, b.alpha);
            return {ca.r + (cb.r - ca.r) * f, ca.g + (cb.g - ca.g) * f, ca.b + (cb.b - ca.b) * f,
                    ca.a + (cb.a - ca.a) * f};
        }
    }
    return argb::fromRgb(stops.back().color, stops.back().alpha);
}

Canvas::Canvas(int width, int height) : m_surface(makeSurface(width, height)) {}

// Takes ownership. An ARGB8888 surface is used as it is, without a copy; any other is converted,
// and the original is freed when the parameter goes out of scope.
Canvas::Canvas(SurfacePtr surface) {
    if (surface && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        m_surface = std::move(surface);
    } else if (surface) {
        m_surface = toArgb(surface.get());
    }
    if (!m_surface) m_surface = makeSurface(1, 1);
}

SurfacePtr Canvas::release() {
    SurfacePtr out = std::move(m_surface);
    // width(), height() and the drawing methods use m_surface without a null check, so it is
    // refilled at once.
    m_surface = makeSurface(1, 1);
    return out;
}

SurfacePtr Canvas::copySurface() const { return toArgb(m_surface.get()); }

Uint32 Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    return argb::row(m_surface.get(), y)[x];
}

void Canvas::clear(std::uint32_t color, double alpha) {
    // The packed word is already in the surface's own format, so it needs no mapping by SDL.
    SDL_FillRect(m_surface.get(), nullptr, argb::pack(argb::fromRgb(color, alpha)));
}

// x0 to y1 bound the pixels to visit, while gx to gh give the box a gradient spans. The two are
// separate because callers widen the first by a pixel for the soft edge, which must not stretch
// the gradient. `coverage` is called with a pixel centre in canvas coordinates and returns 0 to 1.
template <typename Coverage>
void Canvas::fillShape(double x0, double y0, double x1, double y1, const Paint& paint, double gx, double gy,
                       double gw, double gh, Coverage&& coverage) {
    // Rounds outwards to whole pixels and then clips to the canvas: from 2.3 to 5.2, columns 2 to
    // 5 are visited.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(width(), static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(height(), static_cast<int>(std::ceil(y1)));
    if (ix0 >= ix1 || iy0 >= iy1) return;

    // Gradient set-up: t = projection of the pixel centre on the gradient's
    // direction, scaled so the box's extent along it maps to 0..1.
    double dirX = 1, dirY = 0, centreX = 0, centreY = 0, extent = 1;
    const bool gradient = paint.isGradient();
    if (gradient) {
        const LinearGradient& g = paint.gradient();
        // An explicit box lets several shapes share one continuous gradient.
        if (g.boxW > 0 && g.boxH > 0) {
            gx = g.boxX, gy = g.boxY, gw = g.boxW, gh = g.boxH;
        }
        const double a = g.angleDegrees * kPi / 180.0;
        dirX = std::cos(a);
        dirY = std::sin(a);
        centreX = gx + gw / 2;
        centreY = gy + gh / 2;
        // The box's length measured along the direction: 100x50 gives 100 at 0 degrees, 50 at 90
        // and about 106 at 45, so the extreme corners land on exactly 0 and 1.
        extent = std::fabs(gw * dirX) + std::fabs(gh * dirY);
        if (extent <= 0) extent = 1;
    }
    const Rgba solid = paint.solidColor();
    // Fully covered pixels of a solid paint blend with integers.
    const Uint32 solidPixel = argb::pack(solid);
    // Alpha in 510ths, as blendPixel() takes it: an alpha of 0.5 becomes 255.
    const auto solidAlpha = static_cast<Uint32>(std::lround(std::clamp(solid.a, 0.0f, 1.0f) * 510.0f));

    LockGuard lock(m_surface.get());
    for (int y = iy0; y < iy1; ++y) {
        Uint32* px = argb::row(m_surface.get(), y);
        const double cy = y + 0.5;
        for (int x = ix0; x < ix1; ++x) {
            const double cx = x + 0.5;
            const float c = coverage(cx, cy);
            if (c <= 0.0f) continue;
            if (gradient) {
                // The projection is measured from the box's centre and runs from -0.5 to 0.5,
                // hence the shift. In a box from 0 to 100 at 0 degrees, pixel 24 has its centre at
                // 24.5 and t = 0.245.
                const double t = ((cx - centreX) * dirX + (cy - centreY) * dirY) / extent + 0.5;
                argb::blendInto(px[x], paint.gradient().colorAt(t), c);
            } else if (c >= 1.0f) {
                argb::blendPixel(px[x], solidPixel, solidAlpha);
            } else {
                argb::blendInto(px[x], solid, c);
            }
        }
    }
}

void Canvas::fillRect(double x, double y, double w, double h, const Paint& paint) {
    if (w <= 0 || h <= 0) return;
    // A solid box on whole pixels covers its pixels fully: no coverage to work out.
    if (!paint.isGradient() && x == std::floor(x) && y == std::floor(y) && w == std::floor(w) && h == std::floor(h)) {
        const int x0 = std::max(0, static_cast<int>(std::max(x, -1.0e9))),
                  y0 = std::max(0, static_cast<int>(std::max(y, -1.0e9)));
        // A box wholly off the canvas ends up with its end at or before its start, and the loops
        // do nothing.
        const int x1 = static_cast<int>(std::min(static_cast<double>(width()), x + w));
        const int y1 = static_cast<int>(std::min(static_cast<double>(height()), y + h));
        const Rgba solid = paint.solidColor();
        const Uint32 pixel = argb::pack(solid);
        const auto alpha = static_cast<Uint32>(std::lround(std::clamp(solid.a, 0.0f, 1.0f) * 510.0f));
        LockGuard lock(m_surface.get());
        for (int yy = y0; yy < y1; ++yy) {
            Uint32* row = argb::row(m_surface.get(), yy);
            for (int xx = x0; xx < x1; ++xx) argb::blendPixel(row[xx], pixel, alpha);
        }
        return;
    }
    const double hw = w / 2, hh = h / 2, mx = x + hw, my = y + hh;
    fillShape(x - 1, y - 1, x + w + 1, y + h + 1, paint, x, y, w, h, [&](double px, double py) {
        // Exact area coverage along each axis, so fractional edges blend.
        const double cx = std::clamp(std::min(px + 0.5, mx + hw) - std::max(px - 0.5, mx - hw), 0.0, 1.0);
        const double cy = std::clamp(std::min(py + 0.5, my + hh) - std::max(py - 0.5, my - hh), 0.0, 1.0);
        // Multiplying the two overlaps gives the covered area: half the pixel's width and a
        // quarter of its height make 0.125.
        return static_cast<float>(cx * cy);
    });
}

void Canvas::fillRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH,
                           const Paint& paint) {
    if (w <= 0 || h <= 0) return;
    if (ellipseH < 0) ellipseH = ellipseW;
    const double hw = w / 2, hh = h / 2;
    // Full ellipse sizes become radii, limited to half the box. A 100x20 box with a 40x40 ellipse
    // gets rx 20 but ry 10, so its short sides are fully curved.
    const double rx = std::clamp(ellipseW / 2, 0.0, hw), ry = std::clamp(ellipseH / 2, 0.0, hh);
    // A curve needs both radii; with either at zero the corners are square, and fillRect() covers
    // those by exact area.
    if (rx <= 0 || ry <= 0) {
        fillRect(x, y, w, h, paint);
        return;
    }
    const double mx = x + hw, my = y + hh;
    fillShape(x - 1, y - 1, x + w + 1, y + h + 1, paint, x, y, w, h, [&](double px, double py) {
        return coverageFromDistance(roundBoxDistance(px - mx, py - my, hw, hh, rx, ry));
    });
}

void Canvas::strokeRect(double x, double y, double w, double h, double thickness, const Paint& paint) {
    strokeRoundRect(x, y, w, h, 0, 0, thickness, paint);
}

void Canvas::strokeRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH,
                             double thickness, const Paint& paint) {
    // A width or height of zero is allowed here, unlike in the fills: the outline then collapses
    // into a bar as thick as the stroke.
    if (w < 0 || h < 0 || thickness <= 0) return;
    if (ellipseH < 0) ellipseH = ellipseW;
    const double hw = w / 2, hh = h / 2, half = thickness / 2;
    const double rx = std::clamp(ellipseW / 2, 0.0, hw), ry = std::clamp(ellipseH / 2, 0.0, hh);
    const double mx = x + hw, my = y + hh;
    // Half the stroke lies outside the edge, and one more pixel leaves room for the soft border.
    const double pad = half + 1;
    fillShape(x - pad, y - pad, x + w + pad, y + h + pad, paint, x - half, y - half, w + thickness, h + thickness,
              [&](double px, double py) {
                  const double d = roundBoxDistance(px - mx, py - my, hw, hh, rx, ry);
                  // Folding the sign turns the filled shape into a band around its edge. At
                  // thickness 4, a point on the edge is fully covered and one 2 pixels to either
                  // side gets 0.5.
                  return coverageFromDistance(std::fabs(d) - half);
              });
}

void Canvas::fillCircle(double cx, double cy, double radius, const Paint& paint) {
    if (radius <= 0) return;
    fillShape(cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1, paint, cx - radius, cy - radius,
              2 * radius, 2 * radius, [&](double px, double py) {
                  return coverageFromDistance(std::hypot(px - cx, py - cy) - radius);
              });
}

// A radius of zero is accepted and gives a disc as wide as the stroke. The hole also closes once
// half the thickness exceeds the radius.
void Canvas::strokeCircle(double cx, double cy, double radius, double thickness, const Paint& paint) {
    if (radius < 0 || thickness <= 0) return;
    const double half = thickness / 2, outer = radius + half;
    fillShape(cx - outer - 1, cy - outer - 1, cx + outer + 1, cy + outer + 1, paint, cx - outer, cy - outer,
              2 * outer, 2 * outer, [&](double px, double py) {
                  return coverageFromDistance(std::fabs(std::hypot(px - cx, py - cy) - radius) - half);
              });
}

void Canvas::fillEllipse(double x, double y, double w, double h, const Paint& paint) {
    // Corners as large as the box leave no straight sides, so the rounded box is an ellipse.
    fillRoundRect(x, y, w, h, w, h, paint);
}

void Canvas::drawLine(double x0, double y0, double x1, double y1, double thickness, const Paint& paint) {
    if (thickness <= 0) return;
    const double half = thickness / 2;
    const double left = std::min(x0, x1) - half, top = std::min(y0, y1) - half;
    const double right = std::max(x0, x1) + half, bottom = std::max(y0, y1) + half;
    // A gradient spans the line's bounding box, round ends included, and follows its own angle,
    // not the line's direction.
    fillShape(left - 1, top - 1, right + 1, bottom + 1, paint, left, top, right - left, bottom - top,
              [&](double px, double py) {
                  return coverageFromDistance(segmentDistance(px, py, x0, y0, x1, y1) - half);
              });
}

void Canvas::drawSurface(const SDL_Surface* source, int x, int y, double alpha) {
    if (!source || alpha <= 0) return;
    // Must outlive the loop below, because src may point into it.
    SurfacePtr converted;
    const SDL_Surface* src = source;
    if (source->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = toArgb(source);
        if (!converted) return;
        src = converted.get();
    }
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width(), x + src->w), y1 = std::min(height(), y + src->h);
    if (x0 >= x1 || y0 >= y1) return;
    const bool full = alpha >= 1.0;
    // Turns an 8-bit alpha into 510ths: at alpha 0.5, k is 1, so a source alpha of 200 blends at
    // 200 of 510, about 39 percent.
    const float k = static_cast<float>(std::min(alpha, 1.0)) * 2.0f;
    LockGuard lockSrc(const_cast<SDL_Surface*>(src));
    LockGuard lockDst(m_surface.get());
    for (int yy = y0; yy < y1; ++yy) {
        // Skips the part of the source cut off at the left: drawn at x = -3, a row starts at
        // source column 3.
        const Uint32* s = argb::row(src, yy - y) + (x0 - x);
        Uint32* d = argb::row(m_surface.get(), yy) + x0;
        const int n = x1 - x0;
        int i = 0;
        while (i < n) {
            // Runs of opaque pixels drawn at full alpha are copied whole.
            if (full && (s[i] >> 24) == 255) {
                int j = i + 1;
                while (j < n && (s[j] >> 24) == 255) ++j;
                std::memcpy(d + i, s + i, static_cast<std::size_t>(j - i) * sizeof(Uint32));
                i = j;
                continue;
            }
            const Uint32 a = s[i] >> 24;
            argb::blendPixel(d[i], s[i], full ? 2 * a : static_cast<Uint32>(static_cast<float>(a) * k + 0.5f));
            ++i;
        }
    }
}

void Canvas::drawText(const TextLayout& text, int x, int y, double alpha) {
    SurfacePtr s = text.render();
    // A null picture from render() is ignored by drawSurface(), so nothing is drawn.
    drawSurface(s.get(), x, y, alpha);
}

TexturePtr Canvas::toTexture(SDL_Renderer* renderer) const {
    if (!renderer) return nullptr;
    return Texture::fromSurface(renderer, m_surface.get());
}

bool Canvas::savePng(const std::string& path) const {
    if (IMG_SavePNG(m_surface.get(), path.c_str()) != 0) {
        log("Could not save " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace rt

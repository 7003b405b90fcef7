#include "hidden_objects/utils/Drawing.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Image.hpp"
#include "runtime/PictureFile.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TextLayout.hpp"

#include "runtime/Log.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <variant>

#include <filesystem>
#include <map>
#include <vector>

#include <cmath>
#include <cstdio>

namespace ho::drawing {

namespace {
constexpr std::uint32_t COIN_TEXT = 0xFEDF39;
constexpr std::uint32_t COIN_SHADOW = 0xA47900;

// Every pixel of an ARGB8888 picture is opaque.
bool isOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = rt::argb::row(s, y);
        Uint32 all = 0xFF000000u;
        for (int x = 0; x < s->w; ++x) all &= row[x];
        if ((all >> 24) != 0xFF) return false;
    }
    return true;
}

// Blends `src` scaled to (w x h) at (x, y) into `canvas`; `opaque` tells
// that every pixel of `src` is, which spares scanning it.
void drawScaled(rt::Canvas& canvas, const SDL_Surface* src, int x, int y, int w, int h, double alpha = 1,
                bool opaque = false) {
    if (!src || w <= 0 || h <= 0) return;
    // An ARGB picture is scaled as it is; only another format is converted.
    rt::SurfacePtr converted;
    auto* source = const_cast<SDL_Surface*>(src);
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = rt::toArgb(src);
        if (!converted) return;
        source = converted.get();
    }
    SDL_BlendMode previous = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(source, &previous);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    // An opaque picture at full alpha covers what lies under it: it is scaled
    // straight into the canvas.
    SDL_Rect dst{0, 0, w, h};
    if (alpha >= 1 && ((opaque && source == src) || isOpaque(source))) {
        SDL_Rect at{x, y, w, h};
        SDL_BlitScaled(source, nullptr, canvas.surface(), &at);
    } else if (rt::SurfacePtr scaled = rt::makeSurface(w, h)) {
        SDL_BlitScaled(source, nullptr, scaled.get(), &dst);
        canvas.drawSurface(scaled.get(), x, y, alpha);
    }
    SDL_SetSurfaceBlendMode(source, previous);
}

void tile(rt::Canvas& canvas, const SDL_Surface* src, int x, int y, int w, int h, double alpha) {
    if (!src || src->w <= 0 || src->h <= 0) return;
    rt::Canvas panel(w, h);
    for (int ty = 0; ty < h; ty += src->h)
        for (int tx = 0; tx < w; tx += src->w) panel.drawSurface(src, tx, ty);
    canvas.drawCanvas(panel, x, y, alpha);
}
}  // namespace

// A white w x h box at (pad, pad) of a transparent picture, with the black
// shadow a drop shadow filter of distance 0, blur 16 and quality 1 gives
// it. A box blur of a box is the product of the blurs along each axis, so
// the shadow comes from two short profiles instead of filtering the picture.
rt::Canvas panelWithShadow(int w, int h, int pad) {
    rt::Canvas panel(w + 2 * pad, h + 2 * pad);
    constexpr int radius = 8;  // a box blur of 16 reaches 8 pixels each way
    auto profile = [&](int len, int from, int to) {
        std::vector<float> out(static_cast<std::size_t>(len));
        for (int i = 0; i < len; ++i) {
            const int lo = std::max(i - radius, from), hi = std::min(i + radius, to - 1);
            out[static_cast<std::size_t>(i)] =
                static_cast<float>(std::max(0, hi - lo + 1)) * (1.0f / static_cast<float>(2 * radius + 1));
        }
        return out;
    };
    const std::vector<float> fx = profile(panel.width(), pad, pad + w);
    const std::vector<float> fy = profile(panel.height(), pad, pad + h);
    SDL_Surface* s = panel.surface();
    for (int y = 0; y < s->h; ++y) {
        Uint32* row = rt::argb::row(s, y);
        const bool insideY = y >= pad && y < pad + h;
        for (int x = 0; x < s->w; ++x) {
            if (insideY && x >= pad && x < pad + w) {
                row[x] = 0xFFFFFFFFu;
                continue;
            }
            row[x] = rt::argb::channel(fx[static_cast<std::size_t>(x)] * fy[static_cast<std::size_t>(y)]) << 24;
        }
    }
    return panel;
}

PicturePtr toPicture(SDL_Surface* owned) { return makePicture(owned); }

namespace {
std::map<std::string, PicturePtr>& embeddedPictures() {
    static std::map<std::string, PicturePtr> cache;
    return cache;
}
}  // namespace

void forgetEmbeddedPictures() { embeddedPictures().clear(); }

PicturePtr embeddedPicture(const std::string& name) {
    auto& cache = embeddedPictures();
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    PicturePtr picture;
    const std::string dir = Engine::inst ? Engine::inst->appDir : std::string(CM_DEFAULT_CONTENT_DIR);
    std::string problem;
    for (const char* ext : {".png", ".jpg"}) {
        const std::string path = dir + "/ui/" + name + ext;
        // Decoded already, with the assets, when the loader kept its pixels.
        if (Engine::inst && Engine::inst->assets)
            if (rt::SurfacePtr kept = Engine::inst->assets->takePixels(path)) {
                picture = makePicture(kept.release());
                break;
            }
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        std::string why;
        if (SDL_Surface* s = rt::loadPictureFile(path, why)) {
            picture = makePicture(rt::toArgb(s).release());
            SDL_FreeSurface(s);
            break;
        }
        problem = " (" + path + " " + why + ")";
    }
    if (!picture) rt::log("[Drawing] missing picture ui/" + name + problem);
    cache[name] = picture;
    return picture;
}

rt::TexturePtr textureFromPicture(const PicturePtr& picture) {
    SDL_Renderer* renderer = Engine::renderer();
    if (!picture || !renderer) return nullptr;
    return rt::Texture::fromSurface(renderer, picture.get());
}

std::string formatNumber(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

PicturePtr composeBackground(const PicturePtr& base, int w, int h, const PicturePtr& veil, int menuYpos,
                             int menuHeight, int margin, double transparency, const PicturePtr& menuTexture) {
    return composeBackground(scaledBackdrop(base, w, h, veil), menuYpos, menuHeight, margin, transparency,
                             menuTexture);
}

namespace {
// Whether the veil is a gradient one pixel wide and `h` tall: every pixel of
// a row then takes the colour of that row, so it is blended row by row
// without a stretched copy.
bool isRowVeil(const SDL_Surface* veil, int h) {
    return veil->w == 1 && veil->h == h && veil->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// The veil's pixel `v` blended over each opaque channel value, as
// argb::blendPixel makes it: one table per channel for one alpha.
struct VeilTables {
    Uint32 v = 0;
    bool made = false;
    std::array<Uint32, 256> r{}, g{}, b{};
    void makeFor(Uint32 pixel) {
        if (made && pixel == v) return;  // a veil's rows often repeat
        made = true;
        v = pixel;
        const Uint32 a = 2 * (v >> 24);
        const Uint32 na = 510 - a;
        for (Uint32 d = 0; d < 256; ++d) {
            r[d] = ((((v >> 16) & 0xFF) * a + d * na + 255) / 510) << 16;
            g[d] = ((((v >> 8) & 0xFF) * a + d * na + 255) / 510) << 8;
            b[d] = ((v & 0xFF) * a + d * na + 255) / 510;
        }
    }
};

// One row of `from` with the veil's pixel `v` blended over it into `to`.
void veilRow(const Uint32* from, Uint32* to, int n, Uint32 v, VeilTables& tables) {
    const Uint32 a = 2 * (v >> 24);
    if (a == 0) {
        if (to != from) std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(Uint32));
        return;
    }
    if (a >= 510) {
        std::fill(to, to + n, v | 0xFF000000u);
        return;
    }
    tables.makeFor(v);
    const auto &r = tables.r, &g = tables.g, &b = tables.b;
    for (int x = 0; x < n; ++x) {
        const Uint32 d = from[x];
        if ((d >> 24) != 255) {
            Uint32 mixed = d;
            rt::argb::blendPixel(mixed, v, a);
            to[x] = mixed;
            continue;
        }
        to[x] = 0xFF000000u | r[(d >> 16) & 0xFF] | g[(d >> 8) & 0xFF] | b[d & 0xFF];
    }
}

// The veil stretched over the whole canvas.
void drawVeil(rt::Canvas& canvas, const SDL_Surface* veil) {
    SDL_Surface* to = canvas.surface();
    if (!isRowVeil(veil, to->h)) {
        drawScaled(canvas, veil, 0, 0, to->w, to->h);
        return;
    }
    VeilTables tables;
    for (int y = 0; y < to->h; ++y) {
        Uint32* row = rt::argb::row(to, y);
        veilRow(row, row, to->w, rt::argb::row(veil, y)[0], tables);
    }
}
}  // namespace

PicturePtr scaledBackdrop(const PicturePtr& base, int w, int h, const PicturePtr& veil, bool baseOpaque) {
    w = std::max(1, w);
    h = std::max(1, h);
    // An opaque picture scaled over the whole canvas leaves nothing of what
    // lay under it: neither the black nor a cleared canvas.
    const bool covered = base && baseOpaque;
    rt::SurfacePtr uncleared = covered ? rt::makeUnclearedSurface(w, h) : nullptr;
    rt::Canvas canvas = uncleared ? rt::Canvas(std::move(uncleared)) : rt::Canvas(w, h);
    if (!covered) canvas.clear(0x000000, 1);
    drawScaled(canvas, base.get(), 0, 0, w, h, 1, baseOpaque);
    if (veil) drawVeil(canvas, veil.get());
    return makePicture(canvas.release().release());
}

PicturePtr veiledBackdrop(const PicturePtr& plainBackdrop, const PicturePtr& veil) {
    if (!plainBackdrop) return nullptr;
    const SDL_Surface* plain = plainBackdrop.get();
    if (veil && plain->format->format == SDL_PIXELFORMAT_ARGB8888 && isRowVeil(veil.get(), plain->h)) {
        // Straight from the plain backdrop's rows into the new picture.
        // Every pixel is written from the plain backdrop's.
        SDL_Surface* out = rt::makeUnclearedSurface(plain->w, plain->h).release();
        if (!out) return nullptr;
        VeilTables tables;
        for (int y = 0; y < plain->h; ++y)
            veilRow(rt::argb::row(plain, y), rt::argb::row(out, y), plain->w, rt::argb::row(veil.get(), y)[0], tables);
        return makePicture(out);
    }
    rt::SurfacePtr copy = rt::toArgb(plain);
    if (!copy) return nullptr;
    rt::Canvas canvas(std::move(copy));
    if (veil) drawVeil(canvas, veil.get());
    return makePicture(canvas.release().release());
}

PicturePtr composeBackground(const PicturePtr& backdrop, int menuYpos, int menuHeight, int margin,
                             double transparency, const PicturePtr& menuTexture) {
    if (!backdrop) return nullptr;
    const int w = backdrop->w, h = backdrop->h;
    rt::Canvas canvas(w, h);
    {
        // The backdrop is opaque: a straight copy, row by row.
        SDL_Surface* to = canvas.surface();
        for (int y = 0; y < h; ++y)
            std::memcpy(rt::argb::row(to, y), rt::argb::row(backdrop.get(), y),
                        static_cast<std::size_t>(w) * sizeof(Uint32));
    }
    if (menuYpos > 0) {
        const int pw = w - 2 * margin;
        if (pw > 0 && menuHeight > 0) {
            // The shadow needs room around the panel, so it is drawn on a
            // padded canvas first.
            const int pad = 24;
            rt::Canvas panel = panelWithShadow(pw, menuHeight, pad);
            canvas.drawCanvas(panel, margin - pad, menuYpos - pad, transparency);
            tile(canvas, menuTexture.get(), margin, menuYpos, pw, menuHeight, transparency / 2);
        }
    }
    // Opaque result: alpha forced to 1 everywhere.
    SDL_Surface* s = canvas.surface();
    for (int y = 0; y < s->h; ++y) {
        Uint32* row = rt::argb::row(s, y);
        for (int x = 0; x < s->w; ++x) row[x] |= 0xFF000000u;
    }
    return makePicture(canvas.release().release());
}

rt::Canvas stretchedFromCore(int w, int h, int edge, const std::function<void(rt::Canvas&)>& paint) {
    w = std::max(1, w);
    h = std::max(1, h);
    edge = std::max(0, edge);
    const int cw = std::min(w, 2 * edge + 1), ch = std::min(h, 2 * edge + 1);
    rt::Canvas core(cw, ch);
    paint(core);
    if (cw == w && ch == h) return core;
    // Core pixel for an output position: the leading `edge` pixels and the
    // trailing ones map one to one, everything between to the middle one.
    auto source = [edge](int i, int full, int small) {
        if (small == full || i < edge) return i;
        if (i >= full - edge) return i - (full - small);
        return edge;
    };
    rt::Canvas out(w, h);
    SDL_Surface* src = core.surface();
    SDL_Surface* dst = out.surface();
    const int left = std::min(edge, w), right = cw == w ? 0 : edge;
    for (int y = 0; y < h; ++y) {
        const Uint32* from = rt::argb::row(src, source(y, h, ch));
        Uint32* to = rt::argb::row(dst, y);
        if (cw == w) {
            std::memcpy(to, from, static_cast<std::size_t>(w) * sizeof(Uint32));
            continue;
        }
        std::memcpy(to, from, static_cast<std::size_t>(left) * sizeof(Uint32));
        std::fill(to + left, to + (w - right), from[edge]);
        std::memcpy(to + (w - right), from + (cw - right), static_cast<std::size_t>(right) * sizeof(Uint32));
    }
    return out;
}

int skinEdgeReach(int inset, double ellipse, const std::vector<rt::Filter>& filters) {
    // A box blur of `blur` moves coverage floor(blur / 2) pixels per pass;
    // offsets add their distance; a pixel of slack for the bilinear taps.
    auto blurReach = [](double blurX, double blurY, int quality) {
        const double r = std::floor(std::max({0.0, blurX, blurY}) / 2.0);
        return r * std::clamp(quality, 1, 15);
    };
    double reach = 0;
    for (const rt::Filter& f : filters)
        reach += std::visit(
            [&](const auto& g) -> double {
                using F = std::decay_t<decltype(g)>;
                if constexpr (std::is_same_v<F, rt::ColorMatrixFilter>) return 0.0;
                else if constexpr (std::is_same_v<F, rt::GlowFilter>) return blurReach(g.blurX, g.blurY, g.quality) + 1;
                else return std::fabs(g.distance) + blurReach(g.blurX, g.blurY, g.quality) + 2;
            },
            f);
    return inset + static_cast<int>(std::ceil(std::max(0.0, ellipse) / 2 + reach)) + 2;
}

PicturePtr coinBadge(int w, int h, bool useOutline, double amount, const PicturePtr& coin) {
    w = std::max(1, w);
    h = std::max(1, h);
    rt::Canvas canvas(w, h);
    if (useOutline) {
        const double t = 2 * Engine::SCALE;
        const double radius = cut(h * 0.2);
        canvas.fillRoundRect(t, t, w - 2 * t, h - 2 * t, radius * 2, -1, rt::Paint(0x000000, 0.75));
        canvas.strokeRoundRect(t, t, w - 2 * t, h - 2 * t, radius * 2, -1, t, rt::Paint(COIN_TEXT, 1));
    }
    const int coinH = cut(h * 0.6);
    int coinW = coinH;
    if (coin && coin->h > 0) coinW = cut(static_cast<double>(coin->w) * coinH / coin->h);
    const int coinX = useOutline ? cut(w * 0.1) : cut(w * 0.02);
    const int coinY = cut(h * 0.2);
    if (coin)
        drawScaled(canvas, coin.get(), coinX, coinY, coinW, coinH);
    else
        canvas.fillCircle(coinX + coinH / 2.0, coinY + coinH / 2.0, coinH / 2.0, rt::Paint(COIN_TEXT, 1));

    rt::TextFormat format;
    format.font = rt::Fonts::HARLOW;
    format.size = std::max(1, cut(h * 0.75));
    format.color = COIN_TEXT;
    rt::TextLayout text(formatNumber(amount) + " ", format);
    rt::SurfacePtr label = text.render();
    if (label) {
        const int margin = cut(std::ceil(8 * Engine::SCALE));
        rt::SurfacePtr glowing = rt::padded(label.get(), margin);
        rt::GlowFilter glow;
        glow.color = COIN_SHADOW;
        glow.alpha = 1;
        glow.blurX = glow.blurY = 4 * Engine::SCALE;
        glow.strength = 10;
        if (glowing) {
            rt::applyFilter(glowing.get(), glow);
            const int x = coinX + coinW + cut(w * 0.02) - margin;
            const int y = cut((h - text.height()) * 0.5) - margin;
            canvas.drawSurface(glowing.get(), x, y);
        }
    }
    return makePicture(canvas.release().release());
}

std::unique_ptr<rt::Sprite> rewardBand(const std::string& text, int width) {
    auto layer = std::make_unique<rt::Sprite>();
    rt::TextFormat format;
    format.font = rt::Fonts::HARLOW;
    format.size = 80;
    format.color = COIN_TEXT;
    format.align = rt::HAlign::Center;
    rt::TextLayout layout(text, format, width, 0);
    rt::SurfacePtr label = layout.render();
    const int bandH = std::max(1, layout.height() + 20);
    layer->addChild(std::make_unique<rt::Quad>(static_cast<float>(width), static_cast<float>(bandH), 0x000000));
    layer->getChildAt(0)->setAlpha(0.9f);
    if (label) {
        rt::Canvas canvas(label->w + 8, label->h + 8);
        // The shadow: the caption again in the shadow colour, offset.
        rt::TextFormat shadowFormat = format;
        shadowFormat.color = COIN_SHADOW;
        rt::TextLayout shadowLayout(text, shadowFormat, width, 0);
        if (rt::SurfacePtr shadow = shadowLayout.render()) canvas.drawSurface(shadow.get(), 4, 4);
        canvas.drawSurface(label.get(), 0, 0);
        PicturePtr picture = makePicture(canvas.release().release());
        rt::TexturePtr texture = textureFromPicture(picture);
        Garbage::add(picture, texture);
        auto image = std::make_unique<rt::Image>(texture);
        image->setY(10);
        layer->addChild(std::move(image));
    }
    layer->setTouchable(false);
    return layer;
}

}  // namespace ho::drawing

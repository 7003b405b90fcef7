#include "runtime/Renderer.hpp"

#include "runtime/DisplayObject.hpp"
#include "runtime/Stage.hpp"
#include "runtime/Texture.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

namespace {

Uint8 toByte(float unit) { return static_cast<Uint8>(std::lround(std::clamp(unit, 0.f, 1.f) * 255.f)); }

SDL_Color toSdlColor(std::uint32_t rgb, Uint8 alpha) {
    return SDL_Color{static_cast<Uint8>((rgb >> 16) & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
                     static_cast<Uint8>(rgb & 0xFF), alpha};
}

}  // namespace

// A prepared copy costs a texture and a switch of target: not worth it for
// a few hundred pixels. The upper bound keeps a zoomed-in scene's pictures
// from holding copies of many megabytes.
constexpr long kPreparedMinPixels = 256;
constexpr long kPreparedMaxPixels = 512L * 512L;

Renderer::Renderer(SDL_Renderer* sdl) : m_sdl(sdl) {
    SDL_RendererInfo info{};
    if (m_sdl && SDL_GetRendererInfo(m_sdl, &info) == 0)
        m_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 && SDL_RenderTargetSupported(m_sdl);
}

SDL_BlendMode Renderer::sdlBlendMode(BlendMode mode) {
    switch (mode) {
        case BlendMode::Add: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MUL;
        case BlendMode::None: return SDL_BLENDMODE_NONE;
        case BlendMode::Auto:
        case BlendMode::Normal: break;
    }
    return SDL_BLENDMODE_BLEND;
}

std::uint32_t Renderer::multiplyColors(std::uint32_t a, std::uint32_t b) {
    if (a == 0xFFFFFF) return b & 0xFFFFFF;
    if (b == 0xFFFFFF) return a & 0xFFFFFF;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * cb + 127) / 255) << shift;
    }
    return out;
}

void Renderer::renderStage(Stage& stage) {
    m_drawCount = 0;
    m_state = State{};
    if (!m_sdl) {
        renderObject(stage, 1.f);
        return;
    }
    SDL_RenderSetClipRect(m_sdl, nullptr);
    m_clearColor = toSdlColor(stage.backgroundColor(), 255);
    m_clearPending = true;
    // Only a target drawn one to one (no logical size, no scale, the whole
    // output as viewport) is known to be replaced by a copy of its size:
    // letterbox bars would keep an old frame otherwise.
    m_targetW = m_targetH = 0;
    int lw = 0, lh = 0, ow = 0, oh = 0;
    float sx = 1, sy = 1;
    SDL_Rect viewport{};
    SDL_RenderGetLogicalSize(m_sdl, &lw, &lh);
    SDL_RenderGetScale(m_sdl, &sx, &sy);
    SDL_RenderGetViewport(m_sdl, &viewport);
    if (lw == 0 && lh == 0 && sx == 1 && sy == 1 && SDL_GetRendererOutputSize(m_sdl, &ow, &oh) == 0 &&
        viewport.x == 0 && viewport.y == 0 && viewport.w == ow && viewport.h == oh) {
        m_targetW = ow;
        m_targetH = oh;
    }
    m_prepareThisFrame = m_software && m_preparedCopies && sx == 1 && sy == 1 && SDL_GetRenderTarget(m_sdl) == nullptr;
    m_viewW = viewport.w;
    m_viewH = viewport.h;
    renderObject(stage, 1.f);
    m_prepareThisFrame = false;
    clearIfPending();
    SDL_RenderSetClipRect(m_sdl, nullptr);
}

void Renderer::clearIfPending() {
    if (!m_clearPending || !m_sdl) return;
    m_clearPending = false;
    SDL_SetRenderDrawColor(m_sdl, m_clearColor.r, m_clearColor.g, m_clearColor.b, 255);
    SDL_RenderClear(m_sdl);
}

bool Renderer::coversTarget(const SDL_FRect& dst) const {
    return m_targetW > 0 && !m_state.clip && dst.x <= 0 && dst.y <= 0 &&
           dst.x + dst.w >= static_cast<float>(m_targetW) && dst.y + dst.h >= static_cast<float>(m_targetH);
}

void Renderer::renderObject(DisplayObject& object, float parentAlpha) {
    if (!object.visible() || object.alpha() <= 0 || object.scaleX() == 0 || object.scaleY() == 0) return;
    const Matrix savedMatrix = m_state.matrix;
    const SDL_BlendMode savedBlend = m_state.blend;
    m_state.matrix = object.transformationMatrix() * savedMatrix;
    if (object.blendMode() != BlendMode::Auto) m_state.blend = sdlBlendMode(object.blendMode());
    object.render(*this, parentAlpha);
    m_state.matrix = savedMatrix;
    m_state.blend = savedBlend;
}

SDL_Color Renderer::modulation(std::uint32_t rgb, Uint8 alpha) const {
    SDL_Color c = toSdlColor(rgb, alpha);
    // SDL's multiply mode adds dst * (1 - srcA) to src * dst, which is only a
    // fade towards "no change" when the source colour is premultiplied.
    if (m_state.blend == SDL_BLENDMODE_MUL && alpha < 255) {
        c.r = static_cast<Uint8>((c.r * alpha + 127) / 255);
        c.g = static_cast<Uint8>((c.g * alpha + 127) / 255);
        c.b = static_cast<Uint8>((c.b * alpha + 127) / 255);
    }
    return c;
}

void Renderer::drawQuad(const Rectangle& local, std::uint32_t rgb, float alpha) {
    const Uint8 a = toByte(alpha);
    if (a == 0 && m_state.blend != SDL_BLENDMODE_NONE) return;
    const SDL_Color c = modulation(multiplyColors(m_state.tint, rgb), a);
    const Matrix& m = m_state.matrix;
    ++m_drawCount;
    if (!m_sdl) return;
    clearIfPending();
    if (m.b == 0 && m.c == 0) {
        SDL_SetRenderDrawBlendMode(m_sdl, m_state.blend);
        SDL_SetRenderDrawColor(m_sdl, c.r, c.g, c.b, c.a);
        const Rectangle r = m.transformRect(local);
        const SDL_FRect fr{r.x, r.y, r.width, r.height};
        SDL_RenderFillRectF(m_sdl, &fr);
        return;
    }
    drawGeometry(nullptr, nullptr, local, c);
}

void Renderer::drawTexture(const Texture& texture, const Rectangle& local, std::uint32_t rgb, float alpha) {
    SDL_Texture* t = texture.sdlTexture();
    if (!t) return;
    const Uint8 a = toByte(alpha);
    if (a == 0 && m_state.blend != SDL_BLENDMODE_NONE) return;
    const SDL_Color c = modulation(multiplyColors(m_state.tint, rgb), a);
    const SDL_Rect& src = texture.region();
    const Matrix& m = m_state.matrix;
    ++m_drawCount;
    if (!m_sdl) return;
    if (!m.isSkewFree()) {
        clearIfPending();
        drawGeometry(t, &src, local, c);
        return;
    }
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
        // Blending an opaque texel at full alpha yields the texel itself:
        // a plain copy gives the same pixels for about half the work. Only
        // for straight copies; a rotated copy has transparent corners.
        const bool plainCopy = m_state.blend == SDL_BLENDMODE_BLEND && c.a == 255 && texture.opaque();
        SDL_SetTextureBlendMode(t, plainCopy ? SDL_BLENDMODE_NONE : m_state.blend);
        SDL_FRect dst{m.a * local.x + m.tx, m.d * local.y + m.ty, m.a * local.width, m.d * local.height};
        // A picture made for the screen but shown through a fractional scale
        // (a strip beside a fitted scene) covers whole pixels as many as it
        // has: it is copied as it is, edges kept, rather than stretched by
        // a fraction of a pixel.
        if (dst.w != static_cast<float>(src.w) || dst.h != static_cast<float>(src.h)) {
            const float x0 = std::floor(dst.x), y0 = std::floor(dst.y);
            if (std::floor(dst.x + dst.w) - x0 == static_cast<float>(src.w) &&
                std::floor(dst.y + dst.h) - y0 == static_cast<float>(src.h))
                dst = {x0, y0, static_cast<float>(src.w), static_cast<float>(src.h)};
        }
        // A first copy that replaces every pixel needs no clear under it.
        if (m_clearPending && (plainCopy || m_state.blend == SDL_BLENDMODE_NONE) && coversTarget(dst))
            m_clearPending = false;
        clearIfPending();
        if (!plainCopy && m_state.blend == SDL_BLENDMODE_BLEND)
            if (SDL_Texture* prepared = preparedFor(texture, t, dst, c)) {
                const SDL_FRect one{dst.x, dst.y, std::trunc(dst.w), std::trunc(dst.h)};
                SDL_RenderCopyF(m_sdl, prepared, nullptr, &one);
                return;
            }
        SDL_RenderCopyF(m_sdl, t, &src, &dst);
        return;
    }
    clearIfPending();
    SDL_SetTextureBlendMode(t, m_state.blend);
    // m = rotation(theta) * scale(sx, sy) with sx > 0; a negative sy is a
    // vertical flip. In the rotated frame the picture is an axis-aligned
    // rectangle, which SDL rotates about the frame's origin (tx, ty).
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    if (sx == 0) return;
    const float sy = m.determinant() / sx;
    const float theta = std::atan2(m.b, m.a);
    const float left = local.x * sx;
    const float top = sy >= 0 ? local.y * sy : (local.y + local.height) * sy;
    const SDL_FRect dst{m.tx + left, m.ty + top, local.width * sx, local.height * std::fabs(sy)};
    const SDL_FPoint centre{-left, -top};
    const SDL_RendererFlip flip = sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    SDL_RenderCopyExF(m_sdl, t, &src, &dst, theta * 180.0 / std::numbers::pi, &centre, flip);
}

SDL_Texture* Renderer::preparedFor(const Texture& texture, SDL_Texture* sdlTexture, const SDL_FRect& dst,
                                   SDL_Color mod) {
    if (!m_prepareThisFrame) return nullptr;
    // SDL's software renderer drops the fractions of a copy's size.
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    const long pixels = static_cast<long>(w) * h;
    if (pixels < kPreparedMinPixels || pixels > kPreparedMaxPixels) return nullptr;
    // Nothing of it shows (a zoomed scene's pictures beyond the screen).
    if (dst.x >= static_cast<float>(m_viewW) || dst.y >= static_cast<float>(m_viewH) || dst.x + dst.w <= 0 ||
        dst.y + dst.h <= 0)
        return nullptr;
    const SDL_Rect& src = texture.region();
    const bool scaled = w != src.w || h != src.h;
    Uint32 format = 0;
    SDL_QueryTexture(sdlTexture, &format, nullptr, nullptr, nullptr);
    if (!scaled && format == SDL_PIXELFORMAT_ARGB8888 && mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255)
        return nullptr;  // SDL's plain blend already
    // A scaled copy that a clip cuts is sampled by SDL from the visible part
    // only: prepared, it would be sampled whole. Keep SDL's there.
    if (scaled && m_state.clip) {
        const SDL_Rect& c = *m_state.clip;
        if (dst.x < static_cast<float>(c.x) || dst.y < static_cast<float>(c.y) ||
            dst.x + dst.w > static_cast<float>(c.x + c.w) || dst.y + dst.h > static_cast<float>(c.y + c.h))
            return nullptr;
    }
    const bool kept = texture.hasPreparedCopy(w, h, mod);
    SDL_Texture* prepared = texture.preparedCopy(m_sdl, w, h, mod);
    // Making the copy drew into a texture: the window's clip comes back with
    // the window, but set it again rather than rely on that.
    if (!kept) applyClip(m_state.clip);
    return prepared;
}

void Renderer::drawGeometry(SDL_Texture* texture, const SDL_Rect* region, const Rectangle& local, SDL_Color color) {
    const Matrix& m = m_state.matrix;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture && region) {
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        if (tw <= 0 || th <= 0) return;
        u0 = static_cast<float>(region->x) / static_cast<float>(tw);
        v0 = static_cast<float>(region->y) / static_cast<float>(th);
        u1 = static_cast<float>(region->x + region->w) / static_cast<float>(tw);
        v1 = static_cast<float>(region->y + region->h) / static_cast<float>(th);
        // Vertex colours carry tint and alpha here.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, m_state.blend);
    } else {
        SDL_SetRenderDrawBlendMode(m_sdl, m_state.blend);
    }
    auto vertex = [&](float lx, float ly, float u, float v) {
        const Point p = m.transformPoint(lx, ly);
        return SDL_Vertex{{p.x, p.y}, color, {u, v}};
    };
    const SDL_Vertex verts[4] = {vertex(local.x, local.y, u0, v0), vertex(local.right(), local.y, u1, v0),
                                 vertex(local.x, local.bottom(), u0, v1),
                                 vertex(local.right(), local.bottom(), u1, v1)};
    static constexpr int indices[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(m_sdl, texture, verts, 4, indices, 6);
}

void Renderer::applyClip(const std::optional<SDL_Rect>& clip) {
    if (!m_sdl) return;
    SDL_RenderSetClipRect(m_sdl, clip ? &*clip : nullptr);
}

Renderer::TintScope::TintScope(Renderer& r, std::uint32_t rgb) : m_renderer(r), m_saved(r.m_state.tint) {
    r.m_state.tint = multiplyColors(m_saved, rgb);
}

Renderer::TintScope::~TintScope() { m_renderer.m_state.tint = m_saved; }

Renderer::ClipScope::ClipScope(Renderer& r, const Rectangle& local) : m_renderer(r), m_saved(r.m_state.clip) {
    const Rectangle screen = r.m_state.matrix.transformRect(local);
    // Whole pixels: an edge inside a pixel covers it when it covers at least
    // half of it.
    int x0 = static_cast<int>(std::lround(screen.x));
    int y0 = static_cast<int>(std::lround(screen.y));
    int x1 = static_cast<int>(std::lround(screen.right()));
    int y1 = static_cast<int>(std::lround(screen.bottom()));
    if (m_saved) {
        x0 = std::max(x0, m_saved->x);
        y0 = std::max(y0, m_saved->y);
        x1 = std::min(x1, m_saved->x + m_saved->w);
        y1 = std::min(y1, m_saved->y + m_saved->h);
    }
    if (x1 <= x0 || y1 <= y0) {
        m_empty = true;
        return;
    }
    r.m_state.clip = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    r.applyClip(r.m_state.clip);
}

Renderer::ClipScope::~ClipScope() {
    if (m_empty) return;
    m_renderer.m_state.clip = m_saved;
    m_renderer.applyClip(m_saved);
}

}  // namespace rt

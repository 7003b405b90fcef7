/*
 * Wraps SDL textures in shared handles that remember which renderer generation they belong to. New
 * textures pass through share(), which counts them and attaches the deleter, while fromRegion()
 * reuses its parent's handle. rendererDestroyed() moves the file-wide epoch on, after which older
 * Textures hand out null and older deleters do nothing. preparedCopy() keeps one scaled and tinted
 * rendering per Texture. Counters and epoch are plain globals, so creating, releasing and
 * resetting belong on one thread.
 */
#include "runtime/Texture.hpp"

#include <cstddef>

namespace rt {

namespace {
int g_live = 0;
int g_prepared = 0;
// Bumped whenever a renderer goes away with its textures.
unsigned g_epoch = 0;

// The deleter keeps a reference to `count`, so the counter must outlive the texture, as the two
// globals do. A null texture is not counted.
std::shared_ptr<SDL_Texture> share(SDL_Texture* t, int& count = g_live) {
    if (!t) return {};
    ++count;
    const unsigned epoch = g_epoch;
    return std::shared_ptr<SDL_Texture>(t, [epoch, &count](SDL_Texture* p) {
        if (epoch != g_epoch) return;  // already freed with its renderer
        --count;
        SDL_DestroyTexture(p);
    });
}
// Pictures up to this many pixels have their alpha checked on upload (a
// tile of 512 x 512 takes a fraction of a millisecond); larger ones would
// cost every load a full pass for a rare gain.
constexpr long kOpacityScanLimit = 512L * 512L;

// False means "not known to be opaque", which only costs the faster unblended copy; a wrong true
// would draw transparent parts solid.
bool isOpaque(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    // A colour key makes pixels transparent even without an alpha channel.
    if (SDL_HasColorKey(const_cast<SDL_Surface*>(surface))) return false;
    // Palette entries can carry alpha of their own, so paletted pictures are not vouched for.
    if (f->Amask == 0) return f->palette == nullptr;
    if (f->BytesPerPixel != 4 || static_cast<long>(surface->w) * surface->h > kOpacityScanLimit) return false;
    if (SDL_MUSTLOCK(surface)) return false;
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch, in bytes, because they may be padded beyond w pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & f->Amask) != f->Amask) return false;
    }
    return true;
}
}  // namespace

void Texture::rendererDestroyed() {
    // Old deleters compare against this number, so they neither free a texture twice nor pull the
    // reset counters below zero.
    ++g_epoch;
    g_live = 0;
    g_prepared = 0;
}

Texture::Texture(std::shared_ptr<SDL_Texture> base, SDL_Rect region, SDL_Rect frame)
    : m_base(std::move(base)), m_epoch(g_epoch), m_region(region), m_frame(frame) {}

SDL_Texture* Texture::sdlTexture() const { return m_epoch == g_epoch ? m_base.get() : nullptr; }

std::shared_ptr<Texture> Texture::adopt(SDL_Texture* sdlTexture, bool opaque) {
    if (!sdlTexture) return nullptr;
    int w = 0, h = 0;
    SDL_QueryTexture(sdlTexture, nullptr, nullptr, &w, &h);
    auto texture = std::make_shared<Texture>(share(sdlTexture), SDL_Rect{0, 0, w, h}, SDL_Rect{0, 0, 0, 0});
    texture->m_opaque = opaque;
    return texture;
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Renderer* renderer, const SDL_Surface* surface) {
    if (!renderer || !surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, const_cast<SDL_Surface*>(surface));
    if (!t) return nullptr;
    // SDL takes the blend mode over from the surface; setting it here makes all uploads blend
    // alike.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    std::shared_ptr<Texture> texture = adopt(t);
    if (texture) texture->m_opaque = isOpaque(surface);
    return texture;
}

std::shared_ptr<Texture> Texture::fromRegion(const std::shared_ptr<Texture>& parent, SDL_Rect region,
                                             SDL_Rect frame) {
    if (!parent) return nullptr;
    // Regions nest: (8, 4) inside a parent at (100, 50) becomes (108, 54) in the SDL texture.
    SDL_Rect r{parent->m_region.x + region.x, parent->m_region.y + region.y, region.w, region.h};
    // The constructor stamps the current epoch, which would revive a dead parent's texture, so the
    // parent's is put back next.
    auto sub = std::make_shared<Texture>(parent->m_base, r, frame);
    sub->m_epoch = parent->m_epoch;  // a region of a dead texture is dead too
    sub->m_opaque = parent->m_opaque;
    return sub;
}

std::shared_ptr<Texture> Texture::placeholder(SDL_Renderer* renderer) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            px[y * (s->pitch / 4) + x] = ((x / 4 + y / 4) % 2) ? 0xFFFF00FFu : 0xFF000000u;
    auto t = fromSurface(renderer, s);
    // The texture has its own copy of the pixels by now.
    SDL_FreeSurface(s);
    return t;
}

bool Texture::hasPreparedCopy(int w, int h, SDL_Color mod) const {
    const Prepared& p = m_prepared;
    return p.texture && p.filled && p.w == w && p.h == h && p.mod.r == mod.r && p.mod.g == mod.g &&
           p.mod.b == mod.b && p.mod.a == mod.a;
}

SDL_Texture* Texture::preparedCopy(SDL_Renderer* renderer, int w, int h, SDL_Color mod) const {
    // Checked before the kept copy: once the renderer is gone, the copy went with it and must not
    // be returned.
    SDL_Texture* base = sdlTexture();
    if (!base || !renderer || w <= 0 || h <= 0) return nullptr;
    if (hasPreparedCopy(w, h, mod)) return m_prepared.texture.get();
    Prepared& p = m_prepared;
    // Cleared before any step that can fail, so a half-made copy is never taken for a finished
    // one.
    p.filled = false;
    if (!p.texture || p.w != w || p.h != h) {
        // Released first, so the old and new targets don't exist side by side.
        p.texture.reset();
        p.texture = share(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h),
                          g_prepared);
        if (!p.texture) return nullptr;
        SDL_SetTextureBlendMode(p.texture.get(), SDL_BLENDMODE_BLEND);
        p.w = w;
        p.h = h;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, p.texture.get()) != 0) return nullptr;
    // An unblended copy over the whole target writes every texel, alpha
    // included: no clear needed. The base's own settings come back after.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    // The base is shared by all regions of a sheet, so its settings are saved here and restored
    // even when the copy fails.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(base, &blend);
    SDL_GetTextureColorMod(base, &r, &g, &b);
    SDL_GetTextureAlphaMod(base, &a);
    SDL_SetTextureBlendMode(base, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(base, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(base, mod.a);
    // A null destination means the whole target, which is what scales the region to w x h.
    const bool copied = SDL_RenderCopy(renderer, base, &m_region, nullptr) == 0;
    SDL_SetTextureBlendMode(base, blend);
    SDL_SetTextureColorMod(base, r, g, b);
    SDL_SetTextureAlphaMod(base, a);
    SDL_SetRenderTarget(renderer, previous);
    if (!copied) return nullptr;
    p.mod = mod;
    p.filled = true;
    return p.texture.get();
}

int Texture::liveCount() { return g_live; }

int Texture::preparedCount() { return g_prepared; }

}  // namespace rt

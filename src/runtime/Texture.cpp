#include "runtime/Texture.hpp"


namespace rt {

namespace {
int g_live = 0;
// Bumped whenever a renderer goes away with its textures.
unsigned g_epoch = 0;

std::shared_ptr<SDL_Texture> share(SDL_Texture* t) {
    if (!t) return {};
    ++g_live;
    const unsigned epoch = g_epoch;
    return std::shared_ptr<SDL_Texture>(t, [epoch](SDL_Texture* p) {
        if (epoch != g_epoch) return;  // already freed with its renderer
        --g_live;
        SDL_DestroyTexture(p);
    });
}
}  // namespace

void Texture::rendererDestroyed() {
    ++g_epoch;
    g_live = 0;
}

Texture::Texture(std::shared_ptr<SDL_Texture> base, SDL_Rect region, SDL_Rect frame)
    : m_base(std::move(base)), m_epoch(g_epoch), m_region(region), m_frame(frame) {}

SDL_Texture* Texture::sdlTexture() const { return m_epoch == g_epoch ? m_base.get() : nullptr; }

std::shared_ptr<Texture> Texture::adopt(SDL_Texture* sdlTexture) {
    if (!sdlTexture) return nullptr;
    int w = 0, h = 0;
    SDL_QueryTexture(sdlTexture, nullptr, nullptr, &w, &h);
    return std::make_shared<Texture>(share(sdlTexture), SDL_Rect{0, 0, w, h}, SDL_Rect{0, 0, 0, 0});
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Renderer* renderer, const SDL_Surface* surface) {
    if (!renderer || !surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, const_cast<SDL_Surface*>(surface));
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return adopt(t);
}

std::shared_ptr<Texture> Texture::fromRegion(const std::shared_ptr<Texture>& parent, SDL_Rect region,
                                             SDL_Rect frame) {
    if (!parent) return nullptr;
    SDL_Rect r{parent->m_region.x + region.x, parent->m_region.y + region.y, region.w, region.h};
    auto sub = std::make_shared<Texture>(parent->m_base, r, frame);
    sub->m_epoch = parent->m_epoch;  // a region of a dead texture is dead too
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
    SDL_FreeSurface(s);
    return t;
}

int Texture::liveCount() { return g_live; }

}  // namespace rt

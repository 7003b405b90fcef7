/*
 * Stacks three layers over the same pixels: an SDL surface, an SDL software renderer bound to it
 * and the runtime Renderer on top. Tests draw through renderer() or sdl(), then read the surface
 * back with pixel() or near(). What texture() returns belongs to this target's SDL renderer, so it
 * can't be drawn on another target.
 */
#pragma once
// A software renderer drawing into an ARGB8888 surface, with pixel access,
// for rendering tests that need no video driver.

#include "runtime/Renderer.hpp"
#include "runtime/Texture.hpp"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace rt::testing {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class OffscreenTarget final {
public:
    OffscreenTarget(int w, int h)
        : m_surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          m_sdl(SDL_CreateSoftwareRenderer(m_surface)),
          m_renderer(std::make_unique<Renderer>(m_sdl)) {}
    // Teardown runs from the top layer down. Members are destroyed only after this body, so
    // without the reset the Renderer would outlive the SDL renderer it was given.
    ~OffscreenTarget() {
        m_renderer.reset();
        SDL_DestroyRenderer(m_sdl);
        SDL_FreeSurface(m_surface);
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    Renderer& renderer() { return *m_renderer; }
    SDL_Renderer* sdl() const { return m_sdl; }

    Rgba pixel(int x, int y) const {
        // SDL may batch draw calls; without the flush the surface could still lack the latest
        // ones.
        SDL_RenderFlush(m_sdl);
        // The pitch counts bytes, hence the byte pointer. x and y are not checked and must lie
        // inside the surface.
        const auto* row = static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF),
                static_cast<int>(p >> 24)};
    }
    // Within `tol` on each colour channel of 0xRRGGBB.
    bool near(int x, int y, std::uint32_t rgb, int tol = 3) const {
        const Rgba p = pixel(x, y);
        // Alpha is not compared. With tol 3, an expected 0x80 accepts 125 to 131.
        return std::abs(p.r - static_cast<int>((rgb >> 16) & 0xFF)) <= tol &&
               std::abs(p.g - static_cast<int>((rgb >> 8) & 0xFF)) <= tol &&
               std::abs(p.b - static_cast<int>(rgb & 0xFF)) <= tol;
    }

    // A texture whose pixels `fill(x, y)` gives as 0xAARRGGBB.
    template <class Fill>
    TexturePtr texture(int w, int h, Fill fill) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x] =
                    fill(x, y);
        TexturePtr t = Texture::fromSurface(m_sdl, s);
        SDL_FreeSurface(s);
        return t;
    }

private:
    SDL_Surface* m_surface;
    SDL_Renderer* m_sdl;
    std::unique_ptr<Renderer> m_renderer;
};

}  // namespace rt::testing

inline std::ostream& operator<<(std::ostream& os, const rt::testing::Rgba& c) {
    return os << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

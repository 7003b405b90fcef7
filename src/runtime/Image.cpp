/*
 * Draws a texture stretched over the box inherited from Quad, with the object's colour and its
 * alpha multiplied by the parent's.
 */
#include "runtime/Image.hpp"

#include "runtime/Renderer.hpp"

namespace rt {

// The base class is initialised before m_texture, so the size is read before the pointer is moved
// away.
Image::Image(TexturePtr texture)
    : Quad(texture ? static_cast<float>(texture->width()) : 0.f,
           texture ? static_cast<float>(texture->height()) : 0.f),
      m_texture(std::move(texture)) {}

void Image::setTexture(TexturePtr texture) {
    const bool unsized = boxWidth() == 0 && boxHeight() == 0;
    m_texture = std::move(texture);
    if (unsized) readjustSize();
}

void Image::readjustSize() {
    if (m_texture)
        setBoxSize(static_cast<float>(m_texture->width()), static_cast<float>(m_texture->height()));
    else
        setBoxSize(0, 0);
}

void Image::render(Renderer& renderer, float parentAlpha) {
    if (!m_texture || !m_texture->sdlTexture()) return;
    const float tw = static_cast<float>(m_texture->width());
    const float th = static_cast<float>(m_texture->height());
    if (tw <= 0 || th <= 0) return;
    Rectangle dst{0, 0, boxWidth(), boxHeight()};
    if (m_texture->hasFrame()) {
        // Texture units are scaled to box units. With a 20 wide texture in a 40 wide box kx is 2,
        // so a frame x of -4 puts the region at 8, and a region 10 wide is drawn 20 wide.
        const float kx = boxWidth() / tw, ky = boxHeight() / th;
        const SDL_Rect& f = m_texture->frame();
        const SDL_Rect& r = m_texture->region();
        dst = {static_cast<float>(-f.x) * kx, static_cast<float>(-f.y) * ky, static_cast<float>(r.w) * kx,
               static_cast<float>(r.h) * ky};
    }
    renderer.drawTexture(*m_texture, dst, color(), parentAlpha * alpha());
}

}  // namespace rt

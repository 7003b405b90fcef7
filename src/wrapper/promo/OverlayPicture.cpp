/*
 * Keeps a picture's pixels and filters on the CPU and turns them into a texture when it is drawn.
 * The setters just mark the picture dirty; render() then composes, uploads and remembers the
 * margin that belongs to that texture.
 */
#include "wrapper/promo/OverlayPicture.hpp"

#include "runtime/Renderer.hpp"

#include <algorithm>

namespace wr {
namespace {
// Filters are blurs of a few pixels; a document asking for more is capped.
constexpr int kMaxMargin = 128;
}  // namespace

OverlayPicture::OverlayPicture(rt::SurfacePtr content) { setContent(std::move(content)); }

void OverlayPicture::setContent(rt::SurfacePtr content) {
    m_content = content ? rt::toArgb(content.get()) : nullptr;
    m_dirty = true;
}

void OverlayPicture::setFilters(std::vector<rt::Filter> filters) {
    m_filters = std::move(filters);
    m_dirty = true;
}

rt::SurfacePtr OverlayPicture::composed(int& margin) const {
    margin = 0;
    if (!m_content) return nullptr;
    if (m_filters.empty()) return rt::toArgb(m_content.get());
    // The widest reach decides the margin: reaches of 4 and 10 give 10, so a 64x32 picture becomes
    // 84x52. A reach of 200 is cut to 128.
    for (const rt::Filter& f : m_filters) margin = std::max(margin, rt::reach(f));
    margin = std::clamp(margin, 0, kMaxMargin);
    rt::SurfacePtr out = rt::padded(m_content.get(), margin);
    if (out) rt::applyFilters(out.get(), m_filters);
    return out;
}

rt::Rectangle OverlayPicture::localBounds() const {
    return {0, 0, static_cast<float>(contentWidth()), static_cast<float>(contentHeight())};
}

void OverlayPicture::render(rt::Renderer& renderer, float parentAlpha) {
    SDL_Renderer* sdl = renderer.sdlRenderer();
    if (!m_content || !sdl) return;
    // A texture belongs to the renderer that made it, so a new renderer forces a new upload. The
    // flag is cleared before composing, so a failed upload is not tried again on every frame.
    if (m_dirty || m_owner != sdl) {
        m_owner = sdl;
        m_dirty = false;
        rt::SurfacePtr picture = composed(m_margin);
        m_texture = picture ? rt::Texture::fromSurface(sdl, picture.get()) : nullptr;
        if (m_texture) SDL_SetTextureScaleMode(m_texture->sdlTexture(), SDL_ScaleModeLinear);
    }
    if (!m_texture) return;
    const auto m = static_cast<float>(m_margin);
    // Drawing from minus the margin keeps the content's own corner at 0,0.
    renderer.drawTexture(*m_texture,
                         {-m, -m, static_cast<float>(m_texture->width()), static_cast<float>(m_texture->height())},
                         0xFFFFFF, parentAlpha * alpha());
}

}  // namespace wr

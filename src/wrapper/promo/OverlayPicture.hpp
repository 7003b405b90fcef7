#pragma once
// A picture drawn on the CPU (an overlay bundle's image, a filled
// rectangle, a laid-out text) with its pixel filters. The filters are
// applied to a padded copy, so a drop shadow can show outside the picture;
// the picture's box (bounds and hit area) stays the content's own size.
// Uploaded on first draw and again after any change, drawn smoothed.

#include "runtime/Canvas.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Filters.hpp"
#include "runtime/Texture.hpp"

#include <vector>

namespace wr {

class OverlayPicture final : public rt::DisplayObject {
public:
    // `content` is converted to ARGB8888; null gives an empty picture.
    explicit OverlayPicture(rt::SurfacePtr content);

    void setContent(rt::SurfacePtr content);
    const SDL_Surface* content() const { return m_content.get(); }
    int contentWidth() const { return m_content ? m_content->w : 0; }
    int contentHeight() const { return m_content ? m_content->h : 0; }

    void setFilters(std::vector<rt::Filter> filters);
    const std::vector<rt::Filter>& filters() const { return m_filters; }

    // The content with the filters applied and `margin` (set here) pixels of
    // room on every side.
    rt::SurfacePtr composed(int& margin) const;

    void render(rt::Renderer& renderer, float parentAlpha) override;
    std::string qualifiedClassName() const override { return "wr::OverlayPicture"; }

protected:
    rt::Rectangle localBounds() const override;

private:
    rt::SurfacePtr m_content;
    std::vector<rt::Filter> m_filters;
    rt::TexturePtr m_texture;
    SDL_Renderer* m_owner = nullptr;
    int m_margin = 0;
    bool m_dirty = true;
};

}  // namespace wr

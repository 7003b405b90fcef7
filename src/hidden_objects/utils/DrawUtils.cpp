/*
 * Builds the pieces of the game's screens: wrapped text labels, tiled backgrounds, plain
 * rectangles and shadowed or menu texts. The factories create an object or fill in an EngineText
 * description, place it and hand it to the given container; the pointers they return are for
 * further adjustment, not for deletion. Label turns its text into a texture whenever the text
 * changes, while TiledImage cuts its edge pieces once and draws them on each render. Baking sends
 * the same TiledImage through the same drawing path into an off-screen texture, so the tiling
 * rules live in one place.
 */
#include "hidden_objects/utils/DrawUtils.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "hidden_objects/utils/ShadowTextField.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/TextLayout.hpp"

#include <algorithm>
#include <cmath>

namespace ho {

// ------------------------------------------------------------------ Label

Label::Label(int width, int height, std::string text, std::string font, double fontSize, std::uint32_t color,
             double leading, std::string hAlign)
    : m_text(std::move(text)),
      m_font(std::move(font)),
      m_fontSize(fontSize),
      m_color(color),
      m_leading(leading),
      m_hAlign(std::move(hAlign)),
      m_width(std::max(0, width)),
      m_height(std::max(0, height)) {
    // The image must exist before redraw(), which writes the texture into it. The container owns
    // it; m_image only points to it.
    m_image = add(std::make_unique<rt::Image>());
    m_image->setTouchable(false);
    redraw();
}

Label::~Label() = default;

void Label::setText(std::string text) {
    // Setting the same text again costs nothing; otherwise each call would lay out the text and
    // build a new texture.
    if (text == m_text) return;
    m_text = std::move(text);
    redraw();
}

std::size_t Label::lineCount() const { return m_layout ? m_layout->lineCount() : 0; }

int Label::textHeight() const { return m_layout ? m_layout->textHeight() : 0; }

// Lays the text out afresh from the stored settings and replaces both the layout and the texture,
// so lineCount() and textHeight() describe the text now shown.
void Label::redraw() {
    rt::TextFormat format;
    format.font = m_font;
    format.size = static_cast<int>(usableFontSize(m_fontSize, 12));
    format.color = m_color;
    format.leading = m_leading;
    format.align = rt::parseHAlign(m_hAlign);
    format.verticalAlign = rt::VAlign::Top;
    format.wordWrap = true;
    // The wrap width is at least 1, so a label of width 0 still gets a layout.
    m_layout = std::make_unique<rt::TextLayout>(m_text, format, std::max(1, m_width), 0);
    // Stays null for an empty text, which clears the picture of the previous text from the image.
    rt::TexturePtr texture;
    if (!m_text.empty()) texture = drawing::textureFromPicture(makePicture(m_layout->render().release()));
    m_image->setTexture(texture);
    // Has to follow setTexture: the image takes its size from the new texture, and would otherwise
    // stretch it to the size of the old one.
    m_image->readjustSize();
}

// ------------------------------------------------------------- TiledImage

TiledImage::TiledImage(rt::TexturePtr texture, float width, float height)
    : m_texture(std::move(texture)), m_width(std::max(0.0f, width)), m_height(std::max(0.0f, height)) {
    // Without a usable texture the edge pieces stay null; tileCount() then gives 0 and render()
    // draws nothing.
    if (!m_texture) return;
    const int tw = m_texture->region().w, th = m_texture->region().h;
    if (tw <= 0 || th <= 0) return;
    // What is left over after the whole tiles. A width of 250 with tiles of 100 leaves 50, so a 50
    // wide piece is cut from the tile's left side; a width of 300 leaves 0 and needs no piece.
    const int rw = static_cast<int>(std::ceil(m_width)) % tw;
    const int rh = static_cast<int>(std::ceil(m_height)) % th;
    if (rw > 0) m_rightEdge = rt::Texture::fromRegion(m_texture, {0, 0, rw, th});
    if (rh > 0) m_bottomEdge = rt::Texture::fromRegion(m_texture, {0, 0, tw, rh});
    // Needed only when both directions leave a remainder, for the one tile that is cut on two
    // sides.
    if (rw > 0 && rh > 0) m_corner = rt::Texture::fromRegion(m_texture, {0, 0, rw, rh});
}

// Counts cut tiles as well: an area of 250 x 120 with tiles of 100 x 100 takes 3 columns and 2
// rows, so 6.
int TiledImage::tileCount() const {
    if (!m_texture || m_texture->region().w <= 0 || m_texture->region().h <= 0) return 0;
    const int cols = cut(std::ceil(std::ceil(m_width) / m_texture->region().w));
    const int rows = cut(std::ceil(std::ceil(m_height) / m_texture->region().h));
    return cols * rows;
}

// Draws row by row from the top left in the object's own coordinates, using the narrower pieces at
// the right and bottom so that nothing reaches past the rounded-up size.
void TiledImage::render(rt::Renderer& renderer, float parentAlpha) {
    if (!m_texture || !m_texture->sdlTexture()) return;
    const int tw = m_texture->region().w, th = m_texture->region().h;
    if (tw <= 0 || th <= 0) return;
    const int w = static_cast<int>(std::ceil(m_width)), h = static_cast<int>(std::ceil(m_height));
    const float a = parentAlpha * alpha();
    for (int y = 0; y < h; y += th) {
        // True only when a whole tile would overshoot, which is the case where the constructor
        // found a remainder. With h = 120 and th = 100 the row at 0 is whole and the row at 100
        // uses the 20 high piece; with h = 200 both rows are whole.
        const bool lastRow = y + th > h;
        for (int x = 0; x < w; x += tw) {
            const bool lastCol = x + tw > w;
            const rt::Texture* tile = m_texture.get();
            if (lastCol && lastRow)
                tile = m_corner.get();
            else if (lastCol)
                tile = m_rightEdge.get();
            else if (lastRow)
                tile = m_bottomEdge.get();
            // Covers an edge piece that could not be cut: its place is left empty.
            if (!tile) continue;
            renderer.drawTexture(*tile,
                                 {static_cast<float>(x), static_cast<float>(y), static_cast<float>(tile->region().w),
                                  static_cast<float>(tile->region().h)},
                                 color(), a);
        }
    }
}

// -------------------------------------------------------------- factories

rt::Quad* DrawUtils::drawLine(rt::DisplayObjectContainer& container, int x, int y, int wid, int hei,
                              std::uint32_t color) {
    // A line is a filled rectangle, so wid and hei give both its length and its thickness.
    auto line = std::make_unique<rt::Quad>(static_cast<float>(wid), static_cast<float>(hei), color);
    line->setPosition(static_cast<float>(x), static_cast<float>(y));
    return container.add(std::move(line));
}

rt::TextField* DrawUtils::createPaginationCircle(rt::DisplayObjectContainer& container, double fontsize, bool full) {
    EngineText desc;
    // The square box is larger than the glyph: a font size of 20 gives 26 x 26.
    desc.width = desc.height = static_cast<float>(fontsize * 1.3);
    desc.text = utf8(full ? DOT_FULL : DOT_HOLLOW);
    // The dots are icon glyphs, so the font has to stay paired with the DOT_FULL and DOT_HOLLOW
    // codes.
    desc.font = rt::Fonts::FONT_AWESOME;
    desc.size = static_cast<float>(fontsize);
    desc.color = 0xFFFFFF;
    desc.bold = true;
    desc.hAlign = "left";
    desc.vAlign = "top";
    desc.alpha = 0.5f;
    return addEngineText(container, desc);
}

void DrawUtils::createMenuLabel(rt::DisplayObjectContainer& container, int xPos, int yPos, int wid,
                                const std::string& label, double fontsize, const std::string& fontName,
                                const std::string& halign) {
    EngineText desc;
    desc.x = static_cast<float>(xPos);
    desc.y = static_cast<float>(yPos);
    desc.width = static_cast<float>(wid);
    desc.height = static_cast<float>(fontsize * 1.3);
    desc.text = label;
    desc.font = fontName;
    desc.size = static_cast<float>(fontsize);
    desc.color = ColorScheme::menu_text_color;
    desc.bold = true;
    desc.hAlign = halign;
    desc.vAlign = "top";
    desc.growsDown = true;
    addEngineText(container, desc);
}

Label* DrawUtils::createMenuText(rt::DisplayObjectContainer& container, int xPos, int yPos, int wid, int hei,
                                 const std::string& label, double fontsize, const std::string& fontName,
                                 double leading, const std::string& halign) {
    // Unlike createMenuLabel, this makes a Label, which wraps at wid and can be given new text
    // through the returned pointer.
    auto text = std::make_unique<Label>(wid, hei, label, fontName, fontsize, ColorScheme::menu_text_color, leading,
                                        halign);
    text->setPosition(static_cast<float>(xPos), static_cast<float>(yPos));
    return container.add(std::move(text));
}

rt::TextField* DrawUtils::createTextLabelwShadow(rt::DisplayObjectContainer& container, int xPos, int yPos,
                                                 const std::string& label, double fontsize, double scale,
                                                 int shaddowOffset) {
    EngineText desc;
    desc.width = static_cast<float>(100 * scale);
    desc.height = static_cast<float>(fontsize * 1.5);
    desc.text = label;
    desc.font = rt::Fonts::CORBEL;
    desc.size = static_cast<float>(fontsize);
    desc.bold = true;
    desc.hAlign = "left";
    desc.vAlign = "top";

    // The shadow is added first so that the text added afterwards lies on top of it. The offset
    // grows with the scale: xPos 10, offset 2 and scale 1.5 put the shadow at 13.
    desc.color = ColorScheme::game_hud_text_shadow_color;
    desc.x = static_cast<float>(cut(xPos + shaddowOffset * scale));
    desc.y = static_cast<float>(cut(yPos + shaddowOffset * scale));
    addEngineText(container, desc);

    desc.color = ColorScheme::game_hud_text_color;
    desc.x = static_cast<float>(xPos);
    desc.y = static_cast<float>(yPos);
    // Returns the front text only. Changing its wording or position later leaves the shadow as it
    // was.
    return addEngineText(container, desc);
}

TiledImage* DrawUtils::drawTintedTexturedBackground(rt::DisplayObjectContainer& container, rt::TexturePtr texture,
                                                    std::uint32_t tintColor, int x, int y, int wid, int hei) {
    auto tiled = std::make_unique<TiledImage>(std::move(texture), static_cast<float>(wid), static_cast<float>(hei));
    tiled->setPosition(static_cast<float>(x), static_cast<float>(y));
    // Zero stands for no tint, so a black tint cannot be asked for.
    if (tintColor != 0) tiled->setColor(tintColor);
    return container.add(std::move(tiled));
}

rt::TexturePtr DrawUtils::bakeTintedTexturedBackground(const rt::TexturePtr& texture, std::uint32_t tintColor,
                                                       int wid, int hei) {
    SDL_Renderer* sdl = Engine::renderer();
    // A null result means that nothing was baked, and the caller has to handle it. The texture
    // must be opaque because the new target is never cleared: a see-through tile would leave
    // undefined texels showing.
    if (!sdl || wid <= 0 || hei <= 0 || !texture || !texture->valid() || !texture->opaque() ||
        !SDL_RenderTargetSupported(sdl))
        return nullptr;
    SDL_Texture* target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, wid, hei);
    if (!target) return nullptr;
    // Every texel is written by an opaque tile copied without blending.
    rt::TexturePtr baked = rt::Texture::adopt(target, true);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    // The target, draw colour and blend mode belong to the renderer shared with the rest of the
    // frame, so they are saved before drawing and put back afterwards. Without this, later drawing
    // would land in the baked texture.
    SDL_Texture* previous = SDL_GetRenderTarget(sdl);
    if (SDL_SetRenderTarget(sdl, target) != 0) return nullptr;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawColor(sdl, &r, &g, &b, &a);
    SDL_GetRenderDrawBlendMode(sdl, &blend);
    // The same tiles, through the same renderer, as the frame would draw.
    TiledImage tiles(texture, static_cast<float>(wid), static_cast<float>(hei));
    if (tintColor != 0) tiles.setColor(tintColor);
    rt::Renderer renderer(sdl);
    // A parent alpha of 1 bakes the tiles at full strength; any fading is left to whoever draws
    // the result.
    renderer.renderObject(tiles, 1.0f);
    SDL_SetRenderTarget(sdl, previous);
    SDL_SetRenderDrawColor(sdl, r, g, b, a);
    SDL_SetRenderDrawBlendMode(sdl, blend);
    return baked;
}

}  // namespace ho

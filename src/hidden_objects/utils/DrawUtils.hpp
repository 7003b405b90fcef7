#pragma once
// Factories for the ready-made pieces the pages, windows and the level HUD
// are drawn from: lines, page dots, window titles and texts, HUD captions
// with a shadow, and tinted tiled backgrounds. Each adds its piece on top of
// the given container and (all but the window title) returns it.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Texture.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace rt {
class Image;
class Quad;
class TextField;
class TextLayout;
}  // namespace rt

namespace ho {

// A word-wrapped block of text with a line spacing of its own, drawn once
// into a picture: the text control of the windows' texts. Lines wrap at the
// box's width; text that needs more height than the box shows below it.
class Label final : public rt::Sprite {
public:
    Label(int width, int height, std::string text, std::string font, double fontSize, std::uint32_t color,
          double leading, std::string hAlign = "left");
    ~Label() override;
    std::string qualifiedClassName() const override { return "hidden_objects::ui::Label"; }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const std::string& font() const { return m_font; }
    double fontSize() const { return m_fontSize; }
    std::uint32_t textColor() const { return m_color; }
    double leading() const { return m_leading; }
    const std::string& hAlign() const { return m_hAlign; }
    int boxWidth() const { return m_width; }
    int boxHeight() const { return m_height; }
    // The laid-out lines and the height they take.
    std::size_t lineCount() const;
    int textHeight() const;

private:
    void redraw();

    std::string m_text;
    std::string m_font;
    double m_fontSize;
    std::uint32_t m_color;
    double m_leading;
    std::string m_hAlign;
    int m_width;
    int m_height;
    std::unique_ptr<rt::TextLayout> m_layout;
    rt::Image* m_image = nullptr;
};

// A texture repeated over a box from its top left corner; the tiles at the
// right and bottom edges are cut to fit. The object's colour tints it.
class TiledImage final : public rt::DisplayObject {
public:
    TiledImage(rt::TexturePtr texture, float width, float height);
    std::string qualifiedClassName() const override { return "hidden_objects::ui::TiledImage"; }

    const rt::TexturePtr& texture() const { return m_texture; }
    float boxWidth() const { return m_width; }
    float boxHeight() const { return m_height; }
    // Tiles drawn per frame (a cut edge tile counts as one).
    int tileCount() const;

    void render(rt::Renderer& renderer, float parentAlpha) override;

protected:
    rt::Rectangle localBounds() const override { return {0, 0, m_width, m_height}; }

private:
    rt::TexturePtr m_texture;
    float m_width;
    float m_height;
    rt::TexturePtr m_rightEdge, m_bottomEdge, m_corner;
};

class DrawUtils final {
public:
    DrawUtils() = delete;

    // The glyphs of the page dots.
    static constexpr char32_t DOT_FULL = 0xF111;
    static constexpr char32_t DOT_HOLLOW = 0xF10C;

    // A solid wid x hei rectangle in `color` at (x, y).
    static rt::Quad* drawLine(rt::DisplayObjectContainer& container, int x, int y, int wid, int hei,
                              std::uint32_t color);
    // A page dot at (0, 0) for the caller to place: filled when `full`,
    // hollow otherwise, white at alpha 0.5.
    static rt::TextField* createPaginationCircle(rt::DisplayObjectContainer& container, double fontsize,
                                                 bool full = false);
    // A window title in `fontName`, bold, in the menu text colour; it grows
    // downwards when the text needs more lines than one.
    static void createMenuLabel(rt::DisplayObjectContainer& container, int xPos, int yPos, int wid,
                                const std::string& label, double fontsize, const std::string& fontName,
                                const std::string& halign = "center");
    // A word-wrapped window text in the menu text colour.
    static Label* createMenuText(rt::DisplayObjectContainer& container, int xPos, int yPos, int wid, int hei,
                                 const std::string& label, double fontsize, const std::string& fontName,
                                 double leading, const std::string& halign = "center");
    // A HUD caption: "Corbel" bold, the shadow field first, offset by
    // shaddowOffset x scale, then the face over it. Returns the face.
    static rt::TextField* createTextLabelwShadow(rt::DisplayObjectContainer& container, int xPos, int yPos,
                                                 const std::string& label, double fontsize, double scale,
                                                 int shaddowOffset = 2);
    // `texture` tiled over wid x hei at (x, y), tinted with `tintColor`
    // unless it is 0 (black), which leaves the texture as it is.
    static TiledImage* drawTintedTexturedBackground(rt::DisplayObjectContainer& container, rt::TexturePtr texture,
                                                    std::uint32_t tintColor, int x, int y, int wid, int hei);
    // The picture drawTintedTexturedBackground shows, drawn once by the
    // renderer into an opaque wid x hei texture of its own, to be copied
    // rather than tiled and tinted on every frame. Null without a renderer
    // that draws into textures, or for a texture that is not opaque (its
    // tiles would blend with what lies under them).
    static rt::TexturePtr bakeTintedTexturedBackground(const rt::TexturePtr& texture, std::uint32_t tintColor,
                                                       int wid, int hei);
};

}  // namespace ho

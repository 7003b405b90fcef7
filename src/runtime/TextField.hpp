#pragma once
// A box of text drawn with a TrueType font. The text is wrapped at word
// boundaries inside the box (words wider than the box are broken), aligned
// horizontally and vertically, optionally shrunk until it fits (autoScale),
// and rendered once into a cached texture that is rebuilt only when the
// text, font, size, style or box change. The colour is applied when drawing,
// so changing it costs nothing. Fields whose pixels would be the same (a
// text and its shadow) share one texture. Text outside the box is cut off.
//
// An editable field takes the keyboard when a touch begins on it: the
// InputRouter then types into it (SDL text input), removes the last
// character on Backspace and lets it go on Return or a touch elsewhere,
// dispatching "focusIn", "change" (after every edit) and "focusOut" on it.

#include "runtime/DisplayObject.hpp"
#include "runtime/Texture.hpp"

#include "runtime/TextAlign.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

// Which box sides follow the text instead of holding it. Horizontal growth
// turns wrapping off.
enum class AutoSize { None, Horizontal, Vertical, Both };

class TextField final : public DisplayObject {
public:
    TextField(float width, float height, std::string text, std::string fontPath, float fontSize = 12,
              std::uint32_t rgb = 0x000000, bool bold = false);

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const std::string& fontPath() const { return m_fontPath; }
    void setFontPath(std::string path);
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size);
    bool bold() const { return m_bold; }
    void setBold(bool bold);
    HAlign hAlign() const { return m_hAlign; }
    void setHAlign(HAlign a);
    VAlign vAlign() const { return m_vAlign; }
    void setVAlign(VAlign a);
    bool autoScale() const { return m_autoScale; }
    void setAutoScale(bool on);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    AutoSize autoSize() const { return m_autoSize; }
    void setAutoSize(AutoSize a);
    bool editable() const { return m_editable; }
    void setEditable(bool on) { m_editable = on; }
    // The most characters (code points) typing may make the text; 0: no limit.
    std::size_t maxChars() const { return m_maxChars; }
    void setMaxChars(std::size_t n) { m_maxChars = n; }

    // The box (unscaled); setWidth/setHeight change the box, not the scale.
    float boxWidth() const;
    float boxHeight() const;
    void setWidth(float w) override;
    void setHeight(float h) override;

    // Where the laid-out text lies inside the box (local coordinates).
    Rectangle textBounds() const;
    // The point size actually used (smaller than fontSize under autoScale).
    int effectiveFontSize() const;
    // The wrapped lines.
    std::vector<std::string> lines() const;

    void render(Renderer& renderer, float parentAlpha) override;
    // Rasterizes the text now rather than at its first drawing, and hands
    // out its texture: whoever keeps it lets fields made later with the same
    // text, face and layout start with it.
    TexturePtr prepareTexture(SDL_Renderer* sdl);
    // Rasterized texts some field or holder still keeps, and texts
    // rasterized so far in the process (for tests).
    static std::size_t sharedRasterCount();
    static std::size_t rasterizations();
    std::string qualifiedClassName() const override { return "rt::TextField"; }

protected:
    Rectangle localBounds() const override;

private:
    struct Line {
        std::string text;
        int width = 0;
    };
    struct Layout {
        int fontSize = 0;
        int lineSkip = 0;
        int fontHeight = 0;
        std::vector<Line> lines;
        Rectangle textBounds;
        float boxWidth = 0;
        float boxHeight = 0;
        bool fits = true;
    };
    void invalidate();
    const Layout& layout() const;
    Layout layoutAt(int pointSize) const;
    void rebuildTexture(SDL_Renderer* sdl);
    std::string rasterKey(SDL_Renderer* sdl) const;

    std::string m_text;
    std::string m_fontPath;
    float m_fontSize;
    bool m_bold;
    float m_width;
    float m_height;
    HAlign m_hAlign = HAlign::Center;
    VAlign m_vAlign = VAlign::Center;
    bool m_autoScale = false;
    bool m_wordWrap = true;
    AutoSize m_autoSize = AutoSize::None;
    bool m_editable = false;
    std::size_t m_maxChars = 0;

    mutable Layout m_layout;
    mutable bool m_layoutValid = false;
    TexturePtr m_texture;
    Rectangle m_textureRect;
    SDL_Renderer* m_textureOwner = nullptr;
    bool m_textureValid = false;
};

}  // namespace rt

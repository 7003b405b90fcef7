#pragma once
// Text laid out in a box over SDL_ttf: word wrapping, explicit line breaks,
// alignment, leading and letter spacing, measured and rendered into an
// ARGB8888 picture so that Canvas and the filters can work on it.
//
// Wrapping breaks lines at spaces; a word wider than the line is broken
// between characters. "\n", "\r\n" and "\r" start a new line. Spaces at a
// wrap point are dropped, so wrapped lines align on their visible text.
// Lengths are counted in code points, never in bytes.

#include "runtime/Canvas.hpp"
#include "runtime/Fonts.hpp"

#include "runtime/TextAlign.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {


// "left", "center" / "centre", "right" (anything else: left).
HAlign parseHAlign(std::string_view name);
// "top", "center" / "middle", "bottom" (anything else: top).
VAlign parseVAlign(std::string_view name);

struct TextFormat {
    // A font role (see Fonts) or the path of a font file.
    std::string font = Fonts::CORBEL;
    int size = 12;
    bool bold = false;
    std::uint32_t color = 0x000000;
    double alpha = 1.0;
    // Extra space between lines in pixels; negative values pull lines together.
    double leading = 0;
    // Extra space after every character but the last of a line, in pixels.
    double letterSpacing = 0;
    HAlign align = HAlign::Left;
    VAlign verticalAlign = VAlign::Top;
    // Wrap at the box width (only when the box has a width).
    bool wordWrap = true;
};

class TextLayout final {
public:
    struct Line {
        std::string text;
        int width = 0;             // measured, letter spacing included
        int x = 0;                 // left edge inside the box
        int y = 0;                 // top edge inside the box
        std::size_t codePoints = 0;
    };

    // A box of 0 width sizes itself to the text (and never wraps); a box of
    // 0 height takes the height of the laid-out lines.
    TextLayout(std::string text, TextFormat format, int boxWidth = 0, int boxHeight = 0);

    const std::string& text() const { return m_text; }
    const TextFormat& format() const { return m_format; }
    const std::vector<Line>& lines() const { return m_lines; }
    std::size_t lineCount() const { return m_lines.size(); }
    // Width of the widest line and height of the block of lines.
    int textWidth() const { return m_textWidth; }
    int textHeight() const { return m_textHeight; }
    // The box: as given, or the text's size where the box had none.
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Height of one line of the font, without leading.
    int lineHeight() const { return m_lineHeight; }
    std::size_t codePointCount() const { return countCodePoints(m_text); }
    // False when no font could be opened (then nothing is drawn).
    bool valid() const { return m_font != nullptr; }

    // The text drawn into a transparent width() x height() picture.
    SurfacePtr render() const;
    // The text with an outline of `outline` pixels in `outlineColor` around
    // every glyph (the font's own stroked outline, under the text), in a
    // picture `outline` pixels larger on each side: the text's box starts at
    // (outline, outline).
    SurfacePtr renderOutlined(int outline, std::uint32_t outlineColor) const;

    // Code points in a UTF-8 string (continuation bytes are not counted).
    static std::size_t countCodePoints(std::string_view utf8);
    // Byte offset of the start of each code point, plus the end.
    static std::vector<std::size_t> codePointOffsets(std::string_view utf8);

private:
    int measure(std::string_view s) const;
    void layout();
    void wrapParagraph(std::string_view paragraph);
    void pushLine(std::string text);

    std::string m_text;
    TextFormat m_format;
    std::string m_fontPath;
    int m_fontStyle = TTF_STYLE_NORMAL;
    int m_boxWidth = 0;
    int m_boxHeight = 0;
    TTF_Font* m_font = nullptr;
    std::vector<Line> m_lines;
    int m_textWidth = 0;
    int m_textHeight = 0;
    int m_width = 0;
    int m_height = 0;
    int m_lineHeight = 0;
};

}  // namespace rt

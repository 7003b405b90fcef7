/*
 * Breaks UTF-8 text into lines that fit a pixel box, places the lines and draws them into a
 * picture through SDL_ttf. The constructor does the whole layout once: it picks the font, then
 * layout() splits the text into paragraphs, wrapParagraph() breaks them into lines and pushLine()
 * stores each line with its measured width. Rendering is const and works from those stored lines,
 * so one layout can be drawn repeatedly with different outlines. Wrapping and alignment share
 * measure(), so they agree on how wide a line is.
 */
#include "runtime/TextLayout.hpp"

#include "runtime/Log.hpp"

#include <cmath>

namespace rt {

namespace {

// Continuation bytes have the top bits 10. In "é" (C3 A9), A9 & C0 is 80 and is skipped, while C3
// & C0 is C0 and starts the character.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Only the space counts as invisible; an empty string has nothing visible either.
bool hasVisible(std::string_view s) { return s.find_first_not_of(' ') != std::string_view::npos; }

}  // namespace

HAlign parseHAlign(std::string_view name) {
    if (name == "center" || name == "centre") return HAlign::Center;
    if (name == "right") return HAlign::Right;
    return HAlign::Left;
}

VAlign parseVAlign(std::string_view name) {
    if (name == "center" || name == "centre" || name == "middle") return VAlign::Center;
    if (name == "bottom") return VAlign::Bottom;
    return VAlign::Top;
}

std::size_t TextLayout::countCodePoints(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if (!isContinuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

// "éa" gives {0, 2, 3}. The closing end offset lets character k be the bytes from out[k] to out[k
// + 1], the last one included; an empty string gives just {0}.
std::vector<std::size_t> TextLayout::codePointOffsets(std::string_view utf8) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (!isContinuation(static_cast<unsigned char>(utf8[i]))) out.push_back(i);
    out.push_back(utf8.size());
    return out;
}

TextLayout::TextLayout(std::string text, TextFormat format, int boxWidth, int boxHeight)
    : m_text(std::move(text)), m_format(std::move(format)), m_boxWidth(std::max(0, boxWidth)),
      m_boxHeight(std::max(0, boxHeight)) {
    // Bold is synthesised only when the font has no bold face of its own; otherwise the real face
    // would be thickened a second time.
    const bool synthBold = m_format.bold && !Fonts::hasBoldFace(m_format.font);
    m_fontPath = Fonts::path(m_format.font, m_format.bold);
    m_fontStyle = synthBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    m_font = Fonts::get(m_fontPath, std::max(1, m_format.size), m_fontStyle);
    if (!m_font) log("No font for text \"" + m_text.substr(0, 40) + "\"; it is not drawn");
    // Must come last: measuring needs m_font and m_format. Without a font every width is 0, but
    // the lines are still split and stored.
    layout();
}

int TextLayout::measure(std::string_view s) const {
    if (s.empty() || !m_font) return 0;
    int w = 0, h = 0;
    // A string_view need not end in a zero byte, and SDL_ttf wants a C string.
    const std::string copy(s);
    if (TTF_SizeUTF8(m_font, copy.c_str(), &w, &h) != 0) return 0;
    const std::size_t n = countCodePoints(s);
    // Spacing goes between characters only: 5 characters at 1.5 add 4 * 1.5 = 6 pixels. Strongly
    // negative spacing could push the sum below zero, hence the clamp on return.
    if (n > 1 && m_format.letterSpacing != 0)
        w += static_cast<int>(std::lround(m_format.letterSpacing * static_cast<double>(n - 1)));
    return std::max(0, w);
}

void TextLayout::pushLine(std::string text) {
    Line line;
    // Measured before the text is moved away.
    line.width = measure(text);
    line.codePoints = countCodePoints(text);
    line.text = std::move(text);
    m_lines.push_back(std::move(line));
}

void TextLayout::wrapParagraph(std::string_view p) {
    const bool wrap = m_format.wordWrap && m_boxWidth > 0;
    if (!wrap) {
        pushLine(std::string(p));
        return;
    }
    const int maxW = m_boxWidth;
    std::string line;
    std::size_t i = 0;
    const std::size_t n = p.size();
    // A blank paragraph still makes a line, so empty lines in the text keep their height.
    if (n == 0) {
        pushLine({});
        return;
    }
    while (i < n) {
        // Each round takes a run of spaces [i, j) and the word after it [j, k). The spaces stay
        // undecided until it is known whether the word fits behind them.
        std::size_t j = i;
        while (j < n && p[j] == ' ') ++j;
        std::size_t k = j;
        while (k < n && p[k] != ' ') ++k;
        const std::string_view spaces = p.substr(i, j - i);
        const std::string_view word = p.substr(j, k - j);
        i = k;
        if (word.empty()) {
            line += spaces;  // spaces at the paragraph's end stay, as without wrapping
            continue;
        }
        // The joined text is measured as a whole, since kerning and letter spacing make it differ
        // from the sum of its parts.
        std::string candidate = line;
        candidate += spaces;
        candidate += word;
        if (measure(candidate) <= maxW) {
            line = std::move(candidate);
            continue;
        }
        // The word goes onto a fresh line; the spaces before it are the break.
        if (hasVisible(line)) pushLine(std::move(line));
        // The line was either moved from or held only spaces, which are dropped here; clearing
        // gives it a known state in both cases.
        line.clear();
        if (measure(word) <= maxW) {
            line = std::string(word);
            continue;
        }
        // Longer than a whole line: break between code points, taking as many
        // as fit (at least one, so a very narrow box still makes progress).
        // The search for each line's end gallops out from its start, so it
        // only ever measures about twice a line's worth of text: a long run
        // without spaces breaks in time linear in its length.
        const std::vector<std::size_t> offs = codePointOffsets(word);
        std::size_t startCp = 0;
        const std::size_t cps = offs.size() - 1;
        auto fits = [&](std::size_t from, std::size_t to) {
            return measure(word.substr(offs[from], offs[to] - offs[from])) <= maxW;
        };
        while (startCp < cps) {
            std::size_t lo = startCp + 1;  // known to be taken
            std::size_t hi = cps;          // the end is at most this
            // Probes 1, 2, 4, 8... characters. If 11 fit, 8 passes and 16 fails, leaving lo = 8
            // and hi = 15; the bisection then tries 12, 10 and 11 and ends at 11. If not even one
            // fits, hi falls below lo and the single character is taken anyway.
            for (std::size_t step = 1;; step *= 2) {
                const std::size_t probe = startCp + step;
                if (probe >= cps) break;
                if (!fits(startCp, probe)) {
                    hi = probe - 1;
                    break;
                }
                lo = probe;
            }
            while (lo < hi) {
                // Rounds up so the range always shrinks: with lo = 4 and hi = 5, rounding down
                // would test 4 again forever.
                const std::size_t mid = (lo + hi + 1) / 2;
                if (fits(startCp, mid))
                    lo = mid;
                else
                    hi = mid - 1;
            }
            std::string piece(word.substr(offs[startCp], offs[lo] - offs[startCp]));
            startCp = lo;
            if (startCp >= cps) {
                line = std::move(piece);  // the tail may still take following words
            } else {
                pushLine(std::move(piece));
            }
        }
    }
    pushLine(std::move(line));
}

void TextLayout::layout() {
    m_lines.clear();
    std::string_view t = m_text;
    std::size_t start = 0;
    // Runs one step past the last byte to flush the final paragraph. Empty text therefore gives
    // one empty line, and "a\n" gives "a" and an empty line.
    for (std::size_t i = 0; i <= t.size(); ++i) {
        if (i == t.size() || t[i] == '\n' || t[i] == '\r') {
            wrapParagraph(t.substr(start, i - start));
            // Skips the second half of "\r\n", which would otherwise count as another break.
            if (i < t.size() && t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    m_lineHeight = m_font ? TTF_FontHeight(m_font) : 0;
    m_textWidth = 0;
    for (const Line& l : m_lines) m_textWidth = std::max(m_textWidth, l.width);
    const double pitch = m_lineHeight + m_format.leading;
    const double n = static_cast<double>(m_lines.size());
    // Leading lies between lines only: 3 lines of 14 with leading 2 make 42 + 4 = 46. Negative
    // leading can shrink the block, but not below one line's height.
    m_textHeight = std::max(0, static_cast<int>(std::lround(n * m_lineHeight + (n - 1) * m_format.leading)));
    m_textHeight = std::max(m_textHeight, m_lines.empty() ? 0 : m_lineHeight);
    m_width = m_boxWidth > 0 ? m_boxWidth : m_textWidth;
    m_height = m_boxHeight > 0 ? m_boxHeight : m_textHeight;

    int top = 0;
    // Text taller than its box gets a negative top: 46 in a box of 20 starts at -13 when centred
    // and at -26 when bottom-aligned. Lines wider than the box get a negative x in the same way.
    if (m_format.verticalAlign == VAlign::Center) top = (m_height - m_textHeight) / 2;
    if (m_format.verticalAlign == VAlign::Bottom) top = m_height - m_textHeight;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        Line& l = m_lines[i];
        switch (m_format.align) {
            case HAlign::Left: l.x = 0; break;
            case HAlign::Center: l.x = (m_width - l.width) / 2; break;
            case HAlign::Right: l.x = m_width - l.width; break;
        }
        // Rounded from the exact product, so errors don't add up: a pitch of 14.4 puts lines at 0,
        // 14, 29 and 43.
        l.y = top + static_cast<int>(std::lround(static_cast<double>(i) * pitch));
    }
}

SurfacePtr TextLayout::render() const { return renderOutlined(0, 0); }

SurfacePtr TextLayout::renderOutlined(int outline, std::uint32_t outlineColor) const {
    outline = std::max(0, outline);
    Canvas canvas(m_width + 2 * outline, m_height + 2 * outline);
    // Without a font the caller still gets an empty picture of the full size.
    if (!m_font) return canvas.release();
    // Splits 0xRRGGBB: 0xFF8000 becomes 255, 128, 0. Alpha stays 255 here because the format's
    // alpha is applied when the run is drawn onto the canvas.
    auto sdlColor = [](std::uint32_t rgb) {
        return SDL_Color{static_cast<Uint8>((rgb >> 16) & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
                         static_cast<Uint8>(rgb & 0xFF), 255};
    };
    const SDL_Color color = sdlColor(m_format.color);
    // The stroked font's glyphs are `outline` pixels larger on each side than
    // the plain ones: drawn first, from the picture's corner, they lie round
    // the plain glyphs drawn over them at (outline, outline).
    TTF_Font* stroked = outline > 0 ? Fonts::get(m_fontPath, std::max(1, m_format.size), m_fontStyle, outline) : nullptr;
    const SDL_Color strokeColor = sdlColor(outlineColor);
    auto drawRun = [&](const std::string& s, int x, int y) {
        if (s.empty() || !hasVisible(s)) return;
        if (stroked && stroked != m_font) {
            // If the ring cannot be rendered, the plain glyphs are still drawn.
            SurfacePtr ring(TTF_RenderUTF8_Blended(stroked, s.c_str(), strokeColor));
            if (ring) canvas.drawSurface(ring.get(), x, y, m_format.alpha);
        }
        SurfacePtr glyphs(TTF_RenderUTF8_Blended(m_font, s.c_str(), color));
        if (!glyphs) return;
        canvas.drawSurface(glyphs.get(), x + outline, y + outline, m_format.alpha);
    };
    for (const Line& l : m_lines) {
        // Without spacing, a single call draws the whole line and SDL_ttf places the glyphs.
        if (m_format.letterSpacing == 0) {
            drawRun(l.text, l.x, l.y);
            continue;
        }
        // Each character at its own advance plus the spacing; positions come
        // from the measured prefix, so kerning is kept.
        const std::vector<std::size_t> offs = codePointOffsets(l.text);
        for (std::size_t c = 0; c + 1 < offs.size(); ++c) {
            int prefix = 0, h = 0;
            if (offs[c] > 0) TTF_SizeUTF8(m_font, l.text.substr(0, offs[c]).c_str(), &prefix, &h);
            // With spacing 2, the third character (c = 2) after a prefix of 20 pixels lands at l.x
            // + 20 + 4.
            const int x = l.x + prefix + static_cast<int>(std::lround(m_format.letterSpacing * static_cast<double>(c)));
            drawRun(l.text.substr(offs[c], offs[c + 1] - offs[c]), x, l.y);
        }
    }
    return canvas.release();
}

}  // namespace rt

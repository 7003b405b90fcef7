/*
 * Turns a string into wrapped, aligned lines and then into a white texture that is tinted when
 * drawn. Two caches follow each other: layout() measures the lines on demand, and rebuildTexture()
 * rasterizes from that layout or takes a matching texture from a process-wide map. Setters that
 * affect the pixels or the box drop both caches through invalidate(), and the work is redone at
 * the next query or draw. The map holds weak references, so a shared texture lives only as long as
 * a field or another holder keeps it.
 */
#include "runtime/TextField.hpp"

#include "runtime/FontCache.hpp"
#include "runtime/Renderer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

namespace rt {

namespace {

// Shrinking stops here even if the text still does not fit; a size already at or below this is not
// shrunk.
constexpr int kMinAutoScaleSize = 4;

// Rasterized texts by what their pixels depend on. A text's shadow is the
// same text in another colour, and a screen made again shows the texts it
// showed before: while any field still holds a texture, another field of
// the same text, face and layout takes it instead of rasterizing again.
struct SharedRaster {
    // An expired entry counts as a miss and is replaced when the text is rasterized again.
    std::weak_ptr<Texture> texture;
    // Where the texture sits in the box, so a field that takes the texture need not work out the
    // clipping again.
    Rectangle rect;
};
// Expired entries are swept when an insertion finds this many or more, so the map can grow past it
// while the textures are in use.
constexpr std::size_t kSharedRasterPruneAt = 256;
std::size_t g_rasterizations = 0;

std::unordered_map<std::string, SharedRaster>& sharedRasters() {
    static std::unordered_map<std::string, SharedRaster> rasters;
    return rasters;
}

// A failed measurement gives 0, so wrap() treats such a string as fitting.
int measure(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Continuation bytes of UTF-8 have the form 10xxxxxx: from index 0 of "é" (C3 A9) the result is 2.
// It advances at least one byte, so the loop in wrap() ends on malformed text too.
size_t nextCodepoint(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Empty pieces are kept: "a", two newlines and "b" give "a", "" and "b", which is how wrap()
// preserves blank lines. The loop runs one step past the end to emit the last piece.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

struct Wrapped {
    std::vector<std::string> lines;
    // Makes layoutAt() report that the text does not fit, so auto scale tries smaller sizes before
    // it accepts a broken word.
    bool brokeWord = false;
};

// Greedy word wrap; a word wider than the line is broken between characters.
Wrapped wrap(TTF_Font* font, const std::string& text, float maxWidth, bool wrapOn) {
    Wrapped out;
    std::string clean;
    clean.reserve(text.size());
    for (char ch : text)
        if (ch != '\r') clean.push_back(ch);
    for (const std::string& para : split(clean, '\n')) {
        if (!wrapOn) {
            out.lines.push_back(para);
            continue;
        }
        std::string line;
        for (const std::string& word : split(para, ' ')) {
            // Repeated, leading and trailing spaces give empty words; skipping them collapses such
            // runs, which happens only when wrapping is on.
            if (word.empty()) continue;
            const std::string candidate = line.empty() ? word : line + " " + word;
            if (static_cast<float>(measure(font, candidate)) <= maxWidth) {
                line = candidate;
                continue;
            }
            if (!line.empty()) out.lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before reuse.
            line.clear();
            if (static_cast<float>(measure(font, word)) <= maxWidth) {
                line = word;
                continue;
            }
            out.brokeWord = true;
            for (size_t i = 0; i < word.size();) {
                const size_t j = nextCodepoint(word, i);
                const std::string piece = line + word.substr(i, j - i);
                // A character wider than the box still gets a line of its own, because an empty
                // line accepts anything. With characters 10 wide and a limit of 25, "abcde"
                // becomes "ab", "cd" and "e".
                if (!line.empty() && static_cast<float>(measure(font, piece)) > maxWidth) {
                    out.lines.push_back(std::move(line));
                    line = word.substr(i, j - i);
                } else {
                    line = piece;
                }
                i = j;
            }
        }
        // The rest of a broken word is still in line, so the words after it could join it. A blank
        // paragraph adds an empty line here.
        out.lines.push_back(std::move(line));
    }
    return out;
}

}  // namespace

TextField::TextField(float width, float height, std::string text, std::string fontPath, float fontSize,
                     std::uint32_t rgb, bool bold)
    : m_text(std::move(text)),
      m_fontPath(std::move(fontPath)),
      m_fontSize(fontSize),
      m_bold(bold),
      m_width(std::max(width, 0.f)),
      m_height(std::max(height, 0.f)) {
    setColor(rgb);
}

// Both flags fall together because the texture is cut from the layout. The old texture stays held
// until rebuildTexture() runs.
void TextField::invalidate() {
    m_layoutValid = false;
    m_textureValid = false;
}

void TextField::setText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    invalidate();
}

void TextField::setFontPath(std::string path) {
    if (path == m_fontPath) return;
    m_fontPath = std::move(path);
    invalidate();
}

void TextField::setFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    invalidate();
}

void TextField::setBold(bool bold) {
    if (bold == m_bold) return;
    m_bold = bold;
    invalidate();
}

void TextField::setHAlign(HAlign a) {
    if (a == m_hAlign) return;
    m_hAlign = a;
    invalidate();
}

void TextField::setVAlign(VAlign a) {
    if (a == m_vAlign) return;
    m_vAlign = a;
    invalidate();
}

void TextField::setAutoScale(bool on) {
    if (on == m_autoScale) return;
    m_autoScale = on;
    invalidate();
}

void TextField::setWordWrap(bool on) {
    if (on == m_wordWrap) return;
    m_wordWrap = on;
    invalidate();
}

void TextField::setAutoSize(AutoSize a) {
    if (a == m_autoSize) return;
    m_autoSize = a;
    invalidate();
}

// The width asked for includes the scale: setWidth(100) at scaleX 2 makes a box 50 wide. A zero
// scale counts as 1 to avoid dividing by zero.
void TextField::setWidth(float w) {
    const float scale = scaleX() != 0 ? std::fabs(scaleX()) : 1.f;
    m_width = std::max(w / scale, 0.f);
    invalidate();
}

void TextField::setHeight(float h) {
    const float scale = scaleY() != 0 ? std::fabs(scaleY()) : 1.f;
    m_height = std::max(h / scale, 0.f);
    invalidate();
}

// These queries run a stale layout first, so they report the box after auto sizing, not the stored
// width and height.
float TextField::boxWidth() const { return layout().boxWidth; }
float TextField::boxHeight() const { return layout().boxHeight; }
Rectangle TextField::textBounds() const { return layout().textBounds; }
int TextField::effectiveFontSize() const { return layout().fontSize; }

std::vector<std::string> TextField::lines() const {
    std::vector<std::string> out;
    for (const Line& l : layout().lines) out.push_back(l.text);
    return out;
}

Rectangle TextField::localBounds() const {
    const Layout& l = layout();
    return {0, 0, l.boxWidth, l.boxHeight};
}

const TextField::Layout& TextField::layout() const {
    if (m_layoutValid) return m_layout;
    // Whole point sizes of at least 1: 11.5 becomes 12 and 0.3 becomes 1.
    int size = std::max(1, static_cast<int>(std::lround(m_fontSize)));
    m_layout = layoutAt(size);
    // Shrinks only when both box sides are fixed. Starting from 12 it tries 11, 10 and so on, and
    // keeps the layout at 4 if none fits.
    if (m_autoScale && m_autoSize == AutoSize::None) {
        while (!m_layout.fits && size > kMinAutoScaleSize) m_layout = layoutAt(--size);
    }
    m_layoutValid = true;
    return m_layout;
}

TextField::Layout TextField::layoutAt(int pointSize) const {
    Layout out;
    out.fontSize = pointSize;
    out.boxWidth = m_width;
    out.boxHeight = m_height;
    const bool growsWide = m_autoSize == AutoSize::Horizontal || m_autoSize == AutoSize::Both;
    const bool growsTall = m_autoSize == AutoSize::Vertical || m_autoSize == AutoSize::Both;
    // Empty text and a null font share one path: there are no lines, growing sides collapse to 0,
    // and fits stays true so that auto scale stops.
    TTF_Font* font = m_text.empty() ? nullptr : FontCache::shared().get(m_fontPath, pointSize, m_bold);
    if (!font) {
        if (growsWide) out.boxWidth = 0;
        if (growsTall) out.boxHeight = 0;
        out.textBounds = {0, 0, 0, 0};
        return out;
    }
    out.lineSkip = TTF_FontLineSkip(font);
    out.fontHeight = TTF_FontHeight(font);
    const float wrapWidth = growsWide ? std::numeric_limits<float>::max() : m_width;
    const Wrapped w = wrap(font, m_text, wrapWidth, m_wordWrap && !growsWide);
    int textWidth = 0;
    for (const std::string& s : w.lines) {
        out.lines.push_back({s, measure(font, s)});
        textWidth = std::max(textWidth, out.lines.back().width);
    }
    const int n = static_cast<int>(out.lines.size());
    // Each line but the last adds the line skip, the last its full height: 3 lines with skip 14
    // and height 15 give 2 * 14 + 15 = 43.
    const int textHeight = n > 0 ? out.lineSkip * (n - 1) + out.fontHeight : 0;
    // Must come before the fit test and the alignment, which both use the final box.
    if (growsWide) out.boxWidth = static_cast<float>(textWidth);
    if (growsTall) out.boxHeight = static_cast<float>(textHeight);
    out.fits = !w.brokeWord && static_cast<float>(textWidth) <= out.boxWidth &&
               static_cast<float>(textHeight) <= out.boxHeight;

    float top = 0;
    // Text taller than the box starts at a negative offset: 50 in a box of 30 starts at -10 when
    // centred, and rebuildTexture() cuts off what lies outside.
    if (m_vAlign == VAlign::Center) top = std::round((out.boxHeight - static_cast<float>(textHeight)) / 2);
    if (m_vAlign == VAlign::Bottom) top = out.boxHeight - static_cast<float>(textHeight);
    float left = std::numeric_limits<float>::max();
    for (const Line& l : out.lines) {
        const float lw = static_cast<float>(l.width);
        float x = 0;
        if (m_hAlign == HAlign::Center) x = std::round((out.boxWidth - lw) / 2);
        if (m_hAlign == HAlign::Right) x = out.boxWidth - lw;
        left = std::min(left, x);
    }
    if (out.lines.empty()) left = 0;
    out.textBounds = {left, top, static_cast<float>(textWidth), static_cast<float>(textHeight)};
    return out;
}

// Colour is left out because it is applied when drawing, which lets a text and its shadow match.
// The renderer is part of the key because a texture belongs to the renderer that made it; vertical
// alignment enters through the text bounds.
std::string TextField::rasterKey(SDL_Renderer* sdl) const {
    const Layout& l = layout();
    std::string key;
    char buf[160];
    // %a writes a float exactly, so even slightly different boxes get different keys.
    std::snprintf(buf, sizeof buf, "%p|%d|%d|%d|%d|%a,%a,%a,%a|%a,%a|", static_cast<void*>(sdl), l.fontSize,
                  m_bold ? 1 : 0, static_cast<int>(m_hAlign), l.lineSkip, l.textBounds.x, l.textBounds.y,
                  l.textBounds.width, l.textBounds.height, l.boxWidth, l.boxHeight);
    key += buf;
    key += m_fontPath;
    for (const Line& line : l.lines) {
        key += '\n';
        key += std::to_string(line.width);
        key += ':';
        key += line.text;
    }
    return key;
}

TexturePtr TextField::prepareTexture(SDL_Renderer* sdl) {
    if (m_text.empty()) return nullptr;
    if (!m_textureValid || m_textureOwner != sdl || (m_texture && !m_texture->valid())) rebuildTexture(sdl);
    return m_texture;
}

std::size_t TextField::rasterizations() { return g_rasterizations; }

std::size_t TextField::sharedRasterCount() {
    std::size_t n = 0;
    for (const auto& [key, raster] : sharedRasters()) n += raster.texture.expired() ? 0 : 1;
    return n;
}

void TextField::rebuildTexture(SDL_Renderer* sdl) {
    // Set before the early returns, so text that yields no texture is not tried again at every
    // draw; a changed field or another renderer brings the next attempt.
    m_textureValid = true;
    m_textureOwner = sdl;
    m_texture.reset();
    const Layout& l = layout();
    if (l.lines.empty() || !sdl) return;
    auto& rasters = sharedRasters();
    const std::string key = rasterKey(sdl);
    if (auto found = rasters.find(key); found != rasters.end()) {
        // Locking takes ownership, so the texture cannot expire between the check and its use.
        if (TexturePtr shared = found->second.texture.lock(); shared && shared->valid()) {
            m_texture = std::move(shared);
            m_textureRect = found->second.rect;
            return;
        }
    }
    const Rectangle visible = l.textBounds.intersection({0, 0, l.boxWidth, l.boxHeight});
    if (visible.isEmpty()) return;
    // Edges are rounded outwards to whole pixels: a span from 2.5 to 10.2 gives x0 = 2 and w = 11
    // - 2 = 9.
    const int x0 = static_cast<int>(std::floor(visible.x));
    const int y0 = static_cast<int>(std::floor(visible.y));
    const int w = static_cast<int>(std::ceil(visible.right())) - x0;
    const int h = static_cast<int>(std::ceil(visible.bottom())) - y0;
    TTF_Font* font = FontCache::shared().get(m_fontPath, l.fontSize, m_bold);
    if (!font || w <= 0 || h <= 0) return;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return;
    ++g_rasterizations;
    SDL_FillRect(canvas, nullptr, 0x00FFFFFFu);
    // Glyphs are rendered white and tinted when drawn. Lines are merged by
    // keeping the larger coverage, so overlapping lines do not darken.
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const Line& line = l.lines[i];
        if (line.text.empty()) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) continue;
        // The loop below reads 32-bit pixels with alpha in the top byte. When no conversion is
        // needed both names mean one surface, hence the check before freeing argb.
        SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? glyphs
                                : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            float lx = 0;
            // Must match the alignment in layoutAt(), or lines would shift against the bounds the
            // canvas was sized from.
            if (m_hAlign == HAlign::Center) lx = std::round((l.boxWidth - static_cast<float>(line.width)) / 2);
            if (m_hAlign == HAlign::Right) lx = l.boxWidth - static_cast<float>(line.width);
            // Subtracting x0 turns box coordinates into canvas columns: a line at 12 on a canvas
            // starting at 10 lands in column 2.
            const int ox = static_cast<int>(std::lround(lx)) - x0;
            const int oy = static_cast<int>(std::lround(l.textBounds.y)) + static_cast<int>(i) * l.lineSkip - y0;
            for (int y = 0; y < argb->h; ++y) {
                const int dy = oy + y;
                if (dy < 0 || dy >= h) continue;
                // The pitch counts bytes and can exceed the width of the pixels, so rows are found
                // through byte pointers.
                const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
                auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(canvas->pixels) + dy * canvas->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    const int dx = ox + x;
                    if (dx < 0 || dx >= w) continue;
                    const Uint32 a = std::max(src[x] >> 24, dst[dx] >> 24);
                    dst[dx] = (a << 24) | 0xFFFFFFu;
                }
            }
            if (argb != glyphs) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(glyphs);
    }
    m_texture = Texture::fromSurface(sdl, canvas);
    SDL_FreeSurface(canvas);
    m_textureRect = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w), static_cast<float>(h)};
    // A failed upload is not entered in the map, so other fields with this key make their own
    // attempt.
    if (!m_texture) return;
    if (rasters.size() >= kSharedRasterPruneAt)
        std::erase_if(rasters, [](const auto& entry) { return entry.second.texture.expired(); });
    rasters[key] = SharedRaster{m_texture, m_textureRect};
}

void TextField::render(Renderer& renderer, float parentAlpha) {
    if (m_text.empty()) return;
    // The same staleness test as in prepareTexture(); a change to one belongs in the other.
    if (!m_textureValid || m_textureOwner != renderer.sdlRenderer() || (m_texture && !m_texture->valid()))
        rebuildTexture(renderer.sdlRenderer());
    if (m_texture) renderer.drawTexture(*m_texture, m_textureRect, color(), parentAlpha * alpha());
}

}  // namespace rt

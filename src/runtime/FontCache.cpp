/*
 * Hands out SDL_ttf fonts that the cache itself owns, so callers must not close what get()
 * returns. SDL_ttf is started on the first miss, and a failed start is final for the object. The
 * destructor closes the fonts before it balances that start with TTF_Quit().
 */
#include "runtime/FontCache.hpp"

#include "runtime/Fonts.hpp"
#include "runtime/Log.hpp"

namespace rt {

FontCache::~FontCache() {
    clear();
    if (m_ttfStarted) TTF_Quit();
}

FontCache& FontCache::shared() {
    static FontCache cache;
    return cache;
}

TTF_Font* FontCache::get(const std::string& path, int pointSize, bool bold) {
    if (pointSize < 1) pointSize = 1;
    const Key key{path, pointSize, bold};
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    if (!m_ttfStarted && !m_ttfFailed) {
        if (TTF_Init() == 0) {
            m_ttfStarted = true;
        } else {
            m_ttfFailed = true;
            log(std::string("fonts: SDL_ttf failed to start: ") + TTF_GetError());
        }
    }
    TTF_Font* font = m_ttfStarted ? Fonts::openFont(path, pointSize) : nullptr;
    if (font) {
        if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    } else if (m_ttfStarted) {
        log("fonts: cannot open '" + path + "' at " + std::to_string(pointSize) + " pt: " + TTF_GetError());
    }
    // A null is stored as well, so the same key is neither tried nor logged again until clear()
    // empties the map.
    m_fonts.emplace(key, font);
    return font;
}

void FontCache::clear() {
    for (auto& [key, font] : m_fonts)
        if (font) TTF_CloseFont(font);
    m_fonts.clear();
}

int FontCache::openCount() const {
    int n = 0;
    for (const auto& [key, font] : m_fonts) n += font ? 1 : 0;
    return n;
}

}  // namespace rt

#pragma once
// Opened TrueType fonts, shared by every text field and kept open for the
// run, keyed by (file path, point size, bold). A font that cannot be opened
// is logged once and remembered as missing.

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

namespace rt {

class FontCache final {
public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The process-wide cache text fields use.
    static FontCache& shared();

    // Null when the file cannot be opened (or SDL_ttf cannot start).
    TTF_Font* get(const std::string& path, int pointSize, bool bold = false);
    // Closes every font (text fields reopen on their next layout).
    void clear();
    int openCount() const;

private:
    using Key = std::tuple<std::string, int, bool>;
    std::map<Key, TTF_Font*> m_fonts;
    bool m_ttfStarted = false;
    bool m_ttfFailed = false;
};

}  // namespace rt

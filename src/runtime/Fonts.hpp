#pragma once
// The one place that maps the game's font roles to font files on this
// platform, and a cache of opened SDL_ttf fonts.
//
// Faces are found by family and style name through fontconfig, wherever the
// system keeps them. Roles, their families and the Debian packages:
//   "FontAwesome"  icon glyphs by code point   fonts-font-awesome
//   "Corbel"       captions and small labels   fonts-liberation2 (Liberation Sans)
//   "Harlow"       shadowed numbers, rewards   fonts-urw-base35 (Z003, a script face)
//   "Gabriola"     small descriptions          fonts-urw-base35 (P052 italic)
//   "Cooper Black" the wrapper's loading text  fonts-urw-base35 (URW Bookman)
//   MAIN_MENU      menu titles and labels      fonts-urw-base35 (P052, a Palatino-like serif)
//   "Verdana", "Arial", "_sans" and anything unknown: DejaVu Sans (fonts-dejavu-core)
// Every role falls back to DejaVu Sans when its face is missing, then to any
// sans-serif face fontconfig has, so a path is empty only on a system with
// no fonts at all. A role string that is itself the path of an existing font
// file is used as it is.

#include <SDL_ttf.h>

#include <cstddef>
#include <string>

namespace rt {

class Fonts final {
public:
    static constexpr const char* FONT_AWESOME = "FontAwesome";
    static constexpr const char* CORBEL = "Corbel";
    static constexpr const char* HARLOW = "Harlow";
    static constexpr const char* GABRIOLA = "Gabriola";
    static constexpr const char* COOPER_BLACK = "Cooper Black";
    // Family name under which the embedded main-menu font is known.
    static constexpr const char* MAIN_MENU = "Main Menu";

    // The font file for `role`, its bold face when `bold` and the role has one.
    static std::string path(const std::string& role, bool bold = false);
    // True when `role` has a separate bold file; otherwise bold text is
    // emboldened by the rasteriser.
    static bool hasBoldFace(const std::string& role);
    // The last-resort face, DejaVu Sans (bold or regular).
    static std::string fallbackPath(bool bold = false);

    // Makes `family` a role (or replaces a built-in role) with the given
    // font files; a later registration of the same family wins. An empty
    // or missing bold file leaves the role without a bold face.
    static void registerFamily(const std::string& family, const std::string& regularPath, const std::string& boldPath = {});
    static void unregisterFamily(const std::string& family);
    // Makes `family` a role whose face is a font file held in memory (one
    // that arrived in a data bundle); the bytes are kept for the run and the
    // role's path() is a key that only openFont() understands. False (one
    // log line) when SDL_ttf cannot read the bytes as a font; the role is
    // then left as it was.
    static bool registerFamilyData(const std::string& family, std::string bytes);
    // The family name stored in a font file held in memory; empty when the
    // bytes are no font.
    static std::string familyNameOf(const std::string& bytes);
    // Opens a font file, or an in-memory face registered above, at a pixel
    // size (null when it cannot be opened). The caller closes it.
    static TTF_Font* openFont(const std::string& path, int size);

    // An opened font for a file and pixel size, with `style` (TTF_STYLE_*)
    // applied, cached for the run. Initialises SDL_ttf on first use. If the
    // file cannot be opened, the fallback face is returned instead (one log
    // line); nullptr only when not even that opens.
    // With an `outline` above 0 the font draws the glyphs' outline of that
    // many pixels instead (SDL_ttf's stroker).
    static TTF_Font* get(const std::string& path, int size, int style = TTF_STYLE_NORMAL, int outline = 0);
    // Closes every cached font and forgets which files were reported as
    // unreadable (tests, shutdown). Pointers from get() die.
    static void clearCache();
    // How many fonts the cache holds (what a long run's memory figures
    // must allow for: the cache grows by a face the first time a size shows).
    static std::size_t cachedCount();
};

}  // namespace rt

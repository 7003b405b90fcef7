#include "runtime/Fonts.hpp"

#include "runtime/Log.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace rt {

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct RoleFiles {
    const char* role;
    // Candidates in order of preference; the first existing one is used.
    std::vector<const char*> regular;
    std::vector<const char*> bold;
};

const std::vector<RoleFiles>& roleTable() {
    static const std::vector<RoleFiles> table = {
        {Fonts::FONT_AWESOME,
         {"/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
          "/usr/share/fonts/opentype/font-awesome/FontAwesome.otf"},
         {}},
        {Fonts::CORBEL,
         {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", kDejaVuSans},
         {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
          "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", kDejaVuSansBold}},
        {Fonts::HARLOW,
         {"/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf"},
         {}},
        {Fonts::GABRIOLA,
         {"/usr/share/fonts/opentype/urw-base35/P052-Italic.otf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf"},
         {"/usr/share/fonts/opentype/urw-base35/P052-BoldItalic.otf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf"}},
        {Fonts::COOPER_BLACK,
         {"/usr/share/fonts/opentype/urw-base35/URWBookman-Demi.otf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"},
         {}},
        {Fonts::MAIN_MENU,
         {"/usr/share/fonts/opentype/urw-base35/P052-Roman.otf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
         {"/usr/share/fonts/opentype/urw-base35/P052-Bold.otf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"}},
    };
    return table;
}

bool fileExists(const char* p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

const char* firstExisting(const std::vector<const char*>& candidates) {
    for (const char* c : candidates)
        if (fileExists(c)) return c;
    return nullptr;
}

struct RegisteredFamily {
    std::string regular;
    std::string bold;
};
std::map<std::string, RegisteredFamily>& registered() {
    static std::map<std::string, RegisteredFamily> r;
    return r;
}

constexpr const char* kMemoryPrefix = "memory-font:";

// In-memory faces by their key; the bytes must outlive every font opened
// from them, so they are never released.
std::map<std::string, std::shared_ptr<const std::string>>& memoryFaces() {
    static std::map<std::string, std::shared_ptr<const std::string>> faces;
    return faces;
}

bool faceExists(const std::string& p) {
    if (p.rfind(kMemoryPrefix, 0) == 0) return memoryFaces().count(p) != 0;
    return fileExists(p.c_str());
}

const RoleFiles* findRole(const std::string& role) {
    for (const RoleFiles& r : roleTable())
        if (role == r.role) return &r;
    return nullptr;
}

struct FontCloser {
    void operator()(TTF_Font* f) const {
        if (f && TTF_WasInit()) TTF_CloseFont(f);
    }
};
using FontKey = std::tuple<std::string, int, int>;
std::map<FontKey, std::unique_ptr<TTF_Font, FontCloser>>& cache() {
    static std::map<FontKey, std::unique_ptr<TTF_Font, FontCloser>> c;
    return c;
}

bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log(std::string("SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

}  // namespace

std::string Fonts::fallbackPath(bool bold) {
    if (bold && fileExists(kDejaVuSansBold)) return kDejaVuSansBold;
    return kDejaVuSans;
}

std::string Fonts::path(const std::string& role, bool bold) {
    if (auto it = registered().find(role); it != registered().end()) {
        const RegisteredFamily& f = it->second;
        if (bold && !f.bold.empty() && faceExists(f.bold)) return f.bold;
        if (faceExists(f.regular)) return f.regular;
    }
    if (const RoleFiles* r = findRole(role)) {
        if (bold)
            if (const char* b = firstExisting(r->bold)) return b;
        if (const char* p = firstExisting(r->regular)) return p;
        return fallbackPath(bold);
    }
    if (!role.empty() && role.find('/') != std::string::npos && fileExists(role.c_str())) return role;
    return fallbackPath(bold);
}

bool Fonts::hasBoldFace(const std::string& role) {
    if (auto it = registered().find(role); it != registered().end() && faceExists(it->second.regular))
        return !it->second.bold.empty() && faceExists(it->second.bold);
    if (const RoleFiles* r = findRole(role)) return firstExisting(r->bold) != nullptr || !firstExisting(r->regular);
    if (role.find('/') != std::string::npos && fileExists(role.c_str())) return false;
    return fileExists(kDejaVuSansBold);
}

TTF_Font* Fonts::get(const std::string& path, int size, int style) {
    if (!ensureTtf()) return nullptr;
    size = std::clamp(size, 1, 2000);
    FontKey key{path, size, style};
    auto& c = cache();
    if (auto it = c.find(key); it != c.end()) return it->second.get();
    TTF_Font* font = openFont(path, size);
    if (!font) {
        const std::string fallback = fallbackPath(false);
        static std::set<std::string> reported;
        if (reported.insert(path).second)
            log("Font " + path + " could not be opened (" + TTF_GetError() + "); using " + fallback);
        if (path == fallback) return nullptr;
        return get(fallback, size, style);
    }
    TTF_SetFontStyle(font, style);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_Font* raw = font;
    c.emplace(std::move(key), std::unique_ptr<TTF_Font, FontCloser>(font));
    return raw;
}

void Fonts::clearCache() { cache().clear(); }

void Fonts::registerFamily(const std::string& family, const std::string& regularPath, const std::string& boldPath) {
    registered()[family] = RegisteredFamily{regularPath, boldPath};
}

void Fonts::unregisterFamily(const std::string& family) { registered().erase(family); }

TTF_Font* Fonts::openFont(const std::string& path, int size) {
    if (path.rfind(kMemoryPrefix, 0) != 0) return TTF_OpenFont(path.c_str(), size);
    auto it = memoryFaces().find(path);
    if (it == memoryFaces().end()) return nullptr;
    const std::string& bytes = *it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
}

std::string Fonts::familyNameOf(const std::string& bytes) {
    if (!ensureTtf() || bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return {};
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, 12) : nullptr;
    if (!font) return {};
    const char* name = TTF_FontFaceFamilyName(font);
    std::string out = name ? name : "";
    TTF_CloseFont(font);
    return out;
}

bool Fonts::registerFamilyData(const std::string& family, std::string bytes) {
    if (familyNameOf(bytes).empty()) {
        log("Font for " + family + " could not be read; the family is left as it was");
        return false;
    }
    static int s_next = 0;
    const std::string key = kMemoryPrefix + family + "#" + std::to_string(++s_next);
    memoryFaces()[key] = std::make_shared<const std::string>(std::move(bytes));
    registered()[family] = RegisteredFamily{key, {}};
    return true;
}

}  // namespace rt

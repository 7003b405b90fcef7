/*
 * Turns a role name into a font file, and a font file into an open SDL_ttf font. path() asks the
 * registered families first, then the role table through fontconfig, then takes an unlisted role
 * as a file path, and ends at the fallback face. get() opens such a path through openFont(), which
 * reads shared file bytes or registered memory, and keeps the font under path, size, style and
 * outline. The maps behind this are function-local statics without locks, so calls from several
 * threads must not overlap.
 */
#include "runtime/Fonts.hpp"

#include "runtime/Log.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace rt {

namespace {

// A face by family and style name, as fontconfig knows it.
struct Face {
    const char* family;
    const char* style;
};

constexpr Face kSans{"DejaVu Sans", "Book"};
constexpr Face kSansBold{"DejaVu Sans", "Bold"};

struct RoleFaces {
    const char* role;
    // Candidates in order of preference; the first installed one is used.
    std::vector<Face> regular;
    std::vector<Face> bold;
};

// An empty bold list makes path() answer a bold request with the regular face. Order matters:
// without Z003, "Harlow" gets DejaVu Serif Italic, and it reaches fallbackPath() when that is
// missing too.
const std::vector<RoleFaces>& roleTable() {
    static const std::vector<RoleFaces> table = {
        {Fonts::FONT_AWESOME, {{"FontAwesome", "Regular"}}, {}},
        {Fonts::CORBEL, {{"Liberation Sans", "Regular"}, kSans}, {{"Liberation Sans", "Bold"}, kSansBold}},
        {Fonts::HARLOW, {{"Z003", "Medium Italic"}, {"DejaVu Serif", "Italic"}}, {}},
        {Fonts::GABRIOLA, {{"P052", "Italic"}, {"DejaVu Serif", "Italic"}},
         {{"P052", "Bold Italic"}, {"DejaVu Serif", "Bold Italic"}}},
        {Fonts::COOPER_BLACK, {{"URW Bookman", "Demi"}, {"DejaVu Serif", "Bold"}}, {}},
        {Fonts::MAIN_MENU, {{"P052", "Roman"}, {"DejaVu Serif", "Book"}}, {{"P052", "Bold"}, {"DejaVu Serif", "Bold"}}},
    };
    return table;
}

bool fileExists(const char* p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// The file of an installed face in a format SDL_ttf opens (TrueType or
// OpenType), of normal width; empty when there is none. Looked up once per
// face and kept for the run.
std::string faceFile(const Face& face) {
    // A miss is kept as an empty string, so a face installed while the program runs is not
    // noticed.
    static std::map<std::pair<std::string, std::string>, std::string> found;
    const auto key = std::make_pair(std::string(face.family), std::string(face.style));
    if (auto it = found.find(key); it != found.end()) return it->second;
    std::string result;
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family));
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(face.style));
        // A condensed cut can carry the same family and style names; the width keeps it out of the
        // list.
        FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
        FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
        std::vector<std::string> files;
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            // fontconfig returns a pointer into the pattern, so the path is copied before the font
            // set is destroyed below.
            const std::string path = reinterpret_cast<const char*>(file);
            const std::string ext = std::filesystem::path(path).extension().string();
            if ((ext == ".ttf" || ext == ".otf" || ext == ".TTF" || ext == ".OTF") && fileExists(path.c_str()))
                files.push_back(path);
        }
        // Several copies of one face: the same pick on every run.
        std::sort(files.begin(), files.end());
        if (!files.empty()) result = files.front();
        if (fonts) FcFontSetDestroy(fonts);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    found.emplace(key, result);
    return result;
}

// Each string is either a file path or a key that starts with kMemoryPrefix. An empty bold means
// the family has no bold face.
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

// Font files read into memory, shared by every size opened from them while
// any of those fonts is open. Opening a further size of a face (text that
// is fitted to a box tries several) then skips the file; once every font of
// the file is closed its bytes go too.
std::map<std::string, std::weak_ptr<const std::string>>& openFiles() {
    static std::map<std::string, std::weak_ptr<const std::string>> files;
    return files;
}

// 64 MiB (67,108,864 bytes). For a larger file fileBytes() returns null and openFont() lets
// SDL_ttf read from disk instead of holding it all in memory.
constexpr std::uintmax_t kLargestSharedFontFile = 64u << 20;

// The map holds weak pointers, so the bytes live as long as the caller's pointer or a stream made
// from it. An expired entry is dropped and the file read anew. Null means the file is unreadable,
// empty or too large; openFont() then tries the path directly.
std::shared_ptr<const std::string> fileBytes(const std::string& path) {
    auto& files = openFiles();
    if (auto it = files.find(path); it != files.end()) {
        if (auto bytes = it->second.lock()) return bytes;
        files.erase(it);
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > kLargestSharedFontFile) return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return nullptr;
    auto shared = std::make_shared<const std::string>(std::move(bytes));
    files[path] = shared;
    return shared;
}

// A read-only stream over shared bytes that keeps them alive until SDL_ttf
// closes it with the font.
struct SharedBytesStream {
    std::shared_ptr<const std::string> bytes;
    // Stays between 0 and the byte count, since seek refuses anything else and read advances by no
    // more than what is left. The subtraction in read relies on this.
    Sint64 pos = 0;
};

SharedBytesStream* streamOf(SDL_RWops* rw) { return static_cast<SharedBytesStream*>(rw->hidden.unknown.data1); }

// Each call makes a stream with a position of its own, so several sizes of one face can read the
// same bytes without disturbing each other. Null when SDL cannot allocate the RWops; the bytes are
// then simply released.
SDL_RWops* rwFromSharedBytes(std::shared_ptr<const std::string> bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The stream is owned by the RWops from here; its close frees it.
    rw->hidden.unknown.data1 = std::make_unique<SharedBytesStream>(SharedBytesStream{std::move(bytes), 0}).release();
    rw->size = [](SDL_RWops* r) -> Sint64 { return static_cast<Sint64>(streamOf(r)->bytes->size()); };
    rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
        SharedBytesStream* s = streamOf(r);
        const auto size = static_cast<Sint64>(s->bytes->size());
        const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s->pos : size;
        const Sint64 to = base + offset;
        // Seeking exactly to the end is allowed. Beyond either end the position stays unchanged
        // and SDL_SetError() supplies the -1 that signals failure.
        if (to < 0 || to > size) return SDL_SetError("seek outside the font's bytes");
        s->pos = to;
        return to;
    };
    rw->read = [](SDL_RWops* r, void* out, size_t size, size_t count) -> size_t {
        SharedBytesStream* s = streamOf(r);
        if (size == 0) return 0;
        const auto left = static_cast<size_t>(static_cast<Sint64>(s->bytes->size()) - s->pos);
        // Only whole items are read: with 10 bytes left, size 4 and count 5, n is 2, so 8 bytes
        // are copied and 2 remain. Dividing first also avoids a size * count product that could
        // overflow.
        const size_t n = std::min(count, left / size);
        std::memcpy(out, s->bytes->data() + s->pos, n * size);
        s->pos += static_cast<Sint64>(n * size);
        return n;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    // Has to free two things: the stream, which gives up its share of the bytes, and the RWops
    // itself. The stream pointer is taken out first because it is stored inside the RWops.
    rw->close = [](SDL_RWops* r) -> int {
        std::unique_ptr<SharedBytesStream> owned(streamOf(r));
        SDL_FreeRW(r);
        return 0;
    };
    return rw;
}

// A memory key names nothing on disk, so it is looked up in memoryFaces() rather than in the file
// system.
bool faceExists(const std::string& p) {
    if (p.rfind(kMemoryPrefix, 0) == 0) return memoryFaces().count(p) != 0;
    return fileExists(p.c_str());
}

std::string firstInstalled(const std::vector<Face>& candidates) {
    for (const Face& f : candidates)
        if (std::string file = faceFile(f); !file.empty()) return file;
    return {};
}

const RoleFaces* findRole(const std::string& role) {
    for (const RoleFaces& r : roleTable())
        if (role == r.role) return &r;
    return nullptr;
}

struct FontCloser {
    void operator()(TTF_Font* f) const {
        // The cache is a static and may be destroyed at exit after SDL_ttf has shut down; a font
        // must not be closed then.
        if (f && TTF_WasInit()) TTF_CloseFont(f);
    }
};
using FontKey = std::tuple<std::string, int, int, int>;
std::map<FontKey, std::unique_ptr<TTF_Font, FontCloser>>& cache() {
    static std::map<FontKey, std::unique_ptr<TTF_Font, FontCloser>> c;
    return c;
}

// Files that could not be opened and have been logged (once each).
std::set<std::string>& reportedFonts() {
    static std::set<std::string> reported;
    return reported;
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

// A bold request settles for the regular DejaVu Sans before the wider search starts. That search
// runs at most once, and its answer, even an empty one, is kept.
std::string Fonts::fallbackPath(bool bold) {
    if (bold)
        if (std::string b = faceFile(kSansBold); !b.empty()) return b;
    if (std::string r = faceFile(kSans); !r.empty()) return r;
    // Not even the last-resort face is installed: any face fontconfig has
    // for "sans-serif" beats no text at all.
    static const std::string anySans = [] {
        std::string file;
        if (!FcInit()) return file;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
        // FcFontMatch() expects a pattern that has been through both substitutions; the first
        // applies the configuration's rules, which turn the generic "sans-serif" into real
        // families.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* f = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<const char*>(f);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return file;
    }();
    return anySans;
}

std::string Fonts::path(const std::string& role, bool bold) {
    // A registered file that no longer exists is passed over, so a family that replaced a built-in
    // role drops back to the role table's faces.
    if (auto it = registered().find(role); it != registered().end()) {
        const RegisteredFamily& f = it->second;
        if (bold && !f.bold.empty() && faceExists(f.bold)) return f.bold;
        if (faceExists(f.regular)) return f.regular;
    }
    if (const RoleFaces* r = findRole(role)) {
        if (bold)
            if (std::string b = firstInstalled(r->bold); !b.empty()) return b;
        if (std::string p = firstInstalled(r->regular); !p.empty()) return p;
        return fallbackPath(bold);
    }
    // The slash is required, so a bare name that happens to match a file in the working directory
    // is not taken for a font.
    if (!role.empty() && role.find('/') != std::string::npos && fileExists(role.c_str())) return role;
    return fallbackPath(bold);
}

bool Fonts::hasBoldFace(const std::string& role) {
    if (auto it = registered().find(role); it != registered().end() && faceExists(it->second.regular))
        return !it->second.bold.empty() && faceExists(it->second.bold);
    // With no regular face installed, path() goes on to fallbackPath(), which tries a bold file
    // first; hence true in that case as well.
    if (const RoleFaces* r = findRole(role)) return !firstInstalled(r->bold).empty() || firstInstalled(r->regular).empty();
    if (role.find('/') != std::string::npos && fileExists(role.c_str())) return false;
    return !faceFile(kSansBold).empty();
}

TTF_Font* Fonts::get(const std::string& path, int size, int style, int outline) {
    if (!ensureTtf()) return nullptr;
    // Clamping comes before the key is built, so sizes 0 and 1 share one entry.
    size = std::clamp(size, 1, 2000);
    outline = std::clamp(outline, 0, 200);
    FontKey key{path, size, style, outline};
    auto& c = cache();
    if (auto it = c.find(key); it != c.end()) return it->second.get();
    TTF_Font* font = openFont(path, size);
    // The failure is not cached under the requested path: a later call tries that file again, then
    // gets the font stored under the fallback's own key. The recursion goes one level deep,
    // because the fallback path then equals the requested one and null is returned.
    if (!font) {
        const std::string fallback = fallbackPath(false);
        if (reportedFonts().insert(path).second)
            log("Font " + path + " could not be opened (" + TTF_GetError() + "); using " + fallback);
        if (path == fallback) return nullptr;
        return get(fallback, size, style, outline);
    }
    TTF_SetFontStyle(font, style);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_Font* raw = font;
    c.emplace(std::move(key), std::unique_ptr<TTF_Font, FontCloser>(font));
    return raw;
}

void Fonts::clearCache() {
    cache().clear();
    reportedFonts().clear();
}

std::size_t Fonts::cachedCount() { return cache().size(); }

void Fonts::registerFamily(const std::string& family, const std::string& regularPath, const std::string& boldPath) {
    registered()[family] = RegisteredFamily{regularPath, boldPath};
}

void Fonts::unregisterFamily(const std::string& family) { registered().erase(family); }

// The 1 given to TTF_OpenFontRW() hands over the stream, which SDL_ttf closes with the font or
// when opening fails. No fallback and no caching happen here, unlike in get().
TTF_Font* Fonts::openFont(const std::string& path, int size) {
    if (path.rfind(kMemoryPrefix, 0) != 0) {
        if (std::shared_ptr<const std::string> bytes = fileBytes(path))
            if (SDL_RWops* rw = rwFromSharedBytes(std::move(bytes))) return TTF_OpenFontRW(rw, 1, size);
        return TTF_OpenFont(path.c_str(), size);
    }
    auto it = memoryFaces().find(path);
    if (it == memoryFaces().end()) return nullptr;
    // SDL reads these bytes in place without copying them, so the entry in memoryFaces() has to
    // stay for as long as the font is open.
    const std::string& bytes = *it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
}

std::string Fonts::familyNameOf(const std::string& bytes) {
    // SDL_RWFromConstMem() takes its length as an int, which sets the upper limit on the size.
    if (!ensureTtf() || bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return {};
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, 12) : nullptr;
    if (!font) return {};
    const char* name = TTF_FontFaceFamilyName(font);
    // The name belongs to the open face, so it is copied before the font is closed.
    std::string out = name ? name : "";
    TTF_CloseFont(font);
    return out;
}

bool Fonts::registerFamilyData(const std::string& family, std::string bytes) {
    // Reading the family name serves as the test of the bytes, so a face that yields an empty name
    // is turned down too.
    if (familyNameOf(bytes).empty()) {
        log("Font for " + family + " could not be read; the family is left as it was");
        return false;
    }
    // The counter gives each registration a new key. Registering "Title" twice might give
    // "memory-font:Title#1" and then "memory-font:Title#2", so fonts cached by path from the first
    // bytes are not mistaken for the second.
    static int s_next = 0;
    const std::string key = kMemoryPrefix + family + "#" + std::to_string(++s_next);
    memoryFaces()[key] = std::make_shared<const std::string>(std::move(bytes));
    registered()[family] = RegisteredFamily{key, {}};
    return true;
}

}  // namespace rt

/*
 * Looks symbols up by name in two separate sources: the shared assets give the textures the reels
 * draw, while the embedded sheet, with the region list from the install folder, gives the CPU
 * pictures. A failed lookup ends in the four known names, a placeholder or null, and is logged
 * once. Region lists and the keys of logged messages are kept in function statics, so they last as
 * long as the process.
 */
#include "hidden_objects/ui/slots/SlotSymbols.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"

#include <pugixml.hpp>

#include <map>
#include <set>

namespace ho::slots {

namespace {

constexpr const char* ATLAS = "slots";

// The key, not the line, decides whether a message was already logged. The prefixes "tex:" and
// "pic:" keep a symbol's missing texture and missing picture apart, so each gets its own line.
void logOnce(const std::string& key, const std::string& line) {
    static std::set<std::string> said;
    if (said.insert(key).second) log("[SlotMachine] " + line);
}

const rt::TextureAtlas* atlas() {
    return Root::assets ? Root::assets->getTextureAtlas(ATLAS) : nullptr;
}

std::string installDir() { return Engine::inst ? Engine::inst->appDir : std::string(CM_DEFAULT_CONTENT_DIR); }

// The regions of the atlas file, read as the atlas reader reads them, for
// the legend's pictures cut from the embedded sheet.
const std::map<std::string, SDL_Rect>& sheetRegions(const PicturePtr& sheet) {
    static const std::map<std::string, SDL_Rect> none;
    // Returns before anything is cached, so a later call that has a sheet still reads the file.
    if (!sheet) return none;
    static std::map<std::string, std::map<std::string, SDL_Rect>> byDir;
    const std::string dir = installDir();
    auto found = byDir.find(dir);
    if (found != byDir.end()) return found->second;
    // The empty map is stored before the file is read, so a failed load is remembered too and not
    // tried again for this folder. References into a std::map survive later insertions, which
    // keeps the returned one valid.
    std::map<std::string, SDL_Rect>& regions = byDir[dir];
    pugi::xml_document doc;
    const std::string path = dir + "/ui/" + ATLAS + ".xml";
    if (!doc.load_file(path.c_str())) {
        logOnce("xml", "cannot read " + path + "; the legend shows no symbols");
        return regions;
    }
    regions = rt::TextureAtlas::regions(doc, sheet ? sheet->w : 0, sheet ? sheet->h : 0, path);
    return regions;
}

}  // namespace

std::vector<std::string> symbolNames() {
    if (const rt::TextureAtlas* a = atlas()) {
        std::vector<std::string> names = a->getNames();
        if (!names.empty()) return names;
    }
    logOnce("names", "the \"slots\" atlas is missing; the reels show placeholders");
    return {FIRST, SECOND, THIRD, FOURTH};
}

rt::TexturePtr symbolTexture(const std::string& name) {
    if (const rt::TextureAtlas* a = atlas()) {
        if (rt::TexturePtr t = a->getTexture(name)) return t;
    }
    logOnce("tex:" + name, "no symbol \"" + name + "\" in the \"slots\" atlas; showing a placeholder");
    return rt::Texture::placeholder(Engine::renderer());
}

PicturePtr symbolPicture(const std::string& name) {
    if (name == "token") return drawing::embeddedPicture("token");
    PicturePtr sheet = drawing::embeddedPicture(ATLAS);
    const auto& regions = sheetRegions(sheet);
    auto it = regions.find(name);
    if (it == regions.end() || !sheet) {
        logOnce("pic:" + name, "no picture of the symbol \"" + name + "\" for the legend");
        return nullptr;
    }
    const SDL_Rect r = it->second;
    // A region reaching past the sheet is refused whole, since the blit would silently clip it. On
    // a sheet 256 wide, x 200 with width 64 ends at 264 and is refused.
    if (r.x < 0 || r.y < 0 || r.x + r.w > sheet->w || r.y + r.h > sheet->h) {
        logOnce("pic:" + name, "the symbol \"" + name + "\" lies outside its sheet");
        return nullptr;
    }
    rt::SurfacePtr cut = rt::makeSurface(r.w, r.h);
    SDL_Rect src = r;
    // With blending off the pixels are copied as they are, alpha included, instead of being mixed
    // into the new surface.
    SDL_SetSurfaceBlendMode(sheet.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(sheet.get(), &src, cut.get(), nullptr);
    SDL_SetSurfaceBlendMode(sheet.get(), SDL_BLENDMODE_BLEND);
    return makePicture(cut.release());
}

}  // namespace ho::slots

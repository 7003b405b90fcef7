// Texture atlas XML, three ways: parsed from text over a sheet that has no
// GPU texture behind it (the parser only needs the sheet's size), as the
// placeholder atlas of a sheet that failed to load, and loaded from a file
// beside a real small sheet through the asset manager with a software
// renderer, the way the game loads its atlases.

#include "FuzzSupport.hpp"

#include "runtime/AssetManager.hpp"
#include "runtime/Texture.hpp"
#include "runtime/TextureAtlas.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The sheet without a texture can be as large as the game's real sheets; the
// picture on disk stays small, since it is decoded for every input.
constexpr int kSheetSide = 1024;
constexpr int kFileSheetSide = 64;

SDL_Renderer* g_renderer = nullptr;

// Every region a parsed atlas hands out lies inside its sheet and has a size.
void checkRegions(const rt::TextureAtlas& atlas, const rt::Texture& sheet) {
    const SDL_Rect& s = sheet.region();
    for (const std::string& name : atlas.getNames()) {
        const rt::TexturePtr t = atlas.getTexture(name);
        cm_fuzz::check(t != nullptr, "named sub-texture \"" + name + "\" has no texture");
        const SDL_Rect& r = t->region();
        cm_fuzz::check(
            r.w > 0 && r.h > 0 && r.x >= s.x && r.y >= s.y && r.x + r.w <= s.x + s.w && r.y + r.h <= s.y + s.h,
            "sub-texture \"" + name + "\" reaches outside its sheet");
        cm_fuzz::check(t->width() > 0 && t->height() > 0, "sub-texture \"" + name + "\" has no size");
        (void)atlas.isRotated(name);
    }
    cm_fuzz::check(atlas.getTextures().size() == atlas.size(), "names and textures disagree");
}

void parseFromText(std::string_view text) {
    const auto sheet =
        std::make_shared<rt::Texture>(nullptr, SDL_Rect{0, 0, kSheetSide, kSheetSide}, SDL_Rect{0, 0, 0, 0});
    const rt::TextureAtlas atlas = rt::TextureAtlas::fromString(sheet, text, "fuzz");
    checkRegions(atlas, *sheet);
    if (!atlas.empty()) {
        const std::string first = atlas.getNames().front();
        (void)atlas.getTextures(first.substr(0, first.size() / 2));
    }

    pugi::xml_document doc;
    const bool parsed = static_cast<bool>(doc.load_buffer(text.data(), text.size()));
    (void)rt::TextureAtlas::isAtlasXml(doc);
    (void)rt::TextureAtlas::imagePath(doc);
    // The level screen and the slot legend read extents and regions only
    // from a document that parsed whole; a broken one leaves the atlas
    // empty, so the two cannot be compared.
    if (!parsed) return;
    // The extents and regions the level screen and the slot legend read
    // agree with the atlas itself.
    const SDL_Point extents = rt::TextureAtlas::extents(doc, "fuzz");
    cm_fuzz::check(extents.x >= 0 && extents.y >= 0, "negative atlas extents");
    for (const auto& [name, r] : rt::TextureAtlas::regions(doc, kSheetSide, kSheetSide, "fuzz")) {
        cm_fuzz::check(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= kSheetSide &&
                           r.y + r.h <= kSheetSide,
                       "region \"" + name + "\" reaches outside its sheet");
        cm_fuzz::check(r.x + r.w <= extents.x && r.y + r.h <= extents.y, "region \"" + name + "\" beyond the extents");
        cm_fuzz::check(atlas.hasTexture(name), "region \"" + name + "\" that the atlas does not have");
    }
    const rt::TextureAtlas stand_in = rt::TextureAtlas::withPlaceholder(sheet, doc, "fuzz");
    for (const std::string& name : stand_in.getNames())
        cm_fuzz::check(stand_in.getTexture(name) == sheet, "placeholder atlas shows something else");
}

void loadFromFile(std::string_view text) {
    const std::filesystem::path& dir = cm_fuzz::scratchFolder("atlas");
    {
        std::ofstream out(dir / "sheet.xml", std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    rt::AssetManager assets(g_renderer, dir);
    assets.enqueue("sheet.xml");
    assets.loadAll();
    for (const std::string& name : assets.getTextureNames())
        cm_fuzz::check(assets.getTexture(name) != nullptr, "asset texture \"" + name + "\" is null");
    if (const rt::TextureAtlas* atlas = assets.getTextureAtlas("sheet"); atlas && atlas->texture()) {
        if (atlas->texture()->region().w == kFileSheetSide) checkRegions(*atlas, *atlas->texture());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::quietLogs();
    cm_fuzz::headlessSdl();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    g_renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, kFileSheetSide, kFileSheetSide, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!g_renderer || !sheet) cm_fuzz::fail(std::string("no software renderer: ") + SDL_GetError());
    SDL_FillRect(sheet, nullptr, 0xFF336699u);
    const std::filesystem::path png = cm_fuzz::scratchFolder("atlas") / "sheet.png";
    if (IMG_SavePNG(sheet, png.c_str()) != 0) cm_fuzz::fail(std::string("cannot write the sheet: ") + IMG_GetError());
    SDL_FreeSurface(sheet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    parseFromText(text);
    loadFromFile(text);
    return 0;
}

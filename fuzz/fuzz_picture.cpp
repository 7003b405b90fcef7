// Picture files as the game reads them from disk: the header is read for the
// declared size, which must be within the limits before anything is decoded,
// then the file goes through the asset manager as an asset would.

#include "FuzzSupport.hpp"

#include "runtime/AssetManager.hpp"
#include "runtime/PictureFile.hpp"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

SDL_Renderer* g_renderer = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::quietLogs();
    cm_fuzz::headlessSdl();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    g_renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!g_renderer) cm_fuzz::fail(std::string("no software renderer: ") + SDL_GetError());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dir = cm_fuzz::scratchFolder("picture");
    // The same bytes under each name a picture can have: the decoder goes
    // by the content, the asset manager by the extension.
    for (const char* name : {"picture.png", "picture.jpg"}) {
        const std::filesystem::path file = dir / name;
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
        const std::optional<rt::PictureSize> declared = rt::pictureFileSize(file.string());
        std::string error;
        if (SDL_Surface* surface = rt::loadPictureFile(file.string(), error)) {
            cm_fuzz::check(declared.has_value() && rt::pictureSizeAllowed(*declared),
                           "a picture was decoded without an allowed declared size");
            SDL_FreeSurface(surface);
        } else {
            cm_fuzz::check(!error.empty(), "a refused picture gave no reason");
        }
        rt::AssetManager assets(g_renderer, dir);
        assets.enqueue(name);
        assets.loadAll();
        cm_fuzz::check(assets.getTexture("picture") != nullptr, "a picture asset gave no texture, not even a stand-in");
    }
    return 0;
}

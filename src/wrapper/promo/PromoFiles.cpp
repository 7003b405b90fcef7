/*
 * Finds and reads packaged data files and turns picture bytes into textures. The three steps are
 * independent: a caller can take a path from the first, read it with the second and decode the
 * bytes with the third. Failures come back as empty results, not exceptions of their own.
 */
#include "wrapper/promo/PromoFiles.hpp"

#include "runtime/AtomicFile.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <SDL_image.h>


namespace wr {

std::optional<std::filesystem::path> packagedDataFile(const std::filesystem::path& installDir, const std::string& name) {
    const std::string resolved = FileStorage::getFilePath(name);
    if (resolved.empty()) return std::nullopt;
    // An unchanged name means there is no override: "feed.xml" that comes back as "feed.xml" is
    // read from the install folder.
    if (resolved != name) return std::filesystem::path(resolved);  // the downloaded copy
    return installDir / name;
}

std::optional<std::string> readDataFile(const std::filesystem::path& file, std::size_t maxBytes, std::string* error) {
    // Links are followed: an install tree may link its data files in.
    rt::FileRead read = rt::readRegularFile(file, maxBytes, rt::Links::Follow);
    if (read.ok()) return std::move(read.bytes);
    // A null error pointer is allowed; the reason is then dropped.
    if (error) {
        *error = read.status == rt::FileRead::Status::Missing ? "no such file: " + file.string()
                                                               : file.string() + " " + read.why;
    }
    return std::nullopt;
}

rt::TexturePtr decodePicture(SDL_Renderer* renderer, std::string_view bytes, std::string* error) {
    auto fail = [error](std::string why) -> rt::TexturePtr {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (bytes.empty()) return fail("no bytes");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(SDL_GetError());
    // The 1 makes SDL_image close the stream on success and on failure, so no path here frees rw.
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface) return fail(std::string("not a picture (") + IMG_GetError() + ")");
    // Checked after decoding, so bad bytes are reported as such even without a renderer. The
    // surface must be freed on this path too.
    if (!renderer) {
        SDL_FreeSurface(surface);
        return fail("no renderer");
    }
    rt::TexturePtr texture = rt::Texture::fromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!texture) return fail(std::string("could not upload the picture (") + SDL_GetError() + ")");
    SDL_SetTextureScaleMode(texture->sdlTexture(), SDL_ScaleModeLinear);
    return texture;
}

}  // namespace wr

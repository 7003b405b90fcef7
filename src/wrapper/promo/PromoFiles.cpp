#include "wrapper/promo/PromoFiles.hpp"

#include "wrapper/shell/FileStorage.hpp"

#include <SDL_image.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace wr {

std::optional<std::filesystem::path> packagedDataFile(const std::filesystem::path& installDir, const std::string& name) {
    const std::string resolved = FileStorage::getFilePath(name);
    if (resolved.empty()) return std::nullopt;
    if (resolved != name) return std::filesystem::path(resolved);  // the downloaded copy
    return installDir / name;
}

std::optional<std::string> readDataFile(const std::filesystem::path& file, std::size_t maxBytes, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fail("no such file: " + file.string());
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot read " + file.string() + ": " + ec.message());
    if (size > maxBytes) return fail(file.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot open " + file.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("cannot read " + file.string());
    return bytes;
}

rt::TexturePtr decodePicture(SDL_Renderer* renderer, std::string_view bytes, std::string* error) {
    auto fail = [error](std::string why) -> rt::TexturePtr {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (bytes.empty()) return fail("no bytes");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(SDL_GetError());
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface) return fail(std::string("not a picture (") + IMG_GetError() + ")");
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

#pragma once
// Packaged data of the promotion parts (feeds, pictures, screens) and
// pictures that arrive as bytes.

#include "runtime/Texture.hpp"

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wr {

// The file to read for a packaged name: its downloaded copy in app storage
// when one exists (FileStorage's override), else the name under the
// install folder. nullopt for a name the override refuses.
std::optional<std::filesystem::path> packagedDataFile(const std::filesystem::path& installDir, const std::string& name);

// Reads a whole file of at most maxBytes; nullopt (error filled) otherwise.
std::optional<std::string> readDataFile(const std::filesystem::path& file, std::size_t maxBytes, std::string* error);

// Decodes PNG/JPEG bytes into a texture drawn smoothed when scaled. Null
// (error filled) when the bytes are no picture or there is no renderer.
rt::TexturePtr decodePicture(SDL_Renderer* renderer, std::string_view bytes, std::string* error);

}  // namespace wr

#pragma once
// Reading picture files with their size checked first. A decoder allocates
// whatever width x height a file's header declares, so a tiny file can ask
// for gigabytes; every picture the game reads from disk comes through here,
// which reads the header, refuses a size beyond the limits and only then
// decodes.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

struct PictureSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// No side beyond what a GPU texture can hold, and no more pixels than a
// large photograph has (128 MB decoded at 4 bytes a pixel).
inline constexpr std::int64_t kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = 32LL * 1024 * 1024;

// The size the header of a PNG, JPEG, GIF, BMP or WebP file declares, read
// without decoding; nullopt when the file is none of these or its header is
// cut short.
std::optional<PictureSize> pictureFileSize(const std::string& path);

// Whether a picture of that size may be decoded.
bool pictureSizeAllowed(const PictureSize& size);

// Decodes the picture at `path` (the caller frees the surface). Null, with
// `error` set to a few words for a log line, when it is missing, of no
// known kind, declares a size beyond the limits, or cannot be decoded.
SDL_Surface* loadPictureFile(const std::string& path, std::string& error);

}  // namespace rt

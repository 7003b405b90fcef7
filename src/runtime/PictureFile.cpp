#include "runtime/PictureFile.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace rt {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool readBytes(std::FILE* f, unsigned char* out, std::size_t n) { return std::fread(out, 1, n, f) == n; }

std::uint32_t be16(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t be32(const unsigned char* p) { return (be16(p) << 16) | be16(p + 2); }
std::uint32_t le16(const unsigned char* p) { return (std::uint32_t{p[1]} << 8) | p[0]; }
std::uint32_t le24(const unsigned char* p) { return (std::uint32_t{p[2]} << 16) | le16(p); }
std::int32_t le32s(const unsigned char* p) {
    return static_cast<std::int32_t>((std::uint32_t{p[3]} << 24) | le24(p));
}

// JPEG: the frame header (SOFn) holds the size; segments before it are
// skipped by their lengths, so a large EXIF block does not hide it.
std::optional<PictureSize> jpegSize(std::FILE* f) {
    unsigned char b[8];
    for (int segments = 0; segments < 10000; ++segments) {
        int c = std::fgetc(f);
        if (c != 0xFF) return std::nullopt;
        do c = std::fgetc(f);
        while (c == 0xFF);
        if (c == EOF) return std::nullopt;
        const int marker = c;
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
        if (!readBytes(f, b, 2)) return std::nullopt;
        const std::uint32_t length = be16(b);
        if (length < 2) return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || !readBytes(f, b, 5)) return std::nullopt;
            return PictureSize{be16(b + 3), be16(b + 1)};
        }
        if (std::fseek(f, static_cast<long>(length) - 2, SEEK_CUR) != 0) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<PictureSize> webpSize(std::FILE* f, const unsigned char* head) {
    // head holds the first 16 bytes: "RIFF" size "WEBP" and the first chunk's tag.
    unsigned char b[16];
    if (!readBytes(f, b, 14)) return std::nullopt;  // chunk size (4) and the first 10 bytes of its data
    const unsigned char* tag = head + 12;
    const unsigned char* data = b + 4;
    if (std::memcmp(tag, "VP8X", 4) == 0) return PictureSize{le24(data + 4) + 1, le24(data + 7) + 1};
    if (std::memcmp(tag, "VP8L", 4) == 0) {
        if (data[0] != 0x2F) return std::nullopt;
        const std::uint32_t bits = (std::uint32_t{data[4]} << 24) | le24(data + 1);
        return PictureSize{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (std::memcmp(tag, "VP8 ", 4) == 0) {
        if (data[3] != 0x9D || data[4] != 0x01 || data[5] != 0x2A) return std::nullopt;
        return PictureSize{le16(data + 6) & 0x3FFF, le16(data + 8) & 0x3FFF};
    }
    return std::nullopt;
}

// GIF: the decoder allocates its first image at the size that image's own
// descriptor declares, which may be larger than the logical screen's. The
// blocks before it are walked as the decoder walks them: extensions skipped
// by their sub-blocks, bytes that start no block passed over. The larger of
// the two sizes, side by side, is the one declared.
std::optional<PictureSize> gifSize(std::FILE* f, const unsigned char* head) {
    PictureSize size{le16(head + 6), le16(head + 8)};
    const unsigned flags = head[10];
    if (std::fseek(f, 13, SEEK_SET) != 0) return size;
    if ((flags & 0x80) != 0 && std::fseek(f, 3L << ((flags & 7) + 1), SEEK_CUR) != 0) return size;  // colour table
    for (;;) {
        const int c = std::fgetc(f);
        if (c == EOF || c == ';') return size;  // no image: nothing to decode
        if (c == '!') {
            if (std::fgetc(f) == EOF) return size;
            for (int n = std::fgetc(f); n != 0; n = std::fgetc(f))
                if (n == EOF || std::fseek(f, n, SEEK_CUR) != 0) return size;
            continue;
        }
        if (c != ',') continue;
        unsigned char d[9];
        if (!readBytes(f, d, sizeof d)) return size;
        return PictureSize{std::max<std::int64_t>(size.width, le16(d + 4)),
                           std::max<std::int64_t>(size.height, le16(d + 6))};
    }
}

}  // namespace

std::optional<PictureSize> pictureFileSize(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    std::array<unsigned char, 26> h{};
    const std::size_t got = std::fread(h.data(), 1, h.size(), f.get());
    auto starts = [&](const char* magic, std::size_t n) { return got >= n && std::memcmp(h.data(), magic, n) == 0; };
    if (starts("\x89PNG\r\n\x1a\n", 8)) {
        if (got < 24 || std::memcmp(h.data() + 12, "IHDR", 4) != 0) return std::nullopt;
        return PictureSize{be32(h.data() + 16), be32(h.data() + 20)};
    }
    if (got >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF) {
        if (std::fseek(f.get(), 2, SEEK_SET) != 0) return std::nullopt;
        return jpegSize(f.get());
    }
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) {
        if (got < 13) return std::nullopt;
        return gifSize(f.get(), h.data());
    }
    if (starts("BM", 2)) {
        if (got < 26) return std::nullopt;
        const std::int64_t w = le32s(h.data() + 18);
        const std::int64_t hgt = le32s(h.data() + 22);
        return PictureSize{w < 0 ? -w : w, hgt < 0 ? -hgt : hgt};  // negative height: rows top-down
    }
    if (starts("RIFF", 4) && got >= 16 && std::memcmp(h.data() + 8, "WEBP", 4) == 0) {
        if (std::fseek(f.get(), 16, SEEK_SET) != 0) return std::nullopt;
        return webpSize(f.get(), h.data());
    }
    return std::nullopt;
}

bool pictureSizeAllowed(const PictureSize& size) {
    return size.width > 0 && size.height > 0 && size.width <= kMaxPictureSide && size.height <= kMaxPictureSide &&
           size.width * size.height <= kMaxPicturePixels;
}

SDL_Surface* loadPictureFile(const std::string& path, std::string& error) {
    error.clear();
    const std::optional<PictureSize> size = pictureFileSize(path);
    if (!size) {
        std::FILE* probe = std::fopen(path.c_str(), "rb");
        if (!probe) {
            error = "cannot be opened";
        } else {
            std::fclose(probe);
            error = "is not a PNG, JPEG, GIF, BMP or WebP picture, or its header is cut short";
        }
        return nullptr;
    }
    if (!pictureSizeAllowed(*size)) {
        error = "declares " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                " pixels, beyond the limit of " + std::to_string(kMaxPictureSide) + " a side and " +
                std::to_string(kMaxPicturePixels / (1024 * 1024)) + " million pixels";
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        error = std::string("could not be decoded (") + IMG_GetError() + ")";
        return nullptr;
    }
    return surface;
}

}  // namespace rt

/*
 * Checks that picture sizes are read from file headers and that loadPictureFile refuses oversized,
 * unknown or truncated files with an error text. The builder functions assemble the bytes of each
 * format, the fixture writes them to a temporary directory, and the tests pass the resulting paths
 * to pictureFileSize and loadPictureFile. Real pictures then confirm that the size from the header
 * equals the size of the decoded surface.
 */
#include "runtime/PictureFile.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace rt {
namespace {

namespace fs = std::filesystem;

// v must fit in 16 bits, as higher bits are lost in the casts: 20000 is 0x4E20 and gives the bytes
// 4E 20.
std::string be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
std::string be32(unsigned v) { return be16(v >> 16) + be16(v & 0xFFFF); }
std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// Headers only: what a hostile file needs to claim a size.
std::string png(unsigned w, unsigned h) {
    // The 13 bytes of IHDR are width, height and five more. Strings holding zero bytes need an
    // explicit length, or they would end at the first zero. The checksum is left zero and no image
    // data follows.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5) +
           be32(0);
}
std::string jpeg(unsigned w, unsigned h, std::size_t exifBytes = 0) {
    std::string s("\xFF\xD8", 2);
    // A segment's length field counts its own two bytes, hence the + 2; exifBytes can be at most
    // 65533 for the sum to fit.
    if (exifBytes) s += std::string("\xFF\xE1", 2) + be16(static_cast<unsigned>(exifBytes + 2)) + std::string(exifBytes, 'e');
    // The frame header stores height before width. Its length is 2 + 1 + 2 + 2 + 10 = 17.
    s += std::string("\xFF\xC0", 2) + be16(17) + std::string("\x08", 1) + be16(h) + be16(w) + std::string(10, '\x01');
    return s + std::string("\xFF\xD9", 2);
}
std::string gif(unsigned w, unsigned h) { return "GIF89a" + le16(w) + le16(h) + std::string(8, '\0'); }
// A small logical screen whose first image, after a colour table, an
// extension and a stray byte, declares its own size.
std::string gifFrame(unsigned screenW, unsigned screenH, unsigned w, unsigned h) {
    // Flag 0x80 announces a colour table of two entries, which are the six 0x7f bytes. A reader
    // has to step over these, the extension and the "x" to reach the "," that starts the image.
    return "GIF87a" + le16(screenW) + le16(screenH) + std::string("\x80\0\0", 3) + std::string(6, '\x7f') +
           std::string("!\xF9\x04", 3) + std::string(4, '\0') + std::string(1, '\0') + "x" + "," + le16(0) + le16(0) +
           le16(w) + le16(h) + std::string(1, '\0') + std::string(8, '\0');
}
std::string bmp(int w, int h) {
    // A negative height marks rows stored top-down. The cast keeps its two's complement bits, so
    // -100000 is written as 0xFFFE7960 and must be read back as signed.
    return "BM" + le32(0) + le32(0) + le32(54) + le32(40) + le32(static_cast<unsigned>(w)) + le32(static_cast<unsigned>(h)) +
           std::string(30, '\0');
}
std::string webpX(unsigned w, unsigned h) {
    auto le24 = [](unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                                                    static_cast<char>((v >> 16) & 0xFF)}; };
    // This header stores each side minus one in 24 bits, so 16777216 becomes 0xFFFFFF, the largest
    // value that fits.
    return "RIFF" + le32(30) + "WEBP" + "VP8X" + le32(10) + std::string(4, '\0') + le24(w - 1) + le24(h - 1);
}

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        m_dir = fs::temp_directory_path() / ("rt_pictures_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // With the error code overload, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string file(const std::string& name, const std::string& bytes) const {
        const fs::path path = m_dir / name;
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before the path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    fs::path m_dir;
};

// The sides are 64-bit because a PNG can declare 4294967295, which a 32-bit int can't hold.
struct HeaderCase {
    const char* name;
    std::string bytes;
    std::int64_t width;
    std::int64_t height;
};

TEST_F(PictureFileTest, HeadersGiveTheDeclaredSizeAndHugeOnesAreNotDecoded) {
    // Names carry no extension, so the kind has to come from the bytes. For a GIF the larger of
    // screen and image counts on each side: screen 100x9000 with image 20000x10 gives 20000x9000.
    const HeaderCase cases[] = {
        {"png", png(20000, 20000), 20000, 20000},
        {"png-wide", png(4294967295u, 1), 4294967295LL, 1},
        {"jpeg", jpeg(20000, 20000), 20000, 20000},
        {"jpeg-behind-exif", jpeg(65500, 65500, 60000), 65500, 65500},
        {"gif", gif(65535, 65535), 65535, 65535},
        {"gif-image-larger-than-its-screen", gifFrame(2586, 1792, 54524, 22415), 54524, 22415},
        {"gif-image-wider-than-its-screen", gifFrame(100, 9000, 20000, 10), 20000, 9000},
        {"bmp", bmp(100000, -100000), 100000, 100000},
        {"webp", webpX(16777216, 16777216), 16777216, 16777216},
        {"just-over-the-pixels", png(8192, 4097), 8192, 4097},
        {"just-over-a-side", png(16385, 1), 16385, 1},
    };
    for (const HeaderCase& c : cases) {
        const std::string path = file(c.name, c.bytes);
        const std::optional<PictureSize> size = pictureFileSize(path);
        ASSERT_TRUE(size) << c.name;
        EXPECT_EQ(size->width, c.width) << c.name;
        EXPECT_EQ(size->height, c.height) << c.name;
        std::string error;
        EXPECT_EQ(loadPictureFile(path, error), nullptr) << c.name;
        // These files hold no image data, so a null result alone would prove little. The message
        // shows that the size limit was the reason.
        EXPECT_NE(error.find("beyond the limit"), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(PictureFileTest, FilesOfNoKnownKindOrCutShortAreRefused) {
    // The 20 bytes of "png-cut" end right after the width, and "jpeg-cut" ends inside its 1000
    // filler bytes, before the frame header.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "hello, not a picture"},
        {"png-cut", png(10, 10).substr(0, 20)},
        {"jpeg-without-frame", std::string("\xFF\xD8\xFF\xDA", 4) + std::string(20, '\0')},
        {"jpeg-cut", jpeg(10, 10, 1000).substr(0, 500)},
    };
    for (const auto& [name, bytes] : cases) {
        std::string error;
        EXPECT_EQ(loadPictureFile(file(name, bytes), error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    std::string error;
    EXPECT_EQ(loadPictureFile((m_dir / "absent.png").string(), error), nullptr);
    EXPECT_EQ(error, "cannot be opened");
}

TEST_F(PictureFileTest, ASmallWholeGifLoadsAtItsSize) {
    // One white pixel: screen, colour table, graphic control extension, image.
    const std::string one("GIF89a\x01\0\x01\0\x80\0\0\xff\xff\xff\0\0\0!\xf9\x04\x01\0\0\0\0"
                          ",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;",
                          43);
    const std::string path = file("one.gif", one);
    const std::optional<PictureSize> size = pictureFileSize(path);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 1);
    EXPECT_EQ(size->height, 1);
    std::string error;
    // The caller owns the returned surface and must free it.
    SDL_Surface* s = loadPictureFile(path, error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->w, 1);
    EXPECT_EQ(s->h, 1);
    SDL_FreeSurface(s);
}

TEST_F(PictureFileTest, PackagedPicturesLoadAtTheirSize) {
    for (const char* rel : {"/ui/token.png", "/game/startupHDPadIOS.jpg", "/gallery/moths_at_dusk.jpg"}) {
        const std::string path = std::string(CM_CONTENT_DIR) + rel;
        const std::optional<PictureSize> size = pictureFileSize(path);
        ASSERT_TRUE(size) << rel;
        std::string error;
        SDL_Surface* s = loadPictureFile(path, error);
        ASSERT_NE(s, nullptr) << rel << ": " << error;
        EXPECT_EQ(s->w, size->width) << rel;
        EXPECT_EQ(s->h, size->height) << rel;
        SDL_FreeSurface(s);
    }
    // The limits themselves are allowed.
    EXPECT_TRUE(pictureSizeAllowed({8192, 4096}));
    // Both allowed sizes come to 33554432 pixels; 8192x4097, refused above, is one row more.
    EXPECT_TRUE(pictureSizeAllowed({16384, 2048}));
    EXPECT_FALSE(pictureSizeAllowed({0, 10}));
}

}  // namespace
}  // namespace rt

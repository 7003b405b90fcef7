// Sharing: texts unchanged, pictures as JPEG in the app's storage folder
// (each share replacing the last) with the store link in the share text,
// and a picture that cannot be saved reported to the caller with nothing
// shared.

#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/promo/BitmapValue.hpp"
#include "wrapper/promo/SharingManager.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include "fakes/PartnerFakes.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The equals sign inside the referrer value is escaped as %3D, so utm_source=shareImage stays the
// value of one parameter. Expectations compare the link literally, escapes included.
constexpr const char* kLink =
    "https://play.google.com/store/apps/details?id=air.com.example.moths&referrer=utm_source%3DshareImage";

rt::SurfacePtr solid(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    rt::SurfacePtr s = rt::makeSurface(w, h);
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    return s;
}

// Storage folder, settings, tracking manager and debug sink are process-wide, so SetUp gives each
// test its own and TearDown undoes that.
class Sharing : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        m_storage = fs::temp_directory_path() / ("cm_share_" + std::to_string(rd()));
        fs::create_directories(m_storage);
        wr::FileStorage::setStorageDirectory(m_storage);
        wr::ALSettings::loadXML(wr::fakes::descriptorWith({{"ctx", "amazon"}}));
        // Dropping an instance left from earlier makes the next line build a fresh one under the
        // settings just loaded.
        wr::TrackingManager::resetForTests();
        wr::TrackingManager::getInstance();  // made first at start-up
        // Installed last, so debug holds only what the test body causes. The lambda captures this
        // and must be taken out again before the fixture dies.
        m_previous = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
    }
    void TearDown() override {
        wr::setDebugSink(m_previous);
        wr::TrackingManager::resetForTests();
        wr::ALSettings::reset();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        // The unwritable-folder test takes the write permission away, and without it remove_all
        // could not delete entries in the folder.
        fs::permissions(m_storage, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_storage);
    }
    // Directory order is unspecified, so whole-list comparisons hold only while at most one file
    // is expected.
    Lines filesInStorage() const {
        Lines names;
        for (const auto& e : fs::directory_iterator(m_storage)) names.push_back(e.path().filename().string());
        return names;
    }

    wr::ScopedRole<wr::IShareSheet> sheet{std::make_shared<wr::fakes::RecordingShareSheet>()};
    Lines& shares() { return static_cast<wr::fakes::RecordingShareSheet&>(*sheet).shares; }
    wr::SharingManager manager;
    Lines debug;
    fs::path m_storage;

private:
    wr::DebugSink m_previous;
};

TEST_F(Sharing, TextGoesOutUnchangedWithoutFileOrAnalytics) {
    EXPECT_EQ(wr::SharingManager::INSTANCE, &manager);
    // The two trailing spaces would be lost if the text were trimmed on its way.
    wr::SharingManager::shareText("My score", "I found all nine!  ");
    EXPECT_EQ(shares(), Lines{"text(My score|I found all nine!  )"});
    EXPECT_TRUE(filesInStorage().empty());
    EXPECT_TRUE(debug.empty());
}

TEST_F(Sharing, APictureWithAnEmptyMessage) {
    const rt::SurfacePtr picture = solid(40, 30, 200, 20, 20);
    wr::SharingManager::shareImage(wr::makeBitmapValue(*picture), "Look", "");
    // The link phrase is appended to the message, so an empty message leaves its leading space at
    // the front.
    EXPECT_EQ(shares(), Lines{std::string("file(image_for_share.jpg|Look| Play for free - ") + kLink + ")"});
    EXPECT_EQ(debug, (Lines{"SharingManager: shareImage title: Look", "TrackingManager: shareImage",
                            "SharingManager: file save complete.  Getting ready to share.", "Share Complete."}));
}

TEST_F(Sharing, TwoPicturesLeaveOnlyTheSecond) {
    // Different sizes and colours show which picture ended up in the file.
    const rt::SurfacePtr first = solid(40, 30, 220, 10, 10);
    const rt::SurfacePtr second = solid(64, 48, 10, 10, 220);
    wr::SharingManager::shareImage(wr::makeBitmapValue(*first), "One", "a");
    wr::SharingManager::shareImage(wr::makeBitmapValue(*second), "Two", "b");
    ASSERT_EQ(shares().size(), 2u);
    EXPECT_EQ(filesInStorage(), Lines{"image_for_share.jpg"}) << "no temporary file is left";

    rt::SurfacePtr decoded(IMG_Load((m_storage / "image_for_share.jpg").string().c_str()));
    ASSERT_TRUE(decoded) << IMG_GetError();
    EXPECT_EQ(decoded->w, 64);
    EXPECT_EQ(decoded->h, 48);
    const rt::SurfacePtr argb = rt::toArgb(decoded.get());
    Uint8 r = 0, g = 0, b = 0;
    // Row 24, column 32 is the middle of 64 by 48. JPEG is lossy, so blue 220 need only stay above
    // 180 and red 10 below 60.
    SDL_GetRGB(rt::argb::row(argb.get(), 24)[32], argb->format, &r, &g, &b);
    EXPECT_GT(b, 180);
    EXPECT_LT(r, 60);

    // The JPEG header carries quality 70's tables: smaller than quality 100's.
    EXPECT_LT(wr::SharingManager::encodeJpeg(*second, 70).size(), wr::SharingManager::encodeJpeg(*second, 100).size());
}

TEST_F(Sharing, AFolderThatCannotBeWrittenIsReportedAndNothingIsShared) {
    fs::permissions(m_storage, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    const bool stillWritable = ::access(m_storage.c_str(), W_OK) == 0;  // privileged runs ignore the mode
    // /proc/self accepts no new files even from a privileged process, so saving fails there as
    // well.
    if (stillWritable) wr::FileStorage::setStorageDirectory(fs::path("/proc/self"));
    const rt::SurfacePtr picture = solid(8, 8, 0, 0, 0);
    EXPECT_THROW(wr::SharingManager::shareImage(wr::makeBitmapValue(*picture), "Look", "m"), std::runtime_error);
    EXPECT_TRUE(shares().empty());
    // The tracking line precedes the save, so it appears although the share fails; the
    // save-complete line does not.
    EXPECT_EQ(debug, (Lines{"SharingManager: shareImage title: Look", "TrackingManager: shareImage"}));
    // Only in this case was m_storage the target, and it is listed to prove that no partial file
    // remains.
    if (!stillWritable) {
        fs::permissions(m_storage, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_TRUE(filesInStorage().empty());
    }
}

TEST_F(Sharing, AValueThatIsNoBitmapIsRefused) {
    auto wrongSize = std::make_shared<dararevir::MethodTable>();
    wrongSize->define("width", [](const dararevir::List&) { return dararevir::Value(4); });
    wrongSize->define("height", [](const dararevir::List&) { return dararevir::Value(4); });
    // Four by four is sixteen pixels, so ten bytes are too few even at one byte each.
    wrongSize->define("getPixels", [](const dararevir::List&) { return dararevir::Value(std::string(10, 'x')); });
    for (const dararevir::Value& v :
         {dararevir::Value(), dararevir::Value("pixels"),
          dararevir::Value(std::shared_ptr<dararevir::HostObject>(wrongSize))}) {
        // invalid_argument tells a bad value apart from the runtime_error of a failed save.
        EXPECT_THROW(wr::SharingManager::shareImage(v, "t", "m"), std::invalid_argument);
    }
    EXPECT_TRUE(shares().empty());
    EXPECT_TRUE(filesInStorage().empty());
}

}  // namespace

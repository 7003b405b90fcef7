/*
 * Exercises the library that loads asset bundles by name from stored copies, a package folder or a
 * web address. Requests join one queue and are worked off one at a time on clock turns; each
 * reports through its success or failure callback, and the entries of a good bundle become assets
 * that can be instantiated by name. The library's state is static, so the fixture resets it around
 * each test. Most bundles are made in memory with writeBundle, then damaged where a test needs a
 * bad one, and the last test compares the external packing tool with the reader.
 */
#include "runtime/Canvas.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Log.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/promo/AssetBundle.hpp"
#include "wrapper/promo/AssetLibrary.hpp"
#include "wrapper/promo/OverlayPicture.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using wr::AssetLibrary;
using wr::BundleEntry;

// Returns the raw bytes, with no newline translation. A file that cannot be opened gives an empty
// string, not an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A w x h PNG of one colour.
std::string png(int w, int h, std::uint32_t rgb) {
    // The canvas saves to a path, so the bytes take a detour through a temporary file. Calls in
    // one process reuse the same name, which works because each call reads and removes the file
    // before it returns.
    rt::Canvas c(w, h);
    c.clear(rgb, 1.0);
    const fs::path tmp = fs::temp_directory_path() / ("wr_png_" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(c.savePng(tmp.string()));
    std::string bytes = readAll(tmp);
    fs::remove(tmp);
    return bytes;
}

// Reads the top left pixel, enough for a picture of one colour, and masks off the top byte so that
// just the colour is compared. Needs an asset with a picture and 32-bit pixels.
std::uint32_t pixelOf(const wr::Asset& a) {
    const SDL_Surface* s = a.picture->content();
    return *static_cast<const Uint32*>(s->pixels) & 0xFFFFFFu;
}

// Keeps packaged and stored bundles in separate folders, so a test can place the same name in both
// and see which one loads.
class AssetLibraryTest : public ::testing::Test {
protected:
    AssetLibraryTest() : sink([this](const std::string& l) { logLines.push_back(l); }) {
        base = fs::temp_directory_path() / ("wr_assets_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base / "package");
        fs::create_directories(base / "storage");
        wr::FileStorage::setStorageDirectory(base / "storage");
        // Drops what an earlier test left in the static library before pointing it at this test's
        // clock and package folder.
        AssetLibrary::reset();
        AssetLibrary::setEnvironment({&clock, base / "package"});
    }
    ~AssetLibraryTest() override {
        // Runs while the clock is still alive, since members are destroyed after this body and the
        // library was given the clock's address.
        AssetLibrary::reset();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        fs::remove_all(base);
    }

    void package(const std::string& name, const std::string& bytes) {
        std::ofstream(base / "package" / name, std::ios::binary) << bytes;
    }
    // Requests `name`, recording "<name>:ok" or "<name>:fail".
    void request(const std::string& name) {
        // The callbacks run on a later turn, when the caller's string may be gone, so they hold
        // their own copy of the name.
        AssetLibrary::loadAssetBundle(
            name, [this, name] { events.push_back(name + ":ok"); }, [this, name] { events.push_back(name + ":fail"); });
    }
    // Counts the lines with the library's own prefix, so log output from other code does not
    // disturb the totals.
    std::size_t libraryLines() const {
        std::size_t n = 0;
        for (const auto& l : logLines) n += l.rfind("Asset library:", 0) == 0 ? 1 : 0;
        return n;
    }

    rt::Clock clock;
    rt::ScopedLogSink sink;
    std::vector<std::string> logLines;
    std::vector<std::string> events;
    fs::path base;
};

// All three requests are made before the clock turns, with the missing bundle in the middle, so
// the third can succeed only if the queue goes on after a failure.
TEST_F(AssetLibraryTest, RequestsLoadOneAtATimeInOrderAndAFailureDoesNotStopTheQueue) {
    package("one.tar", wr::writeBundle({{"one.xml", "<a/>"}}));
    package("three.tar", wr::writeBundle({{"three.xml", "<c/>"}}));
    // Records the library's state from inside the callback: one.tar still counts as loading, and
    // the two later requests are both still queued.
    AssetLibrary::loadAssetBundle("one.tar", [this] {
        events.push_back("one:ok");
        // The next request has not started while this callback runs.
        events.push_back("loading " + AssetLibrary::loadingPath().value_or("-") + ", queued " +
                         std::to_string(AssetLibrary::queuedCount()));
    });
    // The first request starts within the call; nothing has completed yet.
    EXPECT_TRUE(AssetLibrary::busy());
    EXPECT_EQ(AssetLibrary::loadingPath(), "one.tar");
    request("missing.tar");
    request("three.tar");
    EXPECT_EQ(AssetLibrary::loadingPath(), "one.tar");
    EXPECT_TRUE(events.empty());

    // One turn drains the whole queue, the failure included.
    clock.advance(0);
    EXPECT_EQ(events, (std::vector<std::string>{"one:ok", "loading one.tar, queued 2", "missing.tar:fail",
                                                "three.tar:ok"}));
    EXPECT_FALSE(AssetLibrary::busy());
    EXPECT_EQ(AssetLibrary::getAssetList(), (std::vector<std::string>{"one.xml", "three.xml"}));
    EXPECT_EQ(libraryLines(), 1u);  // the missing bundle

    // A request without a failure callback fails without a word to the caller.
    AssetLibrary::loadAssetBundle("missing.tar", [this] { events.push_back("never"); });
    clock.advance(0);
    // The last event is unchanged, so the success callback was not called for the missing bundle
    // either.
    EXPECT_EQ(events.back(), "three.tar:ok");
}

TEST_F(AssetLibraryTest, EntriesRegisterInOrderAndTheLaterBundleWinsASharedName) {
    // A real face is needed because the library registers it as a font; the test fails here if the
    // system does not have it.
    std::ifstream fontFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", std::ios::binary);
    ASSERT_TRUE(fontFile);
    const std::string face{std::istreambuf_iterator<char>(fontFile), std::istreambuf_iterator<char>()};
    package("first.tar", wr::writeBundle({{"smallHappy.png", png(3, 2, 0xFF0000)},
                                             {"", "a nameless entry"},
                                             {"first.xml", "\xEF\xBB\xBF<promotion/>"},
                                             {"Facefontdef", "Bundle Test Face\n"},
                                             {"Face.tar", face},
                                             {"notes.txt", "data"}}));
    package("second.tar", wr::writeBundle({{"second.xml", "<promotion/>"}, {"smallHappy.png", png(5, 4, 0x0000FF)}}));
    request("first.tar");
    request("second.tar");
    clock.advance(0);
    ASSERT_EQ(events, (std::vector<std::string>{"first.tar:ok", "second.tar:ok"}));

    // The list names every registered entry in load order. The nameless entry is skipped, while
    // smallHappy.png appears twice because the second bundle adds to the list and does not replace
    // the first one's line.
    EXPECT_EQ(AssetLibrary::getAssetList(),
              (std::vector<std::string>{"smallHappy.png", "first.xml", "Facefontdef", "Face.tar", "notes.txt",
                                        "second.xml", "smallHappy.png"}));
    auto happy = AssetLibrary::getInstance("smallHappy.png");
    ASSERT_TRUE(happy && happy->picture);
    EXPECT_EQ(happy->kind, wr::AssetKind::Picture);
    // The first bundle's picture was 3 x 2 and red, the second's 5 x 4 and blue, so size and
    // colour both show which one was used.
    EXPECT_EQ(happy->picture->contentWidth(), 5);  // the later bundle's picture, at its own size
    EXPECT_EQ(happy->picture->contentHeight(), 4);
    EXPECT_EQ(pixelOf(*happy), 0x0000FFu);

    // Every instance is new: changing one leaves the next untouched.
    auto doc = AssetLibrary::getInstance("first.xml");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->kind, wr::AssetKind::Document);
    doc->bytes = "changed";
    EXPECT_EQ(AssetLibrary::getInstance("first.xml")->bytes, "\xEF\xBB\xBF<promotion/>");
    // The first instance is still held, so its address cannot have been reused and different
    // pointers mean different pictures.
    EXPECT_NE(AssetLibrary::getInstance("smallHappy.png")->picture.get(), happy->picture.get());
    EXPECT_EQ(AssetLibrary::getInstance("unknown.png"), nullptr);

    // The font marker's companion is registered under the marker's family.
    EXPECT_NE(rt::Fonts::path("Bundle Test Face"), rt::Fonts::fallbackPath());
    // The font registry is shared by the process and not cleared by the fixture, so the family has
    // to be removed by hand.
    rt::Fonts::unregisterFamily("Bundle Test Face");
}

// Text and an empty file count as loaded bundles without entries: the success callback runs, yet
// each logs one line. A damaged archive is treated differently and fails.
TEST_F(AssetLibraryTest, AFileThatIsNoBundleSucceedsWithNothingRegistered) {
    package("plain.tar", "just some text, no archive");
    package("empty.tar", "");
    request("plain.tar");
    request("empty.tar");
    clock.advance(0);
    EXPECT_EQ(events, (std::vector<std::string>{"plain.tar:ok", "empty.tar:ok"}));
    EXPECT_TRUE(AssetLibrary::getAssetList().empty());
    EXPECT_EQ(libraryLines(), 2u);
}

TEST_F(AssetLibraryTest, AStoredCopyTakesThePlaceOfThePackagedBundle) {
    package("over.tar", wr::writeBundle({{"over.xml", "<packaged/>"}}));
    package("plain2.tar", wr::writeBundle({{"plain2.xml", "<packaged/>"}}));
    // Stored under the same name as the packaged bundle but with other content, so the bytes read
    // back reveal the source.
    ASSERT_TRUE(wr::FileStorage::storeFile("over.tar", wr::writeBundle({{"over.xml", "<stored/>"}})))
        << (logLines.empty() ? "" : logLines.back());
    request("over.tar");
    request("plain2.tar");
    request("../package/over.tar");  // a name that leaves its folder is refused
    clock.advance(0);
    EXPECT_EQ(events, (std::vector<std::string>{"over.tar:ok", "plain2.tar:ok", "../package/over.tar:fail"}));
    EXPECT_EQ(AssetLibrary::getInstance("over.xml")->bytes, "<stored/>");
    EXPECT_EQ(AssetLibrary::getInstance("plain2.xml")->bytes, "<packaged/>");

    // Without a package folder only stored copies can load.
    AssetLibrary::setEnvironment({&clock, {}});
    events.clear();
    request("over.tar");
    request("plain2.tar");
    clock.advance(0);
    // plain2.tar loaded a moment ago from the package folder; with that folder unset and no stored
    // copy it now fails.
    EXPECT_EQ(events, (std::vector<std::string>{"over.tar:ok", "plain2.tar:fail"}));
}

// Each case is damaged in one chosen place and must end in the failure callback, one log line and
// an empty asset list.
TEST_F(AssetLibraryTest, HostileBundlesFailWithOneLineAndRegisterNothing) {
    const std::string good = wr::writeBundle({{"good.xml", "<a/>"}, {"pic.png", png(4, 4, 0x00FF00)}});
    std::string badSum = good;
    badSum[0] = 'X';  // the name changes, the stored checksum no longer matches
    std::string badSize = good;
    badSize.replace(124, 11, "9999999999x");
    std::string hugeEntry = wr::writeBundle({{"big.png", "x"}});
    {
        // A size field beyond the entry limit, with a checksum that matches it.
        hugeEntry.replace(124, 11, "77777777777");
        // A tar checksum is summed with its own eight bytes taken as spaces, so they are blanked
        // before the loop. The size written above is octal, 8589934591 bytes.
        hugeEntry.replace(148, 8, "        ");
        unsigned sum = 0;
        // Sums the 512 header bytes as unsigned values; with a signed char, bytes above 127 would
        // lower the total.
        for (int i = 0; i < 512; ++i) sum += static_cast<unsigned char>(hugeEntry[static_cast<std::size_t>(i)]);
        char digits[8];
        std::snprintf(digits, sizeof digits, "%06o", sum);
        // Six octal digits always suffice, since 512 times 255 is 130560, or 377000 in octal. They
        // go in with a closing zero byte, and the eighth byte stays a space.
        hugeEntry.replace(148, 7, std::string(digits, 6) + '\0');
    }
    std::string hugePicture = png(2, 2, 0);
    // In a PNG, width and height are big-endian 32-bit numbers at bytes 16 and 20, and 0x000186A0
    // is 100000. The explicit length is needed because the text contains zero bytes.
    hugePicture.replace(16, 8, std::string("\x00\x01\x86\xA0\x00\x01\x86\xA0", 8));  // 100000 x 100000
    std::string brokenPicture = png(8, 8, 0x123456);
    brokenPicture.resize(brokenPicture.size() / 2);
    // 300 bytes end inside the first 512-byte header, 700 inside the data block after it. The two
    // damaged pictures follow a valid a.xml, which shows that a bundle registers as a whole or not
    // at all.
    const std::pair<std::string, std::string> cases[] = {
        {"truncated", good.substr(0, 700)},
        {"truncated header", good.substr(0, 300)},
        {"bad checksum", badSum},
        {"bad size field", badSize},
        {"entry over the limit", hugeEntry},
        {"picture over the limit", wr::writeBundle({{"a.xml", "<a/>"}, {"huge.png", hugePicture}})},
        {"picture that does not decode", wr::writeBundle({{"a.xml", "<a/>"}, {"broken.png", brokenPicture}})},
        {"picture that is no PNG", wr::writeBundle({{"x.png", "GIF89a"}})},
        {"document that does not parse", wr::writeBundle({{"doc.xml", "<promotion><config"}})},
    };
    for (const auto& [what, bytes] : cases) {
        package("hostile.tar", bytes);
        // The same file name is overwritten for each case, so events and log lines must start
        // empty to belong to this case alone.
        events.clear();
        logLines.clear();
        request("hostile.tar");
        clock.advance(0);
        EXPECT_EQ(events, (std::vector<std::string>{"hostile.tar:fail"})) << what;
        EXPECT_EQ(libraryLines(), 1u) << what;
        EXPECT_TRUE(AssetLibrary::getAssetList().empty()) << what;
    }
    // A file larger than any bundle may be is not even read.
    {
        std::ofstream(base / "package" / "oversized.tar", std::ios::binary) << good;
    }
    // The file begins with a good bundle and is stretched to one byte over the limit, so its size
    // is what gets it refused.
    fs::resize_file(base / "package" / "oversized.tar", wr::BundleLimits::kMaxBundleBytes + 1);
    events.clear();
    request("oversized.tar");
    clock.advance(0);
    EXPECT_EQ(events, (std::vector<std::string>{"oversized.tar:fail"}));
}

TEST_F(AssetLibraryTest, AWebAddressLoadsThroughTheSharedHttpClient) {
    httplib::Server server;
    // One request per connection, so no idle connection is left open when the server stops.
    server.set_keep_alive_max_count(1);
    const std::string bundle = wr::writeBundle({{"web.xml", "<web/>"}});
    server.Get("/web.tar", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(bundle, "application/octet-stream");
    });
    // Binding first yields the free port before the thread starts; listening blocks, so it needs a
    // thread of its own.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
    const std::string root = "http://127.0.0.1:" + std::to_string(port);

    request(root + "/web.tar");
    // No handler is set for this path, so the server answers with an error status and the request
    // must fail.
    request(root + "/missing.tar");
    // Client and library both advance from this thread, so each round waits, pumps and turns the
    // clock. The limit is 500 rounds of up to 10 ms of waiting, about five seconds, so a lost
    // answer fails the test instead of hanging it.
    for (int i = 0; i < 500 && events.size() < 2; ++i) {
        wr::HttpClient::instance().waitForActivity(10);
        wr::HttpClient::instance().pump();
        clock.advance(0);
    }
    // Stop and join come before the checks: a failing ASSERT returns at once, and destroying a
    // thread that was not joined would end the program.
    server.stop();
    thread.join();
    EXPECT_EQ(events, (std::vector<std::string>{root + "/web.tar:ok", root + "/missing.tar:fail"}));
    ASSERT_NE(AssetLibrary::getInstance("web.xml"), nullptr);
    EXPECT_EQ(AssetLibrary::getInstance("web.xml")->bytes, "<web/>");
}

TEST(BundleFormat, ThePackingToolWritesWhatTheReaderReads) {
    if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
    const fs::path dir = fs::temp_directory_path() / ("wr_pack_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "src");
    std::ofstream(dir / "src" / "b.xml") << "<b/>";
    std::ofstream(dir / "src" / "a.png") << "png";
    std::ofstream(dir / "src" / "Face.ttf") << "face";
    // Gives the order of the entries, which differs from the alphabetical one, so the result shows
    // that the tool follows it. The list itself is not packed.
    std::ofstream(dir / "src" / "order.txt") << "b.xml\nFace.ttf\na.png\n";
    // Paths are put in single quotes so that the shell takes each as one argument.
    const std::string cmd = "python3 '" CM_TEST_DATA_DIR "/../../tools/overlay/pack_bundle.py' '" + (dir / "src").string() +
                            "' '" + (dir / "out.tar").string() + "' --family 'Face=Our Face'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The archive is read into memory first, so the folder can be removed before the checks, which
    // may return early.
    const wr::BundleReadResult read = wr::readBundle(readAll(dir / "out.tar"));
    fs::remove_all(dir);
    ASSERT_EQ(read.status, wr::BundleReadResult::Status::Ok) << read.error;
    std::vector<std::pair<std::string, std::string>> got;
    for (const BundleEntry& e : read.entries) got.emplace_back(e.name, e.data);
    // Face.ttf turns into two entries: the marker Facefontdef holding the family from the command
    // line, then Face.tar with the font's bytes unchanged. The library relies on the two being
    // paired in this way when it registers a font.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"b.xml", "<b/>"}, {"Facefontdef", "Our Face"}, {"Face.tar", "face"}, {"a.png", "png"}}));
}

}  // namespace

/*
 * Runs the asset manager against a fixed pack of test files and against folders built in the
 * temporary directory. Each fixture pairs a manager with a software renderer on a small surface
 * and collects the log lines through a scoped sink, so tests can count what was reported.
 * Enqueueing only records what to load. The loading happens in steps after loadQueue(), driven by
 * step() or pump(), or in one go with loadAll(). Afterwards the tests ask for textures, atlases,
 * XML documents and sound paths by name.
 */
#include "runtime/AssetManager.hpp"
#include "runtime/Log.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kPack = std::string(CM_TEST_DATA_DIR) + "/assets/pack";

class AssetManagerTest : public ::testing::Test {
protected:
    AssetManagerTest() {
        // The software renderer draws straight into this surface, so the surface has to exist
        // first and be freed last.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        assets = std::make_unique<rt::AssetManager>(renderer, kPack);
    }
    ~AssetManagerTest() override {
        // The manager's textures belong to the renderer and the renderer uses the surface, so they
        // are released in that order. Left to member destruction, the manager would go only after
        // this body had destroyed the renderer.
        assets.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The game's start-up queue.
    void enqueueGameQueue() {
        assets->enqueue("audio");
        assets->enqueue("ui");
        assets->enqueue("game/sceneData.xml");
        assets->enqueue("game/levelsThumbs.xml");
        assets->enqueue("game/levelsThumbs.png");
    }
    // Drives the queue the way the event loop does, one pump per frame.
    int runFrames() {
        // Counts the pumps that returned true, meaning work was left. The last pump, which returns
        // false, is not counted. Even a budget of zero must make progress on each call, or this
        // loop would never end.
        int frames = 0;
        while (assets->pump(0.0)) ++frames;
        return frames;
    }
    // Recognises a placeholder by its 16x16 size alone, so it only tells something for names whose
    // real picture has another size. A null texture gives false.
    static bool isPlaceholder(const rt::TexturePtr& t) { return t && t->width() == 16 && t->height() == 16; }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<rt::AssetManager> assets;
    std::vector<std::string> logged;
    // Declared after the vector it writes to, so it is destroyed first. It is also in place before
    // the constructor body runs, so lines logged while the manager is being built are collected
    // too.
    rt::ScopedLogSink sink{[this](const std::string& l) { logged.push_back(l); }};
};

TEST_F(AssetManagerTest, LoadsStepwiseWithMonotoneProgressEndingOnceAtOne) {
    enqueueGameQueue();
    std::vector<double> ratios;
    ASSERT_TRUE(assets->loadQueue([&](double r) { ratios.push_back(r); }));
    EXPECT_TRUE(assets->isLoading());
    EXPECT_EQ(assets->getXml("config"), nullptr) << "nothing loads before the loop steps";
    // One step loads one file and reports one ratio. runFrames() below then works through the
    // rest.
    EXPECT_TRUE(assets->step());
    EXPECT_EQ(ratios.size(), 1u);
    const int frames = runFrames();
    EXPECT_GT(frames, 3) << "a zero budget loads one file per frame";
    EXPECT_FALSE(assets->isLoading());

    // audio (2), ui (config, deep/logo, icons.png, icons.xml, star), and three game files.
    ASSERT_EQ(ratios.size(), 10u);
    // Sorted order would still allow 1.0 to be repeated at the end, so the count on the next line
    // is what proves completion is reported once.
    EXPECT_TRUE(std::is_sorted(ratios.begin(), ratios.end()));
    EXPECT_EQ(std::count(ratios.begin(), ratios.end(), 1.0), 1);
    EXPECT_EQ(ratios.back(), 1.0);
    EXPECT_GT(ratios.front(), 0.0);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(logged.empty()) << logged.front();
    // Stepping again after the end is allowed. It returns false and does no work.
    EXPECT_FALSE(assets->step());
}

TEST_F(AssetManagerTest, NamesDropFolderAndExtensionAndKindsAreSorted) {
    enqueueGameQueue();
    assets->loadAll();

    ASSERT_NE(assets->getXml("config"), nullptr);
    EXPECT_STREQ(assets->getXml("config")->document_element().name(), "config");
    ASSERT_NE(assets->getXml("sceneData"), nullptr);
    EXPECT_EQ(assets->getXml("sceneData")->document_element().attribute("count").as_int(), 2);
    EXPECT_EQ(assets->getXml("icons"), nullptr) << "an atlas is not kept as a plain document";

    ASSERT_NE(assets->getTexture("logo"), nullptr) << "nested folders are walked";
    EXPECT_EQ(assets->getTexture("logo")->width(), 6);
    EXPECT_EQ(assets->getTexture("readme"), nullptr);
    EXPECT_EQ(assets->getTexture(".hidden"), nullptr);

    const std::string click = assets->getSoundPath("click");
    EXPECT_TRUE(click.ends_with("audio/click.mp3")) << click;
    EXPECT_FALSE(assets->getSoundPath("theme").empty());
    // A missing sound shows as an empty path, where textures and documents use null.
    EXPECT_TRUE(assets->getSoundPath("boom").empty());
    EXPECT_EQ(assets->getSoundNames(), (std::vector<std::string>{"click", "theme"}));

    ASSERT_NE(assets->getTextureAtlas("icons"), nullptr);
    ASSERT_NE(assets->getTexture("heart"), nullptr);
    // The texture comes from the icons atlas, and its region is its own 16 pixel wide part and not
    // the whole sheet.
    EXPECT_EQ(assets->getTexture("heart")->region().w, 16);
}

TEST_F(AssetManagerTest, OwnPictureWinsOverAtlasRegionOfTheSameName) {
    enqueueGameQueue();
    assets->loadAll();
    // ui/star.png is 4x4; the "star" region of ui/icons.xml is trimmed into a 20x18 frame.
    ASSERT_NE(assets->getTexture("star"), nullptr);
    EXPECT_EQ(assets->getTexture("star")->width(), 4);
    // The name exists both as a picture and as an atlas region, but it must be listed once.
    std::vector<std::string> names = assets->getTextureNames("s");
    EXPECT_EQ(names, (std::vector<std::string>{"star"}));
    // Lookup by prefix follows the same precedence as lookup by name: one result, the 4 pixel wide
    // picture.
    ASSERT_EQ(assets->getTextures("st").size(), 1u);
    EXPECT_EQ(assets->getTextures("st")[0]->width(), 4);

    // Removing the picture uncovers the region.
    EXPECT_TRUE(assets->removeTexture("star"));
    ASSERT_NE(assets->getTexture("star"), nullptr);
    // The width is that of the frame, 20, and not of the trimmed region. The frame's x of -2
    // stands for two columns trimmed off the left side.
    EXPECT_EQ(assets->getTexture("star")->width(), 20);
    EXPECT_EQ(assets->getTexture("star")->frame().x, -2);
}

TEST_F(AssetManagerTest, AtlasSheetIsFoundBesideItsXmlAndUploadedOnce) {
    enqueueGameQueue();
    assets->loadAll();
    // levelsThumbs.xml names "../../elsewhere/levelsThumbs.png"; only the file
    // name counts, looked up beside the XML.
    std::vector<rt::TexturePtr> thumbs = assets->getTextures("bg");
    ASSERT_EQ(thumbs.size(), 2u);
    // The order of the result counts here: the region at x = 0 has to come before the one at x =
    // 10.
    EXPECT_EQ(thumbs[0]->region().x, 0);
    EXPECT_EQ(thumbs[1]->region().x, 10);
    ASSERT_NE(assets->getTexture("levelsThumbs"), nullptr);
    // The sheet is wanted twice, by its XML and as a queued file of its own. Equal SDL pointers
    // show that both uses share one upload.
    EXPECT_EQ(assets->getTexture("levelsThumbs")->sdlTexture(), thumbs[0]->sdlTexture());
}

TEST_F(AssetManagerTest, BadFilesLogOnceEachAndLoadingGoesOn) {
    // Six of the seven entries fail in different ways, and the good one comes last to show that
    // none of the failures stops the queue.
    assets->enqueue("bad/corrupt.png");
    assets->enqueue("bad/missing.png");
    assets->enqueue("bad/broken.xml");
    assets->enqueue("bad/lost.xml");
    assets->enqueue("bad/missing.ogg");
    assets->enqueue("no-such-folder/nothing.xml");
    assets->enqueue("ui/star.png");
    std::vector<double> ratios;
    assets->loadAll([&](double r) { ratios.push_back(r); });

    // One line for each failing entry and none for ui/star.png.
    EXPECT_EQ(logged.size(), 6u);
    EXPECT_TRUE(isPlaceholder(assets->getTexture("corrupt")));
    EXPECT_TRUE(isPlaceholder(assets->getTexture("missing")));
    EXPECT_EQ(assets->getXml("broken"), nullptr);
    EXPECT_TRUE(isPlaceholder(assets->getTexture("ghost"))) << "an atlas without its sheet shows placeholders";
    EXPECT_TRUE(assets->getSoundPath("missing").empty());
    ASSERT_NE(assets->getTexture("star"), nullptr);
    EXPECT_EQ(assets->getTexture("star")->width(), 4);
    ASSERT_FALSE(ratios.empty());
    // Files that fail still count as progress, otherwise the ratio would stop short of 1.0.
    EXPECT_EQ(ratios.back(), 1.0);
}

TEST_F(AssetManagerTest, RemovalByNameAndPurge) {
    enqueueGameQueue();
    assets->loadAll();
    EXPECT_TRUE(assets->removeXml("config"));
    // The result tells whether something was removed, so a second removal of the same name returns
    // false.
    EXPECT_FALSE(assets->removeXml("config"));
    EXPECT_EQ(assets->getXml("config"), nullptr);
    EXPECT_NE(assets->getXml("sceneData"), nullptr);

    EXPECT_TRUE(assets->removeTextureAtlas("icons"));
    EXPECT_EQ(assets->getTextureAtlas("icons"), nullptr);
    // Regions go away with their atlas, while those of the other atlas stay, as the next line
    // checks.
    EXPECT_EQ(assets->getTexture("heart"), nullptr);
    EXPECT_NE(assets->getTexture("bg0"), nullptr);

    EXPECT_TRUE(assets->removeSound("click"));
    EXPECT_TRUE(assets->getSoundPath("click").empty());

    assets->purge();
    EXPECT_EQ(assets->getTexture("logo"), nullptr);
    EXPECT_EQ(assets->getTexture("bg0"), nullptr);
    EXPECT_EQ(assets->getXml("sceneData"), nullptr);
    EXPECT_TRUE(assets->getSoundPath("theme").empty());
}

// A picture the program also paints with on the CPU is decoded once: the
// loader hands over the ARGB pixels of the file it uploaded, once.
TEST_F(AssetManagerTest, KeptPixelsAreTheFilesPixelsHandedOverOnce) {
    namespace fs = std::filesystem;
    std::vector<fs::path> pictures;
    for (const auto& e : fs::directory_iterator(fs::path(kPack) / "ui"))
        if (e.path().extension() == ".png" && e.path().filename().string()[0] != '.') pictures.push_back(e.path());
    ASSERT_GE(pictures.size(), 2u);
    // A directory iterator gives no particular order. Sorting makes the kept and the unkept
    // picture the same ones on every run.
    std::sort(pictures.begin(), pictures.end());
    const fs::path kept = pictures[0], notKept = pictures[1];
    // The request has to be made before the load, because the pixels are set aside while the file
    // is being loaded.
    assets->keepPixels(kept);
    EXPECT_EQ(assets->takePixels(kept), nullptr) << "nothing before the load";
    assets->enqueue("ui");
    assets->loadAll();
    // This file was loaded as well, but nobody asked for its pixels.
    EXPECT_EQ(assets->takePixels(notKept), nullptr);
    rt::SurfacePtr pixels = assets->takePixels(kept);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(assets->takePixels(kept), nullptr) << "handed over once";
    // A second, independent decode of the same file, brought to the same format, serves as the
    // reference.
    SDL_Surface* decoded = IMG_Load(kept.c_str());
    ASSERT_NE(decoded, nullptr);
    rt::SurfacePtr expected = rt::toArgb(decoded);
    SDL_FreeSurface(decoded);
    ASSERT_EQ(pixels->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
    // The sizes are asserted first because the loop below reads both surfaces using the bounds of
    // one.
    ASSERT_EQ(pixels->w, expected->w);
    ASSERT_EQ(pixels->h, expected->h);
    // Compared row by row because each surface may pad its rows differently. Only the w * 4 bytes
    // that hold pixels count.
    for (int y = 0; y < pixels->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch,
                              static_cast<const Uint8*>(expected->pixels) + y * expected->pitch,
                              static_cast<std::size_t>(pixels->w) * 4), 0) << "row " << y;
    EXPECT_NE(assets->getTexture(kept.stem().string()), nullptr) << "the texture is there as before";
}

TEST_F(AssetManagerTest, ExplicitNamesAndRunTimeTextures) {
    assets->enqueueWithName("ui/deep/logo.png", "brand");
    assets->loadAll();
    EXPECT_NE(assets->getTexture("brand"), nullptr);
    // The given name replaces the one taken from the file name and is not added beside it.
    EXPECT_EQ(assets->getTexture("logo"), nullptr);

    rt::TexturePtr drawn = rt::Texture::placeholder(renderer);
    assets->addTexture("training", drawn);
    // The manager hands back the very object it was given, not a copy.
    EXPECT_EQ(assets->getTexture("training"), drawn);
}

TEST_F(AssetManagerTest, EmptyQueueReportsOneOnTheFirstStep) {
    std::vector<double> ratios;
    ASSERT_TRUE(assets->loadQueue([&](double r) { ratios.push_back(r); }));
    // loadQueue() does not call back by itself, even when there is nothing to load. The report
    // comes with the first step.
    EXPECT_TRUE(ratios.empty());
    EXPECT_FALSE(assets->step());
    EXPECT_EQ(ratios, (std::vector<double>{1.0}));
    // Further steps neither do anything nor report 1.0 again.
    EXPECT_FALSE(assets->step());
    EXPECT_EQ(ratios.size(), 1u);
}

TEST_F(AssetManagerTest, ASecondLoadWaitsAndTheCompletionCallbackMayStartTheNext) {
    assets->enqueue("ui/star.png");
    std::vector<double> second;
    ASSERT_TRUE(assets->loadQueue([&](double r) {
        // Ratios below 1.0 are progress only. The next load may start once the first has reported
        // its end.
        if (r < 1.0) return;
        assets->enqueue("ui/deep/logo.png");
        // Accepted from inside the callback, so the manager must already count as idle when it
        // reports 1.0.
        EXPECT_TRUE(assets->loadQueue([&](double r2) { second.push_back(r2); }));
    }));
    EXPECT_FALSE(assets->loadQueue([](double) {})) << "refused while loading";
    EXPECT_EQ(logged.size(), 1u);
    // The pump that finishes the first load must still return true, since the callback has just
    // started a second one. That keeps this single loop going through both.
    runFrames();
    EXPECT_EQ(second, (std::vector<double>{1.0}));
    EXPECT_NE(assets->getTexture("logo"), nullptr);
}

TEST_F(AssetManagerTest, PurgeDuringALoadAbandonsIt) {
    enqueueGameQueue();
    int calls = 0;
    bool sawOne = false;
    assets->loadQueue([&](double r) {
        ++calls;
        sawOne = sawOne || r == 1.0;
        // Purges from inside the manager's own callback, with most of the queue still to come. No
        // later call may follow, not even a final 1.0.
        if (calls == 2) assets->purge();
    });
    runFrames();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(sawOne);
    EXPECT_FALSE(assets->isLoading());
}

TEST_F(AssetManagerTest, VerboseLogsEachFileInFolderNameOrder) {
    assets->enqueue("audio");
    assets->loadAll();
    EXPECT_TRUE(logged.empty());
    assets->setVerbose(true);
    // The audio files from the first load must not appear in the list below, since a load empties
    // the queue.
    assets->enqueue("ui");
    assets->loadAll();
    std::vector<std::string> files;
    // "Loading asset " is 14 characters long, so the path starts at 14 and runs to the next space.
    for (const std::string& l : logged)
        if (l.starts_with("Loading asset ")) files.push_back(l.substr(14, l.find(' ', 14) - 14));
    // Files and folders are sorted together by name, so the content of deep comes between
    // config.xml and icons.png.
    EXPECT_EQ(files, (std::vector<std::string>{"ui/config.xml", "ui/deep/logo.png", "ui/icons.png", "ui/icons.xml",
                                               "ui/star.png"}));
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& l) { return l.find("progress") != std::string::npos; }));
}

TEST_F(AssetManagerTest, AssetNameIsTheFileNameWithoutItsLastExtension) {
    EXPECT_EQ(rt::AssetManager::assetName("ui/deep/logo.png"), "logo");
    // Only the last dot separates the extension; earlier dots stay in the name.
    EXPECT_EQ(rt::AssetManager::assetName("game/level.1.xml"), "level.1");
    EXPECT_EQ(rt::AssetManager::assetName("noext"), "noext");
}

// Content folders built on the fly: links and hostile pictures.
class AssetFolderTest : public ::testing::Test {
protected:
    AssetFolderTest() {
        // The process id keeps parallel test processes apart, and the counter keeps apart the
        // fixtures within one process.
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("rt_assets_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(root);
        // The content is a subfolder of root, so a test can put files outside the content that are
        // still removed with root.
        content = root / "content";
        std::filesystem::create_directories(content / "ui" / "deep");
        copy("ui/star.png", content / "ui" / "star.png");
        copy("ui/star.png", content / "ui" / "deep" / "moon.png");
        surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        assets = std::make_unique<rt::AssetManager>(renderer, content);
    }
    ~AssetFolderTest() override {
        assets.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        std::error_code ec;
        // The overload with an error code does not throw, which matters in a destructor. Links are
        // removed as links, so their targets are not touched through them.
        std::filesystem::remove_all(root, ec);
    }
    static void copy(const std::string& packFile, const std::filesystem::path& to) {
        std::filesystem::copy_file(kPack + "/" + packFile, to);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out = assets->getTextureNames();
        // Sorted here so that the comparison does not depend on the order the manager returns.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::filesystem::path root;
    std::filesystem::path content;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<rt::AssetManager> assets;
    std::vector<std::string> logged;
    rt::ScopedLogSink sink{[this](const std::string& l) { logged.push_back(l); }};
};

TEST_F(AssetFolderTest, FolderLinksOutOfOrRoundTheContentAreNotFollowed) {
    namespace fs = std::filesystem;
    // Outside the content: a folder whose pictures must not become assets.
    fs::create_directories(root / "elsewhere");
    copy("ui/star.png", root / "elsewhere" / "foreign.png");
    fs::create_directory_symlink(root / "elsewhere", content / "ui" / "out");
    // Loops: a link to the walked folder's parent, and two links that
    // would each walk the other without end.
    fs::create_directory_symlink(content / "ui", content / "ui" / "deep" / "up");
    fs::create_directories(content / "ui" / "a");
    fs::create_directories(content / "ui" / "b");
    fs::create_directory_symlink(content / "ui" / "b", content / "ui" / "a" / "toB");
    fs::create_directory_symlink(content / "ui" / "a", content / "ui" / "b" / "toA");
    // A link to a folder inside the content that the walk has not seen.
    fs::create_directories(content / "extra");
    copy("ui/star.png", content / "extra" / "sun.png");
    fs::create_directory_symlink(content / "extra", content / "ui" / "linked");

    assets->enqueue("ui");
    assets->loadAll();
    // The folder extra is never enqueued itself, so sun can only have come in through the link in
    // ui.
    EXPECT_EQ(names(), (std::vector<std::string>{"moon", "star", "sun"}));
    EXPECT_EQ(assets->getTexture("foreign"), nullptr);
    // One line per link not followed: out, up, and one of the pair.
    EXPECT_EQ(logged.size(), 3u);
    for (const std::string& line : logged) EXPECT_NE(line.find("not followed"), std::string::npos) << line;
}

TEST_F(AssetFolderTest, PictureDeclaringAHugeSizeIsAPlaceholder) {
    // A PNG header claiming 20000 x 20000: refused before any decoding.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0\0\0\0\0", 33);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the load. The bytes contain zeros, which is why the string above is built with an
    // explicit length.
    std::ofstream(content / "ui" / "huge.png", std::ios::binary) << png;
    assets->enqueue("ui");
    assets->loadAll();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("beyond the limit"), std::string::npos) << logged[0];
    const rt::TexturePtr t = assets->getTexture("huge");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 16);
    EXPECT_EQ(t->height(), 16);
    // The refused picture does not affect its neighbour in the same folder.
    EXPECT_EQ(assets->getTexture("star")->width(), 4);
}

}  // namespace

/*
 * Checks how a game comes up, from working out where it runs to the main menu being on screen. The
 * first tests are tables over static functions of the engine and its wrapper, which need no
 * running game. The later ones build a GameHarness, call startStandalone() and then turn the loop
 * with frames() or runUntil(), because the root, the picture and the menu arrive over several loop
 * turns. Engine and Root keep state in static members, so what one game leaves there is visible to
 * the next one in the same process, and the renderer test relies on that.
 */
#include "GameHarness.hpp"

#include "hidden_objects/screens/Pages.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

using ho::Engine;
using ho::EngineWrapper;
using ho::Root;

// The word has to be found at an index above zero: "xktgamewrapper" has it at 1 and counts,
// "ktgamewrapper.GameLoader" has it at 0 and does not. The comparison respects case, so
// "KTGameWrapper" is no match.
TEST(HostDetection, WrapperWordMustComeAfterTheFirstCharacter) {
    struct Case {
        const char* parent;
        bool inside;
    };
    const Case cases[] = {
        {"com.marrowfen.ktgamewrapper.GameLoader", true},
        {"xktgamewrapper", true},
        {"ktgamewrapper.GameLoader", false},
        // The first occurrence decides, as an index test would.
        {"ktgamewrapper.x.ktgamewrapper", false},
        {"com.marrowfen.KTGameWrapper", false},
        {"", false},
        {"rt::Stage", false},
    };
    for (const auto& c : cases) EXPECT_EQ(EngineWrapper::isInsideWrapper(c.parent), c.inside) << c.parent;
}

// The row "IOS AND" on "Windows" fits three rules and must give ios, which fixes the IOS test
// ahead of the android and windows ones. "LNX 32,0" on Linux gives other, so the system name Linux
// alone does not make a device android.
TEST(PlatformDetection, FirstMatchingRuleWins) {
    struct Case {
        const char* version;
        const char* os;
        const char* platform;
    };
    const Case cases[] = {
        {"IOS 32,0", "iPhone OS", "ios"},         {"QNX 3,1", "QNX", "blackberry"},
        {"AND 32,0", "Linux", "android"},         {"WIN 32,0", "Windows 10", "windows"},
        {"MAC 32,0", "Mac OS 14", "mac"},         {"LNX 32,0", "Linux", "other"},
        {"IOS AND", "Windows", "ios"},            {"", "", "other"},
    };
    for (const auto& c : cases) EXPECT_EQ(Engine::detectPlatform(c.version, c.os), c.platform) << c.version;
}

// A width of exactly 460 already takes the HD picture. The parts of the name join in the order HD,
// Pad, IOS, and Pad appears for iOS tablets alone: a tablet without iOS gets plain "startup".
TEST(StartupPicture, NarrowBelow460AndIosVariants) {
    struct Case {
        bool ios, tablet;
        int width;
        const char* name;
    };
    const Case cases[] = {
        {false, false, 459, "startup"},     {false, false, 460, "startupHD"},   {false, true, 459, "startup"},
        {true, false, 459, "startupIOS"},   {true, false, 460, "startupHDIOS"}, {true, true, 459, "startupPadIOS"},
        {true, true, 460, "startupHDPadIOS"},
    };
    for (const auto& c : cases) EXPECT_EQ(Engine::startupPictureFor(c.ios, c.tablet, c.width), c.name) << c.width;
}

// Screen metrics come from the stage size and the density of the screen.
TEST(ScreenMetrics, ScaleArtScaleAndTabletTest) {
    struct Case {
        int w, h;
        double dpi;
        double scale;
        int artScale;
        bool tablet;
    };
    // The scale is the width over 480, so 720 gives 1.5. The art scale is still 1 at 1.25 (width
    // 600) and becomes 2 at 601 / 480, about 1.252. The tablet test divides the diagonal in pixels
    // by the density: 700 / 100 is 7 and fails, 700 / 99 is about 7.07 and passes.
    const Case cases[] = {
        {480, 800, 240, 1.0, 1, false},
        {720, 1280, 320, 1.5, 2, false},
        {1080, 1920, 480, 2.25, 2, false},
        {600, 1024, 132, 1.25, 1, true},
        {601, 1024, 132, 601 / 480.0, 2, true},
        // A diagonal of exactly 7 inches (420-560-700) is not a tablet.
        {420, 560, 100, 0.875, 1, false},
        {420, 560, 99, 0.875, 1, true},
    };
    for (const auto& c : cases) {
        test::GameHarness game(c.w, c.h, {}, CM_CONTENT_DIR, c.dpi);
        EngineWrapper* wrapper = game.startStandalone();
        // Stops the test here, since the checks below go through Engine::inst.
        ASSERT_NE(wrapper->engine(), nullptr);
        EXPECT_DOUBLE_EQ(Engine::SCALE, c.scale) << c.w;
        EXPECT_EQ(Engine::inst->textureScaleFactor, c.artScale) << c.w;
        EXPECT_EQ(Engine::isTablet, c.tablet) << c.w << "x" << c.h << " at " << c.dpi;
        EXPECT_EQ(Engine::inst->wid, c.w);
        EXPECT_EQ(Engine::inst->hei, c.h);
    }
}

TEST(HandOver, StartsOnceWhicheverHalfComesSecond) {
    for (bool pictureFirst : {true, false}) {
        test::GameHarness game;
        EngineWrapper* wrapper = game.startStandalone();
        Engine* engine = wrapper->engine();
        ASSERT_NE(engine, nullptr);
        // Nothing started yet: both halves are still on their way.
        EXPECT_EQ(engine->appStarts(), 0);
        if (pictureFirst) {
            // Whichever half is reported by hand comes first, and the start count must stay at 0
            // until the loop has delivered the other one.
            engine->onStartupPictureLoaded(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888));
            EXPECT_EQ(engine->appStarts(), 0);
        } else {
            engine->onRootCreated();
            EXPECT_EQ(engine->appStarts(), 0);
        }
        // The other half arrives on the next loop turn; repeats change nothing.
        game.frames(3);
        engine->onRootCreated();
        // A repeated picture report may carry null: the game has started by now, and the count
        // must stay at 1.
        engine->onStartupPictureLoaded(nullptr);
        EXPECT_EQ(engine->appStarts(), 1) << (pictureFirst ? "picture first" : "root first");
        EXPECT_NE(engine->root(), nullptr);
    }
}

TEST(Standalone, NeverTouchesTheBridgeAndReachesTheMainMenu) {
    test::GameHarness game;
    EngineWrapper* wrapper = game.startStandalone();
    EXPECT_FALSE(wrapper->gameInsideKTWrapper);
    // Root::inst is tested first because the condition may run before a root exists.
    ASSERT_TRUE(game.runUntil([] { return Root::inst && Root::inst->ScreenClass == ho::PageId::MAIN_MENU; }));
    EXPECT_FALSE(Engine::inst->gameInsideKTWrapper);
    // No bridge was created: its static operations still refuse to work.
    EXPECT_THROW(dararevir::DARareVIR::getInstance(), std::exception);
    // Outside the wrapper the menu music starts switched off.
    EXPECT_FALSE(ho::SoundManager::getInstance().MUSIC_ON);
    game.frames(2);
    const test::TempDir folder("frame");
    const auto png = folder.path() / "main-menu.png";
    ASSERT_TRUE(game.app->saveFramePng(png.string()));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST(Standalone, RunLongTexturesAreMadeAgainForANewRenderer) {
    // Declared outside the block so that these handles outlive the harness whose renderer made the
    // textures.
    rt::TexturePtr paper, granite;
    {
        test::GameHarness first;
        first.startStandalone();
        ASSERT_TRUE(first.runUntil([] { return Root::inst && Root::inst->ScreenClass == ho::PageId::MAIN_MENU; }));
        paper = Root::PAPER_TEX;
        granite = Root::GRANITE_TEX;
        ASSERT_TRUE(paper && paper->sdlTexture());
        ASSERT_TRUE(granite && granite->sdlTexture());
    }
    // Their renderer is gone: they hand out no SDL texture any more.
    EXPECT_EQ(paper->sdlTexture(), nullptr);
    test::GameHarness second;
    // Kept across renderers, as a host that gives the module a new renderer
    // would leave them.
    Root::PAPER_TEX = paper;
    // Both handles go back before the start, so the second game finds them non-null but without an
    // SDL texture. Code that tested them for null alone would keep the dead ones.
    Root::GRANITE_TEX = granite;
    second.startStandalone();
    ASSERT_TRUE(second.runUntil([] { return Root::inst && Root::inst->ScreenClass == ho::PageId::MAIN_MENU; }));
    ASSERT_NE(Root::PAPER_TEX, nullptr);
    ASSERT_NE(Root::GRANITE_TEX, nullptr);
    EXPECT_NE(Root::PAPER_TEX->sdlTexture(), nullptr);
    EXPECT_NE(Root::GRANITE_TEX->sdlTexture(), nullptr);
    // The old texture is still held by `paper`, so its address cannot have been reused and a
    // different pointer really means a new object.
    EXPECT_NE(Root::PAPER_TEX, paper);
}

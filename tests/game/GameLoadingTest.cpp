// Level loading and scene building on the real content pack: the per-level
// files by platform and art scale, the loading screen, the scene parse rules
// (trimmed names, "normal ", alternate placements, Background_back,
// the foreground layer), placement at both art scales, the side edges, the
// first-run help, the story, the N and P keys, and the tear-down (twice,
// and during the load).

#include "GameHarness.hpp"

#include "hidden_objects/overlays/GameOverOverlay.hpp"
#include "hidden_objects/overlays/HelpOverlay.hpp"
#include "hidden_objects/overlays/Overlay.hpp"
#include "hidden_objects/overlays/RegisterOverlays.hpp"
#include "hidden_objects/overlays/StoryOverlay.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/GamePages.hpp"
#include "hidden_objects/ui/GamePanel.hpp"
#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/ProgressBar.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/ui/ScoreMark.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Image.hpp"
#include "runtime/Log.hpp"
#include "runtime/TextField.hpp"
#include "runtime/Stage.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ho {
namespace {

// The game is started by start() and not by SetUp(), so the tests of the static rules run without
// one and the others can choose their window size.
class GameLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {}

    // Order matters: the harness resets the run-long state first, then the overlays and the game
    // page are registered, and the entry object joins the stage last. Defaults to the phone size,
    // at which the art scale is 1; 768 x 1024 gives 2. `root` is valid after this returns without
    // a failure.
    void start(int w = 480, int h = 800) {
        harness = std::make_unique<test::GameHarness>(w, h);
        registerOverlays();
        registerGamePage();
        harness->startStandalone();
        ASSERT_TRUE(harness->runUntil([] { return Root::inst && Root::inst->appStarted() && Root::inst->currentScreen; }));
        root = Root::inst;
    }

    void TearDown() override {
        // The guard is for the tests that never start a game. Pages must leave the stage while the
        // application still exists, and the shared caches are emptied before the renderer behind
        // them goes with the harness.
        if (harness) harness->app->stage().removeChildren();
        Garbage::empty();
        releaseScoreMarkCaches();
        harness.reset();
        // Not among the fields the harness puts back, so it is cleared here to keep it from
        // reaching the next test.
        Root::quitConfirmationFactory = nullptr;
    }

    // Shows the level page; `wait` runs frames until the level is built.
    Game* openLevel(int level, const std::string& difficulty = "normal", bool training = false, bool help = false,
                    bool wait = true) {
        // The page takes its level and mode from these static fields, so they are set before it is
        // loaded.
        Root::DIFFICULTY = difficulty;
        Root::GAME_PLAY_MODE = "normal";
        Root::TRAINING_MODE = training;
        Root::CURRENT_GAME_LEVEL = level;
        // Without this a fresh save folder counts as a first run and the help would lie over the
        // level.
        if (!help) root->storage->turnOffPinchHint();
        root->loadPageByID(PageId::GAME);
        if (!wait) return current();
        // Looks the page up again in every frame instead of holding a pointer. After 900 frames,
        // 15 seconds of game time, the result is null, which callers must check.
        const bool built = harness->runUntil([this] { return current() && current()->levelStarted(); }, 900);
        return built ? current() : nullptr;
    }
    // Null whenever another page is showing, which the tests also use to see that the level was
    // left.
    Game* current() const { return dynamic_cast<Game*>(root->currentScreen); }

    // Counts direct children alone, and objects of classes derived from T count too.
    template <class T>
    static int countChildren(const rt::DisplayObjectContainer& c) {
        int n = 0;
        for (const auto& child : c.children()) n += dynamic_cast<const T*>(child.get()) != nullptr;
        return n;
    }
    // Compares the whole name, so an item whose name kept its blanks would not be found. Returning
    // a list lets a test notice an object that was built twice.
    static std::vector<SceneItem*> named(const Game& game, const std::string& name) {
        std::vector<SceneItem*> out;
        for (SceneItem* item : game.sceneItems())
            if (item->name == name) out.push_back(item);
        return out;
    }
    // Sends the release without a press. The event is handled inside this call, so a test can look
    // at the new page straight away.
    void keyUp(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = key;
        harness->app->handleEvent(e);
    }
    // The pictures go to the build folder, not a temporary one, and stay there after the run.
    void savePicture(const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(CM_BINARY_DIR) / "screens";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(harness->app->saveFramePng((dir / name).string()));
    }

    std::unique_ptr<test::GameHarness> harness;
    Root* root = nullptr;
};

// ---------------------------------------------------------------- rules

struct PathCase {
    const char* platform;
    int scale;
    int level;
    const char* picture;
    const char* xml;
    const char* background;
    const char* foreground;
};

TEST_F(GameLoadingTest, LevelFilesFollowThePlatformAndTheArtScale) {
    // On "ios" and "android" the atlas and foreground are .atf files in the platform's own folder;
    // the other names get .png files below "levels". The scene data and the background come from
    // "game" on all of them. For mac, scale 2 and level 12 that makes "levels/mac/2x/scene12.png"
    // beside "game/2x/scene12.xml".
    const PathCase cases[] = {
        {"ios", 2, 3, "ios/2x/scene3.atf", "game/2x/scene3.xml", "game/2x/bg3.jpg", "ios/2x/fg3.atf"},
        {"android", 1, 0, "android/1x/scene0.atf", "game/1x/scene0.xml", "game/1x/bg0.jpg", "android/1x/fg0.atf"},
        {"windows", 1, 3, "levels/windows/1x/scene3.png", "game/1x/scene3.xml", "game/1x/bg3.jpg",
         "levels/windows/1x/fg3.png"},
        {"mac", 2, 12, "levels/mac/2x/scene12.png", "game/2x/scene12.xml", "game/2x/bg12.jpg", "levels/mac/2x/fg12.png"},
        {"blackberry", 1, 7, "levels/blackberry/1x/scene7.png", "game/1x/scene7.xml", "game/1x/bg7.jpg",
         "levels/blackberry/1x/fg7.png"},
        {"other", 2, 25, "levels/other/2x/scene25.png", "game/2x/scene25.xml", "game/2x/bg25.jpg",
         "levels/other/2x/fg25.png"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + std::to_string(c.scale));
        const LevelFiles f = Game::levelFiles(c.platform, c.scale, c.level);
        EXPECT_EQ(f.sceneAtlasPicture, c.picture);
        EXPECT_EQ(f.sceneAtlasXml, c.xml);
        EXPECT_EQ(f.background, c.background);
        EXPECT_EQ(f.foreground, c.foreground);
    }
}

TEST_F(GameLoadingTest, TheResolutionSettingChoosesTheArtScale) {
    struct Case {
        const char* resolution;
        int engineFactor;
        int expected;
    };
    // "sd" and "hd" overrule the engine's factor in both directions, and "all" keeps it.
    for (const Case& c : {Case{"all", 1, 1}, Case{"all", 2, 2}, Case{"sd", 2, 1}, Case{"hd", 1, 2}, Case{"", 2, 2}}) {
        SCOPED_TRACE(std::string(c.resolution) + " " + std::to_string(c.engineFactor));
        EXPECT_EQ(Game::textureScaleFor(c.resolution, c.engineFactor), c.expected);
    }
}

TEST_F(GameLoadingTest, PointsPerFindAndPenaltyFollowDifficultyAndMode) {
    struct Case {
        const char* difficulty;
        double multiplier;
        bool training;
        int find;
        int penalty;
    };
    // A find is worth 50 on normal and 100 on hard, times the multiplier: hard at 1.5 gives 150.
    // Training pays 50 whatever the other two say, as the last row shows with hard at 2.
    const Case cases[] = {
        {"easy", 1, false, 50, 25},    {"normal", 1.5, false, 75, 37}, {"normal", 2, false, 100, 50},
        {"hard", 1, false, 100, 50},   {"hard", 1.5, false, 150, 75},  {"hard", 2, false, 200, 100},
        {"hard", 2, true, 50, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.difficulty) + " x" + std::to_string(c.multiplier));
        const int find = Game::scoreIncrementFor(c.difficulty, c.multiplier, c.training);
        EXPECT_EQ(find, c.find);
        // Whole-number division, so half of 75 is 37.
        EXPECT_EQ(find / 2, c.penalty);
    }
}

// ---------------------------------------------------------------- loading

TEST_F(GameLoadingTest, TheLoadingScreenShowsUntilTheLevelIsBuilt) {
    start();
    // Does not wait, because the loading screen is gone once the level is built.
    Game* game = openLevel(4, "normal", false, false, false);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->loading());
    std::vector<std::string> texts;
    for (const auto& child : game->children())
        if (auto* t = dynamic_cast<rt::TextField*>(child.get())) texts.push_back(t->text());
    // Comparing the whole list also proves that there is no second text field.
    EXPECT_EQ(texts, std::vector<std::string>{"loading... please wait!"});
    EXPECT_EQ(countChildren<ProgressBar>(*game), 1);
    // The menu background is gone; the screen draws its own.
    EXPECT_EQ(root->bgSprite->numChildren(), 0);

    ASSERT_TRUE(harness->runUntil([&] { return game->levelStarted(); }, 900));
    EXPECT_EQ(countChildren<ProgressBar>(*game), 0);
    for (const auto& child : game->children()) EXPECT_EQ(dynamic_cast<rt::TextField*>(child.get()), nullptr);
    // The harness names the system "Linux", for which the platform folder is "other".
    EXPECT_EQ(game->files().sceneAtlasPicture, "levels/other/1x/scene4.png");
    // Level 4 has no foreground picture, and its absence must not stop the load.
    EXPECT_FALSE(game->foregroundFileExist());
    ASSERT_NE(game->sceneAtlas(), nullptr);
    EXPECT_GE(game->sceneAtlas()->size(), 24u);
}

TEST_F(GameLoadingTest, SdResolutionOnAWideScreenLoadsTheSmallArt) {
    start(768, 1024);
    // Has to follow start(), whose harness resets the configuration, and come before the level
    // picks its art. This window would otherwise get art scale 2.
    Config::getInstance().resolution = "sd";
    Game* game = openLevel(4);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->textureScaleFactor(), 1);
    EXPECT_EQ(game->files().background, "game/1x/bg4.jpg");
    EXPECT_EQ(game->bgWid(), 640);
}

TEST_F(GameLoadingTest, CompressedTexturesAreLoggedAndTheLevelStillBuilds) {
    start();
    std::vector<std::string> lines;
    // Declared after `lines`, which it fills by reference, so the sink is gone before the list is.
    rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
    // Changed after start-up, so just the level's own files follow the other platform.
    Engine::inst->platform = Engine::PLATFORM_IOS;
    Game* game = openLevel(4);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->files().sceneAtlasPicture, "ios/1x/scene4.atf");
    bool logged = false;
    for (const std::string& l : lines) logged |= l.find("ios/1x/scene4.atf") != std::string::npos;
    EXPECT_TRUE(logged);
    // The objects show a stand-in picture and the level is playable.
    EXPECT_EQ(game->gamePanel()->items2guess_arr.size(), 9u);
    ASSERT_FALSE(game->sceneItems().empty());
    EXPECT_NE(game->sceneItems().front()->gfx(), nullptr);
}

// ---------------------------------------------------------------- the scene

TEST_F(GameLoadingTest, SceneDataRulesAtArtScaleOne) {
    start();
    Game* game = openLevel(0);
    ASSERT_NE(game, nullptr);
    // Levels are numbered 0 to 25, which is why 25 is the last one in the key test.
    EXPECT_EQ(Game::NUM_LEVELS, 26);
    // " Teacup " at (464, 722) of the 2x art: trimmed, corner at half.
    const auto teacups = named(*game, "Teacup");
    ASSERT_EQ(teacups.size(), 1u);
    const rt::Rectangle b = teacups[0]->gfx()->bounds();
    EXPECT_FLOAT_EQ(b.x, 232);
    EXPECT_FLOAT_EQ(b.y, 361);
    // Socks has an alternate placement: only the entry with its own picture.
    const auto socks = named(*game, "Socks");
    ASSERT_EQ(socks.size(), 1u);
    // The x tells the two placements apart: it belongs to the entry that was kept.
    EXPECT_EQ(socks[0]->x, 800);
    EXPECT_TRUE(socks[0]->multiLocation);
    EXPECT_TRUE(named(*game, "Background_back").empty());
    // Level 0 has a foreground: drawn from "fg0" as the top picture.
    EXPECT_TRUE(game->foregroundFileExist());
    const auto fg = named(*game, "Foreground_back");
    ASSERT_EQ(fg.size(), 1u);
    // The foreground is an ordinary scene item with its own type, so it sits in the same list as
    // the objects.
    EXPECT_EQ(fg[0]->itemType, "foreground");
    ASSERT_NE(fg[0]->gfx(), nullptr);
    // The scene fills the width on 480 x 800: no side edges.
    EXPECT_EQ(game->leftEdge(), nullptr);
    EXPECT_EQ(game->rightEdge(), nullptr);
}

TEST_F(GameLoadingTest, TheTypeWithATrailingSpaceIsFindable) {
    start();
    Game* game = openLevel(1);
    ASSERT_NE(game, nullptr);
    const auto muffins = named(*game, "Muffin");
    ASSERT_EQ(muffins.size(), 1u);
    // The exact comparison fails if the blank at the end of the type survives.
    EXPECT_EQ(muffins[0]->itemType, "normal");
    bool inSearch = false;
    // Compares pointers, so it must be this very item that can be searched for, not another of the
    // same name.
    for (SceneItem* s : game->gamePanel()->searchList()) inSearch |= s == muffins[0];
    EXPECT_TRUE(inSearch);
}

TEST_F(GameLoadingTest, PlacementAndSideEdgesAtArtScaleTwo) {
    start(768, 1024);
    Game* game = openLevel(0);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->textureScaleFactor(), 2);
    const auto teacups = named(*game, "Teacup");
    ASSERT_EQ(teacups.size(), 1u);
    const rt::Rectangle b = teacups[0]->gfx()->bounds();
    // The same cup stands at (232, 361) at art scale 1, so both coordinates are four times as
    // large here, not twice.
    EXPECT_FLOAT_EQ(b.x, 928);
    EXPECT_FLOAT_EQ(b.y, 1444);

    // The fitted scene is narrower than the screen: strips on both sides.
    const rt::Sprite* c = game->container();
    // The margin beside the fitted scene; the width of the strips is derived from it.
    ASSERT_GT(c->x(), 0);
    ASSERT_NE(game->leftEdge(), nullptr);
    ASSERT_NE(game->rightEdge(), nullptr);
    // The margin is turned into the container's own units, halved because the strip is drawn at
    // double size, and widened by a tenth; the cast drops the fraction. A margin of 24 at scale
    // 0.5 would give 48, then 24, then 26.4, so 26. The strip then starts at -52, which is 26 on
    // screen and so 2 past the edge.
    const int w = static_cast<int>(c->x() / c->scaleX() / 2 * 1.1);
    EXPECT_FLOAT_EQ(game->leftEdge()->x(), static_cast<float>(-w * 2));
    // The background's width is cut to a whole number before the strip is placed against it.
    EXPECT_FLOAT_EQ(game->rightEdge()->x(), static_cast<float>(static_cast<int>(game->gameBG()->width())));
    EXPECT_FLOAT_EQ(game->leftEdge()->height(), static_cast<float>(game->bgHei() * 2));
    // The strips reach past the screen's edges.
    EXPECT_LE(game->leftEdge()->getBounds(nullptr).x, 0);
    EXPECT_GE(game->rightEdge()->getBounds(nullptr).right(), 768);
}

// ---------------------------------------------------------------- help and story

TEST_F(GameLoadingTest, FirstRunShowsTheHelpAndTheStoryHoldsThePlay) {
    start();
    // The last argument leaves the pinch hint on, so the level opens as on a first run.
    Game* game = openLevel(2, "normal", false, true);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(countChildren<HelpOverlay>(*game), 1);
    ASSERT_EQ(countChildren<StoryOverlay>(*game), 1);
    // The story lies above the help.
    int helpAt = -1, storyAt = -1;
    for (int i = 0; i < game->numChildren(); ++i) {
        if (dynamic_cast<HelpOverlay*>(game->getChildAt(i))) helpAt = i;
        if (dynamic_cast<StoryOverlay*>(game->getChildAt(i))) storyAt = i;
    }
    EXPECT_LT(helpAt, storyAt);
    EXPECT_FALSE(game->playing());
    // The clock does not exist until play starts, so no time is lost while reading.
    EXPECT_FALSE(game->gamePanel()->timeCounter);

    // The back key closes the story like "Continue", and play starts.
    root->navigateBack();
    // Closing the story may take some frames; 120 of them are two seconds.
    ASSERT_TRUE(harness->runUntil([&] { return game->playing(); }, 120));
    ASSERT_TRUE(game->gamePanel()->timeCounter);
    EXPECT_TRUE(game->gamePanel()->timeCounter->running());
    // Closing the story must leave the help below it open.
    EXPECT_EQ(countChildren<HelpOverlay>(*game), 1);
}

TEST_F(GameLoadingTest, TrainingShowsNoStoryAndALevelWithoutOneStartsAtOnce) {
    start();
    // Level 2 on purpose: the test above shows that it has a story, so its absence here comes from
    // training.
    Game* practice = openLevel(2, "easy", true);
    ASSERT_NE(practice, nullptr);
    EXPECT_EQ(countChildren<StoryOverlay>(*practice), 0);
    EXPECT_TRUE(practice->playing());
    EXPECT_EQ(Root::DIFFICULTY, "easy");

    // Replaces the practice page, so `practice` must not be used from here on.
    Game* timed = openLevel(4, "hard");
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(countChildren<StoryOverlay>(*timed), 0);
    EXPECT_EQ(countChildren<HelpOverlay>(*timed), 0);
    ASSERT_TRUE(timed->gamePanel()->timeCounter);
    EXPECT_TRUE(timed->gamePanel()->timeCounter->running());
}

// ---------------------------------------------------------------- keys

TEST_F(GameLoadingTest, NAndPKeysChangeTheLevelWithinItsBounds) {
    start();
    Game* game = openLevel(4);
    ASSERT_NE(game, nullptr);
    // The token expires with the page, which makes it possible to ask whether the page is gone
    // without touching a pointer that may dangle.
    rt::LifeToken fourth = game->lifeToken();
    keyUp(SDLK_n);
    ASSERT_NE(current(), nullptr);
    EXPECT_TRUE(fourth.expired());
    EXPECT_EQ(current()->currentLevel(), 5);
    keyUp(SDLK_p);
    // Back to 4 through a newly built page; `game` still points to the first one and stays unused.
    EXPECT_EQ(current()->currentLevel(), 4);

    Game* first = openLevel(0);
    ASSERT_NE(first, nullptr);
    rt::LifeToken firstLife = first->lifeToken();
    keyUp(SDLK_p);
    // A live token means that the same page is still there: at the first level the key neither
    // moves to -1 nor reloads level 0.
    EXPECT_FALSE(firstLife.expired());
    Game* last = openLevel(25);
    ASSERT_NE(last, nullptr);
    rt::LifeToken lastLife = last->lifeToken();
    keyUp(SDLK_n);
    // The upper end works the same way, and the level number checked next must not have moved on
    // to 26.
    EXPECT_FALSE(lastLife.expired());
    EXPECT_EQ(Root::CURRENT_GAME_LEVEL, 25);
}

// ---------------------------------------------------------------- tear-down

TEST_F(GameLoadingTest, CleanTwiceReleasesTheLevelOnce) {
    start();
    Game* game = openLevel(4);
    ASSERT_NE(game, nullptr);
    rt::AssetManager* assets = Root::assets;
    // A copy of the name, because clean() takes the panel and its items away. The two lookups that
    // follow prove the textures were there, so their absence afterwards means something.
    const std::string object = game->gamePanel()->items2guess_arr.front()->sceneItem->name;
    ASSERT_NE(assets->getTexture(object), nullptr);
    ASSERT_NE(assets->getTexture("scene4"), nullptr);
    // Whatever the level left on the disposal list goes with it.
    Garbage::add(assets->getTexture("scene4"));
    ASSERT_GT(Garbage::size(), 0u);

    game->clean();
    EXPECT_TRUE(game->cleaned());
    EXPECT_EQ(assets->getTexture(object), nullptr);
    EXPECT_EQ(assets->getTexture("scene4"), nullptr);
    // "bg4" now names the level-select thumbnail again, not the background.
    rt::TexturePtr bg = assets->getTexture("bg4");
    // The thumbnail need not be loaded, so null is fine too. If there is one, it must be narrower
    // than the 640 of the full background.
    if (bg) {
        EXPECT_LT(bg->width(), 640);
    }
    EXPECT_EQ(Garbage::size(), 0u);
    EXPECT_EQ(game->numChildren(), 0);
    // The page itself lives on after clean(), but what it built is gone and its accessors return
    // null.
    EXPECT_EQ(game->container(), nullptr);
    EXPECT_EQ(game->gamePanel(), nullptr);

    // The second call meets null members and an empty stage and must pass over both.
    game->clean();
    EXPECT_EQ(game->numChildren(), 0);
    // Gives timers and tweens left over from the level a chance to fire on the emptied page.
    harness->frames(10);
    // Leaving the stage runs it again: still nothing left to do.
    root->loadPageByID(PageId::MAIN_MENU);
    harness->frames(5);
}

TEST_F(GameLoadingTest, BackDuringTheLoadLeavesNothingBehind) {
    start();
    Game* game = openLevel(4, "normal", false, false, false);
    ASSERT_NE(game, nullptr);
    // Both checks make sure that the back key really arrives in the middle of a load.
    ASSERT_TRUE(game->loading());
    ASSERT_TRUE(Root::assets->isLoading());
    root->navigateBack();
    EXPECT_EQ(current(), nullptr);
    // Back leads to the level list from here, not to the main menu.
    EXPECT_EQ(root->ScreenClass, PageId::LEVELS);
    // The loader finishes the abandoned files and drops them.
    ASSERT_TRUE(harness->runUntil([] { return !Root::assets->isLoading(); }, 600));
    // A few more frames for callbacks that arrive after the loader has finished.
    harness->frames(20);
    EXPECT_EQ(Root::assets->getTexture("scene4"), nullptr);

    // A level opened right after another was abandoned mid-load still loads.
    Game* first = openLevel(5, "normal", false, false, false);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(Root::assets->isLoading());
    // Takes the page away from level 5 while its files are still loading, then waits until level 6
    // is built.
    Game* second = openLevel(6);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->currentLevel(), 6);
    // Files of the abandoned level must not end up among those of the new one.
    EXPECT_EQ(Root::assets->getTexture("scene5"), nullptr);
    EXPECT_NE(Root::assets->getTexture("scene6"), nullptr);
}

// ---------------------------------------------------------------- pictures

TEST_F(GameLoadingTest, PicturesOfALevelOnPhoneAndTablet) {
    for (auto [w, h] : {std::pair{480, 800}, std::pair{768, 1024}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Each pass starts a game of its own, since the window size is fixed when the harness is
        // made.
        start(w, h);
        Game* game = openLevel(4);
        ASSERT_NE(game, nullptr);
        // Half a second, so the opening animations do not show in the picture.
        harness->frames(30);
        savePicture("level4-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        // The enlarged preview of the last panel object rests on the panel.
        GuessItem* entry = game->gamePanel()->items2guess_arr.back();
        game->toggleScaledUpDisplay(*entry);
        harness->frames(20);
        // Bounds on the stage, the space uiRect() is compared in: the preview's lower edge has to
        // meet the top of the panel within one unit, and its right edge must keep the entry's
        // padding from the window's side.
        const rt::Rectangle shown = game->scaledUpGFX()->getBounds(nullptr);
        EXPECT_NEAR(shown.bottom(), game->uiRect().y, 1.0);
        EXPECT_LE(shown.right(), w - entry->padding + 0.5);
        savePicture("preview-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        game = openLevel(7, "hard");
        ASSERT_NE(game, nullptr);
        harness->frames(30);
        savePicture("level7-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        // The old harness must be gone before the next pass makes one. Assigning over it would
        // build the new game first and then run the old destructor, which resets the state the new
        // game has just set up. gtest calls this once more at the end, when the null check
        // applies.
        TearDown();
    }
}

}  // namespace
}  // namespace ho

/*
 * Sends page choices, Back presses and level counter updates to a started game, then compares the
 * page shown, Root's static settings and the saved values with what should follow. The ScreenFlow
 * fixture starts the game and hands over at the main menu; from there choose() speaks for the page
 * on show, while loadPageByID() jumps to a page without the choices before it. The LevelCounters
 * tests start their own games, since they set the config or the save folder themselves.
 */
#include "GameHarness.hpp"

#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/utils/Garbage.hpp"

#include <gtest/gtest.h>

using ho::Root;
namespace PageId = ho::PageId;

namespace {

class ScreenFlow : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<test::GameHarness>();
        game->startStandalone();
        // Root::inst is tested first because it can still be null while the game starts; the main
        // menu is the state every ScreenFlow test begins from.
        ASSERT_TRUE(game->runUntil([] { return Root::inst && Root::inst->ScreenClass == PageId::MAIN_MENU; }));
        root = Root::inst;
    }
    void TearDown() override { game.reset(); }

    // A page's choice, bubbling from the page shown as the pages send it.
    void choose(const char* type, std::any data = {}) {
        ASSERT_NE(root->currentScreen, nullptr);
        // std::any keeps the exact type it is given, so callers wrap text as std::string("hard");
        // a bare literal would be stored as const char*.
        root->currentScreen->dispatchEventWith(type, true, std::move(data));
    }

    std::unique_ptr<test::GameHarness> game;
    Root* root = nullptr;
};

}  // namespace

TEST_F(ScreenFlow, ChoicesLeadFromPlayToALevel) {
    choose("playGame", false);
    EXPECT_EQ(root->ScreenClass, PageId::DIFFICULTY);
    EXPECT_FALSE(Root::TRAINING_MODE);
    choose("difficultySelected", std::string("hard"));
    EXPECT_EQ(Root::DIFFICULTY, "hard");
    EXPECT_EQ(root->ScreenClass, PageId::PLAY_MODE);
    choose("gamePlayModeSelected", std::string("random"));
    EXPECT_EQ(Root::GAME_PLAY_MODE, "random");
    EXPECT_DOUBLE_EQ(Root::SCORE_MULTIPLIER, 2);
    EXPECT_EQ(root->ScreenClass, PageId::LEVELS);
    choose("gameLevelSelected", 3);
    EXPECT_EQ(Root::CURRENT_GAME_LEVEL, 3);
    EXPECT_EQ(root->ScreenClass, PageId::GAME);
}

TEST_F(ScreenFlow, PlayModeMultipliers) {
    // "other" stands last, right after "random" at 2, so an unknown mode has to set the multiplier
    // back to 1 rather than leave it.
    const std::pair<const char*, double> cases[] = {
        {"normal", 1}, {"silhouette", 1.5}, {"text", 1.5}, {"random", 2}, {"other", 1}};
    choose("playGame", false);
    choose("difficultySelected", std::string("easy"));
    for (const auto& [mode, multiplier] : cases) {
        // A choice moves on to the level page, so the play-mode page is loaded again before the
        // next one.
        root->loadPageByID(PageId::PLAY_MODE);
        choose("gamePlayModeSelected", std::string(mode));
        EXPECT_DOUBLE_EQ(Root::SCORE_MULTIPLIER, multiplier) << mode;
    }
}

TEST_F(ScreenFlow, TrainingGoesStraightToTheLevelSelectAndBackToTheMenu) {
    // 1.5 differs from the 1 that choosing "normal" would set, so a rewritten multiplier would
    // show below.
    Root::SCORE_MULTIPLIER = 1.5;
    choose("playGame", true);
    EXPECT_TRUE(Root::TRAINING_MODE);
    EXPECT_EQ(Root::DIFFICULTY, "easy");
    EXPECT_EQ(Root::GAME_PLAY_MODE, "normal");
    EXPECT_DOUBLE_EQ(Root::SCORE_MULTIPLIER, 1.5);  // kept as it was
    EXPECT_EQ(root->ScreenClass, PageId::LEVELS);
    // In training mode Back skips the play-mode page; with TRAINING_MODE false the same page goes
    // back to it, as BackByPage checks.
    root->navigateBack();
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
}

TEST_F(ScreenFlow, DifficultyAnsweredOnlyWhileListenedTo) {
    // Opened by its id, before any "playGame": the choice is not answered.
    root->loadPageByID(PageId::DIFFICULTY);
    choose("difficultySelected", std::string("hard"));
    // The page is on show, yet "hard" changes neither the setting nor the page: the listener comes
    // with the way in, not with the page itself.
    EXPECT_EQ(Root::DIFFICULTY, "easy");
    EXPECT_EQ(root->ScreenClass, PageId::DIFFICULTY);
    // Back from the play-mode page listens again.
    root->loadPageByID(PageId::PLAY_MODE);
    root->navigateBack();
    EXPECT_EQ(root->ScreenClass, PageId::DIFFICULTY);
    choose("difficultySelected", std::string("normal"));
    EXPECT_EQ(Root::DIFFICULTY, "normal");
    EXPECT_EQ(root->ScreenClass, PageId::PLAY_MODE);
}

TEST_F(ScreenFlow, BackByPage) {
    struct Case {
        const char* page;
        const char* after;
    };
    const Case cases[] = {
        {PageId::DIFFICULTY, PageId::MAIN_MENU}, {PageId::GALLERY, PageId::MAIN_MENU},
        {PageId::CREDITS, PageId::MAIN_MENU},    {PageId::SLOTS, PageId::MAIN_MENU},
        {PageId::PLAY_MODE, PageId::DIFFICULTY}, {PageId::LEVELS, PageId::PLAY_MODE},
        {PageId::GAME, PageId::LEVELS},          {"gameOver", PageId::OVERLAY_PREVIEW},
    };
    for (const auto& c : cases) {
        // Training would send Back from the level page to the main menu, so it is switched off
        // before each row.
        Root::TRAINING_MODE = false;
        root->loadPageByID(c.page);
        root->navigateBack();
        EXPECT_EQ(root->ScreenClass, c.after) << "back from " << c.page;
    }
}

TEST_F(ScreenFlow, BackOnTheMainMenuOpensOneQuitConfirmation) {
    bool quit = false;
    Root::onQuitRequested = [&] { quit = true; };
    const int before = root->numChildren();
    root->navigateBack();
    EXPECT_EQ(root->numChildren(), before + 1);
    // The open confirmation holds Back: no second one, and it stays.
    root->navigateBack();
    EXPECT_EQ(root->numChildren(), before + 1);
    EXPECT_FALSE(quit);
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
}

TEST_F(ScreenFlow, BackHookTakesPrecedence) {
    int calls = 0;
    // Set before the page is loaded and still called afterwards: loading the credits page leaves
    // the hook in place, and Back then changes no page itself.
    root->onBackButtonPressed = [&] { ++calls; };
    root->loadPageByID(PageId::CREDITS);
    root->navigateBack();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(root->ScreenClass, PageId::CREDITS);
}

TEST_F(ScreenFlow, EveryPageChangeBuildsANewPageAndEmptiesNothingItDoesNotOwn) {
    root->loadPageByID(PageId::CREDITS);
    rt::DisplayObject* first = root->currentScreen;
    // The token tells whether the page object still lives. Comparing addresses could not, because
    // the new page may be allocated where the old one stood.
    rt::LifeToken firstLife = first->lifeToken();
    root->loadPageByID(PageId::CREDITS);
    EXPECT_TRUE(firstLife.expired());  // the replaced page is gone, not reused
    EXPECT_NE(root->currentScreen, nullptr);
    EXPECT_EQ(root->getChildIndex(root->bgSprite), 0);
}

TEST_F(ScreenFlow, NextLevelCarriesCounters) {
    Root::LEVELS_PLAYED = 2;
    Root::CURRENT_GAME_LEVEL = 2;
    root->loadPageByID(PageId::GAME);
    // One event raises the current level and the played count from 2 to 3, saves the count and
    // loads the game page again.
    choose("nextLevel");
    EXPECT_EQ(Root::CURRENT_GAME_LEVEL, 3);
    EXPECT_EQ(Root::LEVELS_PLAYED, 3);
    EXPECT_EQ(root->storage->levelsPlayed, 3);
    EXPECT_EQ(root->ScreenClass, PageId::GAME);
}

namespace {
// The level counters on a first run: a fresh save store and a config mode.
struct CounterCase {
    const char* mode;
    int numLevels;
    int played;
    int unlocked;
};
}  // namespace

TEST(LevelCounters, FirstRunWithAndWithoutCoins) {
    // Of these modes only the exact lower-case "locked" turns coins on and begins with 4 levels
    // played and open; "Locked" falls under the other modes, with 0 played and all 24 open.
    const CounterCase cases[] = {
        {"locked", 24, 4, 4},
        {"unlocked", 24, 0, 24},
        {"", 24, 0, 24},
        {"Locked", 24, 0, 24},
    };
    for (const auto& c : cases) {
        test::GameHarness game;
        game.startStandalone();
        ASSERT_TRUE(game.runUntil([] { return Root::inst && Root::inst->appStarted(); }));
        // Set after the start and before updateFromConfig(), which derives the counters from these
        // values.
        ho::Engine::levelUnlockMode = c.mode;
        Root::NUM_LEVELS = c.numLevels;
        // A fresh store: nothing stored yet.
        Root::inst->storage->resetSavedData();
        Root::inst->updateFromConfig();
        EXPECT_EQ(Root::inst->useCoins, std::string(c.mode) == "locked");
        EXPECT_EQ(Root::LEVELS_PLAYED, c.played) << c.mode;
        EXPECT_EQ(Root::NUM_LEVELS_UNLOCKED, c.unlocked) << c.mode;
        // Saved at once; a stored 0 reads back unset and is derived again.
        EXPECT_EQ(Root::inst->storage->levelsPlayed, c.played);
        EXPECT_EQ(Root::inst->storage->levelsUnlocked, c.unlocked);
    }
}

TEST(LevelCounters, SavedCountersSurviveALaterBuildWithMoreScenes) {
    const test::TempDir folder("save");
    const auto& saveDir = folder.path();
    {
        // The inner scope ends the first game before the second opens the same folder.
        test::GameHarness game(480, 800, saveDir);
        game.startStandalone();
        ASSERT_TRUE(game.runUntil([] { return Root::inst && Root::inst->appStarted(); }));
        // 7 is neither the 4 of a locked first run nor the later scene count of 40, so finding it
        // again shows that it came from the save.
        Root::inst->storage->cacheLevelsUnlocked(7);
        Root::inst->storage->cacheLevelsPlayed(7);
    }
    test::GameHarness game(480, 800, saveDir);
    game.startStandalone();
    ASSERT_TRUE(game.runUntil([] { return Root::inst && Root::inst->appStarted(); }));
    Root::NUM_LEVELS = 40;
    Root::inst->updateFromConfig();
    EXPECT_EQ(Root::NUM_LEVELS_UNLOCKED, 7);
    EXPECT_EQ(Root::LEVELS_PLAYED, 7);
}

TEST_F(ScreenFlow, UnlockNextLevelCostsFiftyCoins) {
    Root::NUM_LEVELS = 24;
    Root::NUM_LEVELS_UNLOCKED = 4;
    Root::LEVELS_PLAYED = 4;
    // One coin short: the call returns false and takes nothing. With exactly 50 it succeeds and
    // leaves 0.
    Root::setNumTokens(49);
    EXPECT_FALSE(root->unlockNextLevel());
    EXPECT_EQ(Root::NUM_LEVELS_UNLOCKED, 4);
    EXPECT_EQ(root->storage->numTokens, 49);
    Root::setNumTokens(50);
    EXPECT_TRUE(root->unlockNextLevel());
    EXPECT_EQ(Root::numTokens(), 0);
    EXPECT_EQ(Root::NUM_LEVELS_UNLOCKED, 5);
    EXPECT_EQ(Root::LEVELS_PLAYED, 5);
    EXPECT_EQ(root->storage->levelsUnlocked, 5);
    EXPECT_EQ(root->storage->levelsPlayed, 5);
}

TEST_F(ScreenFlow, RewardVideoOutsideTheWrapperDoesNothing) {
    bool closed = false;
    root->playRewardVideo([&] { closed = true; });
    root->onRewardVideoFail();
    EXPECT_FALSE(closed);
    const int unlocked = Root::NUM_LEVELS_UNLOCKED;
    // A completion nobody asked for opens nothing.
    root->onRewardVideoComplete();
    EXPECT_EQ(Root::NUM_LEVELS_UNLOCKED, unlocked);
    EXPECT_FALSE(root->dontShowAd);
}

TEST_F(ScreenFlow, BackgroundIsKeptForItsLookAndTheBadgeGoesOnTheDisposalList) {
    ho::Garbage::empty();
    // A page background is composed once per look and kept by the root
    // (texture only, no CPU copy), so pages that come back reuse it.
    root->createBG(true, 100, 300, 20, 0.08);
    EXPECT_EQ(ho::Garbage::size(), 0u);
    rt::TexturePtr badge = root->createTokenTex(120, 40, true, 0);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->width(), 120);
    // createTokenTex() puts two entries on the list, whereas createBG() above added none.
    EXPECT_EQ(ho::Garbage::size(), 2u);
    ho::Garbage::empty();
    EXPECT_EQ(ho::Garbage::size(), 0u);
    // The badge we still hold survives the emptying.
    EXPECT_NE(badge->sdlTexture(), nullptr);
    ho::Garbage::empty();
}

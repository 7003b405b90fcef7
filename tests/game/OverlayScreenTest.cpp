/*
 * Shows each overlay on a preview page of its own and checks that it acts on the real game state
 * there. The fixture starts a standalone game and waits for the main menu; a test then loads a
 * page by its id, lets the clock run past the fade and clicks in the middle of a button. Scores,
 * coins and unlocked levels are compared before the preview, during it and after leaving it, since
 * a preview leaves the same traces as play.
 */
#include "GameHarness.hpp"

#include "hidden_objects/overlays/BonusModeOverlay.hpp"
#include "hidden_objects/overlays/GameOverOverlay.hpp"
#include "hidden_objects/overlays/InGameMenuOverlay.hpp"
#include "hidden_objects/overlays/QuitConfirmationOverlay.hpp"
#include "hidden_objects/overlays/StoryOverlay.hpp"
#include "hidden_objects/overlays/TokensOverlay.hpp"
#include "hidden_objects/overlays/TokensUnlock.hpp"
#include "hidden_objects/screens/ExtraPages.hpp"
#include "hidden_objects/screens/OverlayScreen.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/slots/LotteryUnavailable.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <sstream>

using ho::OverlayScreen;
using ho::Root;
namespace PageId = ho::PageId;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PreviewPage : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<test::GameHarness>();
        ho::registerExtraPages();
        game->startStandalone();
        // Root::inst is null until the game is up, so it is fetched only after this wait. A failed
        // ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(game->runUntil([] { return Root::inst && Root::inst->ScreenClass == PageId::MAIN_MENU; }));
        root = Root::inst;
    }
    void TearDown() override { game.reset(); }

    OverlayScreen* preview(const std::string& id) {
        root->loadPageByID(id);
        // Gives null when the page that came up is not an OverlayScreen.
        return dynamic_cast<OverlayScreen*>(root->currentScreen);
    }
    fs::path saveFile() const { return game->saveDir() / (std::string(Root::GAME_ID) + ".json"); }
    int storedBest(int level) {
        ho::LocalStorage& store = ho::LocalStorage::getInstance();
        // isHighscore() leaves the stored best in oldBestScore as a side effect, so the field must
        // be read before the next call replaces it. With a higher score the same call would store
        // that score.
        store.isHighscore(level, INT_MIN);  // reads, never beats
        return store.oldBestScore;
    }
    void settle(double seconds) {
        // Moves on in steps of 50 ms at most, so fades and timers pass through many frames: one
        // second makes 20 steps.
        for (double left = seconds * 1000; left > 0; left -= 50) game->app->advance(std::min(50.0, left));
    }
    void tapOn(const rt::DisplayObject& o) {
        // The bounds go into the mouse event as they are, which holds only while stage and window
        // have the same scale.
        const rt::Rectangle r = o.getBounds(nullptr);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(r.x + r.width / 2);
            e.button.y = static_cast<int>(r.y + r.height / 2);
            e.button.clicks = 1;
            game->app->handleEvent(e);
        }
    }

    std::unique_ptr<test::GameHarness> game;
    Root* root = nullptr;
};

}  // namespace

TEST_F(PreviewPage, EveryIdShowsItsOverlayAlone) {
    struct Case {
        const char* id;
        std::function<bool(rt::DisplayObject*)> is;
    };
    auto of = [](auto* typed) {
        // The argument carries nothing but its type: decltype(typed) names the pointer type to
        // cast to, so a null pointer will do.
        return [](rt::DisplayObject* o) { return dynamic_cast<decltype(typed)>(o) != nullptr; };
    };
    const Case cases[] = {
        {"gameOverlay", of(static_cast<ho::InGameMenuOverlay*>(nullptr))},
        {"bonus", of(static_cast<ho::BonusModeOverlay*>(nullptr))},
        {"gameOver", of(static_cast<ho::GameOverOverlay*>(nullptr))},
        {"quit", of(static_cast<ho::QuitConfirmationOverlay*>(nullptr))},
        {"slotUnavail", of(static_cast<ho::LotteryUnavailable*>(nullptr))},
        {"coinsInfo", of(static_cast<ho::TokensOverlay*>(nullptr))},
        {"unlock", of(static_cast<ho::TokensUnlock*>(nullptr))},
        {"story", of(static_cast<ho::StoryOverlay*>(nullptr))},
    };
    for (const Case& c : cases) {
        OverlayScreen* page = preview(c.id);
        ASSERT_NE(page, nullptr) << c.id;
        EXPECT_EQ(root->ScreenClass, PageId::OVERLAY_PREVIEW);
        EXPECT_EQ(page->shownID(), c.id);
        EXPECT_TRUE(c.is(page->overlay())) << c.id;
        EXPECT_EQ(page->overlay()->parent(), page) << c.id;
        // The page is a menu page with three buttons at 0.58.
        EXPECT_EQ(page->metrics().menuHeight, 463) << c.id;
    }
    auto* story = dynamic_cast<ho::StoryOverlay*>(preview("story")->overlay());
    EXPECT_EQ(story->story(), ho::StoryOverlay::PLACEHOLDER);
}

TEST_F(PreviewPage, AnUnknownIdShowsTheBareBackground) {
    OverlayScreen* page = preview("noSuchWindow");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->overlay(), nullptr);
    // The coins button depends on the coin economy, hence this check first. That button is then
    // the only child, which proves that the unknown id added nothing.
    ASSERT_TRUE(root->useCoins);
    ASSERT_NE(page->coinsButton(), nullptr);
    EXPECT_EQ(page->numChildren(), 1);
}

TEST_F(PreviewPage, TheResultPreviewPlaysAsInPlay) {
    // The preview of a lost level with 1250 points, level index 0: the best
    // score rises only past a lower one, 12 coins go into the saved balance,
    // and the advert counter rises in memory only.
    struct Case {
        int storedBest;
        int bestAfter;
    };
    // The cases sit on both sides of the edge: 1249 is beaten by one point, 1250 is equalled and
    // stays.
    const Case cases[] = {{0, 1250}, {1249, 1250}, {1250, 1250}, {4000, 4000}};
    ho::LocalStorage& store = ho::LocalStorage::getInstance();
    store.turnOffCoinsHint();  // no coins window over the result
    ho::LocalStorage* const kept = root->storage;
    for (const Case& c : cases) {
        SCOPED_TRACE("stored best " + std::to_string(c.storedBest));
        store.resetSavedData();
        // The reset above brings the coins hint back, so it has to be turned off again in each
        // turn.
        store.turnOffCoinsHint();
        // Claiming the score as a high score is what stores it; for 0 the store stays without an
        // entry.
        if (c.storedBest > 0) store.isHighscore(0, c.storedBest);
        ASSERT_EQ(storedBest(0), c.storedBest);
        Root::setNumTokens(30);
        const int ads = ho::GameOverOverlay::AD_COUNTER;

        OverlayScreen* page = preview("gameOver");
        ASSERT_NE(dynamic_cast<ho::GameOverOverlay*>(page->overlay()), nullptr);
        EXPECT_EQ(storedBest(0), c.bestAfter);
        // 30 coins and one for each full 100 of the 1250 points: 30 + 12 = 42.
        EXPECT_EQ(Root::numTokens(), 42);
        EXPECT_EQ(ho::GameOverOverlay::AD_COUNTER, ads + 1);
        // Read from disk while the preview still shows, so the balance cannot have been saved by
        // leaving the page.
        const std::string saved = readFile(saveFile());
        EXPECT_NE(saved.find("\"numTokens\": 42"), std::string::npos) << saved;
        EXPECT_EQ(saved.find("AD_COUNTER"), std::string::npos);
        // Leaving the page takes nothing back, and the store the pages hold
        // is the one it always was.
        root->loadPageByID(PageId::MAIN_MENU);
        EXPECT_EQ(storedBest(0), c.bestAfter);
        EXPECT_EQ(Root::numTokens(), 42);
        EXPECT_EQ(root->storage, kept);
        EXPECT_EQ(&ho::LocalStorage::getInstance(), kept);
        EXPECT_EQ(ho::LocalStorage::storageDirectory(), game->saveDir());
    }
    // Sixty more frames give anything the removed pages left scheduled the chance to run.
    game->frames(60);
}

TEST_F(PreviewPage, BuyingALevelInTheUnlockPreviewBuysIt) {
    Root::setNumTokens(60);
    const int played = Root::LEVELS_PLAYED;
    const int unlocked = Root::NUM_LEVELS_UNLOCKED;
    OverlayScreen* page = preview("unlock");
    auto* unlock = dynamic_cast<ho::TokensUnlock*>(page->overlay());
    ASSERT_NE(unlock, nullptr);
    auto* button = unlock->getChildByName(ho::TokensUnlock::UNLOCK_BUTTON_NAME);
    ASSERT_NE(button, nullptr);
    // One second outlasts the window's fade-in of 0.7 s.
    settle(1);
    tapOn(*button);
    settle(1);
    // The price is 50, so 60 coins leave 10.
    EXPECT_EQ(Root::numTokens(), 10);
    EXPECT_EQ(Root::NUM_LEVELS_UNLOCKED, unlocked + 1);

    root->loadPageByID(PageId::MAIN_MENU);
    EXPECT_EQ(Root::numTokens(), 10);
    // The purchase raises the played count as well as the unlocked one, although no level was
    // played.
    EXPECT_EQ(Root::LEVELS_PLAYED, played + 1);
    EXPECT_EQ(ho::LocalStorage::getInstance().levelsUnlocked, unlocked + 1);
    EXPECT_EQ(ho::LocalStorage::getInstance().numTokens, 10);
}

TEST_F(PreviewPage, TheQuitPreviewsButtonsCloseItWithoutQuitting) {
    bool quit = false;
    // Listens for the program-wide quit request, which has to stay silent here while the window
    // still closes.
    Root::onQuitRequested = [&] { quit = true; };
    OverlayScreen* page = preview("quit");
    auto* window = dynamic_cast<ho::QuitConfirmationOverlay*>(page->overlay());
    ASSERT_NE(window, nullptr);
    settle(1);
    tapOn(*window->quitButton());
    settle(1.5);
    EXPECT_FALSE(quit);
    EXPECT_EQ(page->numChildren(), 1);  // only the coins button is left
}

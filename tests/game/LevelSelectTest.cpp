// The level select: the four card states for the coin economy and for the
// unlocked mode, the grid and its pages, arrows, dots and swipes, the page
// remembered for the run, the staggered fade-in, the steps that wait 250
// and 350 ms and never run on a page that has left, and buying the first
// locked level from the page.

#include "GameHarness.hpp"

#include "hidden_objects/overlays/TokensUnlock.hpp"
#include "hidden_objects/screens/LevelSelect.hpp"
#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/screens/MenuPages.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/TokensButton.hpp"
#include "hidden_objects/overlays/Overlay.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "runtime/Juggler.hpp"
#include "runtime/TextField.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ho {
namespace {

namespace S {
constexpr const char* played = LevelButton::UNLOCKED_PLAYED;
// Despite its name, this state marks a level that is open but not yet played; its card shows
// neither coin nor padlock.
constexpr const char* unplayed = LevelButton::LOCKED_UNPLAYED;
constexpr const char* locked = LevelButton::LOCKED;
constexpr const char* badge = LevelButton::CAN_BE_UNLOCKED;
}  // namespace S

// ================================================================ states

struct StateCase {
    // One set of counters and the state expected for each level index. The numbers go to stateOf()
    // in the order they are declared, followed by `coins`.
    const char* name;
    int P, U, levelsPlayed;
    bool coins;
    // How many indexes are checked. `expected` needs at least that many entries, since at() throws
    // past its end.
    int levels;
    std::vector<const char*> expected;
};

// Counters are compared with zero-based indexes, so a counter of 4 covers five levels. In the
// first case indexes 0 to 4 are played, 5 is the one on sale, and 6 and 7 are locked. Without
// coins no index gets the badge.
TEST(LevelStates, FollowTheCountersForCoinsAndForNoCoins) {
    const std::vector<StateCase> cases = {
        {"coins, new save", 4, 4, 4, true, 8,
         {S::played, S::played, S::played, S::played, S::played, S::badge, S::locked, S::locked}},
        {"coins, two bought", 6, 6, 6, true, 9,
         {S::played, S::played, S::played, S::played, S::played, S::played, S::played, S::badge, S::locked}},
        {"no coins, new save", 0, 6, 0, false, 6, {S::played, S::unplayed, S::unplayed, S::unplayed, S::unplayed,
                                                    S::unplayed}},
        {"no coins, two won", 2, 6, 2, false, 6, {S::played, S::played, S::played, S::unplayed, S::unplayed,
                                                  S::unplayed}},
        // The badge level is on sale whatever the other steps say.
        {"coins, badge beyond the unlocked counter", 1, 1, 1, true, 4, {S::played, S::played, S::badge, S::locked}},
        {"coins, badge under the unlocked counter", 1, 4, 1, true, 4, {S::played, S::played, S::badge, S::unplayed}},
        // Every level open: nothing left to sell.
        {"coins, all open", 5, 5, 5, true, 6, {S::played, S::played, S::played, S::played, S::played, S::played}},
        // The authoring tool counts every unlocked level as played.
        {"authoring tool", 3, 3, 1, false, 5, {S::played, S::played, S::played, S::played, S::locked}},
    };
    for (const StateCase& c : cases)
        for (int i = 0; i < c.levels; ++i)
            EXPECT_EQ(LevelSelect::stateOf(i, c.P, c.U, c.levelsPlayed, c.coins), c.expected.at(i))
                << c.name << ", level index " << i;
}

TEST(LevelStates, FadeInDelaysGrowTwentyMillisecondsPerCard) {
    EXPECT_DOUBLE_EQ(LevelSelect::cardDelay(0), 0.2);
    // 0.2 + 24 x 0.02 = 0.68; the tolerance absorbs the rounding of that sum.
    EXPECT_NEAR(LevelSelect::cardDelay(24), 0.68, 1e-12) << "the last of a first page of 25";
}

// ================================================================ page

class LevelSelectTest : public ::testing::Test {
protected:
    void SetUp() override { start(480, 800); }

    // Starts the app at a given window size and waits for the main menu. SetUp() calls it for each
    // test, and a test may call it again for another size, which replaces `game` and `root` and
    // drops earlier settings such as the level count.
    void start(int w, int h) {
        // Destroys the old app before the next is built; assigning directly would have both alive
        // at once, sharing the static state.
        game.reset();
        // This static outlives the harness. The value -1 stands for no page remembered, and the
        // level select then opens on its first page.
        LevelSelect::currentScreenIDX = -1;
        game = std::make_unique<test::GameHarness>(w, h);
        registerMenuPages();
        game->startStandalone();
        ASSERT_TRUE(game->runUntil([] {
            return Root::inst && Root::inst->appStarted() && Root::inst->ScreenClass == PageId::MAIN_MENU;
        }));
        root = Root::inst;
        // A count of our own, so the pages do not depend on the content pack.
        Root::NUM_LEVELS = 27;
        root->addEventListener(LevelSelect::GAME_LEVEL_SELECTED, [this](rt::Event& e) {
            // The pointer form of any_cast gives null for another type instead of throwing, so
            // only events that carry an int are recorded.
            if (const int* idx = std::any_cast<int>(&e.data())) selected.push_back(*idx);
        }, 10);
    }

    void TearDown() override {
        // The app goes first, while the page registrations it may use are still in place.
        game.reset();
        LevelSelect::currentScreenIDX = -1;
        for (const char* id : {PageId::MAIN_MENU, PageId::DIFFICULTY, PageId::PLAY_MODE, PageId::LEVELS})
            Pages::registerPage(id, nullptr);
    }

    // Sets up play with coins; `open` is the highest level index that counts as played, so the
    // default 4 puts level index 5 on sale. Call it before open(), because the cards take their
    // states when they are built. The static counters and the storage cache get the same values so
    // that the two agree.
    void coinEconomy(int coins, int open = 4) {
        Engine::levelUnlockMode = "locked";
        root->useCoins = true;
        Root::LEVELS_PLAYED = Root::NUM_LEVELS_UNLOCKED = open;
        root->storage->cacheLevelsPlayed(open);
        root->storage->cacheLevelsUnlocked(open);
        Root::setNumTokens(coins);
    }
    // Sets up play with every level unlocked. The unlocked count is copied from NUM_LEVELS at the
    // call, so a later change to NUM_LEVELS does not alter it; the tests that do this check
    // paging, not card states.
    void noCoins(int played = 0) {
        Engine::levelUnlockMode = "unlocked";
        root->useCoins = false;
        Root::LEVELS_PLAYED = played;
        Root::NUM_LEVELS_UNLOCKED = Root::NUM_LEVELS;
        root->storage->cacheLevelsPlayed(played);
        root->storage->cacheLevelsUnlocked(Root::NUM_LEVELS);
    }

    // Opens the page; `settle` waits for the cards and their fade-in.
    LevelSelect* open(bool settle = true) {
        root->loadPageByID(PageId::LEVELS);
        if (settle) {
            // One millisecond past the build delay makes the cards exist; the 80 frames then carry
            // them through their staggered fade-in. Without `settle` the page is returned while
            // cards() is still empty.
            game->app->advance(LevelSelect::BUILD_DELAY_MS + 1);
            game->frames(80);
        }
        return page();
    }
    // Null when the current screen is not a level select. Loading the page again replaces the
    // object, so pointers from an earlier call must not be used afterwards.
    LevelSelect* page() const { return dynamic_cast<LevelSelect*>(root->currentScreen); }

    // ---- input --------------------------------------------------------------
    void mouse(Uint32 type, float x, float y, Uint32 at) {
        SDL_Event e{};
        e.type = type;
        // SDL keeps the coordinates of motion and button events in different members of one union,
        // so each type must fill its own.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(x);
            e.motion.y = static_cast<int>(y);
            // Reports the left button as held, which makes the motion part of a drag and not a
            // hover.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(x);
            e.button.y = static_cast<int>(y);
            e.button.clicks = 1;
        }
        // The timestamp sits at the same place in every SDL event, so one assignment serves both
        // branches.
        e.common.timestamp = at;
        game->app->handleEvent(e);
    }
    // A finger from (x, y) moved by (dx, dy) over `seconds`, in ten steps.
    void drag(float x, float y, float dx, float dy, double seconds) {
        // Each gesture starts 2000 ms after the start of the one before, which keeps successive
        // taps from looking like a double tap.
        const Uint32 t0 = m_time += 2000;
        mouse(SDL_MOUSEBUTTONDOWN, x, y, t0);
        // Step i comes at `seconds` x 100 x i milliseconds: a 0.2 s swipe moves every 20 ms. The
        // tenth step already reaches the point and time of the release.
        for (int i = 1; i <= 10; ++i)
            mouse(SDL_MOUSEMOTION, x + dx * i / 10, y + dy * i / 10, t0 + static_cast<Uint32>(seconds * 100 * i));
        mouse(SDL_MOUSEBUTTONUP, x + dx, y + dy, t0 + static_cast<Uint32>(seconds * 1000));
    }
    void tap(const rt::DisplayObject* o) {
        ASSERT_NE(o, nullptr);
        // The centre is taken from the bounds at the time of the call, so an object that is still
        // sliding should be given its frames first.
        const rt::Rectangle r = o->getBounds(nullptr);
        drag(r.x + r.width / 2, r.y + r.height / 2, 0, 0, 0.1);
    }
    // A swipe across the middle of the page, between the cards' rows.
    void swipe(float dx, float dy = 0, double seconds = 0.2) { drag(240, 700, dx, dy, seconds); }

    std::vector<std::string> states(LevelSelect& p) const {
        std::vector<std::string> out;
        // Copied into std::string, so that lists of states compare by text and not by pointer.
        for (LevelButton* c : p.cards()) out.push_back(c->state());
        return out;
    }
    // Where the card container stands once page `index` is shown. Each page shifts it left by one
    // page width, so index 3 on a 480 wide stage rests 1440 left of the first.
    float restingX(LevelSelect& p, int index) const {
        return static_cast<float>(p.defaultXPos() - index * p.pageWidth());
    }

    std::unique_ptr<test::GameHarness> game;
    Root* root = nullptr;
    // Level indexes announced by GAME_LEVEL_SELECTED, in order; it stays empty while no level has
    // been started.
    std::vector<int> selected;
    Uint32 m_time = 1000;
};

TEST_F(LevelSelectTest, GridOnA480By800Stage) {
    noCoins();
    LevelSelect* p = open();
    EXPECT_EQ(p->columns(), 4);
    EXPECT_EQ(p->thumbsPerScreen(), 20);
    EXPECT_EQ(p->thumbSize(), 106);  // (800 - (88 + 96) - 85) / 5, cut
    EXPECT_EQ(p->grid().elementWidth, 84);
    EXPECT_EQ(p->grid().elementHeight, 116);
    EXPECT_EQ(p->grid().padding, 17);
    EXPECT_TRUE(p->usePagination());
    EXPECT_EQ(p->numPaginationScreens(), 2);
    ASSERT_EQ(p->cards().size(), 27u);
    EXPECT_FLOAT_EQ(p->cardContainer()->y(), 88 + 17);
    // Card k of a page: column k mod 4, row k / 4; page p shifted by p x W.
    for (int i : {0, 5, 19, 20, 26}) {
        const LevelButton* c = p->cards()[i];
        const int k = i % 20;
        EXPECT_FLOAT_EQ(c->x(), static_cast<float>((k % 4) * (84 + 17) + (i / 20) * 480)) << i;
        EXPECT_FLOAT_EQ(c->y(), static_cast<float>((k / 4) * (116 + 17))) << i;
        EXPECT_EQ(c->idx(), i);
    }
    // The first page is centred.
    const rt::Rectangle left = p->cards()[0]->getBounds(p->cardContainer());
    const rt::Rectangle right = p->cards()[3]->getBounds(p->cardContainer());
    // The middle between the left edge of column 0 and the right edge of column 3, moved by the
    // container's position, must be the middle of the window. One pixel is allowed for rounding.
    EXPECT_NEAR(p->defaultXPos() + (left.x + right.x + right.width) / 2, 240, 1);
}

TEST_F(LevelSelectTest, CardsShowTheirStateForCoinsAndForNoCoins) {
    coinEconomy(0);
    LevelSelect* p = open();
    std::vector<std::string> expected(27, S::locked);
    for (int i = 0; i <= 4; ++i) expected[i] = S::played;
    expected[5] = S::badge;
    EXPECT_EQ(states(*p), expected);
    EXPECT_NE(p->cards()[5]->coin(), nullptr);
    EXPECT_EQ(p->cards()[5]->padlock(), nullptr);
    EXPECT_NE(p->cards()[6]->padlock(), nullptr);
    EXPECT_FLOAT_EQ(p->cards()[6]->thumbnail()->alpha(), 0.2f);
    EXPECT_FLOAT_EQ(p->cards()[5]->thumbnail()->alpha(), 1.0f);

    // Played counter 1 covers indexes 0 and 1. The page is opened again because the existing cards
    // keep the states they were built with.
    noCoins(1);
    p = open();
    expected.assign(27, S::unplayed);
    expected[0] = expected[1] = S::played;
    EXPECT_EQ(states(*p), expected);
    for (LevelButton* c : p->cards()) {
        EXPECT_EQ(c->coin(), nullptr);
        EXPECT_EQ(c->padlock(), nullptr) << "an unplayed level shows no badge";
    }
}

TEST_F(LevelSelectTest, TappingAnOpenCardStartsItsLevelAndALockedOneDoesNothing) {
    coinEconomy(0);
    LevelSelect* p = open();
    // The locked card is tapped first, while the page is sure to be there still; index 7 lies
    // beyond the badge at 5.
    tap(p->cards()[7]->thumbnail());
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(root->ScreenClass, PageId::LEVELS);
    tap(p->cards()[2]->thumbnail());
    EXPECT_EQ(selected, (std::vector<int>{2}));
}

TEST_F(LevelSelectTest, BuyingTheBadgeLevelRebuildsThePageWithTheNextOneOnSale) {
    coinEconomy(60);
    LevelSelect* p = open();
    // The token tells whether the page still exists without touching it, which `p` could not do
    // once the page is destroyed.
    const rt::LifeToken firstPage = p->lifeToken();
    tap(p->cards()[5]->thumbnail());
    std::vector<TokensUnlock*> windows;
    for (const auto& child : p->children())
        if (auto* w = dynamic_cast<TokensUnlock*>(child.get())) windows.push_back(w);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->levelOnOffer(), 5);
    // Lets the purchase window finish its entrance, so that the tap below hits the button where it
    // comes to rest.
    game->frames(60);
    tap(windows[0]->getChildByName(TokensUnlock::UNLOCK_BUTTON_NAME));
    // The purchase takes 50 of the 60 coins.
    EXPECT_EQ(Root::numTokens(), 10);
    ASSERT_TRUE(firstPage.expired()) << "the page is built again";
    // The old pointer dangles after the rebuild. The new page also has its own build delay and
    // fade-in to wait for.
    p = page();
    ASSERT_NE(p, nullptr);
    game->app->advance(LevelSelect::BUILD_DELAY_MS + 1);
    game->frames(80);
    EXPECT_EQ(p->cards()[5]->state(), S::played);
    EXPECT_EQ(p->cards()[6]->state(), S::badge);
}

TEST_F(LevelSelectTest, OnePageWhenTheLevelsFitAndASecondForOneMore) {
    noCoins();
    // Four columns by five rows hold exactly 20, so this is the largest count that needs no second
    // page, and 21 below is the smallest that does.
    Root::NUM_LEVELS = 20;
    LevelSelect* p = open();
    EXPECT_FALSE(p->usePagination());
    EXPECT_EQ(p->leftArrow(), nullptr);
    EXPECT_EQ(p->rightArrow(), nullptr);
    EXPECT_EQ(p->dots(), nullptr);
    const float x = p->cardContainer()->x();
    swipe(-150);
    game->frames(70);
    EXPECT_FLOAT_EQ(p->cardContainer()->x(), x) << "no swipe without pages";

    Root::NUM_LEVELS = 21;
    p = open();
    EXPECT_TRUE(p->usePagination());
    EXPECT_EQ(p->numPaginationScreens(), 2);
    ASSERT_EQ(p->cards().size(), 21u);
    EXPECT_FLOAT_EQ(p->cards()[20]->x(), 480) << "alone on the second page";
    EXPECT_EQ(p->dots()->numChildren(), 2);
}

TEST_F(LevelSelectTest, ArrowsShowWhereThereIsAPageToGoTo) {
    noCoins();
    // Three full pages of 20 and one card on the fourth.
    Root::NUM_LEVELS = 61;  // four pages
    LevelSelect* p = open();
    ASSERT_EQ(p->numPaginationScreens(), 4);
    EXPECT_FALSE(p->leftArrow()->visible());
    EXPECT_TRUE(p->rightArrow()->visible());
    EXPECT_FLOAT_EQ(p->leftArrow()->x(), 0);
    EXPECT_FLOAT_EQ(p->rightArrow()->x() + p->rightArrow()->width(), 480);
    EXPECT_FLOAT_EQ(p->rightArrow()->y(), 400);
    for (int i = 0; i < 3; ++i) {
        tap(p->rightArrow());
        // Lets the slide end before the next tap, so the arrow is pressed with the page at rest.
        game->frames(70);
    }
    EXPECT_EQ(LevelSelect::currentScreenIDX, 3);
    EXPECT_TRUE(p->leftArrow()->visible());
    EXPECT_FALSE(p->rightArrow()->visible());
    EXPECT_FLOAT_EQ(p->cardContainer()->x(), restingX(*p, 3));
    tap(p->leftArrow());
    game->frames(70);
    EXPECT_EQ(LevelSelect::currentScreenIDX, 2);
    EXPECT_FLOAT_EQ(p->cardContainer()->x(), restingX(*p, 2));
}

TEST_F(LevelSelectTest, DotsMarkTheCurrentPageAndStayCentred) {
    noCoins();
    Root::NUM_LEVELS = 61;
    LevelSelect* p = open();
    rt::Sprite* dots = p->dots();
    ASSERT_EQ(dots->numChildren(), 4);
    const int S = p->paginationSize();
    EXPECT_EQ(S, 16);
    // 800 - 1.5 x 16 = 776.
    EXPECT_FLOAT_EQ(dots->y(), static_cast<float>(static_cast<int>(800 - 1.5 * S)));
    EXPECT_NEAR(dots->x() + dots->width() / 2, 240, 1);
    // Asks the page for its dots on each call, so it also holds if a page turn replaces them. A
    // child that is not a text field counts as not full.
    auto full = [&](int i) {
        const auto* dot = dynamic_cast<const rt::TextField*>(p->dots()->getChildAt(i));
        return dot && dot->text() == utf8(DrawUtils::DOT_FULL);
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(p->dots()->getChildAt(i)->x(), static_cast<float>(2 * S * i));
        EXPECT_EQ(full(i), i == 0) << i;
    }
    // No frames run before the check: the mark moves at once and does not wait for the slide.
    p->showNextPage();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(full(i), i == 1) << i;
}

struct SwipeCase {
    const char* name;
    float dx, dy;
    double seconds;
    // The page index expected afterwards. Every case starts on the middle page, index 1, so a turn
    // either way is possible and 1 means that the swipe was ignored.
    int expectedIndex;  // from page 1 of 3
};

TEST_F(LevelSelectTest, SwipesTurnPagesPastTheirThresholdOnly) {
    noCoins();
    Root::NUM_LEVELS = 41;  // three pages
    // The cases are built from the page's own threshold, 1 px over it and 5 px under it, so they
    // follow a change of its value.
    const float minOffset = LevelSelect::SWIPE_MIN_OFFSET;
    const std::vector<SwipeCase> cases = {
        {"finger moves right", 120, 0, 0.2, 0},
        {"finger moves left", -120, 0, 0.2, 2},
        {"just far enough", -(minOffset + 1), 0, 0.2, 2},
        {"too short", -(minOffset - 5), 0, 0.2, 1},
        // 50 px a second: the distance is reached only after the longest time.
        {"too slow", -200, 0, 4.0, 1},
        {"upwards counts as next", 0, -120, 0.2, 2},
        {"down and right goes back", 80, 90, 0.2, 0},
    };
    for (const SwipeCase& c : cases) {
        // Set before open(), which makes the new page start there; otherwise each case would begin
        // where the last one ended.
        LevelSelect::currentScreenIDX = 1;
        LevelSelect* p = open();
        swipe(c.dx, c.dy, c.seconds);
        game->frames(70);
        EXPECT_EQ(LevelSelect::currentScreenIDX, c.expectedIndex) << c.name;
        EXPECT_FLOAT_EQ(p->cardContainer()->x(), restingX(*p, c.expectedIndex)) << c.name;
    }
}

TEST_F(LevelSelectTest, SwipingBeyondEitherEndSlidesBackToTheSamePage) {
    noCoins();
    LevelSelect* p = open();  // two pages
    ASSERT_EQ(LevelSelect::currentScreenIDX, 0);
    swipe(150);
    EXPECT_EQ(LevelSelect::currentScreenIDX, 0);
    // Checked before any frame runs, since the tween is gone once the slide has finished.
    EXPECT_TRUE(Engine::juggler().containsTweens(p->cardContainer())) << "it slides even so";
    game->frames(70);
    EXPECT_FLOAT_EQ(p->cardContainer()->x(), restingX(*p, 0));
    // The first swipe reaches the last page, and the second tries to go past it.
    swipe(-150);
    game->frames(70);
    swipe(-150);
    game->frames(70);
    EXPECT_EQ(LevelSelect::currentScreenIDX, 1);
    EXPECT_FLOAT_EQ(p->cardContainer()->x(), restingX(*p, 1));
}

TEST_F(LevelSelectTest, ASwipeThatStartsOnACardDoesNotStartItsLevel) {
    // A played counter of 26 opens all 27 levels, so a tap on this card would start its level.
    noCoins(26);
    LevelSelect* p = open();
    const rt::Rectangle r = p->cards()[1]->thumbnail()->getBounds(nullptr);
    // Short and slow enough to end on the card it began on.
    drag(r.x + 10, r.y + r.height / 2, LevelSelect::SWIPE_MIN_OFFSET + 10, 0, 0.2);
    game->frames(70);
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(LevelSelect::currentScreenIDX, 0);
}

TEST_F(LevelSelectTest, ThePageShownIsRememberedForTheNextVisit) {
    noCoins();
    Root::NUM_LEVELS = 61;
    LevelSelect* p = open();
    p->showNextPage();
    p->showNextPage();
    game->frames(70);
    ASSERT_EQ(LevelSelect::currentScreenIDX, 2);
    root->loadPageByID(PageId::MAIN_MENU);
    // Opened without settling: only the build delay is run, so a slide to the remembered page
    // would still be under way and be noticed.
    p = open(false);
    game->app->advance(LevelSelect::BUILD_DELAY_MS + 1);
    ASSERT_TRUE(p->cardsBuilt());
    EXPECT_FLOAT_EQ(p->cardContainer()->x(), restingX(*p, 2)) << "placed without a slide";
    EXPECT_FALSE(Engine::juggler().containsTweens(p->cardContainer()));
    EXPECT_TRUE(p->leftArrow()->visible());
    EXPECT_TRUE(p->rightArrow()->visible());
}

TEST_F(LevelSelectTest, CardsFadeInOneAfterAnother) {
    noCoins();
    // An iPad: five columns, 25 cards on the first page.
    Engine::inst->platform = Engine::PLATFORM_IOS;
    // Platform and tablet flag must be set before the page is opened, because its column count
    // depends on them.
    Engine::isTablet = true;
    LevelSelect* p = open(false);
    // The timers alone, so the display clock starts the fades from zero.
    game->app->timers().advance(LevelSelect::BUILD_DELAY_MS + 1);
    ASSERT_TRUE(p->cardsBuilt());
    EXPECT_EQ(p->columns(), 5);
    EXPECT_EQ(p->thumbsPerScreen(), 25);
    LevelButton* last = p->cards().at(24);
    EXPECT_FLOAT_EQ(last->alpha(), 0);
    // Card 24 is in row 4, column 4. It starts 20 px below its resting place and rises while it
    // fades in.
    const float restY = static_cast<float>(4 * (p->grid().elementHeight + p->grid().padding));
    EXPECT_FLOAT_EQ(last->y(), restY + 20);
    // The card's delay is 0.68 s. At 670 ms it has not begun, at 705 ms it is 25 ms into its fade,
    // and at 735 ms it must be done.
    game->app->advance(670);
    EXPECT_FLOAT_EQ(last->alpha(), 0) << "still waiting at 0.67 s";
    game->app->advance(35);
    EXPECT_GT(last->alpha(), 0);
    EXPECT_LT(last->alpha(), 1);
    game->app->advance(30);
    EXPECT_FLOAT_EQ(last->alpha(), 1);
    EXPECT_FLOAT_EQ(last->y(), restY);
}

TEST_F(LevelSelectTest, DelayedStepsNeverRunOnAPageThatLeft) {
    coinEconomy(0);
    // Added by hand and not through loadPageByID(), so the test decides when it leaves and who
    // owns it afterwards.
    auto* p = root->add(std::make_unique<LevelSelect>());
    ASSERT_NE(p->coinsButton(), nullptr);
    game->app->advance(100);
    // Taken off before either step, and kept alive.
    std::unique_ptr<rt::DisplayObject> kept = root->removeChild(p);
    ASSERT_TRUE(kept);
    // Long enough for both delays to pass, so a step that was still scheduled would have run by
    // now.
    game->app->advance(1000);
    EXPECT_FALSE(p->cardsBuilt());
    EXPECT_TRUE(p->cards().empty());
    EXPECT_EQ(p->numChildren(), 0);
}

TEST_F(LevelSelectTest, TheCoinsButtonRisesAboveTheCardsAt350Milliseconds) {
    coinEconomy(0);
    LevelSelect* p = open(false);
    // Child 0 is drawn first, so the coins button starts beneath whatever is added later.
    EXPECT_EQ(p->getChildAt(0), static_cast<rt::DisplayObject*>(p->coinsButton()));
    game->app->advance(LevelSelect::BUILD_DELAY_MS + 1);
    EXPECT_EQ(p->getChildAt(0), static_cast<rt::DisplayObject*>(p->coinsButton())) << "not yet";
    // 251 + (350 - 250) = 351 ms in all, just past the second delay. Index -1 below asks for the
    // last child, the one drawn on top.
    game->app->advance(LevelSelect::RAISE_COINS_DELAY_MS - LevelSelect::BUILD_DELAY_MS);
    EXPECT_EQ(p->getChildAt(-1), static_cast<rt::DisplayObject*>(p->coinsButton()));
}

// ================================================================ pictures

TEST_F(LevelSelectTest, SavesScreenshotsAtPhoneAndTabletSizes) {
    const std::filesystem::path dir = std::filesystem::path(CM_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    for (auto [w, h] : {std::pair{480, 800}, std::pair{768, 1024}}) {
        start(w, h);
        // Must follow start(), which brings up a fresh app. With 6 as the open count, indexes 0 to
        // 6 are played, 7 is on sale and the rest are locked, so the picture holds three card
        // states.
        coinEconomy(120, 6);
        LevelSelect* select = open();
        ASSERT_NE(select, nullptr);
        const auto file = dir / ("levels-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        ASSERT_TRUE(game->app->saveFramePng(file.string())) << file;
        // The cards of the page shown; the other pages wait beside the window.
        std::vector<rt::DisplayObject*> shown;
        for (LevelButton* card : select->cards()) {
            const rt::Rectangle b = card->getBounds(nullptr);
            // Judged by the centre of the card: those of other pages are shifted by whole page
            // widths and fall outside.
            if (b.x + b.width / 2 >= 0 && b.x + b.width / 2 < w) shown.push_back(card);
        }
        // Guards the check below against an almost empty list, which would prove little about the
        // picture.
        EXPECT_GE(shown.size(), 6u) << file;
        test::expectScreenshotShows(*game->app, file, shown);
    }
}

}  // namespace
}  // namespace ho

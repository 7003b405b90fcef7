// The menu page base: the button-column metrics, the coins button in coin
// mode (never on the gallery), the level-select report to the host, and the
// clean-up that empties the disposal list once when the page leaves.

#include "GameHarness.hpp"
#include "support/RecordingHost.hpp"

#include "hidden_objects/overlays/TokensOverlay.hpp"
#include "hidden_objects/screens/MenuScreen.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/ui/TokensButton.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Log.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ho {
namespace {

// A page with nothing of its own: what every page gets from the base.
class PlainPage final : public MenuScreen {
public:
    // The default of -1 for both values means a page without a button column, so a plain open()
    // tests only what does not depend on one.
    PlainPage(int count = -1, double ratio = -1) : MenuScreen(count, ratio) {}
    void report() { reportLevelSelectScreen(); }
    int cleanUps = 0;

protected:
    // Counts each call before the base clean-up runs, then disposes of the children. The
    // disposal-list test reads the counter to tell a single clean-up from a repeated one.
    void cleanUp() override {
        ++cleanUps;
        MenuScreen::cleanUp();
        disposeChildren();
    }
};

struct MetricsCase {
    int wid, hei, count;
    double ratio;
    MenuScreen::Metrics expected;
};

// The expected rows fit btnHeight = (menuHeight - (count + 1) * hMargin) / count, with the
// fraction dropped. For 4 buttons at ratio 0.66 that is (528 - 5 * 10) / 4 = 119.5, giving 119.
// Rounding would give 120, so this row tells the two apart. Likewise btnWidth is contentWid less
// two menuMargin (432 - 34 = 398), and btnXpos is margin + menuMargin (24 + 17 = 41).
TEST(MenuScreenMetrics, ButtonColumnsCutTowardZero) {
    // margin, contentWid, menuHeight, menuMargin, hMargin, btnHeight, btnWidth, btnXpos
    const std::vector<MetricsCase> cases = {
        {480, 800, 4, 0.75, {24, 432, 600, 17, 12, 135, 398, 41}},
        {480, 800, 4, 0.66, {24, 432, 528, 17, 10, 119, 398, 41}},
        {480, 800, 4, 0.85, {24, 432, 680, 17, 13, 153, 398, 41}},
        // 800 x 0.58 lies just under 464 in binary floating point.
        {480, 800, 3, 0.58, {24, 432, 463, 17, 9, 142, 398, 41}},
        {720, 1280, 4, 0.75, {36, 648, 960, 25, 19, 216, 598, 61}},
        // Without a column only the shared margins mean anything.
        {480, 800, -1, -1, {24, 432, 0, 17, 0, 0, 398, 41}},
        {480, 800, 0, 0.5, {24, 432, 0, 17, 0, 0, 398, 41}},
    };
    for (const MetricsCase& c : cases) {
        const auto m = MenuScreen::metricsFor(c.wid, c.hei, c.count, c.ratio);
        // All rows share the same eight checks, so the label names the failing row, for example
        // "480x800 n=4 r=0.750000".
        const std::string what = std::to_string(c.wid) + "x" + std::to_string(c.hei) + " n=" +
                                 std::to_string(c.count) + " r=" + std::to_string(c.ratio);
        EXPECT_EQ(m.margin, c.expected.margin) << what;
        EXPECT_EQ(m.contentWid, c.expected.contentWid) << what;
        EXPECT_EQ(m.menuHeight, c.expected.menuHeight) << what;
        EXPECT_EQ(m.menuMargin, c.expected.menuMargin) << what;
        EXPECT_EQ(m.hMargin, c.expected.hMargin) << what;
        EXPECT_EQ(m.btnHeight, c.expected.btnHeight) << what;
        EXPECT_EQ(m.btnWidth, c.expected.btnWidth) << what;
        EXPECT_EQ(m.btnXpos, c.expected.btnXpos) << what;
    }
}

class MenuScreenTest : public ::testing::Test {
protected:
    // Root::inst is tested for null first because the wait may begin before the root exists.
    // Waiting for a current screen as well means the tests add their page to a game that is
    // already running.
    void SetUp() override {
        game = std::make_unique<test::GameHarness>();
        game->startStandalone();
        ASSERT_TRUE(game->runUntil([] { return Root::inst && Root::inst->appStarted() && Root::inst->currentScreen; }));
        root = Root::inst;
    }
    // The disposal list is static and can still hold a texture made with this harness's renderer,
    // as the clean-up test leaves one behind. It is emptied while that renderer still exists.
    void TearDown() override {
        Garbage::empty();
        game.reset();
    }

    // Ownership goes to the root. The returned pointer is only a view and is good for as long as
    // something keeps the page alive.
    PlainPage* open(int count = -1, double ratio = -1) { return root->add(std::make_unique<PlainPage>(count, ratio)); }

    // Sends a left press and release at the centre of the object's bounds. A null object fails the
    // check and returns from this helper only, so the calling test carries on.
    void tap(const rt::DisplayObject* o) {
        ASSERT_NE(o, nullptr);
        const rt::Rectangle r = o->getBounds(nullptr);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(r.x + r.width / 2);
            e.button.y = static_cast<int>(r.y + r.height / 2);
            e.button.clicks = 1;
            // The clock moves on by 400 for each event and is kept between taps: the first press
            // is stamped 1400, its release 1800, and later taps never go back in time. In SDL's
            // event union this is the same field as the button event's timestamp.
            e.common.timestamp = m_time += 400;
            game->app->handleEvent(e);
        }
    }

    std::unique_ptr<test::GameHarness> game;
    Root* root = nullptr;
    Uint32 m_time = 1000;
};

TEST_F(MenuScreenTest, PagesTakeTheStageSize) {
    PlainPage* page = open(4, 0.75);
    EXPECT_EQ(page->pageWidth(), 480);
    EXPECT_EQ(page->pageHeight(), 800);
    EXPECT_EQ(page->metrics().btnHeight, 135);
}

TEST_F(MenuScreenTest, CoinModeShowsTheCoinsButtonTopLeftEverywhereButTheGallery) {
    root->useCoins = true;
    PlainPage* page = open();
    TokensButton* coins = page->coinsButton();
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(page->getChildAt(0), static_cast<rt::DisplayObject*>(coins)) << "the page's first child";
    EXPECT_EQ(coins->name(), MenuScreen::COINS_BUTTON_NAME);
    EXPECT_FLOAT_EQ(coins->x(), 6);  // int(24 / 4)
    EXPECT_FLOAT_EQ(coins->y(), 6);

    // The page class stays the same and only the root's screen id changes, so the missing button
    // must come from that id and not from the type of page.
    root->ScreenClass = PageId::GALLERY;
    EXPECT_EQ(open()->coinsButton(), nullptr);
}

TEST_F(MenuScreenTest, WithoutCoinsNoPageHasACoinsButtonAndUpdatingDoesNothing) {
    root->useCoins = false;
    PlainPage* page = open();
    EXPECT_EQ(page->coinsButton(), nullptr);
    EXPECT_EQ(page->getChildByName(MenuScreen::COINS_BUTTON_NAME), nullptr);
    // With no coins button to redraw, the update must neither fail nor add one. The child count
    // taken beforehand would show an addition.
    const int children = page->numChildren();
    page->updateCoinsCount();
    EXPECT_EQ(page->numChildren(), children);
}

TEST_F(MenuScreenTest, UpdatingTheCoinsCountRedrawsTheBadge) {
    root->useCoins = true;
    PlainPage* page = open();
    // The check compares texture handles, not pixels: the update has to give the button another
    // skin object.
    const rt::TexturePtr before = page->coinsButton()->btn->upSkin();
    Root::setNumTokens(120);
    page->updateCoinsCount();
    EXPECT_NE(page->coinsButton()->btn->upSkin(), before);
}

TEST_F(MenuScreenTest, TheCoinsButtonOpensTheCoinsStatusOverThePage) {
    root->useCoins = true;
    PlainPage* page = open();
    game->frames(5);
    tap(page->coinsButton());
    ASSERT_GT(page->numChildren(), 0);
    // The overlay is looked for at index -1, the last child, because it has to lie on top of the
    // page. The count is asserted first since an empty page has no such child.
    EXPECT_NE(dynamic_cast<TokensOverlay*>(page->getChildAt(-1)), nullptr);
}

TEST_F(MenuScreenTest, LeavingTheStageCleansUpOnceAndEmptiesTheDisposalList) {
    PlainPage* page = open();
    Garbage::add(std::make_shared<int>(1));
    Garbage::add(rt::TexturePtr(rt::Texture::placeholder(game->app->sdlRenderer())));
    // Without this check an already empty list would let the later test for zero pass with nothing
    // cleaned up.
    ASSERT_GT(Garbage::size(), 0u);
    {
        rt::ScopedLogSink quiet([](const std::string&) {});
        // Removal hands the page back to the caller. Holding it in kept keeps the raw page pointer
        // valid for reading cleanUps and lets the same page be shown again.
        std::unique_ptr<rt::DisplayObject> kept = root->removeChild(page);
        ASSERT_TRUE(kept);
        EXPECT_EQ(page->cleanUps, 1);
        EXPECT_EQ(Garbage::size(), 0u);

        // Shown and taken off again, the page does not clean up a second time.
        root->addChild(std::move(kept));
        // The list is filled again so that a second clean-up would show: the entry must still be
        // there after the page leaves once more.
        Garbage::add(rt::TexturePtr(rt::Texture::placeholder(game->app->sdlRenderer())));
        kept = root->removeChild(page);
        EXPECT_EQ(page->cleanUps, 1);
        EXPECT_EQ(Garbage::size(), 1u);
    }
}

TEST_F(MenuScreenTest, ReportsTheLevelSelectOnlyInsideTheHost) {
    using dararevir::DARareVIR;
    auto host = std::make_shared<test_support::RecordingHost>();
    host->answer("reportGameState");

    open()->report();  // on its own: there is no bridge to call
    // This has to come before create(), which makes the instance. The throw shows that the report
    // above ran without a bridge and did not set one up itself.
    EXPECT_THROW(DARareVIR::getInstance(), std::exception);

    DARareVIR::create(&game->app->stage(), "air.test.pages");
    DARareVIR::setWrapperAPI(host);
    DARareVIR::gameReady();
    DARareVIR::hostContainerReady([](const std::string&, const std::string&, const dararevir::List&) {});
    // The flag is set only after the bridge has its host and has been told that both sides are
    // ready, so the next report has somewhere to go.
    Engine::inst->gameInsideKTWrapper = true;
    open()->report();
    const auto reported = host->callsTo("reportGameState");
    // Exactly one call is expected although report() ran twice, because the first was made outside
    // the host.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].at(0).asText(), "level_select");
}

}  // namespace
}  // namespace ho

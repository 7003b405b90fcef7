/*
 * Checks the pieces around the slot machine: the notice shown when the spins are used up, the
 * legend of prizes and the banner for a win. Two clocks drive them: the wall clock, which reads
 * the fixture's `now` and moves when a test adds to it, and the app's clock, which run() advances
 * for fades and removals. The countdown and the legend's layout are checked as plain values, while
 * the notice and the banner are added to a parent that drops them once they have faded.
 */
#include "GameHarness.hpp"

#include "hidden_objects/screens/ExtraPages.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/slots/LotteryUnavailable.hpp"
#include "hidden_objects/ui/slots/SlotSymbols.hpp"
#include "hidden_objects/ui/slots/SlotsLegend.hpp"
#include "hidden_objects/ui/slots/Wheels.hpp"
#include "hidden_objects/ui/slots/WonIndicator.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using ho::LotteryUnavailable;
using ho::Root;
using ho::SlotsLegend;
using ho::WonIndicator;
namespace PageId = ho::PageId;

namespace {

constexpr double kMinute = 60000.0;
constexpr double kHour = 60 * kMinute;

class SlotPieces : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock reads `now` through the fixture, so TearDown() has to take it out again before
        // the fixture is gone.
        ho::WallClock::set([this] { return now; });
        game = std::make_unique<test::GameHarness>();
        ho::registerExtraPages();
        game->startStandalone();
        ASSERT_TRUE(game->runUntil([] { return Root::inst && Root::inst->ScreenClass == PageId::MAIN_MENU; }));
        root = Root::inst;
    }
    void TearDown() override {
        game.reset();
        ho::WallClock::set({});
    }
    void run(double seconds) {
        // Frames of at most 50 ms, so 0.75 s is 15 frames. `now` is left alone, so a stored date
        // comes no nearer.
        for (double left = seconds * 1000; left > 0; left -= 50) game->app->advance(std::min(50.0, left));
    }
    int countOf(const SlotsLegend& legend, const std::string& what) const {
        return static_cast<int>(std::count_if(legend.pieces().begin(), legend.pieces().end(),
                                              [&](const SlotsLegend::Piece& p) { return p.what == what; }));
    }
    template <class T>
    static int childrenOf(const rt::DisplayObjectContainer& c) {
        return static_cast<int>(std::count_if(c.children().begin(), c.children().end(),
                                              [](const auto& k) { return dynamic_cast<T*>(k.get()) != nullptr; }));
    }

    double now = 1773531000000.0;
    std::unique_ptr<test::GameHarness> game;
    Root* root = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- countdown

TEST(SpinsCountdown, TextByTimeLeft) {
    const double now = 1773531000000.0;
    struct Case {
        const char* what;
        std::optional<double> left;
        const char* text;
    };
    // Time is cut down to whole minutes, so 59 seconds reads as 0 and two hours less 1 ms as 1
    // hour and 59 minutes. The plural starts at 2, hence "0 hour", and a passed or missing date
    // gives zeros. The farthest date is held to a ceiling: 277777 hours and 46 minutes is just
    // under 1e12 ms.
    const Case cases[] = {
        {"a day less a minute", 23 * kHour + 59 * kMinute, "23 hours and 59 minutes"},
        {"an hour and a minute", kHour + kMinute, "1 hour and 1 minute"},
        {"exactly two hours", 2 * kHour, "2 hours and 0 minute"},
        {"59 seconds", 59000, "0 hour and 0 minute"},
        {"a breath under two hours", 2 * kHour - 1, "1 hour and 59 minutes"},
        {"more than a day", 25 * kHour + 2 * kMinute, "25 hours and 2 minutes"},
        {"no date stored", std::nullopt, "0 hour and 0 minute"},
        {"already passed", -5 * kMinute, "0 hour and 0 minute"},
        {"long passed", -30 * kHour, "0 hour and 0 minute"},
        // A date from an edited file: far ahead, still a whole number of hours.
        {"far beyond any clock", 1e308, "277777 hours and 46 minutes"},
    };
    for (const Case& c : cases) {
        const std::optional<double> target = c.left ? std::optional<double>(now + *c.left) : std::nullopt;
        EXPECT_EQ(LotteryUnavailable::countdownText(target, now), c.text) << c.what;
    }
}

TEST_F(SlotPieces, TheNoticeReadsTheStoredDateOnceAndFadesInAndOut) {
    // Stores a date one day after `now`, so an hour later 23 hours are left.
    ho::LocalStorage::getInstance().recordLoterryAvailableDate();
    now += kHour;
    auto* notice = root->currentScreen ? dynamic_cast<rt::DisplayObjectContainer*>(root->currentScreen) : nullptr;
    ASSERT_NE(notice, nullptr);
    // The parent owns the notice; `shown` is a borrowed pointer and must not be used once the
    // fade-out has removed it.
    auto* shown = notice->add(std::make_unique<LotteryUnavailable>());
    EXPECT_EQ(shown->shownCountdown(), "23 hours and 0 minute");
    EXPECT_EQ(shown->menuHeight(), 160);
    EXPECT_EQ(shown->menuY(), 208);
    EXPECT_FLOAT_EQ(shown->alpha(), 0);
    EXPECT_TRUE(shown->holdsBackHook());
    run(0.75);
    EXPECT_FLOAT_EQ(shown->alpha(), 1);
    game->frames(1);
    ASSERT_TRUE(game->app->saveFramePng(std::string(CM_BINARY_DIR) + "/spins_used_notice.png"));
    // It does not tick.
    now += 2 * kHour;
    run(1);
    EXPECT_EQ(shown->shownCountdown(), "23 hours and 0 minute");

    // Counted with the notice still in place. Back reaches it through the hook it holds: closing()
    // is true at once, but the child goes only after the fade.
    const int before = notice->numChildren();
    root->navigateBack();
    EXPECT_TRUE(shown->closing());
    run(0.75);
    EXPECT_EQ(notice->numChildren(), before - 1);
    EXPECT_FALSE(static_cast<bool>(root->onBackButtonPressed));
}

TEST_F(SlotPieces, InTheAuthoringToolTheNoticeStaysUp) {
    // With this flag on, close() does not remove the notice, which is why a count of 1 is expected
    // after a full second.
    ho::Engine::inst->gameInsideConfigurator = true;
    auto* page = dynamic_cast<rt::DisplayObjectContainer*>(root->currentScreen);
    auto* shown = page->add(std::make_unique<LotteryUnavailable>());
    EXPECT_EQ(shown->shownCountdown(), "0 hour and 0 minute");
    shown->close();
    run(1);
    EXPECT_EQ(childrenOf<LotteryUnavailable>(*page), 1);
    ho::Engine::inst->gameInsideConfigurator = false;
}

// ---------------------------------------------------------------- legend

TEST_F(SlotPieces, LegendPiecesAndTheirPlaces) {
    SlotsLegend legend(384, 136, 10, 20, 50, 100);
    ASSERT_NE(legend.texture(), nullptr);
    EXPECT_EQ(legend.texture()->width(), 384);
    EXPECT_EQ(legend.texture()->height(), 136);
    EXPECT_EQ(legend.format().font, rt::Fonts::HARLOW);
    EXPECT_EQ(legend.format().size, 30);

    struct Count {
        const char* what;
        int n;
    };
    // Four rows give four "=" signs. Each row has a coin and the no-match line a fifth, so there
    // are five "token" pieces.
    const Count counts[] = {{"any", 1},    {"=", 4},      {"10", 1},     {"20", 1},       {"50", 1},
                            {"100", 1},    {"first", 1},  {"second", 3}, {"third", 3},    {"fourth", 3},
                            {"token", 5},  {SlotsLegend::NO_MATCH_TEXT, 1}};
    for (const Count& c : counts) EXPECT_EQ(countOf(legend, c.what), c.n) << c.what;

    // Units for 384 x 136: u 11, r2 57, r1 11, half 192, s 9, "=" column 96.
    const SlotsLegend::Piece* any = legend.find("any");
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->x, 11);
    EXPECT_EQ(any->y, 11);
    const SlotsLegend::Piece* first = legend.find("first");
    EXPECT_EQ(first->x, any->right() + 9);
    EXPECT_EQ(first->h, any->h);
    // Coins and the smaller symbols are 0.55 times as high as the "any" piece, cut to whole
    // pixels, and are centred on the height of the "=" sign.
    const int ph = static_cast<int>(0.55 * any->h);
    const SlotsLegend::Piece* eq = legend.find("=");
    EXPECT_EQ(eq->x, 96);
    const SlotsLegend::Piece* coin = legend.find("token");
    EXPECT_EQ(coin->x, eq->right() + 9);
    EXPECT_EQ(coin->h, ph);
    EXPECT_EQ(coin->y, static_cast<int>(eq->y + (eq->h - ph) / 2.0));
    EXPECT_EQ(legend.find("10")->x, coin->right());

    const SlotsLegend::Piece* s0 = legend.find("second", 0);
    const SlotsLegend::Piece* s1 = legend.find("second", 1);
    EXPECT_EQ(s0->x, 11);
    EXPECT_EQ(s1->x, s0->right() + 4);
    EXPECT_EQ(s0->y, static_cast<int>(57 + (eq->h - ph) / 2.0));
    // The right column repeats the left one's offsets from x 192: a symbol at 11 and "=" at 96
    // become 203 and 288.
    EXPECT_EQ(legend.find("third", 0)->x, 192 + 11);
    EXPECT_EQ(legend.find("=", 2)->x, 192 + 96);

    const SlotsLegend::Piece* line = legend.find(SlotsLegend::NO_MATCH_TEXT);
    EXPECT_EQ(line->y, static_cast<int>(57 + ph + 1.55 * 11));
    // The centred line moves left by 9 + ph to leave room for the coin that follows it. Its y, 57
    // + ph + 17.05, is cut to a whole pixel.
    EXPECT_EQ(line->x, static_cast<int>((384 - line->w) / 2.0) - (9 + ph));
    EXPECT_EQ(legend.find("token", 4)->x, line->right() + 4);

    // Nothing of it is cut off.
    for (const SlotsLegend::Piece& p : legend.pieces()) {
        EXPECT_GE(p.x, 0) << p.what;
        EXPECT_LE(p.right(), 384) << p.what;
        EXPECT_LE(p.y + p.h, 136) << p.what;
    }
}

// ---------------------------------------------------------------- banner

TEST_F(SlotPieces, TripleWinsBlinkFiveTimesThenGo) {
    ho::Wheels wheels(ho::slots::symbolNames(), 384, 320, {});
    WonIndicator* banner = WonIndicator::show(wheels, 100, true);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(WonIndicator::prizeText(100), "*100*");
    EXPECT_EQ(banner->texture()->width(), 384);
    EXPECT_EQ(banner->texture()->height(), 320);
    EXPECT_EQ(wheels.getChildIndex(banner), wheels.numChildren() - 1);  // over reels, midline and shading
    // Each fade lasts 0.7 s, out and in by turns. Five make 3.5 s and the fifth ends invisible, so
    // the banner is still a child at 3.3 s and gone at 3.6 s.
    run(0.7);
    EXPECT_NEAR(banner->alpha(), 0, 0.01);
    run(0.7);
    EXPECT_NEAR(banner->alpha(), 1, 0.01);
    run(1.9);  // 3.3 s
    EXPECT_EQ(childrenOf<WonIndicator>(wheels), 1);
    run(0.3);  // 3.6 s: invisible, then gone
    EXPECT_EQ(childrenOf<WonIndicator>(wheels), 0);
}

TEST_F(SlotPieces, OtherWinsWaitASecondThenFadeForTwo) {
    ho::Wheels wheels(ho::slots::symbolNames(), 384, 320, {});
    WonIndicator* banner = WonIndicator::show(wheels, 5);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isTripleWin());
    // One second at full alpha and two of fading end at 3 s: the checks lie at 0.95, 1.25, 2.85
    // and 3.1 s, on both sides of each change.
    run(0.95);
    EXPECT_FLOAT_EQ(banner->alpha(), 1);
    run(0.3);
    EXPECT_LT(banner->alpha(), 1);
    run(1.6);  // 2.85 s
    EXPECT_EQ(childrenOf<WonIndicator>(wheels), 1);
    run(0.25);
    EXPECT_EQ(childrenOf<WonIndicator>(wheels), 0);
}

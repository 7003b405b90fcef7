/*
 * Runs the slot machine from a single reel up to the whole page, on a wall clock and a sound
 * player that the tests control. A spin goes from the tap through three reels, which stop one
 * after another, to a result that pays the prize and lowers the saved number of spins. The date of
 * the next set is stored earlier, when the last spin starts, so leaving the page mid-spin keeps
 * the date but pays nothing. A page takes its count from the store when it opens, so tests write
 * to the store first and open the page afterwards.
 */
#include "GameHarness.hpp"
#include "support/RecordingHost.hpp"

#include "dararevir/Protocol.hpp"
#include "hidden_objects/overlays/TokensOverlay.hpp"
#include "hidden_objects/screens/ExtraPages.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/screens/SlotMachine.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/slots/LotteryUnavailable.hpp"
#include "hidden_objects/ui/slots/SlotSymbols.hpp"
#include "hidden_objects/ui/slots/SlotsLegend.hpp"
#include "hidden_objects/ui/slots/Wheels.hpp"
#include "hidden_objects/ui/slots/WonIndicator.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Random.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using ho::LocalStorage;
using ho::Root;
using ho::SlotMachine;
using ho::Wheel;
using ho::Wheels;
namespace PageId = ho::PageId;
using Call = ho::NullSoundBackend::Call;

namespace {

constexpr double kDay = 86400000.0;
// 2026-03-14 23:30:00 UTC.
constexpr double kLateEvening = 1773531000000.0;

// Looks at direct children in order and gives the first of type T, or null when there is none.
template <class T>
T* findChild(const rt::DisplayObjectContainer& parent) {
    for (const auto& child : parent.children())
        if (auto* hit = dynamic_cast<T*>(child.get())) return hit;
    return nullptr;
}

// A started game on the real content, with the extra pages, a recording
// sound player whose sounds all exist, and a wall clock the test moves.
class SlotGame : public ::testing::Test {
protected:
    void SetUp() override {
        ho::WallClock::set([this] { return now; });
        game = std::make_unique<test::GameHarness>(stageW, stageH, saveDir);
        ho::SoundManager::resetForTests();
        auto backend = std::make_unique<ho::NullSoundBackend>();
        // The sound manager takes ownership on the next line; this borrowed pointer stays behind
        // for counting plays.
        player = backend.get();
        // Each name gets a made-up path, so no sound counts as missing, and playsOf() finds plays
        // by the same pattern.
        ho::SoundManager::install(std::move(backend), [](const std::string& name) { return "/sounds/" + name + ".wav"; });
        ho::registerExtraPages();
        game->startStandalone();
        ASSERT_TRUE(game->runUntil([] { return Root::inst && Root::inst->ScreenClass == PageId::MAIN_MENU; }));
        root = Root::inst;
    }
    void TearDown() override {
        game.reset();
        ho::WallClock::set({});
    }

    SlotMachine* openSlots() {
        root->loadPageByID(PageId::SLOTS);
        // Null when another page came up. Each call builds a new page, so pointers into an earlier
        // one are dead afterwards.
        return dynamic_cast<SlotMachine*>(root->currentScreen);
    }
    // Moves both clocks (and the wall clock) on in frames of at most 50 ms.
    void run(double ms) {
        while (ms > 0) {
            const double d = std::min(50.0, ms);
            // The frame runs before `now` moves, so code in it sees the wall time at which the
            // frame began.
            game->app->advance(d);
            now += d;
            ms -= d;
        }
    }
    int playsOf(const std::string& name) const {
        const auto plays = player->callsOf(Call::Kind::Play);
        return static_cast<int>(std::count_if(plays.begin(), plays.end(), [&](const Call& c) {
            return c.path == "/sounds/" + name + ".wav";
        }));
    }
    LocalStorage& store() { return LocalStorage::getInstance(Root::GAME_ID); }
    ho::SoundManager& sound() { return ho::SoundManager::getInstance(); }

    // Read by SetUp(), so a derived fixture has to change them in its constructor.
    int stageW = 480;
    int stageH = 800;
    double now = kLateEvening;
    // Members are built in this order and destroyed in reverse: saveDir can read the folder, and
    // the game is gone before the folder object is.
    test::TempDir saveFolder{"slots"};
    std::filesystem::path saveDir = saveFolder.path();
    std::unique_ptr<test::GameHarness> game;
    ho::NullSoundBackend* player = nullptr;
    Root* root = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- rules

TEST(SlotRules, PrizeTable) {
    struct Case {
        const char *a, *b, *c;
        int coins;
        bool triple;
    };
    // Three alike pay by symbol: 30, 20, 50 or 100. Otherwise the number of "first" symbols
    // decides, wherever they stand: two pay 20, one pays 10, none pays 5. An unknown name three
    // times over is not a triple and pays 5.
    const Case cases[] = {
        {"first", "first", "first", 30, true},     {"second", "second", "second", 20, true},
        {"third", "third", "third", 50, true},     {"fourth", "fourth", "fourth", 100, true},
        {"first", "first", "second", 20, false},   {"second", "first", "third", 10, false},
        {"third", "second", "first", 10, false},   {"second", "third", "fourth", 5, false},
        {"fourth", "fourth", "third", 5, false},   {"other", "other", "other", 5, false},
        {"first", "other", "first", 20, false},
    };
    for (const Case& k : cases) {
        const SlotMachine::Prize p = SlotMachine::prizeFor(k.a, k.b, k.c);
        EXPECT_EQ(p.coins, k.coins) << k.a << " " << k.b << " " << k.c;
        EXPECT_EQ(p.tripleWin, k.triple) << k.a << " " << k.b << " " << k.c;
    }
}

// ---------------------------------------------------------------- reels

TEST_F(SlotGame, AReelSnapsTheCellOnTheMidlineWhereverItStops) {
    Wheel wheel({"a", "b", "c", "d"}, 100);
    ASSERT_EQ(wheel.stripHeight(), 400);
    wheel.setMidpoint(160);
    // The first strip starts at 210 and the second 400 above it, at -190. Its last cell has its
    // centre at 350, and -190 + 350 = 160 is the midline.
    wheel.setStartingPos(210);
    // The last name of the order sits centred on the midline.
    ASSERT_NE(wheel.getSymbolAtMidPoint(), nullptr);
    EXPECT_EQ(wheel.getSymbolAtMidPoint()->id, "d");
    wheel.start();
    // 25 ticks of about 85 make 2125, more than twice the 800 that both strips take together, so
    // each strip wraps round on the way.
    for (int ticks = 1; ticks <= 25; ++ticks) {
        wheel.update();
        const float y1 = wheel.strip1()->y();
        const float y2 = wheel.strip2()->y();
        // The strips follow each other without a gap and cover the midline.
        EXPECT_FLOAT_EQ(std::fabs(y1 - y2), 400.0f) << ticks;
        EXPECT_LT(std::max(y1, y2), 400.0f + 85) << ticks;
        EXPECT_LE(std::min(y1, y2), 160.0f) << ticks;
        EXPECT_GT(std::max(y1, y2) + 400, 160.0f) << ticks;
    }
    wheel.stop();
    const ho::SlotVO* cell = wheel.getSymbolAtMidPoint();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(wheel.midSlotID, cell->id);
    const float y1 = wheel.strip1()->y();
    const bool first = y1 < 160 && y1 + 400 > 160;
    const float stripY = first ? y1 : wheel.strip2()->y();
    EXPECT_FLOAT_EQ(stripY + static_cast<float>(cell->mid), 160.0f);
    // A stopped reel stays where it stopped.
    wheel.update();
    EXPECT_FLOAT_EQ(wheel.strip1()->y(), y1);
}

TEST_F(SlotGame, AMidlineOnAStripEdgeIsTheSecondStripsLastCell) {
    Wheel wheel({"a", "b", "c"}, 50);
    wheel.setMidpoint(100);
    // The second strip then spans -50 to 100, with "c" as its last 50 and that cell's centre at
    // 75. Stopping moves it down by 25 to bring the centre to 100.
    wheel.setStartingPos(100);  // the first strip's top lies exactly on the midline
    ASSERT_NE(wheel.getSymbolAtMidPoint(), nullptr);
    EXPECT_EQ(wheel.getSymbolAtMidPoint()->id, "c");
    wheel.stop();
    EXPECT_FLOAT_EQ(wheel.strip2()->y() + 125, 100.0f);
}

TEST_F(SlotGame, ReelSetLayoutAndItsOrders) {
    const std::vector<std::string> names = ho::slots::symbolNames();
    ASSERT_EQ(names.size(), 4u);
    Wheels wheels(names, 384, 320, {});
    EXPECT_EQ(wheels.gap(), 3);
    EXPECT_EQ(wheels.cellSize(), 129);
    EXPECT_EQ(wheels.midPoint(), 160);
    EXPECT_FLOAT_EQ(wheels.wheel1->x(), 0);
    EXPECT_FLOAT_EQ(wheels.wheel2->x(), 132);
    EXPECT_FLOAT_EQ(wheels.wheel3->x(), 264);
    ASSERT_TRUE(wheels.clipRect().has_value());
    EXPECT_FLOAT_EQ(wheels.clipRect()->width, 384);
    for (Wheel* w : {wheels.wheel1, wheels.wheel2, wheels.wheel3}) {
        std::vector<std::string> order = w->names();
        EXPECT_EQ(w->getSymbolAtMidPoint()->id, order.back());
        // Sorting removes the reel's own order; the comparison works as long as symbolNames() is
        // itself in alphabetical order.
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, names);  // a permutation of all names
        EXPECT_EQ(w->blendMode(), rt::BlendMode::None);
    }
    auto* bar = findChild<rt::Quad>(wheels);
    ASSERT_NE(bar, nullptr);
    // The bar starts 2 above the midline at 160, and the lower shade at three quarters of the
    // height of 320.
    EXPECT_FLOAT_EQ(bar->y(), 158);
    EXPECT_EQ(bar->color(), Wheels::MIDLINE_COLOR);
    auto* shade = dynamic_cast<rt::Image*>(wheels.getChildByName("shadeBottom"));
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->blendMode(), rt::BlendMode::Multiply);
    EXPECT_FLOAT_EQ(shade->y(), 240);
}

TEST_F(SlotGame, SpinTimelineFromTapToResult) {
    std::vector<std::string> result;
    Wheels wheels(ho::slots::symbolNames(), 384, 320,
                  [&](const std::string& a, const std::string& b, const std::string& c) { result = {a, b, c}; });
    // Times below add up from this tap. The reels stand still at 300 ms, turn by 400, and stop in
    // order: the first by 1350, the second by 1950 and the third with the result between 3100 and
    // 3150.
    wheels.startWheels();
    EXPECT_EQ(playsOf("startButtonSFX"), 1);
    run(300);
    EXPECT_FALSE(wheels.tickerRunning());
    run(100);  // 400: turning
    EXPECT_TRUE(wheels.tickerRunning());
    EXPECT_TRUE(sound().reelChannel().valid());
    run(950);  // 1350: the first reel stops
    EXPECT_TRUE(wheels.wheel1->stopped());
    EXPECT_FALSE(wheels.wheel2->stopped());
    run(600);  // 1950
    EXPECT_TRUE(wheels.wheel2->stopped());
    EXPECT_FALSE(wheels.wheel3->stopped());
    EXPECT_EQ(playsOf("wheelStop_sfx"), 2);
    run(1150);  // 3100: still turning
    EXPECT_TRUE(result.empty());
    run(50);  // 3150: the result
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0], wheels.wheel1->midSlotID);
    EXPECT_EQ(result[2], wheels.wheel3->getSymbolAtMidPoint()->id);
    EXPECT_EQ(playsOf("wheelStop_sfx"), 3);
    EXPECT_FALSE(wheels.tickerRunning());
    EXPECT_FALSE(wheels.stepPending());
    EXPECT_FALSE(sound().reelChannel().valid());
}

// With an exact clock every spin turns for the same ticks; the outcome must
// still be a fair draw. A few hundred seeded spins on the page's own reel
// area reach every cell of every reel, evenly enough for a chi-square test.
class SlotSpread : public SlotGame, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    SlotSpread() {
        stageW = GetParam().first;
        stageH = GetParam().second;
    }
};

TEST_P(SlotSpread, EverySpinIsAFairDrawOfEveryReelsCells) {
    SlotMachine* slots = openSlots();
    ASSERT_NE(slots, nullptr);
    ASSERT_NE(slots->wheels(), nullptr);
    // Only the size is taken from the page; the spins run on a separate set of reels whose
    // callback just counts results, so no coins are paid.
    const int w = slots->wheels()->wid;
    const int h = slots->wheels()->hei;
    // A fixed seed makes the draws, and so the verdict, the same on each run. The old generator is
    // kept to be put back after the reels are gone.
    auto previous = rt::setRandom(std::make_unique<rt::Random>(20261230u));
    {
        int results = 0;
        Wheels wheels(ho::slots::symbolNames(), w, h, [&](const std::string&, const std::string&, const std::string&) {
            ++results;
        });
        Wheel* reels[] = {wheels.wheel1, wheels.wheel2, wheels.wheel3};
        const int cells = reels[0]->iconsInRow();
        ASSERT_GE(cells, 2);
        constexpr int kSpins = 320;
        std::vector<std::vector<int>> counts(3, std::vector<int>(static_cast<std::size_t>(cells), 0));
        for (int spin = 0; spin < kSpins; ++spin) {
            // Each spin starts where the last one stopped.
            const float before = reels[2]->strip1()->y();
            wheels.startWheels();
            // Advances the timers alone, without app frames. After exactly the start delay the
            // extra travel can be read, but no strip has moved yet.
            ho::Engine::timers().advance(Wheels::START_DELAY_MS);
            EXPECT_FLOAT_EQ(reels[2]->strip1()->y(), before);
            for (Wheel* reel : reels) {
                // The extra stays below one strip height: a full height would bring the same cell
                // back.
                EXPECT_GE(reel->extraTravel(), 0);
                EXPECT_LT(reel->extraTravel(), reel->stripHeight());
            }
            // The first tick moves about `speed`, not the whole extra at once.
            const float y0 = reels[0]->strip1()->y();
            ho::Engine::timers().advance(Wheels::TICK_MS);
            float step = reels[0]->strip1()->y() - y0;
            // Both strips wrap over twice the strip height. With strips of 400, a move of 85 from
            // 390 lands on 475 - 800 = -325; the difference of -715 plus 800 is 85 again.
            if (step < 0) step += 2.0f * static_cast<float>(reels[0]->stripHeight());
            EXPECT_GE(step, 85.0f);
            // The extra is shared out over the ticks, with at most a fortieth of the strip height
            // in the first one.
            EXPECT_LE(step, 85.0f + static_cast<float>(reels[0]->stripHeight()) / 40.0f);
            // Enough to pass the result, which comes no later than 3150 ms after the tap, so the
            // next spin does not begin inside this one.
            ho::Engine::timers().advance(3200);
            ASSERT_EQ(results, spin + 1);
            for (int r = 0; r < 3; ++r) {
                const ho::SlotVO* cell = reels[r]->getSymbolAtMidPoint();
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->id, reels[r]->midSlotID);
                ++counts[static_cast<std::size_t>(r)][static_cast<std::size_t>(cell->idx)];
            }
        }
        // Chi-square critical values at p = 0.01 for 1 to 7 degrees of freedom.
        constexpr double kCritical[] = {6.635, 9.210, 11.345, 13.277, 15.086, 16.812, 18.475};
        ASSERT_LE(cells - 1, 7);
        // With four cells that is 320 / 4 = 80 for each; a cell hit 90 times adds 10 * 10 / 80 =
        // 1.25 to the sum.
        const double expected = static_cast<double>(kSpins) / cells;
        for (int r = 0; r < 3; ++r) {
            double chi2 = 0;
            for (int n : counts[static_cast<std::size_t>(r)]) {
                EXPECT_GT(n, 0) << "reel " << r << " never stopped on a cell";
                chi2 += (n - expected) * (n - expected) / expected;
            }
            // A reel of n cells has n - 1 degrees of freedom, held at index n - 2: four cells read
            // 11.345.
            EXPECT_LT(chi2, kCritical[cells - 2]) << "reel " << r << " at " << w << "x" << h;
        }
    }
    rt::setRandom(std::move(previous));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SlotSpread,
                         ::testing::Values(std::make_pair(480, 800), std::make_pair(720, 1280)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// ---------------------------------------------------------------- sets of spins

TEST_F(SlotGame, ANewSaveGivesThreeSpinsAndTheLastStartRecordsTheNextSet) {
    SlotMachine* slots = openSlots();
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->numSpins(), 3);
    EXPECT_EQ(slots->numSpinsText(), "3");
    const int coinsBefore = Root::numTokens();
    int paid = 0;
    for (int spin = 1; spin <= 3; ++spin) {
        // Taken before the start: the wall clock stands still until run(), so the recorded date
        // can be compared exactly.
        const double start = now;
        slots->startSpin();
        EXPECT_FALSE(slots->spinButton()->enabled);
        // Spins one and two leave the date unset; the start of the third records it, before its
        // result is known.
        if (spin < 3) {
            EXPECT_FALSE(store().loterryAvailDate.has_value()) << spin;
        } else {
            ASSERT_TRUE(store().loterryAvailDate.has_value());
            EXPECT_DOUBLE_EQ(*store().loterryAvailDate, start + kDay);
            EXPECT_DOUBLE_EQ(store().loterryTime, start);
        }
        run(3200);
        Wheels* w = slots->wheels();
        // The draw is random, so the expected pay is worked out again from the symbols the reels
        // stopped on.
        paid += SlotMachine::prizeFor(w->wheel1->midSlotID, w->wheel2->midSlotID, w->wheel3->midSlotID).coins;
        EXPECT_EQ(Root::numTokens(), coinsBefore + paid) << spin;
        EXPECT_EQ(slots->tokensText(), std::to_string(Root::numTokens()));
        EXPECT_EQ(slots->numSpins(), 3 - spin);
        EXPECT_EQ(slots->numSpinsText(), std::to_string(3 - spin));
        EXPECT_EQ(store().numSpins, 3 - spin);
        EXPECT_TRUE(slots->spinButton()->enabled);
        // Close the coins window the first result opens.
        run(600);
        // The window opens about half a second after the first result and holds Back until it is
        // closed.
        if (auto* info = findChild<ho::TokensOverlay>(*slots)) {
            root->navigateBack();
            run(800);
            EXPECT_EQ(findChild<ho::TokensOverlay>(*slots), nullptr);
            (void)info;
        }
    }
    // A fourth start finds no spin left and shows the notice instead. About 4 s have passed since
    // the third start, so the day left is cut to 23 hours and 59 minutes.
    slots->startSpin();
    auto* notice = findChild<ho::LotteryUnavailable>(*slots);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->shownCountdown(), "23 hours and 59 minutes");
    EXPECT_EQ(store().numSpins, 0);
}

TEST_F(SlotGame, ClosingDuringTheLastSpinPaysNothingAndKeepsTheDate) {
    store().cacheNumSpins(1);
    SlotMachine* slots = openSlots();
    ASSERT_EQ(slots->numSpins(), 1);
    const int coins = Root::numTokens();
    const double start = now;
    slots->startSpin();
    run(1000);
    root->navigateBack();  // the page's own close
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
    EXPECT_TRUE(root->dontShowAd);
    run(5000);
    EXPECT_EQ(Root::numTokens(), coins);
    // A spin is taken off the count with its result. This one was broken off, so the 1 remains,
    // while the date recorded at its start stands.
    EXPECT_EQ(store().numSpins, 1);
    ASSERT_TRUE(store().loterryAvailDate.has_value());
    EXPECT_DOUBLE_EQ(*store().loterryAvailDate, start + kDay);
    EXPECT_FALSE(sound().reelChannel().valid());

    // After that date the page opens with the one spin, whose start records a new date.
    now = start + kDay + 1;
    slots = openSlots();
    ASSERT_EQ(slots->numSpins(), 1);
    slots->startSpin();
    EXPECT_DOUBLE_EQ(*store().loterryAvailDate, now + kDay);
}

TEST_F(SlotGame, ComingBackAfterOneSpinAndAfterTheDatePassed) {
    SlotMachine* slots = openSlots();
    slots->startSpin();
    run(3200);
    root->loadPageByID(PageId::MAIN_MENU);
    slots = openSlots();
    EXPECT_EQ(slots->numSpins(), 2);
    EXPECT_FALSE(store().loterryAvailDate.has_value());

    // Use the set up, then come back the next day in the same run.
    store().cacheNumSpins(1);
    slots = openSlots();
    slots->startSpin();
    run(3200);
    EXPECT_EQ(store().numSpins, 0);
    now += kDay + 60000;
    // The date has passed by about a minute, so opening the page finds the spent set due and gives
    // three new spins.
    slots = openSlots();
    EXPECT_EQ(slots->numSpins(), 3);
}

TEST_F(SlotGame, APageOpenedByIdBeforeTheSetIsDueOffersNoSpin) {
    store().cacheNumSpins(0);
    store().recordLoterryAvailableDate();
    now += 3600000;
    SlotMachine* slots = openSlots();
    EXPECT_EQ(slots->numSpins(), 0);
    // With no spin left the start goes to the notice: no reel turns, and 24 hours less the one
    // gone by leave 23.
    slots->startSpin();
    auto* notice = findChild<ho::LotteryUnavailable>(*slots);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->shownCountdown(), "23 hours and 0 minute");
    EXPECT_FALSE(slots->spinning());
}

TEST(SlotDays, TheNextSetIsDueStrictlyAfterItsDate) {
    // The last spin of a set started at 23:30; its date is 23:30 the next day.
    struct Case {
        const char* when;
        double offset;  // from the start of that last spin
        bool due;
        const char* countdown;
    };
    // The countdown shows zero at the date itself, yet the set is due only from the next
    // millisecond. Forty minutes after the start, past midnight, 23 hours and 20 minutes remain: a
    // new calendar day alone brings no spins.
    const Case cases[] = {
        {"just after midnight", 40 * 60000.0, false, "23 hours and 20 minutes"},
        {"a minute before", kDay - 60000, false, "0 hour and 1 minute"},
        {"at the moment itself", kDay, false, "0 hour and 0 minute"},
        {"a moment later", kDay + 1, true, "0 hour and 0 minute"},
        {"after a skipped day", 3 * kDay, true, "0 hour and 0 minute"},
    };
    const double date = kLateEvening + kDay;
    for (const Case& c : cases) {
        const double at = kLateEvening + c.offset;
        EXPECT_EQ(at > date, c.due) << c.when;
        EXPECT_EQ(ho::LotteryUnavailable::countdownText(date, at), c.countdown) << c.when;
    }
}

TEST_F(SlotGame, DueByTheStoredDate) {
    // A store without a date counts as due, which fits a new save opening with three spins.
    EXPECT_TRUE(SlotMachine::isDailyRewardDue(store(), now));  // nothing recorded yet
    store().recordLoterryAvailableDate();
    EXPECT_FALSE(SlotMachine::isDailyRewardDue(store(), now + 40 * 60000.0));
    EXPECT_FALSE(SlotMachine::isDailyRewardDue(store(), now + kDay));
    EXPECT_TRUE(SlotMachine::isDailyRewardDue(store(), now + kDay + 1));
    EXPECT_TRUE(SlotMachine::isDailyRewardDue(store(), now + 2 * kDay));
}

TEST_F(SlotGame, AfterARestartASpentSetStartsAgainOnceDue) {
    SlotMachine* slots = openSlots();
    store().cacheNumSpins(1);
    slots = openSlots();
    slots->startSpin();
    run(3200);
    ASSERT_EQ(store().numSpins, 0);
    // Restart: a stored 0 reads back as unset, and the date decides.
    game.reset();
    now += 2 * kDay;
    // The same folder, so the new game reads what the first one saved; the old one had to be gone
    // by then.
    game = std::make_unique<test::GameHarness>(480, 800, saveDir);
    ho::registerExtraPages();
    game->startStandalone();
    ASSERT_TRUE(game->runUntil([] { return Root::inst && Root::inst->ScreenClass == PageId::MAIN_MENU; }));
    root = Root::inst;
    EXPECT_EQ(store().numSpins, -1);
    slots = openSlots();
    EXPECT_EQ(slots->numSpins(), 3);
}

// ---------------------------------------------------------------- results

TEST_F(SlotGame, TheCoinsWindowOpensAfterResultsUntilSeen) {
    SlotMachine* slots = openSlots();
    // Hands over a result without a spin, which isolates the delay: the coins window is absent at
    // 450 ms and there by 550.
    slots->onSpinFinished("second", "third", "fourth");
    run(450);
    EXPECT_EQ(findChild<ho::TokensOverlay>(*slots), nullptr);
    run(100);
    ASSERT_NE(findChild<ho::TokensOverlay>(*slots), nullptr);
    EXPECT_TRUE(store().coinsHintSeen);
    root->navigateBack();
    run(800);
    slots->onSpinFinished("second", "third", "fourth");
    run(1000);
    EXPECT_EQ(findChild<ho::TokensOverlay>(*slots), nullptr);
}

TEST_F(SlotGame, ThreeOfAKindBlinkAndPlayTheWinningLoop) {
    store().turnOffCoinsHint();
    SlotMachine* slots = openSlots();
    const int coins = Root::numTokens();
    slots->onSpinFinished("fourth", "fourth", "fourth");
    EXPECT_EQ(Root::numTokens(), coins + 100);
    EXPECT_EQ(store().numTokens, coins + 100);
    EXPECT_TRUE(sound().winChannel().valid());
    EXPECT_EQ(playsOf("coinsWonSFX"), 1);
    auto* banner = findChild<ho::WonIndicator>(*slots->wheels());
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isTripleWin());
    EXPECT_EQ(banner->value(), 100);
    // One "first" pays 10 on top of the 100. No time has passed since the earlier result, so its
    // banner is still there and two are counted.
    slots->onSpinFinished("first", "second", "third");
    EXPECT_EQ(Root::numTokens(), coins + 110);
    // Banners of quick results overlap.
    const auto& kids = slots->wheels()->children();
    EXPECT_EQ(std::count_if(kids.begin(), kids.end(),
                            [](const auto& c) { return dynamic_cast<ho::WonIndicator*>(c.get()) != nullptr; }),
              2);
}

TEST_F(SlotGame, BackAfterANoticeClosedLeavesNothingRunning) {
    SlotMachine* slots = openSlots();
    // The baseline with the page open and idle; leaving mid-spin has to bring the timers back to
    // this number.
    const std::size_t idleTimers = game->app->timers().pendingCount();
    slots->startSpin();
    run(3200);
    run(600);
    // The coins window took the back-key hook; closing it clears the hook.
    ASSERT_NE(findChild<ho::TokensOverlay>(*slots), nullptr);
    root->navigateBack();
    run(800);
    ASSERT_EQ(findChild<ho::TokensOverlay>(*slots), nullptr);
    EXPECT_FALSE(static_cast<bool>(root->onBackButtonPressed));

    slots->onSpinFinished("third", "third", "third");  // the winning loop plays
    store().turnOffCoinsHint();
    slots->startSpin();
    run(1000);  // turning, a step pending
    ASSERT_TRUE(slots->wheels()->tickerRunning());
    ASSERT_TRUE(sound().reelChannel().valid());
    const int coins = Root::numTokens();
    const int spins = store().numSpins;

    root->navigateBack();  // the screen-level back: straight to the menu
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
    EXPECT_FALSE(sound().reelChannel().valid());
    EXPECT_FALSE(sound().winChannel().valid());
    EXPECT_EQ(game->app->timers().pendingCount(), idleTimers);
    run(5000);
    EXPECT_EQ(Root::numTokens(), coins);
    EXPECT_EQ(store().numSpins, spins);
}

TEST_F(SlotGame, TheBackgroundUnderThePageOutlivesTheDisposalList) {
    auto* menuBackground = dynamic_cast<rt::Image*>(root->bgSprite->getChildAt(0));
    ASSERT_NE(menuBackground, nullptr);
    const rt::TexturePtr drawn = menuBackground->texture();
    SlotMachine* slots = openSlots();
    // Emptying the list must not touch the background: the page holds a reference of its own to
    // the texture the menu drew, and the image under the page is not rebuilt.
    ho::Garbage::empty();
    ASSERT_EQ(slots->keptBackground().size(), 1u);
    EXPECT_EQ(slots->keptBackground()[0], drawn);
    EXPECT_EQ(root->bgSprite->getChildAt(0), menuBackground);
    EXPECT_NE(menuBackground->texture()->sdlTexture(), nullptr);
}

TEST_F(SlotGame, PageLayoutOnA480By800Stage) {
    // The window texture is shared and kept, so one from an earlier window would decide the width
    // of 432 checked below.
    ho::Overlay::disposeSharedWindowTexture();
    SlotMachine* slots = openSlots();
    // The menu takes 80 to 640, which is where the legend starts. Reels of 384 are centred in 480,
    // leaving 48 on each side, and the frame reaches 2 beyond them left and right: x 46, width
    // 388.
    EXPECT_EQ(slots->menuY(), 80);
    EXPECT_EQ(slots->menuHeight(), 560);
    EXPECT_EQ(slots->reelAreaY(), 160);
    EXPECT_EQ(slots->reelAreaHeight(), 320);
    EXPECT_FLOAT_EQ(slots->wheels()->x(), 48);
    EXPECT_EQ(slots->wheels()->wid, 384);
    EXPECT_FLOAT_EQ(slots->spinButton()->y(), 160 + 320 + 24);
    auto* frame = dynamic_cast<rt::Quad*>(slots->staticContent()->getChildByName("reelFrame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_FLOAT_EQ(frame->x(), 46);
    EXPECT_FLOAT_EQ(frame->boxWidth(), 388);
    EXPECT_EQ(frame->color(), SlotMachine::FRAME_COLOR);
    EXPECT_FALSE(slots->staticContent()->touchable());
    EXPECT_FLOAT_EQ(slots->legend()->y(), 640);
    EXPECT_EQ(slots->wheels()->name(), "wheels");
    // The first window of a run is the slot machine's wide one.
    EXPECT_EQ(ho::Overlay::sharedWindowTexture()->width(), 432);

    game->frames(1);
    ASSERT_TRUE(game->app->saveFramePng(std::string(CM_BINARY_DIR) + "/slot_machine.png"));
}

TEST_F(SlotGame, InsideTheWrapperTheLastSpinSchedulesTheReminder) {
    auto host = std::make_shared<test_support::RecordingHost>();
    host->answer("scheduleLocalNotification");
    host->answer("reportGameState");
    const auto states = [&] {
        std::vector<std::string> texts;
        for (const auto& args : host->callsTo("reportGameState")) texts.push_back(args.at(0).asText());
        return texts;
    };
    dararevir::DARareVIR::create(&game->app->stage(), "air.test");
    dararevir::DARareVIR::setWrapperAPI(host);
    // Set before the page opens, because opening it already reports a state to the host.
    ho::Engine::inst->gameInsideKTWrapper = true;

    store().cacheNumSpins(2);
    SlotMachine* slots = openSlots();
    EXPECT_EQ(states(), std::vector<std::string>{"level_select"});
    slots->startSpin();
    run(3200);
    EXPECT_TRUE(host->callsTo("scheduleLocalNotification").empty());
    // The last of the two spins; its start, not its result, schedules the notification. The delay
    // is in seconds, 86400 for a day, while the game's clocks count in milliseconds.
    slots->startSpin();
    const auto notifications = host->callsTo("scheduleLocalNotification");
    ASSERT_EQ(notifications.size(), 1u);
    ASSERT_EQ(notifications[0].size(), 3u);
    EXPECT_DOUBLE_EQ(notifications[0][0].asNumber(), 86400);
    EXPECT_EQ(notifications[0][1].asText(), "Daily Reward!");
    EXPECT_EQ(notifications[0][2].asText(), "Spin the wheels to earn your free coins!");
    run(3200);
    ho::Engine::inst->gameInsideKTWrapper = false;
}

/*
 * Drives a GamePanel on a headless stage through its layout, hints, countdown, bonus waves and
 * practice mode. A test sets the Root statics it depends on, builds the panel with makePanel, then
 * moves the clock by hand, so timing is exact and nothing waits. Outcomes are read from the
 * panel's getters, from the four callback counters and from the log of sound calls. The search
 * list comes in no fixed order, so expectations are phrased as positions in searchList() and not
 * as item names.
 */
#include "GameHarness.hpp"

#include "hidden_objects/ui/GamePanel.hpp"
#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/HintButton.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/ProgressBar.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/utils/ShadowTextField.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Image.hpp"
#include "runtime/TextField.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ho {
namespace {

using Call = NullSoundBackend::Call;

// A level screen stand-in on a 480 x 800 headless view: a scene with
// findable objects, the panel's holder at the bottom, the four callbacks
// counted, and a recording sound player.
class GamePanelTest : public ::testing::Test {
protected:
    // Expected x positions below are worked out from this width, so changing it invalidates them.
    static constexpr int W = 480;
    static constexpr int H = 800;
    // Leaves the panel a strip 800 - 660 = 140 high.
    static constexpr float PANEL_Y = 660;

    void SetUp() override {
        // Sound state is static and outlives a fixture, so it is reset here and again in TearDown
        // to keep one test's calls out of the next.
        SoundManager::resetForTests();
        auto backend = std::make_unique<NullSoundBackend>();
        // Taken before the move on the next line gives up ownership; from then on the fixture only
        // observes the recorder.
        m_player = backend.get();
        // The name "tictac" becomes "/snd/tictac.ogg", the path that ticking() searches for.
        SoundManager::install(std::move(backend), [](const std::string& name) { return "/snd/" + name + ".ogg"; });
        m_assets = std::make_unique<rt::AssetManager>(m_harness.app->sdlRenderer());
        Root::assets = m_assets.get();
        Root::NUM_LEVELS = 12;
        // Counts from zero: 2 is displayed as level 3.
        Root::CURRENT_GAME_LEVEL = 2;
        m_game = m_harness.app->stage().add(std::make_unique<rt::Sprite>());
        m_scene = m_game->add(std::make_unique<rt::Sprite>());
        m_holder = m_game->add(std::make_unique<rt::Sprite>());
    }
    void TearDown() override {
        // The panel goes first, while its holder and scene items still exist. The items go after
        // the stage's children, and Root::assets is cleared before m_assets is destroyed with the
        // fixture, so the static never dangles.
        m_panel.reset();
        m_harness.app->stage().removeChildren();
        m_items.clear();
        Root::assets = nullptr;
        SoundManager::resetForTests();
    }

    // `normal` findable objects named "Item 0", "Item 1", ... plus two of
    // scenery that are never asked for.
    void makeScene(int normal) {
        // One small canvas serves as the source of all the textures. Each is registered under its
        // item's name before that item is built.
        rt::Canvas canvas(8, 8);
        canvas.fillRect(0, 0, 8, 8, rt::Paint(0xAA7733, 1));
        for (int i = 0; i < normal; ++i) {
            const std::string name = "Item " + std::to_string(i);
            m_assets->addTexture(name, canvas.toTexture(m_harness.app->sdlRenderer()));
            m_items.push_back(std::make_unique<SceneItem>(nullptr, m_scene, nullptr, 1, name, 10 * i, 10, "normal"));
        }
        m_assets->addTexture("Sky", canvas.toTexture(m_harness.app->sdlRenderer()));
        m_assets->addTexture("Fog", canvas.toTexture(m_harness.app->sdlRenderer()));
        // The last argument is the item type. "background" and "ghost" must both stay out of the
        // search list, which takes "normal" items only.
        m_items.push_back(std::make_unique<SceneItem>(nullptr, m_scene, nullptr, 1, "Sky", 0, 0, "background"));
        m_items.push_back(std::make_unique<SceneItem>(nullptr, m_scene, nullptr, 1, "Fog", 0, 0, "ghost"));
    }
    // The scene is built once per test: a second call reuses m_items and ignores normalItems,
    // which is how a test can play a "next level". Reset m_panel before such a call, because the
    // assignment builds the new panel before it destroys the old one.
    GamePanel& makePanel(const std::string& mode = "text", int normalItems = 20) {
        if (m_items.empty()) makeScene(normalItems);
        m_panel = std::make_unique<GamePanel>(
            m_holder, rt::Rectangle{0, PANEL_Y, W, H - PANEL_Y}, 9, mode, W, H, [this] { ++m_hints; },
            [this] { ++m_menus; }, [this] { ++m_timeOuts; }, [this] { ++m_goodJobs; });
        // The panel receives plain pointers; m_items remains the owner and has to outlive the
        // panel's use of them.
        std::vector<SceneItem*> raw;
        for (auto& i : m_items) raw.push_back(i.get());
        m_panel->addGuessItems(raw);
        return *m_panel;
    }
    // Counts in main-round ticks of 100 ms, so ticks(60) is 6 s. Bonus ticks are shorter, so tests
    // that count those advance the timers in milliseconds instead.
    void ticks(int n) { m_harness.app->timers().advance(n * GamePanel::COUNTDOWN_TICK_MS); }
    void pressHint() {
        // A failed ASSERT in a helper leaves only the helper; the calling test is marked failed
        // but carries on.
        ASSERT_NE(m_panel->hintButton(), nullptr);
        // The event goes straight to the button, with no touch handling in between, so it arrives
        // even when the button is disabled.
        m_panel->hintButton()->button()->dispatchEventWith(rt::EventType::TRIGGERED);
    }
    // Finds every object of the wave on show, the way the level screen does.
    void clearWave() {
        // A copy is needed: reporting the last find makes the panel put the next wave into
        // items2guess_arr, which would invalidate a loop running over the original.
        const std::vector<GuessItem*> wave = m_panel->items2guess_arr;
        for (GuessItem* g : wave) {
            g->found();
            m_panel->onBonusItemFound(g);
        }
    }
    std::vector<float> xs(const std::vector<GuessItem*>& entries) const {
        std::vector<float> out;
        for (GuessItem* g : entries) out.push_back(g->x());
        return out;
    }
    std::vector<SceneItem*> shownScene(const std::vector<GuessItem*>& entries) const {
        std::vector<SceneItem*> out;
        for (GuessItem* g : entries) out.push_back(g->sceneItem);
        return out;
    }
    // Whether the countdown's ticking loop is sounding now.
    bool ticking() const {
        // Replays the whole call log. A play of the loop stores its slot and a stop of that slot
        // clears it, so Play in slot 4 followed by Stop of slot 4 ends at -1, while stops of other
        // slots change nothing.
        int slot = -1;
        for (const Call& c : m_player->calls()) {
            if (c.kind == Call::Kind::Play && c.path == "/snd/tictac.ogg") slot = c.slot;
            if (c.kind == Call::Kind::Stop && c.slot == slot) slot = -1;
        }
        return slot >= 0;
    }

    // Declared first so that it is destroyed last: the asset manager and the panel below both
    // depend on the app it holds.
    test::GameHarness m_harness;
    NullSoundBackend* m_player = nullptr;
    std::unique_ptr<rt::AssetManager> m_assets;
    // The three sprites are owned by the stage tree. These pointers dangle once a test removes and
    // destroys their parents.
    rt::Sprite* m_game = nullptr;
    rt::Sprite* m_scene = nullptr;
    rt::Sprite* m_holder = nullptr;
    std::vector<std::unique_ptr<SceneItem>> m_items;
    std::unique_ptr<GamePanel> m_panel;
    int m_hints = 0, m_menus = 0, m_timeOuts = 0, m_goodJobs = 0;
};

// ------------------------------------------------------------ layout

TEST_F(GamePanelTest, NineObjectsOfTheSearchListInARowOnA480WideScreen) {
    // Set before makePanel because the difficulty decides which parts the panel has as soon as it
    // is built.
    Root::DIFFICULTY = "normal";
    GamePanel& panel = makePanel("normal");
    // The sizes fit together: a column of 52 holds an item of 46 plus the offset of 6. Object n
    // stands at 6 + 52 * n, so the ninth starts at 422 and ends at 468, inside the 480.
    EXPECT_EQ(panel.margins(), 57);
    EXPECT_EQ(panel.columnSpace(), 52);
    EXPECT_EQ(panel.offset(), 6);
    EXPECT_EQ(panel.itemSize, 46);
    EXPECT_EQ(panel.progBarHei(), 10);
    EXPECT_EQ(panel.game(), m_game);

    // The search list: every normal object once, in some order.
    std::vector<SceneItem*> list = panel.searchList();
    // 22 items were handed over, 20 normal and two of scenery.
    ASSERT_EQ(list.size(), 20u);
    std::set<SceneItem*> unique(list.begin(), list.end());
    EXPECT_EQ(unique.size(), 20u);
    for (SceneItem* s : list) EXPECT_EQ(s->itemType, "normal");

    ASSERT_EQ(panel.items2guess_arr.size(), 9u);
    EXPECT_EQ(xs(panel.items2guess_arr), (std::vector<float>{6, 58, 110, 162, 214, 266, 318, 370, 422}));
    EXPECT_EQ(shownScene(panel.items2guess_arr), std::vector<SceneItem*>(list.begin(), list.begin() + 9));
    for (GuessItem* g : panel.items2guess_arr) {
        EXPECT_FLOAT_EQ(g->y(), PANEL_Y + 6);
        EXPECT_EQ(g->mode, "normal");
        // The dictionary is keyed by name, so objects on show together need distinct names.
        EXPECT_EQ(panel.items2guess_dict.at(g->sceneItem->name), g);
        EXPECT_TRUE(panel.isCorrect(*g->sceneItem));
    }
    // The tenth object is in the search list but not on show yet, so tapping it must not count.
    EXPECT_FALSE(panel.isCorrect(*list[9]));

    ASSERT_NE(panel.progressBar(), nullptr);
    EXPECT_FLOAT_EQ(panel.progressBar()->y(), panel.progBarY());
    EXPECT_EQ(panel.progBarY(), 660 + 46 + 12 + 1);
    EXPECT_FALSE(panel.staticLayer()->touchable());
    EXPECT_EQ(panel.scoreText()->text(), "0");
    EXPECT_EQ(panel.hintsText()->text(), "10");
    EXPECT_EQ(panel.levelsText()->text(), "3/12");
    EXPECT_TRUE(panel.hintButton()->enabled());
}

TEST_F(GamePanelTest, EasyHasNoHintCounterAndNoCountdownRow) {
    Root::DIFFICULTY = "easy";
    GamePanel& panel = makePanel();
    EXPECT_FALSE(panel.useProgressBar());
    EXPECT_EQ(panel.progressBar(), nullptr);
    EXPECT_EQ(panel.hintsText(), nullptr);
    // LEVEL takes the HINTS column: 22% of the width, less offset / 2.
    EXPECT_FLOAT_EQ(panel.levelsText()->txt->x(), 105 - 3);
    ASSERT_NE(panel.hintButton(), nullptr);
    // Fifteen presses exceed the ten hints of a limited difficulty, so a limit applied here would
    // show up as fewer grants.
    for (int i = 0; i < 15; ++i) {
        pressHint();
        ticks(60);  // past every cool-down
    }
    EXPECT_EQ(m_hints, 15) << "every press is granted on easy";
    EXPECT_EQ(Root::HINTS_NORMAL, 10);
    EXPECT_TRUE(panel.hintButton()->enabled());
}

TEST_F(GamePanelTest, RandomModeDrawsAModeForEachObject) {
    Root::DIFFICULTY = "easy";
    GamePanel& panel = makePanel("random");
    std::set<std::string> modes;
    for (GuessItem* g : panel.items2guess_arr) {
        modes.insert(g->mode);
        EXPECT_TRUE(g->mode == "normal" || g->mode == "silhouette" || g->mode == "text") << g->mode;
    }
    // Nine draws from three modes: all nine alike has odds of 1 in 3^8.
    EXPECT_GT(modes.size(), 1u);
}

TEST_F(GamePanelTest, ScoreStartsAtTheRunningScoreAndSurvivesTheHoldersDisposal) {
    Root::GAME_SCORE = 350;
    GamePanel& panel = makePanel();
    EXPECT_EQ(panel.score(), 350);
    EXPECT_EQ(panel.scoreText()->text(), "350");
    panel.setScore(425);
    EXPECT_EQ(panel.scoreText()->text(), "425");
    // The score has to live in the panel itself and not in a displayed text. From here on the test
    // reads score() and leaves scoreText() alone.
    m_holder->removeChildren();  // the level's clean-up
    EXPECT_EQ(panel.score(), 425);
    panel.setScore(500);
    EXPECT_EQ(panel.score(), 500);
}

// ------------------------------------------------------------ hints

TEST_F(GamePanelTest, HintsAreSpentAcrossLevelsAndNeverGoBelowZero) {
    Root::DIFFICULTY = "normal";
    // The remaining hints live in Root and not in the panel, which is why they carry over when a
    // panel is replaced.
    Root::HINTS_NORMAL = 2;
    makePanel();
    pressHint();
    EXPECT_EQ(m_hints, 1);
    EXPECT_EQ(Root::HINTS_NORMAL, 1);
    EXPECT_EQ(m_panel->hintsText()->text(), "1");
    // Lets the cool-down pass, so that the second press is granted.
    ticks(60);
    pressHint();
    EXPECT_EQ(m_hints, 2);
    EXPECT_EQ(Root::HINTS_NORMAL, 0);
    EXPECT_EQ(m_panel->hintsText()->text(), "0");
    EXPECT_TRUE(m_panel->hintButton()->disabledForGood());
    // The down face doubles as the up skin, so a spent button looks pressed even when nobody
    // touches it.
    EXPECT_EQ(m_panel->hintButton()->button()->upSkin(), m_panel->hintButton()->downFace());

    // The next level starts with the hints that were left: none.
    m_panel.reset();
    // Clears the first panel's displays so that the second one starts in an empty holder.
    m_holder->removeChildren();
    makePanel();
    EXPECT_EQ(m_panel->hintsText()->text(), "0");
    EXPECT_FALSE(m_panel->hintButton()->enabled());
    EXPECT_EQ(m_panel->hintButton()->button()->upSkin(), m_panel->hintButton()->downFace());
    // This press reaches the button although it is disabled, so it must be refused in the
    // handling: no callback, and a counter that stays at 0 instead of reaching -1.
    pressHint();
    EXPECT_EQ(m_hints, 2);
    EXPECT_EQ(Root::HINTS_NORMAL, 0);
    EXPECT_EQ(Root::HINTS_HARD, 10) << "the other difficulty's counter is untouched";
}

TEST_F(GamePanelTest, TheTenthHintOnHardShowsZeroAndDisablesTheButton) {
    Root::DIFFICULTY = "hard";
    makePanel();
    for (int i = 0; i < 10; ++i) {
        pressHint();
        // No countdown has been started, so these ticks only run off the button's cool-down.
        ticks(60);
    }
    EXPECT_EQ(m_hints, 10);
    EXPECT_EQ(Root::HINTS_HARD, 0);
    EXPECT_EQ(m_panel->hintsText()->text(), "0");
    EXPECT_TRUE(m_panel->hintButton()->disabledForGood());
}

TEST_F(GamePanelTest, GearCallsTheMenu) {
    Root::DIFFICULTY = "normal";
    GamePanel& panel = makePanel();
    ASSERT_NE(panel.gearButton(), nullptr);
    EXPECT_GE(panel.gearButton()->x(), 417);
    panel.gearButton()->control()->dispatchEventWith(rt::EventType::TRIGGERED);
    EXPECT_EQ(m_menus, 1);
}

// ------------------------------------------------------------ countdown

TEST_F(GamePanelTest, CountdownAlarmsAtTheExactTicksAndTimesOutAtTheLast) {
    Root::DIFFICULTY = "normal";
    GamePanel& panel = makePanel();
    // The argument is in seconds: 300 s at 100 ms a tick makes 3000 ticks.
    panel.startTimerCountdow(300);
    ASSERT_NE(panel.timeCounter, nullptr);
    EXPECT_EQ(panel.timeCounter->repeatCount(), 3000);
    EXPECT_DOUBLE_EQ(panel.timeCounter->delay(), 100);
    ProgressBar* bar = panel.progressBar();
    EXPECT_DOUBLE_EQ(bar->ratio(), 1);

    // Leaves 1200 of 3000 ticks, a ratio of exactly 0.4. The orange alert needs less, which the
    // next tick gives with 1199 / 3000.
    ticks(1800);
    EXPECT_FALSE(bar->orangeAlertStarted()) << "a ratio of exactly 0.4 raises nothing";
    ticks(1);
    EXPECT_TRUE(bar->orangeAlertStarted()) << "the 1801st tick";
    EXPECT_FALSE(bar->redAlertStarted());
    // 1801 + 598 = 2399 ticks, one short of the red alert. Unlike orange at 0.4, red is already
    // raised when exactly 600 of the 3000 ticks are left.
    ticks(598);
    EXPECT_FALSE(bar->redAlertStarted());
    EXPECT_FALSE(ticking());
    ticks(1);
    EXPECT_TRUE(bar->redAlertStarted()) << "the 2400th tick";
    EXPECT_TRUE(ticking());
    // Reaches tick 2999, the last one before the time-out.
    ticks(599);
    EXPECT_EQ(m_timeOuts, 0);
    ticks(1);
    EXPECT_EQ(m_timeOuts, 1) << "the level fails at the 3000th tick";
    EXPECT_EQ(panel.timeCounter->currentCount(), 3000);
    EXPECT_FALSE(ticking());
    // The callback must fire once only, however long the clock runs on.
    ticks(100);
    EXPECT_EQ(m_timeOuts, 1);
}

TEST_F(GamePanelTest, PausingStopsTheCountAndTheTickingAndFreezesThePanel) {
    Root::DIFFICULTY = "hard";
    GamePanel& panel = makePanel();
    panel.startTimerCountdow(300);
    // Past tick 2400, so the red alert and its ticking loop are on.
    ticks(2500);
    ASSERT_TRUE(ticking());
    panel.pauseCountDown();
    EXPECT_FALSE(ticking());
    EXPECT_FALSE(m_holder->touchable());
    // Twice the 500 ticks that were left, so a countdown still running would have timed out.
    ticks(1000);
    EXPECT_EQ(panel.timeCounter->currentCount(), 2500);
    panel.resumeCountDown();
    // The red alert still holds after the pause, so resuming has to start the loop again.
    EXPECT_TRUE(ticking());
    EXPECT_TRUE(m_holder->touchable());
    ticks(10);
    EXPECT_EQ(panel.timeCounter->currentCount(), 2510);
    panel.stopTimerCountdown();
    EXPECT_FALSE(ticking());
    // Resuming undoes a pause but not a stop.
    panel.resumeCountDown();
    ticks(1000);
    EXPECT_EQ(panel.timeCounter->currentCount(), 2510) << "a stopped countdown stays stopped";
    EXPECT_EQ(m_timeOuts, 0);
}

TEST_F(GamePanelTest, CountdownStopsWhenTheLevelLeavesTheStage) {
    Root::DIFFICULTY = "normal";
    GamePanel& panel = makePanel();
    panel.startTimerCountdow(300);
    ticks(2450);
    ASSERT_TRUE(ticking());
    // The returned pointer keeps the level's sprites alive off the stage until the test body ends,
    // so what is tested is leaving the stage and not destruction.
    auto level = m_harness.app->stage().removeChild(m_game);
    EXPECT_FALSE(panel.timeCounter->running());
    EXPECT_FALSE(ticking());
    // Only 550 ticks were left, so a timer that kept running would show up as a time-out.
    ticks(1000);
    EXPECT_EQ(m_timeOuts, 0);
}

TEST_F(GamePanelTest, DestroyedMidCountdownLeavesNoTimersOrSoundBehind) {
    Root::DIFFICULTY = "normal";
    // Taken before the panel exists, so timers that belong to the app itself do not disturb the
    // comparison.
    const std::size_t before = m_harness.app->timers().pendingCount();
    GamePanel& panel = makePanel();
    panel.startTimerCountdow(300);
    ticks(2450);
    ASSERT_TRUE(ticking());
    m_panel.reset();
    EXPECT_EQ(m_harness.app->timers().pendingCount(), before);
    EXPECT_FALSE(ticking());
    ticks(1000);
    EXPECT_EQ(m_timeOuts, 0);
}

TEST_F(GamePanelTest, HolderDestroyedBeforeThePanelIsHarmless) {
    Root::DIFFICULTY = "normal";
    GamePanel& panel = makePanel();
    panel.startTimerCountdow(300);
    ticks(10);
    // Destroys the scene and the holder, so m_scene and m_holder must not be used after this. The
    // calls below check that the panel copes without its displays.
    m_game->removeChildren();  // the whole level screen's content goes
    ticks(10);
    panel.pauseCountDown();
    panel.resumeCountDown();
    panel.setScore(40);
    EXPECT_EQ(panel.progressBar(), nullptr);
    // Destroys the panel after its holder, the reverse of the order in TearDown.
    m_panel.reset();
}

// ------------------------------------------------------------ bonus round

struct BonusStartCase {
    // Out of 3000. Needs to be at least 1801, as the test requires the orange alert to be on.
    int ticksPlayed;
    int repeatCount;   // after the bonus round's start
    // Whether starting the bonus round clears the red alert.
    bool barReset;
};

class GamePanelBonusStartTest : public GamePanelTest, public ::testing::WithParamInterface<BonusStartCase> {};

TEST_P(GamePanelBonusStartTest, ShortTimeLeftGetsFifteenMoreSeconds) {
    Root::DIFFICULTY = "normal";
    GamePanel& panel = makePanel();
    panel.startTimerCountdow(300);
    ticks(GetParam().ticksPlayed);
    ASSERT_TRUE(panel.progressBar()->orangeAlertStarted());
    panel.pauseForBonusRound();
    EXPECT_TRUE(panel.pausedToStartBonusRound);
    EXPECT_TRUE(panel.bonusMode());
    EXPECT_FALSE(ticking());
    // More than the 100 to 200 ticks left in the four cases, so a countdown that did not wait
    // would run out here.
    ticks(500);
    EXPECT_EQ(panel.timeCounter->currentCount(), GetParam().ticksPlayed) << "the countdown waits";
    EXPECT_FLOAT_EQ(panel.progressBar()->alarmOverlay()->alpha(), 0) << "the pulse stops";

    panel.startBonusRound();
    EXPECT_FALSE(panel.pausedToStartBonusRound);
    EXPECT_EQ(panel.timeCounter->repeatCount(), GetParam().repeatCount);
    // All four cases lie past tick 2400, so the red alert was on before the pause; finding it off
    // means the bar was reset.
    EXPECT_EQ(!panel.progressBar()->redAlertStarted(), GetParam().barReset);
    EXPECT_TRUE(panel.timeCounter->running());
}

// The cases sit on both sides of the 15 s edge, measured in whole seconds. 2851 ticks leave 149,
// which is 14.9 s cut to 14, so 150 ticks are added and 3000 becomes 3150. 2850 ticks leave
// exactly 15 s, and nothing is added.
INSTANTIATE_TEST_SUITE_P(SecondsLeft, GamePanelBonusStartTest,
                         ::testing::Values(BonusStartCase{2900, 3150, true},    // 10 s left
                                           BonusStartCase{2851, 3150, true},    // 14.9 s: 14 whole seconds
                                           BonusStartCase{2850, 3000, false},   // exactly 15 s
                                           BonusStartCase{2800, 3000, false})); // 20 s left

TEST_F(GamePanelTest, WavesGrowByOneEvenlySpacedWithShorterTicks) {
    Root::DIFFICULTY = "normal";
    // Fifteen objects are nine for the main round plus waves of 1, 2 and 3, so the list runs out
    // exactly at the end of wave 3.
    GamePanel& panel = makePanel("text", 15);
    const std::vector<SceneItem*> list = panel.searchList();
    panel.startTimerCountdow(300);
    ticks(600);
    panel.pauseForBonusRound();
    panel.startBonusRound();

    // Wave 1: object 9, centred.
    EXPECT_EQ(shownScene(panel.items2guess_arr), (std::vector<SceneItem*>{list[9]}));
    // A wave of k objects is centred on the multiples of 480 / (k + 1); the 23 is half of the item
    // size of 46.
    EXPECT_EQ(xs(panel.items2guess_arr), (std::vector<float>{240 - 23}));
    // Already holds the size of the next wave, not of the one on show.
    EXPECT_EQ(panel.bonusItemsPerScreen, 2);
    // Each wave takes 10 ms off the tick, starting from the main round's 100.
    EXPECT_DOUBLE_EQ(panel.timeCounter->delay(), 90);
    EXPECT_EQ(panel.shownItems().size(), 1u) << "the nine of the main round left the holder";
    EXPECT_TRUE(panel.isCorrect(*list[9]));
    EXPECT_FALSE(panel.isCorrect(*list[0]));

    clearWave();
    // Wave 2: objects 10 and 11 at a third and two thirds.
    EXPECT_EQ(shownScene(panel.items2guess_arr), (std::vector<SceneItem*>{list[10], list[11]}));
    EXPECT_EQ(xs(panel.items2guess_arr), (std::vector<float>{160 - 23, 320 - 23}));
    EXPECT_EQ(panel.bonusItemsPerScreen, 3);
    EXPECT_DOUBLE_EQ(panel.timeCounter->delay(), 80);

    // One find leaves the wave on screen.
    GuessItem* first = panel.items2guess_arr[0];
    first->found();
    panel.onBonusItemFound(first);
    // bonusItems2guess drops an object when it is found, while shownItems and items2guess_arr keep
    // the whole wave until its last find. That is why index 1 below still refers to the second
    // object.
    EXPECT_EQ(panel.bonusItems2guess().size(), 1u);
    EXPECT_EQ(panel.shownItems().size(), 2u);
    GuessItem* second = panel.items2guess_arr[1];
    second->found();
    panel.onBonusItemFound(second);

    // Wave 3: objects 12 to 14 at the quarters.
    EXPECT_EQ(shownScene(panel.items2guess_arr), (std::vector<SceneItem*>{list[12], list[13], list[14]}));
    EXPECT_EQ(xs(panel.items2guess_arr), (std::vector<float>{120 - 23, 240 - 23, 360 - 23}));
    EXPECT_DOUBLE_EQ(panel.timeCounter->delay(), 70);
    EXPECT_EQ(m_timeOuts, 0);

    clearWave();
    // Using up the list is reported through the same callback as running out of time, so
    // m_timeOuts counts both endings.
    EXPECT_EQ(m_timeOuts, 1) << "the search list is used up: the level is won";
    EXPECT_FALSE(panel.timeCounter->running());
    m_harness.app->advance(1200);  // the last finds' animations run on safely
}

struct ListSizeCase {
    // Normal objects in the scene. Nine go to the main round and one to wave 1, so wave 2 starts
    // at index 10.
    int objects;
    std::vector<int> wave2;  // indices in the search list
    std::vector<float> wave2x;
};

class GamePanelShortListTest : public GamePanelTest, public ::testing::WithParamInterface<ListSizeCase> {};

TEST_P(GamePanelShortListTest, TheLastWaveTakesWhatIsLeft) {
    Root::DIFFICULTY = "normal";
    GamePanel& panel = makePanel("text", GetParam().objects);
    const std::vector<SceneItem*> list = panel.searchList();
    panel.startTimerCountdow(300);
    panel.pauseForBonusRound();
    panel.startBonusRound();
    EXPECT_EQ(shownScene(panel.items2guess_arr), (std::vector<SceneItem*>{list[9]}));
    clearWave();
    std::vector<SceneItem*> expected;
    // The order of the list is known only at run time, so the cases store indices and are resolved
    // here.
    for (int i : GetParam().wave2) expected.push_back(list[static_cast<std::size_t>(i)]);
    EXPECT_EQ(shownScene(panel.items2guess_arr), expected);
    EXPECT_EQ(xs(panel.items2guess_arr), GetParam().wave2x);
    EXPECT_EQ(m_timeOuts, 0);
    clearWave();
    EXPECT_EQ(m_timeOuts, 1);
}

// With 11 objects a single one is left for a wave planned for two. It stands at a third of the
// width, 160, and not in the centre: the spacing follows the planned size of the wave.
INSTANTIATE_TEST_SUITE_P(Sizes, GamePanelShortListTest,
                         ::testing::Values(ListSizeCase{12, {10, 11}, {160 - 23, 320 - 23}},
                                           ListSizeCase{11, {10}, {160 - 23}}));

TEST_F(GamePanelTest, NineObjectsOnlyEndTheLevelWhenTheBonusRoundStarts) {
    Root::DIFFICULTY = "normal";
    GamePanel& panel = makePanel("text", 9);
    panel.startTimerCountdow(300);
    // The main round has used the whole list, yet pausing alone does not end the level; the start
    // of the bonus round finds nothing to show and does.
    panel.pauseForBonusRound();
    EXPECT_EQ(m_timeOuts, 0);
    panel.startBonusRound();
    EXPECT_EQ(m_timeOuts, 1);
    EXPECT_FALSE(panel.timeCounter->running());
}

TEST_F(GamePanelTest, BonusTicksDrainTheBarFasterUntilItIsEmpty) {
    Root::DIFFICULTY = "normal";
    // No object is found in this test, so the first wave and its 90 ms pace last throughout.
    GamePanel& panel = makePanel("text", 200);
    panel.startTimerCountdow(300);
    ticks(1800);  // 120 s left
    panel.pauseForBonusRound();
    panel.startBonusRound();
    // Each bonus tick takes 1/3000 + 1/500 of the bar: 0.4 of it lasts 172
    // ticks (at the first wave's pace of 90 ms).
    m_harness.app->timers().advance(171 * 90);
    // A tick takes 7/3000 of the bar, so 171 ticks take 0.399 of the 0.4 and leave 0.001.
    EXPECT_EQ(panel.speedUpCounter(), 171);
    EXPECT_EQ(m_timeOuts, 0);
    EXPECT_GT(panel.progressBar()->ratio(), 0);
    m_harness.app->timers().advance(90);
    EXPECT_EQ(panel.speedUpCounter(), 172);
    EXPECT_EQ(m_timeOuts, 1);
    // The 172nd tick takes more than is left; the ratio stops at 0 instead of going negative.
    EXPECT_DOUBLE_EQ(panel.progressBar()->ratio(), 0);
    m_harness.app->timers().advance(10000);
    EXPECT_EQ(m_timeOuts, 1);
}

TEST_F(GamePanelTest, BonusTicksNeverGetFasterThanTenMilliseconds) {
    Root::DIFFICULTY = "normal";
    // Twelve waves need 1 + 2 + ... + 12 = 78 objects besides the nine of the main round, so 200
    // cannot run out.
    GamePanel& panel = makePanel("text", 200);
    panel.startTimerCountdow(300);
    panel.pauseForBonusRound();
    panel.startBonusRound();
    std::vector<double> delays{panel.timeCounter->delay()};
    for (int wave = 2; wave <= 12; ++wave) {
        clearWave();
        delays.push_back(panel.timeCounter->delay());
    }
    // Wave n ticks every 100 - 10 * n ms down to a floor of 10. Without it wave 10 would have a
    // delay of 0.
    EXPECT_EQ(delays, (std::vector<double>{90, 80, 70, 60, 50, 40, 30, 20, 10, 10, 10, 10}));
    EXPECT_EQ(panel.items2guess_arr.size(), 12u);
}

// ------------------------------------------------------------ practice

TEST_F(GamePanelTest, PracticeShowsEachObjectInThreeFormsWithTimedHints) {
    Root::TRAINING_MODE = true;
    Root::DIFFICULTY = "easy";
    GamePanel& panel = makePanel("normal", 3);
    // Practice gives its hints by itself, so there is neither a button nor a counter.
    EXPECT_EQ(panel.hintButton(), nullptr);
    EXPECT_EQ(panel.hintsText(), nullptr);
    EXPECT_EQ(panel.progressBar(), nullptr);
    const std::vector<SceneItem*> list = panel.searchList();
    ASSERT_EQ(list.size(), 3u);

    EXPECT_EQ(panel.currentSceneItem, list[0]);
    std::vector<GuessItem*> forms = panel.shownItems();
    ASSERT_EQ(forms.size(), 3u);
    // q = int((480 - 12) / 4) = 117: centred on a quarter, half, three quarters.
    EXPECT_EQ(forms[0]->mode, "normal");
    EXPECT_EQ(forms[1]->mode, "silhouette");
    EXPECT_EQ(forms[2]->mode, "text");
    EXPECT_EQ(xs(forms), (std::vector<float>{117 - 23, 234 - 23, 351 - 23}));
    EXPECT_TRUE(panel.isCorrect(*list[0]));
    EXPECT_FALSE(panel.isCorrect(*list[1]));

    // One millisecond short of the first automatic hint, which pins the delay exactly.
    m_harness.app->timers().advance(3499);
    EXPECT_EQ(m_hints, 0);
    m_harness.app->timers().advance(1);
    EXPECT_EQ(m_hints, 1);
    m_harness.app->timers().advance(7000);
    EXPECT_EQ(m_hints, 3) << "and every 3500 ms after";

    // The gear stops the automatic hints until the next object.
    panel.gearButton()->control()->dispatchEventWith(rt::EventType::TRIGGERED);
    EXPECT_EQ(m_menus, 1);
    // Long enough for two more hints if the gear had not stopped them.
    m_harness.app->timers().advance(10000);
    EXPECT_EQ(m_hints, 3);

    panel.renderGuessItems();  // the object was found
    EXPECT_EQ(panel.currentSceneItem, list[1]);
    EXPECT_EQ(panel.shownItems().size(), 3u);
    EXPECT_EQ(m_holder->getChildIndex(forms[0]), -1) << "the previous forms left the holder";
    // The new object restarts the hint timer, so its first hint comes a full 3500 ms after the
    // change.
    m_harness.app->timers().advance(3500);
    EXPECT_EQ(m_hints, 4);

    // Moves on to the third and last object; the call after it finds none left and ends the run.
    panel.renderGuessItems();
    panel.renderGuessItems();  // the run is through
    EXPECT_EQ(panel.currentSceneItem, nullptr);
    EXPECT_EQ(m_goodJobs, 1);
    EXPECT_FALSE(panel.practiceHintPending());
    // With no current object, even the one asked for last is no longer correct.
    EXPECT_FALSE(panel.isCorrect(*list[2]));
    m_harness.app->timers().advance(10000);
    EXPECT_EQ(m_hints, 4);
}

TEST_F(GamePanelTest, PracticeHintsEndWithThePanel) {
    Root::TRAINING_MODE = true;
    makePanel("normal", 3);
    m_panel.reset();
    // The first hint would have been due at 3500 ms, so a timer that outlived the panel would be
    // counted here.
    m_harness.app->timers().advance(10000);
    EXPECT_EQ(m_hints, 0);
}

TEST_F(GamePanelTest, TappingAnObjectAsksForThePreview) {
    Root::DIFFICULTY = "normal";
    GamePanel& panel = makePanel();
    std::vector<GuessItem*> tapped;
    // Assigned after the panel is built, so the callback has to be looked up at the time of the
    // tap.
    panel.toggleScaledUpDisplay = [&](GuessItem& g) { tapped.push_back(&g); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // The second object spans x from 58 to 104 and starts at y = 666; the point (78, 686) lies
    // inside it. Going through handleEvent also tests that the touch finds the right object.
    e.button.x = 58 + 20;
    e.button.y = static_cast<int>(PANEL_Y) + 6 + 20;
    e.button.timestamp = 1000;
    m_harness.app->handleEvent(e);
    // The same event is reused, so the release happens at the point of the press, 20 ms later.
    e.type = SDL_MOUSEBUTTONUP;
    e.button.timestamp = 1020;
    m_harness.app->handleEvent(e);
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0], panel.items2guess_arr[1]);
}

}  // namespace
}  // namespace ho

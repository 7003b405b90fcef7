/*
 * Taps a real hint button on a headless stage and checks its hint callback, click sound, pressed
 * look and cool-down timer. The fixture installs a recording sound backend, makeButton() puts the
 * button on the stage, tap() sends mouse events through the app, and ticks() advances the app's
 * timers without waiting in real time. The callback and the sound recorder are the two outputs
 * most tests compare, so a tap that is ignored shows up as unchanged counts. The sound manager is
 * global and is reset before and after each test.
 */
#include "GameHarness.hpp"

#include "hidden_objects/ui/HintButton.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Quad.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ho {
namespace {

using Call = NullSoundBackend::Call;

// A headless game view with a recording sound player; the button under test
// sits on the stage.
class HintButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        SoundManager::resetForTests();
        auto backend = std::make_unique<NullSoundBackend>();
        // Taken before the move below, which leaves `backend` null. The fixture only reads through
        // this pointer and does not own the backend.
        m_player = backend.get();
        // The name "click" becomes "/snd/click.ogg", the exact path clicks() looks for, so the two
        // must change together.
        SoundManager::install(std::move(backend), [](const std::string& name) { return "/snd/" + name + ".ogg"; });
    }
    void TearDown() override {
        m_harness.app->stage().removeChildren();
        SoundManager::resetForTests();
    }

    HintButton* makeButton(bool hintsEnabled, bool training = false, std::function<void()> onSelected = {}) {
        // An empty std::function tests false and gets the counting callback. A test that passes
        // its own callback must raise m_hints itself, and m_clicksBeforeHint then stays empty.
        if (!onSelected) onSelected = [this] { recordHint(); };
        auto button = std::make_unique<HintButton>(90, 30, "Hint!", 12, std::move(onSelected), hintsEnabled, training);
        // At 90 x 30 the button spans x 100 to 190 and y 200 to 230, so the default tap at (140,
        // 215) lands inside it.
        button->setPosition(100, 200);
        return m_harness.app->stage().add(std::move(button));
    }
    void recordHint() {
        ++m_hints;
        // Stores how many clicks had sounded when the hint ran; a first entry of 1 proves the
        // click came before the hint.
        m_clicksBeforeHint.push_back(clicks());
    }

    // A tap the way the player makes it: mouse down and up over the button.
    void tap(float x = 140, float y = 215) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        e.button.timestamp = m_time += 400;  // far apart: never a double tap
        m_harness.app->handleEvent(e);
        // The event is reused, so the release keeps the button and position of the press.
        e.type = SDL_MOUSEBUTTONUP;
        e.button.timestamp = m_time += 20;
        m_harness.app->handleEvent(e);
    }
    // Runs the always-running timers in 25 ms steps, one cool-down tick each.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) m_harness.app->timers().advance(HintButton::kTickMs);
    }
    int clicks() const {
        int n = 0;
        for (const Call& c : m_player->callsOf(Call::Kind::Play))
            if (c.path == "/snd/click.ogg") ++n;
        return n;
    }

    test::GameHarness m_harness;
    NullSoundBackend* m_player = nullptr;
    int m_hints = 0;
    std::vector<int> m_clicksBeforeHint;
    Uint32 m_time = 1000;
};

TEST_F(HintButtonTest, TapClicksThenGivesTheHintAndCoolsDownFor199Ticks) {
    HintButton* button = makeButton(true);
    tap();
    ASSERT_EQ(m_hints, 1);
    EXPECT_EQ(m_clicksBeforeHint.front(), 1) << "the click sounds before the hint action runs";
    EXPECT_TRUE(button->coolingDown());
    EXPECT_EQ(button->button()->upSkin(), button->downFace()) << "cooling down looks pressed";
    ASSERT_NE(button->highlight(), nullptr);
    EXPECT_TRUE(button->highlight()->visible());

    // A second tap during the cool-down does nothing, even near its end.
    tap();
    ticks(198);
    tap();
    EXPECT_EQ(m_hints, 1);
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(button->coolingDown());
    // From the resting scale of 0.01, 198 steps give 0.01 + 0.99 = 1, and only the rounding of the
    // repeated double additions lifts the sum above 1.
    EXPECT_GT(button->highlightScale(), 1.0) << "198 increments of 0.005 just pass 1";

    ticks(1);  // the 199th tick ends the cool-down: 4975 ms
    EXPECT_FALSE(button->coolingDown());
    EXPECT_FALSE(button->highlight()->visible());
    EXPECT_FLOAT_EQ(button->highlight()->scaleX(), 0.01f);
    EXPECT_EQ(button->button()->upSkin(), button->upFace());
    EXPECT_FALSE(button->timer()->running());

    tap();
    EXPECT_EQ(m_hints, 2);
    EXPECT_TRUE(button->coolingDown());
}

TEST_F(HintButtonTest, CoolDownCountsTicksNotElapsedTime) {
    HintButton* button = makeButton(true);
    tap();
    // A long stall delivers its ticks one by one: the cool-down still takes
    // 199 of them and the timer does not run on after it.
    m_harness.app->timers().advance(60000);
    EXPECT_FALSE(button->coolingDown());
    EXPECT_FALSE(button->timer()->running());
    EXPECT_EQ(button->timer()->currentCount(), 199);
}

TEST_F(HintButtonTest, TheTapThatDisablesTheButtonLeavesItPressedForGood) {
    // Declared first and captured by reference: the lambda reads it only at the tap, when
    // makeButton() has already returned the pointer.
    HintButton* button = nullptr;
    button = makeButton(true, false, [&] {
        ++m_hints;
        button->disable();  // the last hint was used
    });
    tap();
    EXPECT_EQ(m_hints, 1);
    EXPECT_TRUE(button->disabledForGood());
    EXPECT_FALSE(button->coolingDown()) << "no cool-down starts after the last hint";
    EXPECT_FALSE(button->highlight()->visible());
    EXPECT_EQ(button->button()->upSkin(), button->downFace());
    // Twice the length of a cool-down, so one started by mistake would have ended and shown the up
    // face again.
    ticks(400);
    tap();
    tap();
    EXPECT_EQ(m_hints, 1);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(button->button()->upSkin(), button->downFace());
}

TEST_F(HintButtonTest, DisableDuringCoolDownStopsItForGood) {
    HintButton* button = makeButton(true);
    tap();
    ticks(50);
    button->disable();
    EXPECT_FALSE(button->timer()->running());
    EXPECT_FALSE(button->highlight()->visible());
    ticks(400);
    tap();
    EXPECT_EQ(m_hints, 1);
    EXPECT_EQ(button->button()->upSkin(), button->downFace());
}

TEST_F(HintButtonTest, MadeWithoutHintsLooksPressedAndIgnoresTaps) {
    HintButton* button = makeButton(false);
    EXPECT_EQ(button->button()->upSkin(), button->downFace());
    tap();
    tap();
    EXPECT_EQ(m_hints, 0);
    EXPECT_EQ(clicks(), 0);
    EXPECT_FALSE(button->coolingDown());
}

TEST_F(HintButtonTest, TrainingModeGivesAHintOnEveryTapWithoutCoolDown) {
    HintButton* button = makeButton(true, true);
    for (int i = 0; i < 3; ++i) tap();
    EXPECT_EQ(m_hints, 3);
    EXPECT_EQ(clicks(), 3);
    EXPECT_FALSE(button->coolingDown());
    EXPECT_EQ(button->timer(), nullptr);
    EXPECT_EQ(button->highlight(), nullptr);
}

TEST_F(HintButtonTest, LeavingTheStageStopsTheCoolDownTimer) {
    HintButton* button = makeButton(true);
    tap();
    ticks(10);
    // `detached` owns the button from here on, which keeps `button` valid for the checks below.
    auto detached = m_harness.app->stage().removeChild(button);
    ASSERT_NE(detached, nullptr);
    EXPECT_FALSE(button->timer()->running());
    const double scale = button->highlightScale();
    ticks(300);
    EXPECT_DOUBLE_EQ(button->highlightScale(), scale);
}

TEST_F(HintButtonTest, DestroyedMidCoolDownLeavesNoTimerBehind) {
    makeButton(true);
    // Counted after the button is made, so the one extra entry is the timer the tap starts.
    const std::size_t pendingBefore = m_harness.app->timers().pendingCount();
    tap();
    EXPECT_EQ(m_harness.app->timers().pendingCount(), pendingBefore + 1);
    ticks(20);
    m_harness.app->stage().removeChildren();
    EXPECT_EQ(m_harness.app->timers().pendingCount(), pendingBefore);
    ticks(300);  // must not touch the freed button
}

}  // namespace
}  // namespace ho

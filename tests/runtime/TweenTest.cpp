/*
 * Runs tweens through a Juggler by hand-fed time steps and checks the animated values, the
 * callbacks and when a tween leaves the juggler. Time moves only through advanceTime, so the
 * results do not depend on a real clock. Several tests change the tween, the juggler or the target
 * from inside a callback, where an advance still has time left to spend. The last test also covers
 * rounding and choosing a transition by name.
 */
#include "runtime/Juggler.hpp"
#include "runtime/Log.hpp"
#include "runtime/Tween.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using rt::Juggler;
using rt::Transition;
using rt::Tween;

namespace {

// A stand-in for a display object: two properties and a life token.
struct Sprite {
    float alpha = 1.0f;
    float x = 0.0f;
    std::shared_ptr<const int> life = std::make_shared<const int>(0);
};

// Feeds total to the juggler in slices, shortening the last one so that it does not overshoot. A
// step larger than total gives one single advance. The 1e-12 slack stops rounding in done from
// adding a meaningless extra slice.
void advanceInSteps(Juggler& juggler, double total, double step) {
    for (double done = 0; done < total - 1e-12; done += step) juggler.advanceTime(std::min(step, total - done));
}

}  // namespace

TEST(Tween, ReachesEndValueExactlyAndReportsProgress) {
    Juggler juggler;
    Sprite s;
    s.x = 0.1f;
    auto t = std::make_shared<Tween>(&s, 0.7, Transition::EaseOutQuint);
    t->animate(&s.x, 0.7f);
    t->animate([&] { return s.alpha; }, [&](float v) { s.alpha = v; }, 0.0f);
    juggler.add(t);
    juggler.advanceTime(0.35);
    // Half of the 0.7 duration has passed, but progress() is the eased value: 1 - 0.5^5 = 0.96875,
    // not 0.5.
    EXPECT_DOUBLE_EQ(t->progress(), rt::ease(Transition::EaseOutQuint, 0.5));
    EXPECT_FALSE(t->isComplete());
    advanceInSteps(juggler, 0.35, 1.0 / 60.0);
    EXPECT_TRUE(t->isComplete());
    // Compared exactly: the last advance has to land on the end value itself, not on a sum of
    // small steps.
    EXPECT_EQ(s.x, 0.7f);
    EXPECT_EQ(s.alpha, 0.0f);
    EXPECT_FALSE(juggler.contains(t));
}

TEST(Tween, StartValuesAreReadAfterTheDelay) {
    Juggler juggler;
    Sprite s;
    s.x = 0;
    int starts = 0;
    juggler.tween(&s, 1, [&](Tween& t) {
        t.animate(&s.x, 100.0f);
        t.setDelay(0.5);
        t.setOnStart([&] { ++starts; });
    });
    juggler.advanceTime(0.4);
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(starts, 0);
    s.x = 50;  // moved during the delay: the tween starts from here
    // 0.4 + 0.2 passes the 0.5 delay by 0.1, and the start value is now 50, so x = 50 + 0.1 * (100
    // - 50) = 55.
    juggler.advanceTime(0.2);  // 0.1 into the tween
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(s.x, 55.0f);
    juggler.advanceTime(5);
    EXPECT_EQ(s.x, 100.0f);
    EXPECT_EQ(starts, 1);
}

// Legs in all and where the last one ends: with reverse, odd counts end at the
// end value and even counts back at the start value. Sliced and in one piece.
TEST(Tween, ReverseAndRepeat) {
    struct Case {
        int legs;
        double repeatDelay;
        float expectedEnd;
        double step;
    };
    // Each setup runs once in small steps and once with a step of 100, where a single advance must
    // carry its leftover time through all legs and pauses.
    const Case cases[] = {
        {8, 0.0, 1.0f, 1.0 / 60.0}, {8, 0.0, 1.0f, 100.0}, {5, 0.0, 0.0f, 1.0 / 60.0},
        {5, 0.0, 0.0f, 100.0},      {3, 0.25, 0.0f, 0.01}, {3, 0.25, 0.0f, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("legs " + std::to_string(c.legs) + " step " + std::to_string(c.step));
        Juggler juggler;
        Sprite s;
        int repeats = 0;
        int completes = 0;
        std::vector<float> legEnds;
        auto t = std::make_shared<Tween>(&s, 0.2, Transition::EaseInOutSine);
        t->animate(&s.alpha, 0.0f);
        t->setRepeatCount(c.legs);
        t->setRepeatDelay(c.repeatDelay);
        t->setReverse(true);
        t->setOnRepeat([&] {
            ++repeats;
            legEnds.push_back(s.alpha);
        });
        t->setOnComplete([&] { ++completes; });
        juggler.add(t);
        // Pauses lie only between legs: 3 legs of 0.2 with 2 pauses of 0.25 take 1.1. The 0.05
        // added below pushes the tween clearly past its end, and onComplete must still fire just
        // once.
        const double total = c.legs * 0.2 + (c.legs - 1) * c.repeatDelay;
        advanceInSteps(juggler, total + 0.05, c.step);
        EXPECT_EQ(repeats, c.legs - 1);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(s.alpha, c.expectedEnd);
        // onRepeat sees the finished leg's final value, before the next leg moves it: legs 0, 2, 4
        // end at 0 and legs 1, 3, 5 at 1.
        for (std::size_t i = 0; i < legEnds.size(); ++i) EXPECT_EQ(legEnds[i], i % 2 == 0 ? 0.0f : 1.0f);
        EXPECT_FALSE(juggler.contains(t));
    }
}

TEST(Tween, LeavesJugglerBeforeOnCompleteAndMayBeRestartedThere) {
    Juggler juggler;
    Sprite s;
    auto t = std::make_shared<Tween>(&s, 1.0);
    int completes = 0;
    // A named std::function, not a bare lambda, so that the body can refer to itself and be
    // installed again after reset(). The count check restarts the tween once only; otherwise it
    // would go on forever.
    std::function<void()> onComplete = [&] {
        ++completes;
        EXPECT_FALSE(juggler.contains(t));
        if (completes == 1) {
            // Restart from the current value towards a new end.
            t->reset(&s, 1.0);
            t->animate(&s.x, 0.0f);
            t->setOnComplete(onComplete);
            juggler.add(t);
        }
    };
    t->animate(&s.x, 10.0f);
    t->setOnComplete(onComplete);
    juggler.add(t);
    // The first run ends after 1 of the 3 seconds. If the other 2 went to the restarted tween, x
    // would already be back at 0.
    juggler.advanceTime(3);  // the restarted tween does not use the rest of this advance
    EXPECT_EQ(s.x, 10.0f);
    EXPECT_TRUE(juggler.contains(t));
    juggler.advanceTime(0.5);
    EXPECT_FLOAT_EQ(s.x, 5.0f);
    juggler.advanceTime(0.5);
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(juggler.objectCount(), 0u);
}

TEST(Tween, RemovedInOwnOnCompleteOrOnUpdate) {
    Juggler juggler;
    Sprite s;
    auto t = std::make_shared<Tween>(&s, 1.0);
    t->animate(&s.x, 10.0f);
    t->setRepeatCount(0);
    int updates = 0;
    // Capturing by reference keeps the tween from holding a shared_ptr to itself through its own
    // callback, which would leak it.
    t->setOnUpdate([&] {
        ++updates;
        juggler.remove(t.get());  // no further cycles in this advance either
    });
    juggler.add(t);
    juggler.advanceTime(10);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(juggler.contains(t));

    // Removing an already-removed tween from its own onComplete is harmless.
    auto u = std::make_shared<Tween>(&s, 1.0);
    u->animate(&s.alpha, 0.0f);
    // remove() reports false because the tween has already left the juggler when onComplete runs.
    u->setOnComplete([&] { EXPECT_FALSE(juggler.remove(u.get())); });
    juggler.add(u);
    juggler.advanceTime(2);
    EXPECT_EQ(s.alpha, 0.0f);
}

TEST(Tween, StopsSilentlyWhenTargetDies) {
    Juggler juggler;
    auto s = std::make_unique<Sprite>();
    float* x = &s->x;
    int callbacks = 0;
    // The raw pointer x dangles once the sprite is gone. ASSERT_NE returns from the lambda, so a
    // late call fails the test without writing to freed memory.
    auto setter = [&](float v) {
        ASSERT_NE(s, nullptr) << "setter reached a dead target";
        *x = v;
    };
    // The life token is what tells the tween that its target has died; the target address alone
    // cannot show it.
    auto t = std::make_shared<Tween>(s.get(), 1.0, Transition::Linear, s->life);
    t->animate([&] { return *x; }, setter, 10.0f);
    t->setOnUpdate([&] { ++callbacks; });
    t->setOnComplete([&] { ++callbacks; });
    juggler.add(t);
    juggler.advanceTime(0.5);
    EXPECT_EQ(callbacks, 1);
    s.reset();
    // This would take the tween past its end, yet neither onUpdate nor onComplete may run.
    juggler.advanceTime(1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(t->isStopped());
    EXPECT_FALSE(juggler.contains(t));

    // The target dying inside onStart also stops the tween before any setter runs.
    auto s2 = std::make_unique<Sprite>();
    int sets = 0;
    auto t2 = std::make_shared<Tween>(s2.get(), 1.0, Transition::Linear, s2->life);
    t2->animate([] { return 0.0f; }, [&](float) { ++sets; }, 1.0f);
    // The sprite is alive when the advance begins, so a single check at that point is not enough:
    // the token must be looked at again after onStart returns.
    t2->setOnStart([&] { s2.reset(); });
    juggler.add(t2);
    juggler.advanceTime(0.5);
    EXPECT_EQ(sets, 0);
    EXPECT_FALSE(juggler.contains(t2));
}

TEST(Tween, ResetInsideOnUpdateEndsThatAdvance) {
    Juggler juggler;
    Sprite s;
    auto t = std::make_shared<Tween>(&s, 1.0);
    t->animate(&s.x, 10.0f);
    t->setOnUpdate([&] {
        t->reset(&s, 2.0);
        t->animate(&s.alpha, 0.0f);
    });
    juggler.add(t);
    juggler.advanceTime(5);  // would have completed; the reset tween waits instead
    EXPECT_FLOAT_EQ(s.x, 10.0f);
    EXPECT_TRUE(juggler.contains(t));
    // The first second drove x to 10 and then reset the tween; the other 4 seconds are dropped,
    // not applied to the new animation. One second of the new 2 then brings alpha from 1 to 0.5.
    EXPECT_EQ(t->currentTime(), 0.0);
    juggler.advanceTime(1);
    EXPECT_FLOAT_EQ(s.alpha, 0.5f);
}

TEST(Tween, RoundToIntAndNamedTransitions) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
    Juggler juggler;
    double v = 0;
    auto t = std::make_shared<Tween>(&v, 1.0, "easeOutQuad");
    t->animate(&v, 10.0);
    t->setRoundToInt(true);
    juggler.add(t);
    juggler.advanceTime(0.5);  // 7.5 -> 8
    EXPECT_EQ(v, 8.0);
    EXPECT_TRUE(lines.empty());

    double w = 0;
    // An unknown name still gives a working tween: it falls back to linear and logs one line. It
    // is advanced directly, without a juggler.
    Tween unknown(&w, 1.0, "easeSideways");
    unknown.animate(&w, 10.0);
    unknown.advanceTime(0.25);
    EXPECT_DOUBLE_EQ(w, 2.5);  // linear
    EXPECT_EQ(lines.size(), 1u);
}

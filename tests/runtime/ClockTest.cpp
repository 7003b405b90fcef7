/*
 * Steps rt::Clock by hand with advance() and records which callbacks run, in what order and at
 * what clock time. No real time is involved: the clock stands still between calls, so due times
 * can be checked exactly. The callbacks write to locals captured by reference, so those locals
 * must live as long as the timers that use them. ScopedTimer, which owns one pending timer, and
 * rt::Timer, which turns timeouts into counted events, are tested on top of the same clock.
 */
#include "runtime/Clock.hpp"
#include "runtime/Log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using rt::Clock;
using rt::ScopedTimer;
using rt::TimerId;

namespace {

// Advances `clock` by `total` ms in steps of at most `step` ms.
void advanceInSteps(Clock& clock, double total, double step) {
    // The last step is cut to what is left, so the total is not overshot. `step` must be positive,
    // or the loop would not end.
    double done = 0.0;
    while (done < total) {
        const double d = std::min(step, total - done);
        clock.advance(d);
        done += d;
    }
}

}  // namespace

TEST(Clock, EqualDueTimesRunInSchedulingOrder) {
    Clock clock;
    std::vector<std::string> order;
    clock.setTimeout(10, [&] { order.push_back("a"); });
    clock.setTimeout(5, [&] { order.push_back("early"); });
    clock.setTimeout(10, [&] { order.push_back("b"); });
    // The empty braces mean no owner and the 1 is the repeat count. An interval first fires after
    // a full period, so it is due at 10 like its neighbours, and after that single run nothing
    // stays pending.
    clock.setInterval(10, [&] { order.push_back("interval"); }, {}, 1);
    clock.setTimeout(10, [&] { order.push_back("c"); });
    clock.advance(10);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "a", "b", "interval", "c"}));
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(Clock, TimerCancelledBySameInstantTimerDoesNotRun) {
    Clock clock;
    std::vector<std::string> order;
    // Declared ahead of the first timer because that callback is created before the id it cancels
    // is known; the capture by reference picks up the value assigned later.
    TimerId victim = 0;
    clock.setTimeout(20, [&] {
        order.push_back("killer");
        // Cancel returns true because the victim is still pending although due at this same
        // instant: due timers are not collected up front.
        EXPECT_TRUE(clock.cancel(victim));
    });
    victim = clock.setTimeout(20, [&] { order.push_back("victim"); });
    clock.setTimeout(20, [&] { order.push_back("after"); });
    clock.advance(50);
    EXPECT_EQ(order, (std::vector<std::string>{"killer", "after"}));
    EXPECT_FALSE(clock.isPending(victim));
}

TEST(Clock, TimerScheduledDuringAdvanceRunsInsideSameSpanInDueOrder) {
    Clock clock;
    std::vector<std::pair<std::string, double>> runs;
    clock.setTimeout(10, [&] {
        runs.emplace_back("first", clock.now());
        // The delay counts from the running callback's due time, 10, and not from the end of the
        // advance at 100. That puts this timer at 25, ahead of the one due at 30.
        clock.setTimeout(15, [&] { runs.emplace_back("nested", clock.now()); });  // due at 25
        clock.setTimeout(500, [&] { runs.emplace_back("late", clock.now()); });   // beyond the span
    });
    clock.setTimeout(30, [&] { runs.emplace_back("thirty", clock.now()); });
    clock.advance(100);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (std::pair<std::string, double>{"first", 10}));
    EXPECT_EQ(runs[1], (std::pair<std::string, double>{"nested", 25}));
    EXPECT_EQ(runs[2], (std::pair<std::string, double>{"thirty", 30}));
    EXPECT_EQ(clock.now(), 100);
    EXPECT_EQ(clock.pendingCount(), 1u);
}

// A repeating timer fires once per period however the time is sliced.
TEST(Clock, IntervalFiresExactlyNTimesOverNPeriods) {
    struct Case {
        double step;
    };
    // The steps cover one jump over everything, exact divisors of the period, and 7.3 and 24.9,
    // whose sums drift past the due times.
    for (const Case c : {Case{10000}, Case{1}, Case{25}, Case{7.3}, Case{24.9}, Case{100}}) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        Clock clock;
        int limited = 0;
        int forever = 0;
        std::vector<double> times;
        const TimerId id = clock.setInterval(25, [&] {
            ++limited;
            times.push_back(clock.now());
        }, {}, 7);
        clock.setInterval(25, [&] { ++forever; });
        advanceInSteps(clock, 7 * 25, c.step);
        EXPECT_EQ(limited, 7);
        EXPECT_EQ(forever, 7);
        EXPECT_FALSE(clock.isPending(id));
        ASSERT_EQ(times.size(), 7u);
        // During a callback now() is the timer's due time even when the step goes beyond it, so 25
        // and 175 hold exactly for each step size.
        EXPECT_EQ(times.front(), 25);
        EXPECT_EQ(times.back(), 175);
        // This brings the clock to 175 + 74 = 249. The endless interval fires at 200 and 225,
        // giving 9, and its next run at 250 is not reached.
        advanceInSteps(clock, 3 * 25 - 1, c.step);  // just short of the fourth further period
        EXPECT_EQ(limited, 7);
        EXPECT_EQ(forever, 9);
    }
}

TEST(Clock, CallbacksMayCancelThemselvesOthersOrEverything) {
    Clock clock;
    int selfCancelling = 0;
    TimerId self = 0;
    self = clock.setInterval(10, [&] {
        ++selfCancelling;
        EXPECT_TRUE(clock.isPending(self));  // re-armed before it runs
        if (selfCancelling == 3) clock.cancel(self);
    });
    clock.advance(100);
    EXPECT_EQ(selfCancelling, 3);

    int others = 0;
    // The clock stands at 100, so this is due at 105. It was scheduled before the other 5 ms timer
    // and therefore wipes that one, along with the interval's run at 105, before either can add to
    // the count.
    clock.setTimeout(5, [&] { clock.cancelAll(); });
    clock.setTimeout(5, [&] { ++others; });
    clock.setInterval(1, [&] { ++others; });
    clock.advance(50);
    EXPECT_EQ(others, 4);  // the 1 ms interval ran at 101..104 before the wipe at 105
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(Clock, TimerOfDeadOwnerIsDroppedWithoutRunning) {
    Clock clock;
    int ran = 0;
    // The clock must only watch the owner, not keep it alive; otherwise the reset below would not
    // end its life and the timers would run.
    auto owner = std::make_shared<const int>(0);
    clock.setTimeout(10, [&] { ++ran; }, owner);
    clock.setInterval(10, [&] { ++ran; }, owner);
    clock.setTimeout(10, [&] { ++ran; });  // no owner: always runs
    owner.reset();
    clock.advance(100);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(Clock, DropExpiredReleasesDeadOwnersFunctionsAtOnce) {
    // A module about to be unloaded needs its timers' functions destroyed
    // now, not when they would have fallen due.
    Clock clock;
    auto owner = std::make_shared<const int>(0);
    auto held = std::make_shared<int>(0);
    // Shows when the clock destroys the stored functions: once `held` is reset, the copies
    // captured by the two lambdas are what keeps the int alive.
    std::weak_ptr<int> watch = held;
    clock.setTimeout(60000, [held] { ++*held; }, owner);
    clock.setInterval(10, [held] { ++*held; }, owner);
    const TimerId kept = clock.setTimeout(60000, [] {});  // no owner: stays
    held.reset();
    EXPECT_EQ(clock.dropExpired(), 0u);  // the owner still lives
    owner.reset();
    // The owner's death alone does not free the functions; that happens in dropExpired(), which
    // returns how many timers it removed.
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(clock.dropExpired(), 2u);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(clock.isPending(kept));
    EXPECT_EQ(clock.pendingCount(), 1u);
    clock.advance(70000);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(Clock, BadAdvancesAndZeroDelayLoopsAreContained) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
    Clock clock;
    clock.advance(-5);
    // NaN compares false with everything, so a plain test for a negative step would let it through
    // and spoil the clock's time for good.
    clock.advance(std::nan(""));
    EXPECT_EQ(clock.now(), 0);
    EXPECT_EQ(lines.size(), 2u);

    // A callback that keeps re-scheduling itself with zero delay must not hang advance().
    std::function<void()> again;
    long calls = 0;
    again = [&] {
        ++calls;
        clock.setTimeout(0, again);
    };
    clock.setTimeout(0, again);
    clock.advance(1);
    // At the limit the clock gives up on this instant, logs one line and still moves on to 1,
    // leaving the last re-scheduled call pending.
    EXPECT_EQ(calls, static_cast<long>(Clock::kMaxCallsPerInstant));
    EXPECT_EQ(clock.now(), 1);
    EXPECT_EQ(clock.pendingCount(), 1u);
    EXPECT_EQ(lines.size(), 3u);
    clock.cancelAll();
}

TEST(ScopedTimer, CancelsOnDestructionAndMovesOwnership) {
    Clock clock;
    int ran = 0;
    {
        ScopedTimer t(clock, clock.setTimeout(10, [&] { ++ran; }));
        EXPECT_TRUE(t.isPending());
    }
    ScopedTimer kept;
    {
        ScopedTimer t(clock, clock.setTimeout(10, [&] { ran += 10; }));
        // After the move `t` holds nothing, so its destruction at the brace must not cancel the
        // timer that `kept` now owns.
        kept = std::move(t);
    }
    EXPECT_TRUE(kept.isPending());
    clock.advance(20);
    // Exactly 10: the first timer was cancelled when its scope ended, otherwise this would be 11.
    EXPECT_EQ(ran, 10);

    // Re-assigning cancels the timer held before.
    ScopedTimer slot(clock, clock.setTimeout(10, [&] { ran += 100; }));
    slot = ScopedTimer(clock, clock.setTimeout(10, [&] { ran += 1000; }));
    clock.advance(20);
    EXPECT_EQ(ran, 1010);
}

TEST(ScopedTimer, OutlivesItsClock) {
    auto clock = std::make_unique<Clock>();
    ScopedTimer t(*clock, clock->setTimeout(10, [] {}));
    // The handle has to notice that its clock is gone, reporting nothing pending and refusing to
    // cancel instead of reaching into freed memory.
    clock.reset();
    EXPECT_FALSE(t.isPending());
    EXPECT_FALSE(t.cancel());
}

TEST(Timer, CountsTicksStopsKeepingCountAndCompletesOnce) {
    Clock clock;
    rt::Timer timer(clock, 100, 5);
    int ticks = 0;
    int completes = 0;
    timer.addEventListener(rt::TimerEventType::TIMER, [&](rt::Event&) { ++ticks; });
    // By the time the completion listeners run, the timer has stopped and holds its final count,
    // so a listener sees a finished timer.
    timer.addEventListener(rt::TimerEventType::TIMER_COMPLETE, [&](rt::Event&) {
        ++completes;
        EXPECT_FALSE(timer.running());
        EXPECT_EQ(timer.currentCount(), 5);
    });
    timer.start();
    // Ticks fall at 100 and 200; the 50 ms already spent on the third period are lost when the
    // timer stops.
    clock.advance(250);
    EXPECT_EQ(timer.currentCount(), 2);
    timer.stop();
    clock.advance(1000);
    EXPECT_EQ(timer.currentCount(), 2);
    timer.start();          // a fresh period from now
    clock.advance(99);
    EXPECT_EQ(ticks, 2);
    clock.advance(10000);  // catches up, then stops at the repeat count
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(completes, 1);
    timer.start();  // used up: stays stopped until reset
    EXPECT_FALSE(timer.running());
    timer.reset();
    EXPECT_EQ(timer.currentCount(), 0);
}

TEST(Timer, RepeatCountAndDelayChangeInPlace) {
    Clock clock;
    rt::Timer timer(clock, 100, 3);
    int completes = 0;
    timer.addEventListener(rt::TimerEventType::TIMER_COMPLETE, [&](rt::Event&) { ++completes; });
    timer.start();
    clock.advance(200);
    timer.stop();
    timer.setRepeatCount(3 + 2);  // more ticks while paused
    timer.setDelay(90);
    timer.start();
    // Two ticks were counted before the pause, so three periods of the new 90 ms delay reach the
    // raised count of 5.
    clock.advance(90 * 3);
    EXPECT_EQ(timer.currentCount(), 5);
    EXPECT_EQ(completes, 1);

    // Lowering the count to what is already counted stops without completing.
    rt::Timer other(clock, 10, 0);
    other.start();
    clock.advance(40);
    other.setRepeatCount(4);
    EXPECT_FALSE(other.running());
    // A new delay restarts the running period.
    rt::Timer restarted(clock, 100);
    restarted.start();
    clock.advance(60);
    // With 60 of 100 ms gone, the new 50 ms period starts from here and ends at 110, so 49 ms more
    // bring no tick and the next one does.
    restarted.setDelay(50);
    clock.advance(49);
    EXPECT_EQ(restarted.currentCount(), 0);
    clock.advance(1);
    EXPECT_EQ(restarted.currentCount(), 1);
}

TEST(Timer, MayBeDestroyedInsideItsOwnTick) {
    Clock clock;
    auto timer = std::make_unique<rt::Timer>(clock, 10);
    int ticks = 0;
    timer->addEventListener(rt::TimerEventType::TIMER, [&](rt::Event&) {
        ++ticks;
        // This is unique_ptr's reset, which destroys the Timer while it is still dispatching, not
        // Timer::reset. The timer must not touch its own members after the listener returns, and
        // its pending timeout has to go with it, as the count of 0 below confirms.
        timer.reset();
    });
    timer->start();
    clock.advance(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

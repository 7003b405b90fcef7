#pragma once
// Virtual time for one-shot and repeating timers. The application's loop
// advances it with the measured frame time; tests advance it by hand.
//
// Ordering rules, all of which callers may rely on:
// - Timers run in order of due time; equal due times run in the order they
//   were scheduled (a repeating timer counts as scheduled again each time it
//   re-arms).
// - advance() runs due timers one at a time and sets now() to each timer's due
//   time before running it, so a timer scheduled from a callback for a moment
//   inside the advanced span runs within the same advance().
// - A repeating timer fires once per elapsed period, also when one advance()
//   spans several periods, so N periods always give N calls.
// - A timer cancelled before its turn never runs, even when it is due at the
//   same instant as the timer that cancelled it.
// - A timer whose owner token has expired is dropped without running.

#include "runtime/EventDispatcher.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>

namespace rt {

using TimerId = std::uint64_t;

// True only for a token that was bound to an owner and whose owner has died;
// an empty token (no owner given) never counts as expired.
bool isExpired(const LifeToken& token);

class Clock final {
public:
    Clock();
    ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // Runs `fn` once, `ms` milliseconds from now (negative or NaN delays count as 0).
    TimerId setTimeout(double ms, std::function<void()> fn, LifeToken owner = {});
    // Runs `fn` every `ms` milliseconds, `repeatCount` times in all (0 = until
    // cancelled). Periods below kMinPeriodMs are raised to it, since a zero
    // period would fire without end inside one advance().
    TimerId setInterval(double ms, std::function<void()> fn, LifeToken owner = {}, int repeatCount = 0);
    // Returns true when a pending timer was removed.
    bool cancel(TimerId id);
    void cancelAll();
    // Drops, now, every pending timer whose owner has died. Advancing drops
    // them too, but only when they fall due: a loadable module whose objects
    // are gone calls this before it is unloaded, since destroying a timer's
    // function runs the module's code.
    std::size_t dropExpired();
    bool isPending(TimerId id) const;

    double now() const { return m_now; }
    std::size_t pendingCount() const { return m_timers.size(); }

    // Moves time forward by `ms`, running every timer that falls due on the way.
    // A call from inside a timer callback is ignored (and logged).
    void advance(double ms);

    // Expires when the clock is destroyed; handles use it to avoid touching a dead clock.
    LifeToken lifeToken() const { return m_life; }

    static constexpr double kMinPeriodMs = 1.0;
    // Safety valve: more callbacks than this at one single instant (a callback
    // re-scheduling itself with zero delay) end the advance; the rest wait.
    static constexpr std::size_t kMaxCallsPerInstant = 100000;

private:
    struct Key {
        double due = 0.0;
        std::uint64_t seq = 0;
        TimerId id = 0;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
    };
    struct Entry {
        Key key;
        std::shared_ptr<std::function<void()>> fn;
        LifeToken owner;
        double start = 0.0;    // when a repeating timer was scheduled
        double period = 0.0;   // 0 for one-shot timers
        int repeatCount = 0;   // 0 = forever
        std::uint64_t fired = 0;
    };

    TimerId schedule(double due, double period, int repeatCount, std::function<void()> fn, LifeToken owner);

    double m_now = 0.0;
    std::uint64_t m_nextSeq = 1;
    TimerId m_nextId = 1;
    std::set<Key> m_queue;
    std::unordered_map<TimerId, Entry> m_timers;
    bool m_advancing = false;
    std::shared_ptr<const int> m_life;
};

// Owns one timer of a clock and cancels it when destroyed or re-assigned.
// Safe to outlive the clock.
class ScopedTimer final {
public:
    ScopedTimer() = default;
    ScopedTimer(Clock& clock, TimerId id) : m_clock(&clock), m_clockLife(clock.lifeToken()), m_id(id) {}
    ~ScopedTimer() { cancel(); }
    ScopedTimer(ScopedTimer&& other) noexcept;
    ScopedTimer& operator=(ScopedTimer&& other) noexcept;
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

    TimerId id() const { return m_id; }
    bool isPending() const;
    // Cancels the timer now; returns true when it was still pending.
    bool cancel();
    // Gives up ownership without cancelling; returns the id.
    TimerId release();

private:
    Clock* m_clock = nullptr;
    LifeToken m_clockLife;
    TimerId m_id = 0;
};

// Event types of Timer.
namespace TimerEventType {
inline constexpr const char* TIMER = "timer";
inline constexpr const char* TIMER_COMPLETE = "timerComplete";
}  // namespace TimerEventType

// A stoppable repeating timer that counts its ticks: dispatches "timer" on
// every tick and "timerComplete" after the last one. Stopping keeps the count;
// starting again begins a fresh period. Changing the delay while running
// restarts the current period; lowering the repeat count to the ticks already
// counted stops it without "timerComplete".
class Timer final : public EventDispatcher {
public:
    // `repeatCount` 0 ticks until stopped.
    Timer(Clock& clock, double delayMs, int repeatCount = 0);
    ~Timer() override;

    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();

    bool running() const { return m_running; }
    int currentCount() const { return m_currentCount; }
    double delay() const { return m_delay; }
    int repeatCount() const { return m_repeatCount; }
    void setDelay(double ms);
    void setRepeatCount(int count);

private:
    void arm();
    void tick();
    bool exhausted() const { return m_repeatCount > 0 && m_currentCount >= m_repeatCount; }

    Clock* m_clock;
    LifeToken m_clockLife;
    ScopedTimer m_interval;
    double m_delay;
    int m_repeatCount;
    int m_currentCount = 0;
    bool m_running = false;
};

}  // namespace rt

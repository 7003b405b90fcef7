/*
 * Runs callbacks in a time of its own, which moves only when advance() is called. A pending timer
 * has an entry in m_timers, found by id, and its key in m_queue, ordered by due time; the two must
 * change together. advance() takes due keys one by one, sets the time to each and runs its
 * callback, which may add or cancel timers or even destroy the clock. ScopedTimer holds one such
 * id and Timer builds a counted, event-sending timer on it; both check the clock's life token
 * before touching the clock.
 */
#include "runtime/Clock.hpp"

#include "runtime/Log.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace rt {

// A token never bound to an owner does not count as expired, so timers set without an owner still
// run.
bool isExpired(const LifeToken& token) {
    // An empty weak_ptr and one whose owner died both report expired(); only
    // the latter still shares a control block, which owner_before tells apart.
    const LifeToken empty;
    // owner_before is an ordering, and a bound token may sort on either side of the empty one, so
    // both directions are asked.
    const bool bound = token.owner_before(empty) || empty.owner_before(token);
    return bound && token.expired();
}

namespace {
// A timer with no delay still waits for an advance(), though advance(0) is enough to run it.
double sanitizeDelay(double ms) { return std::isnan(ms) || ms < 0.0 ? 0.0 : ms; }
}  // namespace

// Only the lifetime of this value matters: tokens made from it expire with the clock.
Clock::Clock() : m_life(std::make_shared<const int>(0)) {}

Clock::~Clock() = default;

TimerId Clock::setTimeout(double ms, std::function<void()> fn, LifeToken owner) {
    return schedule(m_now + sanitizeDelay(ms), 0.0, 1, std::move(fn), std::move(owner));
}

TimerId Clock::setInterval(double ms, std::function<void()> fn, LifeToken owner, int repeatCount) {
    // The minimum matters beyond pacing, because advance() takes a period of zero to mean a single
    // call. A repeat count of zero means without end.
    const double period = std::max(sanitizeDelay(ms), kMinPeriodMs);
    return schedule(m_now + period, period, std::max(repeatCount, 0), std::move(fn), std::move(owner));
}

TimerId Clock::schedule(double due, double period, int repeatCount, std::function<void()> fn, LifeToken owner) {
    const TimerId id = m_nextId++;
    Entry entry;
    entry.key = Key{due, m_nextSeq++, id};
    // Shared so that advance() can keep the function alive while the callback cancels its own
    // timer.
    entry.fn = std::make_shared<std::function<void()>>(std::move(fn));
    entry.owner = std::move(owner);
    entry.start = m_now;
    entry.period = period;
    entry.repeatCount = repeatCount;
    m_queue.insert(entry.key);
    m_timers.emplace(id, std::move(entry));
    return id;
}

bool Clock::cancel(TimerId id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return false;
    // Goes first, since the key is read from the entry erased next. Called from a one-shot timer's
    // own callback, cancel() returns false because that timer is already retired.
    m_queue.erase(it->second.key);
    m_timers.erase(it);
    return true;
}

void Clock::cancelAll() {
    // The id counter is left alone, so an old id cannot match a timer made later.
    m_queue.clear();
    m_timers.clear();
}

std::size_t Clock::dropExpired() {
    std::size_t dropped = 0;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (isExpired(it->second.owner)) {
            m_queue.erase(it->second.key);
            it = m_timers.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

bool Clock::isPending(TimerId id) const { return m_timers.count(id) != 0; }

void Clock::advance(double ms) {
    if (m_advancing) {
        log("Clock: advance() called from a timer callback; ignored");
        return;
    }
    if (std::isnan(ms) || ms < 0.0) {
        log("Clock: advance() by " + std::to_string(ms) + " ms ignored");
        return;
    }
    // Fixed before any callback runs. Timers that callbacks add still run in this call if due by
    // then.
    const double target = m_now + ms;
    const LifeToken alive = m_life;
    // Clears the re-entry flag however the loop ends, unless a callback
    // destroyed the clock.
    struct Advancing {
        bool& flag;
        LifeToken alive;
        Advancing(bool& f, LifeToken a) : flag(f), alive(std::move(a)) { flag = true; }
        ~Advancing() {
            if (!alive.expired()) flag = false;
        }
        Advancing(const Advancing&) = delete;
        Advancing& operator=(const Advancing&) = delete;
    };
    const Advancing advancing(m_advancing, alive);
    std::size_t callsAtInstant = 0;
    double instant = m_now;

    while (!m_queue.empty() && m_queue.begin()->due <= target) {
        // Copied, because the erase below destroys the element.
        const Key key = *m_queue.begin();
        m_queue.erase(m_queue.begin());
        auto it = m_timers.find(key.id);
        Entry& entry = it->second;
        // Callbacks see their own due time, not the target. In an advance from 0 to 100, a timer
        // at 30 that sets a timeout of 20 gets it at 50, in the same call.
        m_now = std::max(m_now, key.due);

        if (isExpired(entry.owner)) {
            m_timers.erase(it);
            continue;
        }

        if (m_now != instant) {
            instant = m_now;
            callsAtInstant = 0;
        }
        // Stops callbacks that keep adding timers with no delay from holding the loop forever. The
        // unrun key goes back unchanged, so it still matches its entry.
        if (++callsAtInstant > kMaxCallsPerInstant) {
            log("Clock: more than " + std::to_string(kMaxCallsPerInstant) +
                " timers ran at one instant; the rest wait for the next advance");
            m_queue.insert(key);
            break;
        }

        // Re-arm or retire the timer before its callback runs, so that the
        // callback sees a consistent clock and may cancel or re-schedule freely.
        std::shared_ptr<std::function<void()>> fn = entry.fn;
        // Counted before the next due time is worked out: with start 100 and period 20, the first
        // call at 120 makes this 1, and the next is due at 100 + 2 * 20 = 140.
        ++entry.fired;
        const bool last = entry.period <= 0.0 ||
                          (entry.repeatCount > 0 && entry.fired >= static_cast<std::uint64_t>(entry.repeatCount));
        if (last) {
            m_timers.erase(it);
        } else {
            // Due times come from the start, not from the previous due time, so
            // long runs of ticks do not drift.
            entry.key = Key{entry.start + static_cast<double>(entry.fired + 1) * entry.period, m_nextSeq++, key.id};
            m_queue.insert(entry.key);
        }

        if (*fn) (*fn)();
        // With the clock destroyed, no member may be touched, not even to store the time.
        if (alive.expired()) return;
    }
    m_now = std::max(m_now, target);
}

// --- ScopedTimer -----------------------------------------------------------

ScopedTimer::ScopedTimer(ScopedTimer&& other) noexcept
    : m_clock(other.m_clock), m_clockLife(std::move(other.m_clockLife)), m_id(other.m_id) {
    // Left pointing at the clock, the source could cancel a timer it no longer owns.
    other.m_clock = nullptr;
    other.m_id = 0;
}

ScopedTimer& ScopedTimer::operator=(ScopedTimer&& other) noexcept {
    // Moving onto itself would otherwise cancel the very timer being kept.
    if (this != &other) {
        cancel();
        m_clock = other.m_clock;
        m_clockLife = std::move(other.m_clockLife);
        m_id = other.m_id;
        other.m_clock = nullptr;
        other.m_id = 0;
    }
    return *this;
}

bool ScopedTimer::isPending() const {
    return m_clock != nullptr && !m_clockLife.expired() && m_clock->isPending(m_id);
}

bool ScopedTimer::cancel() {
    // The life token is tested before m_clock is used, as the pointer alone cannot show that the
    // clock is gone.
    const bool cancelled = m_clock != nullptr && !m_clockLife.expired() && m_clock->cancel(m_id);
    m_clock = nullptr;
    m_id = 0;
    return cancelled;
}

// Lets go without cancelling: the timer keeps running, and the caller needs the id to stop it.
TimerId ScopedTimer::release() {
    const TimerId id = m_id;
    m_clock = nullptr;
    m_id = 0;
    return id;
}

// --- Timer -----------------------------------------------------------------

namespace {
double sanitizePeriod(double ms) {
    if (std::isnan(ms) || ms < Clock::kMinPeriodMs) {
        if (std::isnan(ms) || ms < 0.0) log("Timer: delay " + std::to_string(ms) + " ms is not valid; using 1 ms");
        return Clock::kMinPeriodMs;
    }
    return ms;
}
}  // namespace

Timer::Timer(Clock& clock, double delayMs, int repeatCount)
    : m_clock(&clock), m_clockLife(clock.lifeToken()), m_delay(sanitizePeriod(delayMs)),
      m_repeatCount(std::max(repeatCount, 0)) {}

Timer::~Timer() = default;

void Timer::start() {
    if (m_running || exhausted()) return;
    m_running = true;
    arm();
}

// Keeps the count, so a later start() carries on from it, but with a full new period.
void Timer::stop() {
    m_running = false;
    m_interval.cancel();
}

void Timer::reset() {
    stop();
    m_currentCount = 0;
}

void Timer::setDelay(double ms) {
    m_delay = sanitizePeriod(ms);
    // Starts a fresh period from now: changing 100 ms to 50 ms after 80 ms puts the next tick at
    // 130 ms.
    if (m_running) arm();
}

void Timer::setRepeatCount(int count) {
    m_repeatCount = std::max(count, 0);
    // Ends the run without sending TIMER_COMPLETE, which comes only from tick().
    if (m_running && exhausted()) stop();
}

void Timer::arm() {
    if (m_clockLife.expired()) {
        log("Timer: its clock no longer exists; not started");
        m_running = false;
        return;
    }
    // The assignment cancels the interval held before, so setDelay() does not leave two running.
    m_interval = ScopedTimer(*m_clock, m_clock->setInterval(m_delay, [this] { tick(); }));
}

void Timer::tick() {
    ++m_currentCount;
    const LifeToken alive = lifeToken();
    dispatchEventWith(TimerEventType::TIMER);
    // A listener may have destroyed, stopped or reset the timer, so the token is tested before any
    // member is read.
    if (alive.expired() || !m_running || !exhausted()) return;
    // Stopping first lets a TIMER_COMPLETE listener call reset() and start() without the new run
    // being stopped afterwards.
    stop();
    dispatchEventWith(TimerEventType::TIMER_COMPLETE);
}

}  // namespace rt

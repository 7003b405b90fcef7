/*
 * Advances a countdown by the time it is given and runs its function once for each full period.
 * One large step is worked off in a loop, with the time beyond each period carried into the next.
 * The function may reset, remove or release this object, so the state is settled before each call
 * and checked again after it.
 */
#include "runtime/DelayedCall.hpp"

#include <cmath>
#include <utility>

namespace rt {

namespace {
double sanitizeDelay(double seconds) {
    return std::isnan(seconds) || seconds < DelayedCall::kMinDelay ? DelayedCall::kMinDelay : seconds;
}
}  // namespace

DelayedCall::DelayedCall(std::function<void()> fn, double delaySeconds, LifeToken owner)
    : m_fn(std::move(fn)), m_owner(std::move(owner)), m_totalTime(sanitizeDelay(delaySeconds)) {}

void DelayedCall::reset(std::function<void()> fn, double delaySeconds, LifeToken owner) {
    m_fn = std::move(fn);
    m_owner = std::move(owner);
    m_totalTime = sanitizeDelay(delaySeconds);
    m_currentTime = 0.0;
    m_repeatCount = 1;
    // Tells an advanceTime() still on the stack that its leftover time belongs to the previous
    // schedule.
    ++m_generation;
}

void DelayedCall::advanceTime(double seconds) {
    // A juggler may drop its reference while the function runs.
    const auto keepAlive = weak_from_this().lock();
    while (seconds > 0.0 && !isComplete()) {
        if (isExpired(m_owner)) {
            // Makes isComplete() true, so a later advance does nothing.
            m_currentTime = m_totalTime;
            m_repeatCount = 1;
            removeFromJugglers();
            return;
        }
        m_currentTime += seconds;
        if (m_currentTime < m_totalTime) return;
        // With a period of 0.5 and a step of 1.2, the first call leaves 0.7, the second 0.2.
        seconds = m_currentTime - m_totalTime;
        m_currentTime = m_totalTime;

        const std::function<void()> fn = m_fn;  // the function may reset this call
        if (m_repeatCount == 1) {
            removeFromJugglers();
            if (fn) fn();
            return;
        }
        // A count of 0 is never decremented, so it repeats without end.
        if (m_repeatCount > 1) --m_repeatCount;
        m_currentTime = 0.0;
        const std::uint64_t generation = m_generation;
        const bool wasHeld = isInJuggler();
        if (fn) fn();
        if (generation != m_generation || (wasHeld && !isInJuggler())) return;
    }
}

}  // namespace rt

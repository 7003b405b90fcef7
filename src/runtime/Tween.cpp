/*
 * Moves properties from their start to their end values as time is fed to advanceTime, which
 * handles a step that crosses the end of a run in several passes. A delay is simply negative
 * current time. Setters and callbacks may reset the tween, take it out of its juggler or destroy
 * the target, so advanceTime checks the generation number, juggler membership and the life token
 * before it goes on.
 */
#include "runtime/Tween.hpp"

#include "runtime/Log.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace rt {

namespace {
double sanitizeTime(double seconds) {
    // NaN needs its own test because it compares false with everything.
    return std::isnan(seconds) || seconds < Tween::kMinTime ? Tween::kMinTime : seconds;
}

Transition namedOrLinear(std::string_view name) {
    if (auto t = transitionByName(name)) return *t;
    log("Tween: unknown transition \"" + std::string(name) + "\"; using linear");
    return Transition::Linear;
}
}  // namespace

Tween::Tween(const void* target, double seconds, Transition transition, LifeToken targetLife) {
    reset(target, seconds, transition, std::move(targetLife));
}

Tween::Tween(const void* target, double seconds, std::string_view transitionName, LifeToken targetLife) {
    reset(target, seconds, namedOrLinear(transitionName), std::move(targetLife));
}

void Tween::reset(const void* target, double seconds, Transition transition, LifeToken targetLife) {
    m_target = target;
    m_targetLife = std::move(targetLife);
    m_transition = transitionFunc(transition);
    m_properties.clear();
    m_totalTime = sanitizeTime(seconds);
    m_currentTime = 0.0;
    m_progress = 0.0;
    m_delay = 0.0;
    m_repeatDelay = 0.0;
    m_repeatCount = 1;
    // -1 means that no run has begun; onStart fires only from this state.
    m_currentCycle = -1;
    m_reverse = false;
    m_roundToInt = false;
    m_stopped = false;
    m_onStart = nullptr;
    m_onUpdate = nullptr;
    m_onRepeat = nullptr;
    m_onComplete = nullptr;
    // Lets an advanceTime that is still on the call stack notice that its tween was reset.
    ++m_generation;
}

void Tween::animate(Getter get, Setter set, float endValue) {
    if (!get || !set) {
        log("Tween: property without getter or setter ignored");
        return;
    }
    Property p;
    p.get = [g = std::move(get)] { return static_cast<double>(g()); };
    p.set = [s = std::move(set)](double v) { s(static_cast<float>(v)); };
    p.end = endValue;
    m_properties.push_back(std::move(p));
}

void Tween::animate(float* value, float endValue) {
    // The address is kept, so the variable must live as long as the tween may still write to it.
    if (value == nullptr) return;
    animate([value] { return *value; }, [value](float v) { *value = v; }, endValue);
}

void Tween::animate(double* value, double endValue) {
    if (value == nullptr) return;
    Property p;
    p.get = [value] { return *value; };
    p.set = [value](double v) { *value = v; };
    p.end = endValue;
    m_properties.push_back(std::move(p));
}

void Tween::setTransition(Transition transition) { m_transition = transitionFunc(transition); }

void Tween::setTransition(std::string_view name) { setTransition(namedOrLinear(name)); }

void Tween::setTransitionFunc(TransitionFunc func) {
    // An empty function would throw when called in advanceTime.
    if (func)
        m_transition = std::move(func);
    else
        setTransition(Transition::Linear);
}

// A new delay replaces the old one: on a fresh tween setDelay(2) puts the time at -2, and
// setDelay(0.5) after it gives -2 + 2 - 0.5 = -0.5.
void Tween::setDelay(double seconds) {
    const double delay = std::isnan(seconds) || seconds < 0.0 ? 0.0 : seconds;
    // Moves the start, so a delay set before the first advance simply waits.
    m_currentTime = m_currentTime + m_delay - delay;
    m_delay = delay;
}

bool Tween::targetDied() {
    if (!isExpired(m_targetLife)) return false;
    m_stopped = true;
    removeFromJugglers();
    return true;
}

bool Tween::interrupted(std::uint64_t generation, bool wasHeld) const {
    // Leaving the juggler counts only if the tween was in one before, so a tween advanced by hand
    // is not cut short.
    return m_stopped || generation != m_generation || (wasHeld && !isInJuggler());
}

bool Tween::applyValues(std::uint64_t generation) {
    for (std::size_t i = 0; i < m_properties.size(); ++i) {
        if (isExpired(m_targetLife)) return false;
        Property& p = m_properties[i];
        // Read once and kept, so repeated runs start from the same value instead of from where the
        // last one ended.
        if (!p.started) {
            p.start = p.get();
            p.started = true;
        }
        // Progress may lie outside [0, 1] with back and elastic curves; lerp then goes past the
        // start or end value.
        double value = std::lerp(p.start, p.end, m_progress);
        // Halves go up: 2.5 becomes 3 and -2.5 becomes -2.
        if (m_roundToInt) value = std::floor(value + 0.5);
        // A copy: the setter may reset this tween and so clear its properties.
        const auto set = p.set;
        set(value);
        // After a reset `p` refers to a destroyed element and the list may hold new properties.
        if (generation != m_generation) return false;
    }
    return true;
}

void Tween::advanceTime(double seconds) {
    // A juggler may drop its reference while a callback runs.
    const auto keepAlive = weak_from_this().lock();
    while (seconds > 0.0) {
        if (m_stopped || isComplete() || targetDied()) return;
        const double previous = m_currentTime;
        const double rest = m_totalTime - m_currentTime;
        // With a total of 1, a time of 0.75 and a step of 0.5, this pass uses 0.25 and carries
        // 0.25 into the next run.
        const double carry = seconds > rest ? seconds - rest : 0.0;
        m_currentTime = std::min(m_currentTime + seconds, m_totalTime);
        seconds = carry;
        if (m_currentTime <= 0.0) return;  // still waiting for the delay

        const std::uint64_t generation = m_generation;
        const bool wasHeld = isInJuggler();
        if (m_currentCycle < 0 && previous <= 0.0) {
            m_currentCycle = 0;
            // Callbacks are called through a copy because reset clears the member while it may be
            // running.
            if (const Callback cb = m_onStart) {
                cb();
                if (interrupted(generation, wasHeld) || targetDied()) return;
            }
        }

        const double ratio = m_currentTime / m_totalTime;
        // Cycles count from 0, so the second, fourth and later even runs go backwards. The ratio
        // is flipped before easing, which makes them retrace the forward curve.
        const bool reversed = m_reverse && m_currentCycle % 2 == 1;
        m_progress = m_transition(reversed ? 1.0 - ratio : ratio);
        const bool applied = applyValues(generation);
        // targetDied comes first because applyValues only reports a dead target; this call stops
        // the tween and removes it.
        if (targetDied() || !applied || interrupted(generation, wasHeld)) return;
        if (const Callback cb = m_onUpdate) {
            cb();
            if (interrupted(generation, wasHeld) || targetDied()) return;
        }

        if (previous < m_totalTime && m_currentTime >= m_totalTime) {
            if (m_repeatCount == 0 || m_repeatCount > 1) {
                // The carried time is spent on this wait first: a delay of 0.5 and a carry of 0.25
                // leave the time at -0.25.
                m_currentTime = -m_repeatDelay;
                ++m_currentCycle;
                // Counts down to 1 for the last run, which isComplete relies on; 0 is left alone
                // and repeats forever.
                if (m_repeatCount > 1) --m_repeatCount;
                if (const Callback cb = m_onRepeat) {
                    cb();
                    if (interrupted(generation, wasHeld) || targetDied()) return;
                }
            } else {
                removeFromJugglers();
                if (const Callback cb = m_onComplete) cb();
                // Leftover time is dropped, so a tween restarted in onComplete begins with the
                // next advance.
                return;
            }
        }
    }
}

}  // namespace rt

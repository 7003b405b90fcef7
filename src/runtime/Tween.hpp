#pragma once
// Animates numeric properties of one target from their values at the start
// to given end values over a time, shaped by an easing curve.
//
// - Start values are read when the tween starts, after its delay, not when the
//   tween is built.
// - repeatCount is the number of runs in all (1 by default, 0 = forever); with
//   reverse set, every second run goes backwards, so 8 runs end where the first
//   began. repeatDelay waits between runs.
// - When the target's life token expires the tween stops silently: it leaves
//   its jugglers and never calls a setter or callback again.
// - A finished tween leaves its jugglers before onComplete runs; onComplete
//   may reset it and add it again.

#include "runtime/Juggler.hpp"
#include "runtime/Transitions.hpp"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace rt {

class Tween final : public IAnimatable {
public:
    using Callback = std::function<void()>;
    using Getter = std::function<float()>;
    using Setter = std::function<void(float)>;

    Tween(const void* target, double seconds, Transition transition = Transition::Linear, LifeToken targetLife = {});
    // An unknown transition name is logged and gives a linear tween.
    Tween(const void* target, double seconds, std::string_view transitionName, LifeToken targetLife = {});

    // Makes the tween new again: no properties, options or callbacks. Safe
    // from inside the tween's own callbacks.
    void reset(const void* target, double seconds, Transition transition = Transition::Linear,
               LifeToken targetLife = {});

    // Properties to animate, each to its end value.
    void animate(Getter get, Setter set, float endValue);
    void animate(float* value, float endValue);
    void animate(double* value, double endValue);

    void setTransition(Transition transition);
    void setTransition(std::string_view name);
    void setTransitionFunc(TransitionFunc func);
    void setDelay(double seconds);
    void setRepeatCount(int count) { m_repeatCount = count < 0 ? 0 : count; }
    void setRepeatDelay(double seconds) { m_repeatDelay = seconds > 0.0 ? seconds : 0.0; }
    void setReverse(bool reverse) { m_reverse = reverse; }
    void setRoundToInt(bool round) { m_roundToInt = round; }
    void setOnStart(Callback fn) { m_onStart = std::move(fn); }
    void setOnUpdate(Callback fn) { m_onUpdate = std::move(fn); }
    void setOnRepeat(Callback fn) { m_onRepeat = std::move(fn); }
    void setOnComplete(Callback fn) { m_onComplete = std::move(fn); }

    const void* target() const { return m_target; }
    double totalTime() const { return m_totalTime; }
    // Time into the current run; negative while a delay runs.
    double currentTime() const { return m_currentTime; }
    // The eased progress of the last update, in the current run's direction.
    double progress() const { return m_progress; }
    double delay() const { return m_delay; }
    int repeatCount() const { return m_repeatCount; }
    double repeatDelay() const { return m_repeatDelay; }
    bool reverse() const { return m_reverse; }
    bool roundToInt() const { return m_roundToInt; }
    bool isComplete() const { return m_repeatCount == 1 && m_currentTime >= m_totalTime; }
    // True once the tween stopped because its target died.
    bool isStopped() const { return m_stopped; }

    void advanceTime(double seconds) override;

    // A tween always lasts at least this long, so that ratios stay finite.
    static constexpr double kMinTime = 0.0001;

private:
    struct Property {
        std::function<double()> get;
        std::function<void(double)> set;
        bool started = false;
        double start = 0.0;
        double end = 0.0;
    };

    // Sets every property for the current progress; false when the tween was
    // reset or its target died on the way.
    bool applyValues(std::uint64_t generation);
    // True when a callback changed the tween so that this advance must end.
    bool interrupted(std::uint64_t generation, bool wasHeld) const;
    bool targetDied();

    const void* m_target = nullptr;
    LifeToken m_targetLife;
    TransitionFunc m_transition;
    std::vector<Property> m_properties;
    double m_totalTime = kMinTime;
    double m_currentTime = 0.0;
    double m_progress = 0.0;
    double m_delay = 0.0;
    double m_repeatDelay = 0.0;
    int m_repeatCount = 1;
    int m_currentCycle = -1;
    bool m_reverse = false;
    bool m_roundToInt = false;
    bool m_stopped = false;
    std::uint64_t m_generation = 0;
    Callback m_onStart;
    Callback m_onUpdate;
    Callback m_onRepeat;
    Callback m_onComplete;
};

}  // namespace rt

#pragma once
// A function called after a delay on a juggler's time, optionally repeated.
// A finished call leaves its jugglers before the function runs for the last
// time, so the function may reset it and add it again.

#include "runtime/Juggler.hpp"

#include <functional>

namespace rt {

class DelayedCall final : public IAnimatable {
public:
    // `owner`, when given, drops the call silently once its owner has died.
    DelayedCall(std::function<void()> fn, double delaySeconds, LifeToken owner = {});

    void reset(std::function<void()> fn, double delaySeconds, LifeToken owner = {});

    // Calls in all; 0 repeats until removed.
    void setRepeatCount(int count) { m_repeatCount = count < 0 ? 0 : count; }
    int repeatCount() const { return m_repeatCount; }
    double currentTime() const { return m_currentTime; }
    double totalTime() const { return m_totalTime; }
    bool isComplete() const { return m_repeatCount == 1 && m_currentTime >= m_totalTime; }

    void advanceTime(double seconds) override;

    static constexpr double kMinDelay = 0.0001;

private:
    std::function<void()> m_fn;
    LifeToken m_owner;
    double m_totalTime = kMinDelay;
    double m_currentTime = 0.0;
    int m_repeatCount = 1;
    std::uint64_t m_generation = 0;
};

}  // namespace rt

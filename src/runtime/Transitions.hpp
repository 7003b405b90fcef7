#pragma once
// Easing curves for tweens. Each maps a time ratio in [0, 1] to a progress
// value; every curve gives exactly 0 at 0 and exactly 1 at 1 (back and elastic
// curves overshoot in between). The plain "easeIn" family is cubic.

#include <functional>
#include <optional>
#include <string_view>

namespace rt {

enum class Transition {
    Linear,
    EaseIn, EaseOut, EaseInOut, EaseOutIn,  // cubic
    EaseInQuad, EaseOutQuad, EaseInOutQuad, EaseOutInQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic, EaseOutInCubic,
    EaseInQuart, EaseOutQuart, EaseInOutQuart, EaseOutInQuart,
    EaseInQuint, EaseOutQuint, EaseInOutQuint, EaseOutInQuint,
    EaseInSine, EaseOutSine, EaseInOutSine, EaseOutInSine,
    EaseInExpo, EaseOutExpo, EaseInOutExpo, EaseOutInExpo,
    EaseInCirc, EaseOutCirc, EaseInOutCirc, EaseOutInCirc,
    EaseInBack, EaseOutBack, EaseInOutBack, EaseOutInBack,
    EaseInElastic, EaseOutElastic, EaseInOutElastic, EaseOutInElastic,
    EaseInBounce, EaseOutBounce, EaseInOutBounce, EaseOutInBounce,
};

inline constexpr int kTransitionCount = static_cast<int>(Transition::EaseOutInBounce) + 1;

using TransitionFunc = std::function<double(double ratio)>;

// The curve's value at `ratio` (clamped to [0, 1]).
double ease(Transition transition, double ratio);

// The curve's name as used in content and code, e.g. "easeOutQuint".
std::string_view transitionName(Transition transition);

// Looks a curve up by its name; nothing for an unknown name.
std::optional<Transition> transitionByName(std::string_view name);

// The curve as a function object, for tweens that take any easing function.
TransitionFunc transitionFunc(Transition transition);

}  // namespace rt

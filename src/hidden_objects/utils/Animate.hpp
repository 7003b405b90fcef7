#pragma once
// Tweens, delayed calls and timers that belong to a display object: they end
// with it. Each takes the object itself (never a life token to remember), so
// a call that leaves the owner out does not compile, and nothing scheduled
// here ever runs against a destroyed object:
//  - a tween of a dead target stops without calling a setter or callback;
//  - a delayed call or timer of a dead owner is dropped without running.
// Tweens and delayed calls run on the game view's display clock (they stand
// still while the view is paused); timeouts and intervals run on the clock
// that keeps going while it is paused.

#include "runtime/Clock.hpp"
#include "runtime/Tween.hpp"

#include <cstdint>
#include <functional>

namespace rt {
class DisplayObject;
}

namespace ho::anim {

using TweenSetup = std::function<void(rt::Tween&)>;

// Tweens `target` over `seconds`; `setup` adds its properties and options.
// The target is also the tween's key for stopTweens. Returns its id.
std::uint32_t tween(rt::DisplayObject& target, double seconds, const TweenSetup& setup);
// Stops every tween of `target`.
void stopTweens(const rt::DisplayObject& target);
// Runs `fn` once after `seconds` of the display clock, while `owner` lives.
std::uint32_t delayCall(rt::DisplayObject& owner, double seconds, std::function<void()> fn);
// Runs `fn` once after `ms`, while `owner` lives.
rt::TimerId setTimeout(rt::DisplayObject& owner, double ms, std::function<void()> fn);
// Runs `fn` every `ms`, `repeatCount` times (0 = until cancelled), while
// `owner` lives.
rt::TimerId setInterval(rt::DisplayObject& owner, double ms, std::function<void()> fn, int repeatCount = 0);
// Cancels a timeout or interval; 0 and finished ones are fine.
void clearTimer(rt::TimerId id);

}  // namespace ho::anim

/*
 * Passes each request to the engine's juggler or timers together with the object's life token,
 * which is what ties the scheduled work to that object.
 */
#include "hidden_objects/utils/Animate.hpp"

#include "hidden_objects/Engine.hpp"
#include "runtime/DisplayObject.hpp"

namespace ho::anim {

std::uint32_t tween(rt::DisplayObject& target, double seconds, const TweenSetup& setup) {
    // The address serves as the key that stopTweens looks up, while the token reports whether the
    // target still lives.
    return Engine::juggler().tween(&target, seconds, setup, target.lifeToken());
}

void stopTweens(const rt::DisplayObject& target) { Engine::juggler().removeTweens(&target); }

std::uint32_t delayCall(rt::DisplayObject& owner, double seconds, std::function<void()> fn) {
    return Engine::juggler().delayCall(std::move(fn), seconds, owner.lifeToken());
}

rt::TimerId setTimeout(rt::DisplayObject& owner, double ms, std::function<void()> fn) {
    return Engine::timers().setTimeout(ms, std::move(fn), owner.lifeToken());
}

rt::TimerId setInterval(rt::DisplayObject& owner, double ms, std::function<void()> fn, int repeatCount) {
    return Engine::timers().setInterval(ms, std::move(fn), owner.lifeToken(), repeatCount);
}

void clearTimer(rt::TimerId id) {
    // An id of 0 means no timer, so callers can clear an id they never set.
    if (id) Engine::timers().cancel(id);
}

}  // namespace ho::anim

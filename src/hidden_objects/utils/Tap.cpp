#include "hidden_objects/utils/Tap.hpp"

#include "runtime/TouchEvent.hpp"

namespace ho {

rt::ListenerId onTap(rt::DisplayObject& object, std::function<void()> fn) {
    rt::DisplayObject* self = &object;
    return object.addEventListener(rt::EventType::TOUCH, [self, fn = std::move(fn)](rt::Event& e) {
        auto& te = static_cast<rt::TouchEvent&>(e);
        const rt::Touch* t = te.getTouch(self, rt::TouchPhase::Ended);
        if (!t) return;
        // Only a release over the object counts: dragging off cancels.
        const rt::Point p = t->getLocation(self);
        if (self->hitTest(p)) fn();
    });
}

}  // namespace ho

/*
 * Records where a touch is and which display objects it lies on, and answers queries about both. A
 * Touch copies its target's chain of ancestors when it is built, and the event's queries all test
 * against that copy, so moving objects in the display tree afterwards does not change their
 * answers.
 */
#include "runtime/TouchEvent.hpp"

#include "runtime/DisplayObjectContainer.hpp"

#include <algorithm>

namespace rt {

Touch::Touch(int id, TouchPhase phase, Point global, Point previousGlobal, int tapCount, double timestamp,
             DisplayObject* target)
    : m_id(id),
      m_phase(phase),
      m_global(global),
      m_previous(previousGlobal),
      m_tapCount(tapCount),
      m_timestamp(timestamp),
      m_target(target) {
    // A touch without a target keeps an empty path and so matches no object.
    if (target) {
        m_life = target->lifeToken();
        for (const DisplayObject* o = target; o; o = o->parent()) m_path.push_back(o);
    }
}

Point Touch::getLocation(const DisplayObject* space) const { return space ? space->globalToLocal(m_global) : m_global; }

Point Touch::getPreviousLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal(m_previous) : m_previous;
}

Point Touch::getMovement(const DisplayObject* space) const {
    // Each point is converted before subtracting, since globalToLocal takes a position, not a
    // difference.
    return getLocation(space) - getPreviousLocation(space);
}

bool Touch::isTouching(const DisplayObject* object) const {
    return object && std::find(m_path.begin(), m_path.end(), object) != m_path.end();
}

TouchEvent::TouchEvent(std::vector<Touch> touches, bool shiftKey, bool ctrlKey)
    : Event(EventType::TOUCH, true), m_touches(std::move(touches)), m_shift(shiftKey), m_ctrl(ctrlKey) {}

const Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase, int id) const {
    for (const Touch& t : m_touches) {
        if (phase && t.phase() != *phase) continue;
        // A negative id matches every touch, which leaves 0 free to ask for the mouse.
        if (id >= 0 && t.id() != id) continue;
        if (t.isTouching(target)) return &t;
    }
    return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target, std::optional<TouchPhase> phase) const {
    // The pointers lead into m_touches, so they must not outlive this event.
    std::vector<const Touch*> out;
    for (const Touch& t : m_touches)
        if ((!phase || t.phase() == *phase) && t.isTouching(target)) out.push_back(&t);
    return out;
}

bool TouchEvent::interactsWith(const DisplayObject* target) const {
    return std::any_of(m_touches.begin(), m_touches.end(), [&](const Touch& t) { return t.isTouching(target); });
}

}  // namespace rt

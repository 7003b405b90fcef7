#pragma once
// Touches and the "touch" event. The mouse is touch 0; fingers get ids from
// 1 up. A touch keeps the target it began on until it ends; hovering (mouse
// only) retargets with the pointer.

#include "runtime/Event.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Geometry.hpp"

#include <optional>
#include <vector>

namespace rt {

class DisplayObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Hover };

class Touch final {
public:
    Touch(int id, TouchPhase phase, Point global, Point previousGlobal, int tapCount, double timestamp,
          DisplayObject* target);

    int id() const { return m_id; }
    TouchPhase phase() const { return m_phase; }
    Point globalPosition() const { return m_global; }
    Point previousGlobalPosition() const { return m_previous; }
    int tapCount() const { return m_tapCount; }
    // Seconds, from the input event's timestamp.
    double timestamp() const { return m_timestamp; }
    // The object the touch is over (or began on); null once it was destroyed.
    DisplayObject* target() const { return m_life.expired() ? nullptr : m_target; }

    // Positions in the space of `space` (null: stage coordinates).
    Point getLocation(const DisplayObject* space) const;
    Point getPreviousLocation(const DisplayObject* space) const;
    Point getMovement(const DisplayObject* space) const;
    // True when the touch's target is `object` or lies inside it. Safe even
    // when objects on the target's path were destroyed meanwhile.
    bool isTouching(const DisplayObject* object) const;

private:
    int m_id;
    TouchPhase m_phase;
    Point m_global;
    Point m_previous;
    int m_tapCount;
    double m_timestamp;
    DisplayObject* m_target;
    LifeToken m_life;
    // The target and its ancestors when the touch was recorded, compared by
    // address only.
    std::vector<const DisplayObject*> m_path;
};

// Type "touch", bubbling. Carries every current touch: the one that changed
// with its new phase, the others as Stationary.
class TouchEvent final : public Event {
public:
    explicit TouchEvent(std::vector<Touch> touches, bool shiftKey = false, bool ctrlKey = false);

    const std::vector<Touch>& touches() const { return m_touches; }
    // The first touch on `target` (or inside it) in `phase` (any phase when
    // empty) and, when id >= 0, with that id.
    const Touch* getTouch(const DisplayObject* target, std::optional<TouchPhase> phase = std::nullopt,
                          int id = -1) const;
    std::vector<const Touch*> getTouches(const DisplayObject* target,
                                         std::optional<TouchPhase> phase = std::nullopt) const;
    // True when any touch is on `target` or inside it.
    bool interactsWith(const DisplayObject* target) const;
    bool shiftKey() const { return m_shift; }
    bool ctrlKey() const { return m_ctrl; }

private:
    std::vector<Touch> m_touches;
    bool m_shift;
    bool m_ctrl;
};

}  // namespace rt

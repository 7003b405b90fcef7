#pragma once
// String-typed events, dispatched on EventDispatchers and optionally bubbling
// up the display tree.

#include <any>
#include <string>
#include <utility>

namespace rt {

class EventDispatcher;

// Event type names used by the runtime itself.
namespace EventType {
inline constexpr const char* ADDED = "added";
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED = "removed";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr const char* ENTER_FRAME = "enterFrame";
inline constexpr const char* TRIGGERED = "triggered";
inline constexpr const char* TOUCH = "touch";
inline constexpr const char* RESIZE = "resize";
inline constexpr const char* COMPLETE = "complete";
inline constexpr const char* KEY_DOWN = "keyDown";
inline constexpr const char* KEY_UP = "keyUp";
inline constexpr const char* CHANGE = "change";
inline constexpr const char* ACTIVATE = "activate";
inline constexpr const char* DEACTIVATE = "deactivate";
}  // namespace EventType

class Event {
public:
    explicit Event(std::string type, bool bubbles = false, std::any data = {})
        : m_type(std::move(type)), m_bubbles(bubbles), m_data(std::move(data)) {}
    virtual ~Event() = default;

    const std::string& type() const { return m_type; }
    bool bubbles() const { return m_bubbles; }
    // The object the event was dispatched on, and the one whose listeners run now.
    EventDispatcher* target() const { return m_target; }
    EventDispatcher* currentTarget() const { return m_currentTarget; }
    const std::any& data() const { return m_data; }

    // Stops the event from reaching further objects; the listeners of the current
    // object still run.
    void stopPropagation() { m_stopsPropagation = true; }
    // Stops the event at once: no further listener runs, not even on this object.
    void stopImmediatePropagation() {
        m_stopsPropagation = true;
        m_stopsImmediatePropagation = true;
    }
    bool isPropagationStopped() const { return m_stopsPropagation; }
    bool isImmediatePropagationStopped() const { return m_stopsImmediatePropagation; }

private:
    friend class EventDispatcher;
    std::string m_type;
    bool m_bubbles = false;
    std::any m_data;
    EventDispatcher* m_target = nullptr;
    EventDispatcher* m_currentTarget = nullptr;
    bool m_stopsPropagation = false;
    bool m_stopsImmediatePropagation = false;
};

}  // namespace rt

#pragma once
// Listener registry with priorities. Dispatch is safe against anything a
// handler does: adding or removing listeners (a listener added during a
// dispatch first runs on the next one; one removed before its turn does not
// run), and destroying the dispatcher itself or any object on the bubble path.

#include "runtime/Event.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

using ListenerId = std::uint64_t;
using Listener = std::function<void(Event&)>;

// A token that expires when its owner is destroyed. Deferred work (timers,
// tweens, delayed calls, bubble paths) holds one so it never touches a freed
// object.
using LifeToken = std::weak_ptr<const int>;

class EventDispatcher {
public:
    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Higher priority runs first; equal priorities run in the order added.
    // `owner` tags the registration so removeEventListenersOwnedBy can drop
    // everything one party registered.
    ListenerId addEventListener(const std::string& type, Listener listener, int priority = 0,
                                const void* owner = nullptr);
    // Returns true when a listener was removed.
    bool removeEventListener(const std::string& type, ListenerId id);
    bool removeEventListener(ListenerId id);
    // Removes every listener of `type`, or every listener at all when `type` is empty.
    void removeEventListeners(const std::string& type = {});
    void removeEventListenersOwnedBy(const void* owner);
    bool hasEventListener(const std::string& type) const;

    // Runs the listeners of this object and, for a bubbling event, of every
    // ancestor, nearest first. Returns false when propagation was stopped.
    bool dispatchEvent(Event& event);
    // Convenience: dispatches a fresh event of `type`.
    bool dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});

    LifeToken lifeToken() const { return m_life; }

protected:
    // The next object on the bubble path; display objects answer their parent.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }
    // Runs this object's own listeners for the event; returns false when this
    // object was destroyed meanwhile.
    bool invokeListeners(Event& event);

private:
    struct Entry {
        ListenerId id = 0;
        std::string type;
        int priority = 0;
        const void* owner = nullptr;
        Listener fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> m_entries;
    std::shared_ptr<const int> m_life;
    static ListenerId s_nextId;
};

}  // namespace rt

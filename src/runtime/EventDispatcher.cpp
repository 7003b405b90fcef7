#include "runtime/EventDispatcher.hpp"

#include <algorithm>

namespace rt {

ListenerId EventDispatcher::s_nextId = 1;

EventDispatcher::EventDispatcher() : m_life(std::make_shared<const int>(0)) {}

EventDispatcher::~EventDispatcher() {
    // Entries may still be held by a dispatch in progress; mark them dead.
    for (auto& e : m_entries) e->removed = true;
}

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener, int priority,
                                             const void* owner) {
    auto entry = std::make_shared<Entry>();
    entry->id = s_nextId++;
    entry->type = type;
    entry->priority = priority;
    entry->owner = owner;
    entry->fn = std::move(listener);
    // Keep the list sorted by descending priority, insertion order within one priority.
    auto pos = std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const std::shared_ptr<Entry>& e) { return e->priority < priority; });
    const ListenerId id = entry->id;
    m_entries.insert(pos, std::move(entry));
    return id;
}

bool EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->id == id && (*it)->type == type) {
            (*it)->removed = true;
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

bool EventDispatcher::removeEventListener(ListenerId id) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->removed = true;
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    std::erase_if(m_entries, [&](const std::shared_ptr<Entry>& e) {
        if (!type.empty() && e->type != type) return false;
        e->removed = true;
        return true;
    });
}

void EventDispatcher::removeEventListenersOwnedBy(const void* owner) {
    std::erase_if(m_entries, [&](const std::shared_ptr<Entry>& e) {
        if (e->owner != owner) return false;
        e->removed = true;
        return true;
    });
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const std::shared_ptr<Entry>& e) { return e->type == type; });
}

bool EventDispatcher::invokeListeners(Event& event) {
    // Snapshot: listeners added now wait for the next dispatch; the entries keep
    // their functions alive even if this object dies inside one of them.
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (const auto& e : m_entries)
        if (e->type == event.type()) snapshot.push_back(e);
    if (snapshot.empty()) return true;
    LifeToken life = m_life;
    for (const auto& e : snapshot) {
        if (e->removed) continue;
        event.m_currentTarget = this;
        // Copy the function: the handler may remove itself, which must not
        // destroy the closure that is running.
        Listener fn = e->fn;
        fn(event);
        if (life.expired()) return false;
        if (event.m_stopsImmediatePropagation) break;
    }
    return true;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.m_target = this;
    event.m_stopsPropagation = false;
    event.m_stopsImmediatePropagation = false;
    // The bubble path is fixed before the first listener runs, as weak tokens,
    // so handlers that re-parent or destroy objects do not reroute it.
    std::vector<std::pair<EventDispatcher*, LifeToken>> path;
    path.emplace_back(this, m_life);
    if (event.bubbles())
        for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) path.emplace_back(p, p->m_life);
    for (auto& [obj, token] : path) {
        if (token.expired()) continue;
        obj->invokeListeners(event);
        if (event.m_stopsPropagation) break;
    }
    event.m_currentTarget = nullptr;
    return !event.m_stopsPropagation;
}

bool EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, std::any data) {
    Event e(type, bubbles, std::move(data));
    return dispatchEvent(e);
}

}  // namespace rt

/*
 * Keeps a table of factories by extension id and a list of the contexts they made, and hands
 * queued status events to listeners. create() looks up the factory and records its context weakly,
 * so a context lives only as long as someone else holds it. pump() then asks each context still
 * alive to deliver its queue. Nothing here locks, so calls must not overlap across threads.
 */
#include "wrapper/platform/NativeExtensions.hpp"

#include "runtime/Log.hpp"

#include <algorithm>
#include <map>

namespace wr {
namespace {

std::map<std::string, ExtensionRegistry::Factory>& factories() {
    // Built on first call, so a factory may be registered even during static initialization.
    static std::map<std::string, ExtensionRegistry::Factory> f;
    return f;
}

std::vector<std::weak_ptr<ExtensionContext>>& live() {
    static std::vector<std::weak_ptr<ExtensionContext>> l;
    return l;
}

}  // namespace

std::uint64_t ExtensionContext::addStatusListener(StatusListener listener) {
    const std::uint64_t id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void ExtensionContext::removeStatusListener(std::uint64_t id) {
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

std::size_t ExtensionContext::deliverStatusEvents() {
    // Only the events queued so far; one queued by a listener waits a turn.
    std::size_t count = m_queued.size();
    std::size_t delivered = 0;
    // The second test matters when a listener itself calls deliverStatusEvents() and empties the
    // queue before the count runs out.
    while (count-- > 0 && !m_queued.empty()) {
        const ExtStatusEvent event = std::move(m_queued.front());
        m_queued.pop_front();
        ++delivered;
        // With the copy, a listener removed by an earlier one still gets this event, and one added
        // now starts with the next.
        const auto listeners = m_listeners;  // a listener may remove itself
        for (const auto& [id, fn] : listeners) {
            try {
                fn(event);
            } catch (const std::exception& e) {
                rt::log(std::string("[extensions] a status listener failed: ") + e.what());
            } catch (...) {
                rt::log("[extensions] a status listener failed");
            }
        }
    }
    return delivered;
}

std::shared_ptr<ExtensionContext> ExtensionRegistry::create(const std::string& extensionId, const std::string& contextType) {
    auto it = factories().find(extensionId);
    if (it == factories().end()) return nullptr;
    std::shared_ptr<ExtensionContext> ctx;
    try {
        ctx = it->second(contextType);
    } catch (const std::exception& e) {
        rt::log("[extensions] " + extensionId + " could not be created: " + e.what());
        return nullptr;
    }
    if (ctx) {
        // Dropping dead entries at each creation keeps the list from growing without end.
        std::erase_if(live(), [](const auto& w) { return w.expired(); });
        live().push_back(ctx);
    }
    return ctx;
}

void ExtensionRegistry::registerFactory(const std::string& extensionId, Factory factory) {
    factories()[extensionId] = std::move(factory);
}

void ExtensionRegistry::unregisterFactory(const std::string& extensionId) { factories().erase(extensionId); }

// Contexts already handed out stay alive with their holders, but pump() no longer reaches them.
void ExtensionRegistry::clear() {
    factories().clear();
    live().clear();
}

void ExtensionRegistry::pump() {
    // Collected as owners first: a listener may call create() or clear(), which change live() and
    // would break a loop over it.
    std::vector<std::shared_ptr<ExtensionContext>> contexts;
    for (const auto& w : live())
        if (auto c = w.lock()) contexts.push_back(std::move(c));
    for (const auto& c : contexts) c->deliverStatusEvents();
}

}  // namespace wr

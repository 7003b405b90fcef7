#pragma once
// Native extensions: the device-side code of the maker and the partner that
// a phone build ships with (device tools, intent launcher, notification
// polling, device id, referral, mediation...). Each facade asks the registry
// for its context once; on this platform none exists, create() answers
// nothing, and every facade takes its "no extension" path.
//
// Tests register factories that hand out recording fakes with scripted
// answers, thrown errors and queued status events. Status events reach
// their listeners on a loop turn (deliverStatusEvents), never inside a call.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace wr {

// Arguments and answers of extension calls: text, number, Boolean, null, or
// lists and records of them.
using ExtValue = nlohmann::json;

struct ExtStatusEvent {
    std::string code;
    std::string level;
};

// What an extension call throws when the native side reports an error.
class ExtensionError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ExtensionContext {
public:
    using StatusListener = std::function<void(const ExtStatusEvent&)>;

    virtual ~ExtensionContext() = default;

    // One call of the native side; may throw.
    virtual ExtValue call(const std::string& name, const std::vector<ExtValue>& args) = 0;

    // Listeners run in the order they were added; the id removes one.
    std::uint64_t addStatusListener(StatusListener listener);
    void removeStatusListener(std::uint64_t id);

    // The native side queues an event; the next delivery hands it on.
    void queueStatus(ExtStatusEvent event) { m_queued.push_back(std::move(event)); }
    // Hands every queued event to the listeners; answers how many.
    std::size_t deliverStatusEvents();

private:
    std::vector<std::pair<std::uint64_t, StatusListener>> m_listeners;
    std::deque<ExtStatusEvent> m_queued;
    std::uint64_t m_nextListener = 1;
};

class ExtensionRegistry final {
public:
    ExtensionRegistry() = delete;

    // Makes a context for (extension id, context type); null when this
    // platform has no such extension. A factory that throws counts as
    // none (one log line).
    static std::shared_ptr<ExtensionContext> create(const std::string& extensionId, const std::string& contextType);

    using Factory = std::function<std::shared_ptr<ExtensionContext>(const std::string& contextType)>;
    static void registerFactory(const std::string& extensionId, Factory factory);
    static void unregisterFactory(const std::string& extensionId);
    static void clear();

    // The loop's turn: delivers queued status events of every live context
    // made by create().
    static void pump();
};

}  // namespace wr

#pragma once
// The host's handle on the bridge class found in a loaded module: the class
// itself (reached only through its class-level members) and the host's
// command handler that it was handed.

#include "dararevir/Protocol.hpp"

#include <functional>
#include <string>
#include <vector>

namespace wr {

class ApiProxy final {
public:
    ApiProxy(dararevir::ClassHandle* apiClass, dararevir::Value apiCallback)
        : apiClass(apiClass), apiCallback(std::move(apiCallback)) {}

    // Hands the command handler over; the game usually starts inside.
    void tellGameAPIReady() { apiClass->call(dararevir::member::CONTAINER_READY, {apiCallback}); }
    // Removes the game's bridge listeners and drops its bridge instance.
    void dispose() {
        if (apiClass->has(dararevir::member::DISPOSE)) apiClass->call(dararevir::member::DISPOSE, {});
    }
    // A container message; the parameter list is always one element 0.
    void notifyGame(const std::string& event) {
        apiClass->call(dararevir::member::ON_CONTAINER_MESSAGE,
                       {dararevir::Value(event), dararevir::Value(dararevir::List{dararevir::Value(0)})});
    }

    dararevir::ClassHandle* apiClass;
    dararevir::Value apiCallback;
};

// The host's ordered list of command handlers; the controller binds to it.
class Signaller final {
public:
    using Handler = std::function<void(const std::string& command)>;
    void bind(Handler handler) { m_handlers.push_back(std::move(handler)); }
    // Each handler in binding order. A copy: a handler may bind another.
    void dispatch(const std::string& command) const {
        const auto handlers = m_handlers;
        for (const auto& h : handlers) h(command);
    }

private:
    std::vector<Handler> m_handlers;
};

}  // namespace wr

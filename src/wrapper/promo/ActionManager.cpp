/*
 * Turns an action text into calls of the handlers registered for its verbs. doAction splits a list
 * into actions and each action into a verb and arguments, looks the verb up and hands a copy of
 * its handler list to callAll, which compares argument counts before it calls. Verbs without an
 * entry go to the DEFAULT handlers, if there are any. One registry, built on first use, is shared
 * by all of this and holds no lock.
 */
#include "wrapper/promo/ActionManager.hpp"

#include "runtime/Log.hpp"

#include <algorithm>
#include <map>

namespace wr {
namespace {

struct Registry {
    // A key with an empty list differs from a missing key: the first is a known verb that does
    // nothing, the second is logged as unhandled.
    std::map<std::string, std::vector<ActionHandler>> verbs;
    bool defaultSet = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Yields at least one piece, even for empty text, so doAction can take fields.front() without a
// check. A separator at the end adds an empty piece: "x;y;" gives "x", "y" and "".
std::vector<std::string> splitAt(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Checks every handler before calling any, so a wrong count performs nothing.
void callAll(const std::string& verb, const std::vector<ActionHandler>& handlers, const ActionArgs& args) {
    // Handlers of one verb must agree on their arity: with one of 1 and one of 2 registered, every
    // call fails here for one or the other.
    for (const ActionHandler& h : handlers)
        if (h->arity != args.size()) throw ActionArityError(verb, h->arity, args.size());
    for (const ActionHandler& h : handlers) h->fn(args);
}

}  // namespace

ActionArityError::ActionArityError(const std::string& verb, std::size_t expected, std::size_t given)
    : std::runtime_error("Action " + verb + " takes " + std::to_string(expected) + " argument(s), got " +
                         std::to_string(given)) {}

ActionHandler ActionManager::handler(std::size_t arity, std::function<void(const ActionArgs&)> fn) {
    // Each call makes a new pointer, and so a new identity; keep the returned one to unregister it
    // later.
    return std::make_shared<const ActionCallback>(ActionCallback{arity, std::move(fn)});
}

ActionHandler ActionManager::handler0(std::function<void()> fn) {
    return handler(0, [fn = std::move(fn)](const ActionArgs&) { fn(); });
}

ActionHandler ActionManager::handler1(std::function<void(const std::string&)> fn) {
    return handler(1, [fn = std::move(fn)](const ActionArgs& a) { fn(a[0]); });
}

ActionHandler ActionManager::handler2(std::function<void(const std::string&, const std::string&)> fn) {
    return handler(2, [fn = std::move(fn)](const ActionArgs& a) { fn(a[0], a[1]); });
}

void ActionManager::registerAction(const std::string& action, ActionHandler callback) {
    // Null and empty callbacks are dropped here, which lets callAll use h and h->fn unchecked.
    if (!callback || !callback->fn) return;
    registry().verbs[action].push_back(std::move(callback));
    if (action == DEFAULT) registry().defaultSet = true;
}

void ActionManager::unregisterAction(const std::string& action, const ActionHandler& callback) {
    auto it = registry().verbs.find(action);
    if (it == registry().verbs.end()) return;
    auto& list = it->second;
    // The emptied list stays: the verb is then known and simply does nothing.
    if (auto at = std::find(list.begin(), list.end(), callback); at != list.end()) list.erase(at);
}

void ActionManager::doAction(const std::string& call) {
    // The recursion goes one level deep, since the pieces no longer contain ';'. "open,a;close"
    // runs open with "a", then close.
    if (call.find(';') != std::string::npos) {
        for (const std::string& piece : splitList(call)) doAction(piece);
        return;
    }
    std::vector<std::string> fields = splitFields(call);
    const std::string verb = fields.front();
    const ActionArgs args(fields.begin() + 1, fields.end());
    auto it = registry().verbs.find(verb);
    if (it == registry().verbs.end()) {
        rt::log("Unhandled action: " + verb);
        if (!registry().defaultSet) return;
        auto def = registry().verbs.find(DEFAULT);
        // Reached after clear(), which removes the DEFAULT entry but leaves the flag set.
        if (def == registry().verbs.end()) return;
        // A copy: a handler may register or unregister while it runs.
        const std::vector<ActionHandler> handlers = def->second;
        // The text travels as one argument: "foo,1,2" arrives as the single string "foo,1,2", so a
        // DEFAULT handler must have arity 1.
        callAll(DEFAULT, handlers, ActionArgs{call});
        return;
    }
    const std::vector<ActionHandler> handlers = it->second;
    callAll(verb, handlers, args);
}

void ActionManager::clear() { registry().verbs.clear(); }

std::vector<std::string> ActionManager::splitList(const std::string& call) { return splitAt(call, ';'); }
std::vector<std::string> ActionManager::splitFields(const std::string& action) { return splitAt(action, ','); }

// Counts the key, not the handlers, so a verb whose handlers were all unregistered still answers
// true.
bool ActionManager::hasHandlers(const std::string& action) { return registry().verbs.count(action) != 0; }
bool ActionManager::defaultFlag() { return registry().defaultSet; }

}  // namespace wr

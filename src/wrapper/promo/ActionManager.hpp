#pragma once
// The process-wide action dispatcher of the promotion overlays. Verbs are
// registered with handlers; an action text names verbs with their
// arguments and the dispatcher calls every handler of each verb in turn.
//
// Grammar: an action list is one or more actions separated by ';'; an action
// is fields separated by ','; the first field is the verb, the others are the
// arguments. Nothing is trimmed and empty fields stay: "" is the empty verb
// with no arguments, "a,,b" has an empty middle argument and "a," an empty
// last one. No quoting exists.
//
// A handler declares how many arguments it takes. An action whose argument
// count differs from that of its verb's handlers is not performed: the
// dispatch throws ActionArityError, so the rest of the list is not performed
// either. Verbs nobody registered are traced ("Unhandled action:") and
// passed, as the whole action text, to the "DEFAULT" handlers.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace wr {

using ActionArgs = std::vector<std::string>;

struct ActionCallback {
    std::size_t arity = 0;
    std::function<void(const ActionArgs&)> fn;
};
// Handlers are compared by identity: register and unregister the same pointer.
using ActionHandler = std::shared_ptr<const ActionCallback>;

class ActionArityError final : public std::runtime_error {
public:
    ActionArityError(const std::string& verb, std::size_t expected, std::size_t given);
};

class ActionManager final {
public:
    ActionManager() = delete;

    static constexpr const char* DEFAULT = "DEFAULT";

    static ActionHandler handler(std::size_t arity, std::function<void(const ActionArgs&)> fn);
    static ActionHandler handler0(std::function<void()> fn);
    static ActionHandler handler1(std::function<void(const std::string&)> fn);
    static ActionHandler handler2(std::function<void(const std::string&, const std::string&)> fn);

    // Appends the handler to the verb's list (the same one may stand twice).
    static void registerAction(const std::string& action, ActionHandler callback);
    // Removes the first occurrence of the handler from the verb's list.
    static void unregisterAction(const std::string& action, const ActionHandler& callback);
    // Dispatches an action text (see above); throws ActionArityError.
    static void doAction(const std::string& call);
    // Forgets every verb and handler; the default flag stays set.
    static void clear();

    // The pieces of an action text, as the dispatcher splits it.
    static std::vector<std::string> splitList(const std::string& call);
    static std::vector<std::string> splitFields(const std::string& action);

    static bool hasHandlers(const std::string& action);
    static bool defaultFlag();
};

}  // namespace wr

// The bridge's class-level members as a host reaches them: by name, with
// loosely typed values, through the class handle the module's entry point
// hands out.

#include "dararevir/DARareVIR.hpp"

#include <string>

namespace dararevir {

namespace {

// Exact, case-sensitive comparison of the whole name; an empty list of names gives false.
bool isOneOf(std::string_view name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Holds no data of its own: reads, writes and calls go straight to the static members of
// DARareVIR, so a handle can't go stale. Unknown names and wrongly typed values end in a
// MemberError.
class BridgeClass final : public ClassHandle {
public:
    std::string_view qualifiedName() const override { return BRIDGE_CLASS_NAME; }

    // True for methods as well as fields, so a true answer does not mean that get() serves the
    // name. It does not look at the config object either: a config flag is reported even while
    // get() would still throw for it.
    bool has(std::string_view m) const override {
        return isField(m) || isOneOf(m, {member::VERSION, member::CONTAINER_READY, member::ON_CONTAINER_MESSAGE,
                                         member::DISPOSE});
    }

    Value get(std::string_view m) const override {
        if (m == member::VERSION) return Value(DARareVIR::VERSION);
        if (m == member::PLATFORM) return Value(DARareVIR::platform());
        if (m == member::PLAYER_NAME) return Value(DARareVIR::playerName());
        if (m == member::WRAPPER_API) return Value(DARareVIR::wrapperAPI());
        if (m == member::GAME_HANDLES_BACK_BUTTON) return Value(DARareVIR::gameHandlesBackButton());
        // A non-null pointer means that the name is a config flag; the Value gets the flag's
        // current state, not a link to it.
        if (bool* flag = configFlag(m)) return Value(*flag);
        throw MemberError(missing(m));
    }

    // Values are checked before the setter runs, so a value of the wrong type throws and leaves
    // the old one in place.
    void set(std::string_view m, const Value& v) override {
        if (m == member::PLATFORM) {
            DARareVIR::setPlatform(text(m, v));
        } else if (m == member::PLAYER_NAME) {
            DARareVIR::setPlayerName(text(m, v));
        } else if (m == member::WRAPPER_API) {
            if (!v.isNull() && !v.isHostObject()) throw MemberError(wrongType(m, "a host object or null"));
            // Null is a legal value here and takes the host object away again.
            DARareVIR::setWrapperAPI(v.isNull() ? nullptr : v.asHostObject());
        } else if (m == member::GAME_HANDLES_BACK_BUTTON) {
            DARareVIR::setGameHandlesBackButton(boolean(m, v));
        } else if (bool* flag = configFlag(m)) {
            *flag = boolean(m, v);
        } else if (m == member::VERSION) {
            // Has its own branch because VERSION does exist: falling through would wrongly report
            // it as a missing member.
            throw MemberError(std::string(BRIDGE_CLASS_NAME) + ".VERSION is read-only");
        } else {
            throw MemberError(missing(m));
        }
    }

    // Checks only the arguments it needs and ignores extra ones. These methods have no result, so
    // a default Value is returned.
    Value call(std::string_view m, const List& args) override {
        if (m == member::CONTAINER_READY) {
            if (args.empty() || !args[0].isFunction())
                throw MemberError(std::string(member::CONTAINER_READY) + " expects a function");
            DARareVIR::hostContainerReady(commandCallbackFromValue(args[0]));
            return {};
        }
        if (m == member::ON_CONTAINER_MESSAGE) {
            if (args.empty() || !args[0].isText())
                throw MemberError(std::string(member::ON_CONTAINER_MESSAGE) + " expects a message type");
            // The argument list is optional and leniently read: if it is absent or not a list, the
            // message is delivered with an empty list. A type followed by the number 5 therefore
            // arrives without arguments.
            DARareVIR::hostContainerMessage(args[0].asText(), args.size() > 1 && args[1].isList() ? args[1].asList()
                                                                                                 : List{});
            return {};
        }
        if (m == member::DISPOSE) {
            DARareVIR::hostDispose();
            return {};
        }
        throw MemberError(missing(m));
    }

private:
    // A new config flag must be added here and in both the name test and the choice inside
    // configFlag(), or has() and get() will disagree.
    static bool isField(std::string_view m) {
        return isOneOf(m, {member::PLATFORM, member::PLAYER_NAME, member::WRAPPER_API,
                           member::GAME_HANDLES_BACK_BUTTON, member::CONFIG_SHOW_QUIT_BUTTONS,
                           member::CONFIG_SHOW_MORE_GAMES_BUTTONS, member::CONFIG_SHOW_LEADERBOARD_BUTTONS});
    }

    // The flag of `config` that `m` names; throws while `config` does not
    // exist yet (the game has not created the bridge), null for other names.
    static bool* configFlag(std::string_view m) {
        const bool named = isOneOf(m, {member::CONFIG_SHOW_QUIT_BUTTONS, member::CONFIG_SHOW_MORE_GAMES_BUTTONS,
                                       member::CONFIG_SHOW_LEADERBOARD_BUTTONS});
        // The name is tested before the config object, so that an unknown name gets null and the
        // caller's "has no member" error, even before the bridge exists.
        if (!named) return nullptr;
        ConfigAPI* config = DARareVIR::config();
        if (!config) throw MemberError(std::string(BRIDGE_CLASS_NAME) + ".config is null");
        if (m == member::CONFIG_SHOW_QUIT_BUTTONS) return &config->showQuitButtons;
        if (m == member::CONFIG_SHOW_MORE_GAMES_BUTTONS) return &config->showMoreGamesButtons;
        // Needs no test of its own: the check above let only three names through, and two are
        // already handled.
        return &config->showLeaderboardButtons;
    }

    static std::string missing(std::string_view m) {
        return std::string(BRIDGE_CLASS_NAME) + " has no member " + std::string(m);
    }
    static std::string wrongType(std::string_view m, const char* expected) {
        return std::string(BRIDGE_CLASS_NAME) + "." + std::string(m) + " takes " + expected;
    }
    // Null counts as empty text, so a host can clear a field with it. Numbers and Booleans are
    // refused, not converted.
    static std::string text(std::string_view m, const Value& v) {
        if (v.isNull()) return {};
        if (!v.isText()) throw MemberError(wrongType(m, "a text"));
        return v.asText();
    }
    // Unlike text(), this refuses null: there is no default for a flag.
    static bool boolean(std::string_view m, const Value& v) {
        if (!v.isBool()) throw MemberError(wrongType(m, "a Boolean"));
        return v.asBool();
    }
};

}  // namespace

ClassHandle& DARareVIR::classHandle() {
    // Built on the first call and shared by all callers, so the returned reference stays valid
    // between calls.
    static BridgeClass handle;
    return handle;
}

ClassHandle* DARareVIR::classHandleFor(std::string_view qualifiedName) {
    // The name must match in full; for any other the result is null, not an exception.
    return qualifiedName == BRIDGE_CLASS_NAME ? &classHandle() : nullptr;
}

ClassHandle* DARareVIR::classHandleFor(const char* qualifiedName) {
    // A string_view must not be built from a null pointer, hence the test first. The explicit
    // conversion selects the other overload; passing the bare pointer would call this one again
    // without end.
    return qualifiedName ? classHandleFor(std::string_view(qualifiedName)) : nullptr;
}

}  // namespace dararevir

#pragma once
// The contract between a loadable game module and the application that hosts
// it. Header-only and independent of the rest of the bridge, so a host can
// include it without linking the bridge library.
//
// ---------------------------------------------------------------------------
// How a module is built and exposed
// ---------------------------------------------------------------------------
// A module is a shared object built with cm_add_module() (src/dararevir/
// CMakeLists.txt): hidden visibility, no GNU-unique symbols and every static
// library's symbols kept local, so that only the entry point is exported,
// unloading really unloads the code and every load starts with fresh
// class-level state (the bridge's included). It exports exactly one function:
//
//     namespace {
//     rt::DisplayObject* createRoot(rt::DisplayObjectContainer* parent) {
//         // Build the root, then add it: its "added"/"addedToStage" handler
//         // detects the host (the parent's qualifiedClassName() contains
//         // "ktgamewrapper" after its first character), creates the bridge
//         // with dararevir::DARareVIR::create(stage, gameId), listens for
//         // KTGameEvent::CONTAINER_READY and calls DARareVIR::gameReady().
//         return parent->addChild(std::make_unique<GameRoot>());
//     }
//     void destroyRoot(rt::DisplayObject* root) {
//         if (root->parent()) root->removeFromParent();  // destroys it
//         else delete root;                              // the host detached it
//     }
//     dararevir::ClassHandle* findClass(const char* name) {
//         return dararevir::DARareVIR::classHandleFor(name);  // null when not the bridge
//     }
//     const CmModuleEntry kEntry{CM_MODULE_ABI_VERSION, "my_game", 768, 1024, 60.0,
//                                &createRoot, &destroyRoot, &findClass};
//     }  // namespace
//     CM_MODULE_EXPORT const CmModuleEntry* cm_module_entry(void) { return &kEntry; }
//
// ---------------------------------------------------------------------------
// How a host uses a module
// ---------------------------------------------------------------------------
// 1. Load: SDL_LoadObject(path), SDL_LoadFunction(handle, CM_MODULE_ENTRY_SYMBOL),
//    call it, check entry->abiVersion == CM_MODULE_ABI_VERSION. Missing file,
//    missing symbol or another version: log one line and give up.
// 2. Place: root = entry->createRoot(loader) with an invisible loader container
//    already on the stage; the stage's frame rate becomes entry->frameRate and
//    the authored size guides placement. createRoot answers null when it
//    fails (it rolls back and logs; a module serves one root per load, so a
//    second call is refused); still guard it, as every call into a module.
// 3. Bind: ClassHandle* bridge = entry->findClass(BRIDGE_CLASS_NAME); null
//    means the module does not use the bridge (it runs on its own). Then
//        bridge->set(member::PLATFORM, Value("googleplay"));
//        bridge->set(member::PLAYER_NAME, Value("Guest"));
//        bridge->set(member::WRAPPER_API, Value(hostObject));  // throws: outdated client
//        bridge->set(member::CONFIG_SHOW_QUIT_BUTTONS, Value(true));  // throws while the
//        ...                                       // game has not created the bridge yet
//        bridge->call(member::CONTAINER_READY, {commandCallbackValue(onCommand)});
//    The game usually starts inside that call and sends "ktGameReady" back.
// 4. Talk: container messages go in with
//        bridge->call(member::ON_CONTAINER_MESSAGE, {Value("ktwGamePausing"), Value(List{Value(0)})});
//    commands come out through the callback; direct calls arrive as
//    HostObject::invoke on the host object. Read member::GAME_HANDLES_BACK_BUTTON
//    on every back key.
// 5. Quit: send "ktwGameQuitting", call member::DISPOSE, stop sending
//    messages. Unload only on a later loop turn, never inside a call that came
//    from the module (its code is still running): drop every Value the module
//    handed over (functions given with direct calls are module code; destroying
//    one after the unload crashes), call entry->destroyRoot(root), then
//    SDL_UnloadObject. Every call into the module may throw: catch, log, go on.
//
// Host and module are built by the same compiler against the same headers, so
// the C++ types below may cross the boundary, but only through the entry
// point and the objects it hands out.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace rt

namespace dararevir {

class HostObject;
class Value;
using List = std::vector<Value>;

// A loosely typed value crossing the bridge: null, Boolean, number, text,
// list, function or a reference to a host object.
class Value final {
public:
    using Function = std::function<Value(const List& args)>;
    enum class Type { Null, Boolean, Number, Text, List, Function, HostObject };

    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}  // NOLINT: null reads naturally as a Value
    Value(bool b) : m_data(b) {}       // NOLINT
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    Value(T number) : m_data(static_cast<double>(number)) {}  // NOLINT
    Value(const char* text) {                                  // NOLINT
        if (text) m_data = std::string(text);
    }
    Value(std::string text) : m_data(std::move(text)) {}           // NOLINT
    Value(std::string_view text) : m_data(std::string(text)) {}    // NOLINT
    Value(List list) : m_data(std::move(list)) {}                  // NOLINT
    Value(std::shared_ptr<HostObject> object) {                    // NOLINT
        if (object) m_data = std::move(object);
    }
    // Any other pointer would silently turn into a Boolean.
    template <class T>
    Value(T*) = delete;

    // A function value. With an owner token the function runs only while the
    // token's owner is alive; afterwards a call answers null and does nothing.
    static Value function(Function fn) { return fromCallable(std::move(fn), {}, false); }
    static Value function(Function fn, std::weak_ptr<const void> owner) {
        return fromCallable(std::move(fn), std::move(owner), true);
    }

    Type type() const noexcept { return static_cast<Type>(m_data.index()); }
    bool isNull() const noexcept { return type() == Type::Null; }
    bool isBool() const noexcept { return type() == Type::Boolean; }
    bool isNumber() const noexcept { return type() == Type::Number; }
    bool isText() const noexcept { return type() == Type::Text; }
    bool isList() const noexcept { return type() == Type::List; }
    bool isFunction() const noexcept { return type() == Type::Function; }
    bool isHostObject() const noexcept { return type() == Type::HostObject; }

    // Typed access; a value of another type throws std::invalid_argument.
    bool asBool() const { return get<bool>("a Boolean"); }
    double asNumber() const { return get<double>("a number"); }
    const std::string& asText() const { return get<std::string>("a text"); }
    const List& asList() const { return get<List>("a list"); }
    const std::shared_ptr<HostObject>& asHostObject() const {
        return get<std::shared_ptr<HostObject>>("a host object");
    }

    // Calls a function value (throws std::invalid_argument for any other
    // type). Answers null when the function's owner has gone.
    Value call(const List& args = {}) const {
        auto callable = get<std::shared_ptr<const Callable>>("a function");
        if (callable->owned && callable->owner.expired()) return {};
        return callable->fn ? callable->fn(args) : Value();
    }
    // A function value whose owner (if it has one) is still alive.
    bool isCallable() const noexcept {
        if (!isFunction()) return false;
        const auto& c = std::get<std::shared_ptr<const Callable>>(m_data);
        return c->fn && !(c->owned && c->owner.expired());
    }

    // Boolean reading of any value: null, false, 0, NaN and "" are false,
    // everything else is true.
    bool truthy() const noexcept {
        switch (type()) {
            case Type::Null: return false;
            case Type::Boolean: return std::get<bool>(m_data);
            case Type::Number: {
                const double n = std::get<double>(m_data);
                return n != 0 && !std::isnan(n);
            }
            case Type::Text: return !std::get<std::string>(m_data).empty();
            default: return true;
        }
    }
    // Text reading: texts as they are, numbers and Booleans formatted, null
    // and anything else absent.
    std::optional<std::string> toText() const {
        switch (type()) {
            case Type::Text: return std::get<std::string>(m_data);
            case Type::Boolean: return std::string(std::get<bool>(m_data) ? "true" : "false");
            case Type::Number: return formatNumber(std::get<double>(m_data));
            default: return std::nullopt;
        }
    }

    // Functions and host objects compare by identity, lists element-wise.
    friend bool operator==(const Value& a, const Value& b) { return a.m_data == b.m_data; }

    static std::string formatNumber(double n) {
        if (std::isnan(n)) return "NaN";
        if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", n);
        if (std::strtod(buf, nullptr) != n) std::snprintf(buf, sizeof buf, "%.17g", n);
        return buf;
    }

    friend std::ostream& operator<<(std::ostream& os, const Value& v) {
        switch (v.type()) {
            case Type::Null: return os << "null";
            case Type::Boolean:
            case Type::Number: return os << *v.toText();
            case Type::Text: return os << '"' << v.asText() << '"';
            case Type::List: {
                os << '[';
                const char* sep = "";
                for (const Value& e : v.asList()) {
                    os << sep << e;
                    sep = ", ";
                }
                return os << ']';
            }
            case Type::Function: return os << "<function>";
            case Type::HostObject: return os << "<host object>";
        }
        return os;
    }

private:
    struct Callable {
        Function fn;
        std::weak_ptr<const void> owner;
        bool owned = false;
    };

    static Value fromCallable(Function fn, std::weak_ptr<const void> owner, bool owned) {
        Value v;
        v.m_data = std::make_shared<const Callable>(Callable{std::move(fn), std::move(owner), owned});
        return v;
    }

    template <class T>
    const T& get(const char* what) const {
        if (const T* p = std::get_if<T>(&m_data)) return *p;
        throw std::invalid_argument(std::string("bridge value is not ") + what);
    }

    std::variant<std::monostate, bool, double, std::string, List, std::shared_ptr<const Callable>,
                 std::shared_ptr<HostObject>>
        m_data;
};

// An error a host method throws on purpose, with a numeric id that the
// bridge reports along with the message. Any other exception counts as id 0.
class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message, int errorId = 0)
        : std::runtime_error(message), m_errorId(errorId) {}
    int errorId() const noexcept { return m_errorId; }

private:
    int m_errorId;
};

// The host as the game sees it: methods looked up by name.
class HostObject {
public:
    virtual ~HostObject() = default;
    // True when the host has a (non-null) method of that name.
    virtual bool has(std::string_view method) const = 0;
    // Runs the method; it may throw. Unknown names answer null.
    virtual Value invoke(std::string_view method, const List& args) = 0;
};

// A host object made of an explicit table of named methods. A name defined
// with an empty function is declared but null: has() answers false for it.
class MethodTable : public HostObject {
public:
    using Method = std::function<Value(const List& args)>;

    void define(std::string name, Method method) { m_methods[std::move(name)] = std::move(method); }
    void undefine(std::string_view name) {
        if (auto it = m_methods.find(name); it != m_methods.end()) m_methods.erase(it);
    }
    bool has(std::string_view method) const override {
        auto it = m_methods.find(method);
        return it != m_methods.end() && it->second;
    }
    Value invoke(std::string_view method, const List& args) override {
        auto it = m_methods.find(method);
        if (it == m_methods.end() || !it->second) return {};
        Method fn = it->second;  // the method may redefine itself while it runs
        return fn(args);
    }

private:
    std::map<std::string, Method, std::less<>> m_methods;
};

// Thrown by a ClassHandle for a member it does not have, a value of the wrong
// type, or a member that cannot be used yet.
class MemberError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A class found by name in a loaded module, reached only through its
// class-level members. The module owns it; it stays valid until the module
// is unloaded.
class ClassHandle {
public:
    virtual std::string_view qualifiedName() const = 0;
    virtual bool has(std::string_view member) const = 0;
    virtual Value get(std::string_view member) const = 0;
    virtual void set(std::string_view member, const Value& value) = 0;
    virtual Value call(std::string_view member, const List& args) = 0;

protected:
    ~ClassHandle() = default;
};

// The bridge class and its class-level members as the host addresses them.
inline constexpr const char* BRIDGE_CLASS_NAME = "com.marrowfen.dararevir.DARareVIR";
namespace member {
inline constexpr const char* VERSION = "VERSION";
inline constexpr const char* PLATFORM = "platform";                            // text
inline constexpr const char* PLAYER_NAME = "playerName";                       // text
inline constexpr const char* WRAPPER_API = "wrapperAPI";                       // host object or null
inline constexpr const char* GAME_HANDLES_BACK_BUTTON = "gameHandlesBackButton";  // Boolean
inline constexpr const char* CONFIG_SHOW_QUIT_BUTTONS = "config.showQuitButtons";
inline constexpr const char* CONFIG_SHOW_MORE_GAMES_BUTTONS = "config.showMoreGamesButtons";
inline constexpr const char* CONFIG_SHOW_LEADERBOARD_BUTTONS = "config.showLeaderboardButtons";
inline constexpr const char* CONTAINER_READY = "__containerReady";          // (command callback)
inline constexpr const char* ON_CONTAINER_MESSAGE = "__onContainerMessage";  // (type, params list)
inline constexpr const char* DISPOSE = "__dispose";                        // ()
}  // namespace member

// The host's command handler: command, game id, arguments (empty when none).
using CommandCallback =
    std::function<void(const std::string& command, const std::string& gameId, const List& args)>;

// A command callback as a function value taking [command, game id, list].
inline Value commandCallbackValue(CommandCallback callback) {
    return Value::function([cb = std::move(callback)](const List& a) -> Value {
        const std::string command = a.size() > 0 ? a[0].toText().value_or("") : "";
        const std::string gameId = a.size() > 1 ? a[1].toText().value_or("") : "";
        cb(command, gameId, a.size() > 2 && a[2].isList() ? a[2].asList() : List{});
        return {};
    });
}

// The reverse: calls the function value with [command, game id, list].
inline CommandCallback commandCallbackFromValue(Value fn) {
    if (!fn.isFunction()) throw std::invalid_argument("a command callback must be a function");
    return [fn = std::move(fn)](const std::string& command, const std::string& gameId, const List& args) {
        fn.call({Value(command), Value(gameId), Value(args)});
    };
}

}  // namespace dararevir

// ---------------------------------------------------------------------------
// The module's one exported entry point.
// ---------------------------------------------------------------------------
#define CM_MODULE_ENTRY_SYMBOL "cm_module_entry"
#define CM_MODULE_ABI_VERSION 1u
#define CM_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {

struct CmModuleEntry {
    unsigned abiVersion;  // CM_MODULE_ABI_VERSION
    const char* name;
    int authoredWidth;
    int authoredHeight;
    double frameRate;
    // Creates the module's root and adds it to `parent` (which owns it from
    // then on); answers the root, or null when it failed (nothing is left in
    // `parent` then) or a handler destroyed it.
    rt::DisplayObject* (*createRoot)(rt::DisplayObjectContainer* parent);
    // Destroys a root made by createRoot: removes it from its parent first,
    // or deletes it when the host has already detached and released it.
    // Anything else is ignored. Call it before the unload, before or after
    // disposing the bridge: it also drops what the module left on the host's
    // clocks.
    void (*destroyRoot)(rt::DisplayObject* root);
    // The class of that fully qualified name, or null when the module has none.
    dararevir::ClassHandle* (*findClass)(const char* qualifiedName);
};

typedef const CmModuleEntry* (*CmModuleEntryFunction)(void);

}  // extern "C"

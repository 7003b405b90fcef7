/*
 * Loads a game module as a shared library and plays the host's part towards it, from the entry
 * point to the unload. open fills the handle and the entry table, which creating the root and
 * binding then rely on. Calls into the root and the bridge mostly pass through guarded, which
 * turns a standard exception into a hostLog line. The module calls back through the function that
 * bind hands over. A quit arriving that way only marks the unload as pending, and runDeferred has
 * to finish it after the module's call has returned.
 */
#include "ModuleHost.hpp"

#include "runtime/Log.hpp"

#include <SDL.h>

#include <cstring>
#include <exception>

namespace bridge_test {

using dararevir::List;
using dararevir::Value;
namespace member = dararevir::member;

namespace {

// Every call into a module may throw; the host logs it and goes on.
template <class Fn>
bool guarded(std::vector<std::string>& log, const char* what, Fn&& fn) {
    // Only exceptions derived from std::exception are caught. The log line starts with `what`, as
    // in "config failed: ...".
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        log.push_back(std::string(what) + " failed: " + e.what());
    }
    return false;
}

}  // namespace

ModuleHost::ModuleHost() {
    hostObject->answer("reportGameState");
    // The scripted module copies this text into its start record, as "video=true".
    hostObject->answer("getConfigVariable", Value("true"));
    hostObject->answer("gamedataLogStat");
    hostObject->define("isRewardedVideoAvailable",
                       [](const List&) -> Value { throw dararevir::HostError("no video provider", 2007); });
}

ModuleHost::~ModuleHost() {
    // After a quit from inside the module the bridge is already gone, so shutdown then only does
    // the outstanding release.
    if (loaded()) shutdown();
}

void ModuleHost::placeLoaderOn(rt::DisplayObjectContainer& parent) {
    // m_loader keeps pointing at the loader after ownership moves, so createRoot works the same on
    // or off a stage. The parent has to outlive the module's root. A second call does nothing.
    if (m_ownedLoader) parent.addChild(std::move(m_ownedLoader));
}

bool ModuleHost::open(const std::string& path) {
    m_handle = SDL_LoadObject(path.c_str());
    if (!m_handle) {
        hostLog.push_back("could not load module " + path + ": " + SDL_GetError());
        rt::log(hostLog.back());
        return false;
    }
    void* symbol = SDL_LoadFunction(m_handle, CM_MODULE_ENTRY_SYMBOL);
    CmModuleEntryFunction entryFunction = nullptr;
    // The symbol arrives as an object pointer and is copied bytewise into a function pointer,
    // which requires equal sizes.
    static_assert(sizeof entryFunction == sizeof symbol);
    std::memcpy(&entryFunction, &symbol, sizeof symbol);
    m_entry = entryFunction ? entryFunction() : nullptr;
    // A missing symbol, a null table and a different ABI version end in the same branch. The
    // library did load, so it is unloaded again and the host is back in its initial state.
    if (!m_entry || m_entry->abiVersion != CM_MODULE_ABI_VERSION) {
        hostLog.push_back("not a game module (no entry point of this version): " + path);
        rt::log(hostLog.back());
        SDL_UnloadObject(m_handle);
        m_handle = nullptr;
        m_entry = nullptr;
        return false;
    }
    return true;
}

dararevir::ClassHandle* ModuleHost::findClass(const char* name) const {
    return m_entry ? m_entry->findClass(name) : nullptr;
}

bool ModuleHost::createRoot() {
    if (!m_entry) return false;
    // Stays null if the module throws, which makes the method return false.
    rt::DisplayObject* made = nullptr;
    guarded(hostLog, "createRoot", [&] { made = m_entry->createRoot(m_loader); });
    if (!made) return false;
    // A module that hands out a second root gets both destroyed.
    (m_root ? m_extraRoots.emplace_back(made) : m_root) = made;
    return true;
}

ModuleHost::Binding ModuleHost::bind() {
    if (!m_entry) return Binding::NotLoaded;
    dararevir::ClassHandle* cls = findClass(dararevir::BRIDGE_CLASS_NAME);
    if (!cls) {
        hostLog.push_back(std::string("module ") + m_entry->name + " has no class " + dararevir::BRIDGE_CLASS_NAME +
                          "; it runs unbound");
        rt::log(hostLog.back());
        return Binding::NoBridge;
    }
    // These fields are written before the ready call, because the game may start inside that call
    // and read them.
    cls->set(member::PLATFORM, Value(platform));
    cls->set(member::PLAYER_NAME, Value("Guest"));
    if (!guarded(hostLog, "wrapperAPI", [&] {
            cls->set(member::WRAPPER_API, Value(std::shared_ptr<dararevir::HostObject>(hostObject)));
        }))
        hostLog.push_back("Outdated Client API used");
    // Set before the ready call: a quit during the game's start goes through m_bridge to notify
    // and dispose.
    m_bridge = cls;
    // One guard covers the three writes, so the first that throws skips the others. Binding goes
    // on regardless.
    if (!guarded(hostLog, "config", [&] {
            cls->set(member::CONFIG_SHOW_QUIT_BUTTONS, Value(true));
            cls->set(member::CONFIG_SHOW_MORE_GAMES_BUTTONS, Value(true));
            cls->set(member::CONFIG_SHOW_LEADERBOARD_BUTTONS, Value(false));
        }))
        hostLog.push_back("This game is not using API v.2 or newer.  Configuration variables are not supported.");
    guarded(hostLog, "__containerReady", [&] {
        cls->call(member::CONTAINER_READY,
                  {dararevir::commandCallbackValue([this](const std::string& c, const std::string& g, const List& a) {
                      // Recorded before it is acted on, so a quit command is in the list by the
                      // time the bridge is disposed.
                      commands.push_back({c, g, a});
                      if (c == "ktLog" && !a.empty()) hostLog.push_back("API log:" + a[0].toText().value_or(""));
                      if (c == "ktRequestQuitGame") quitFromGame();
                  })});
    });
    if (m_bridge) {  // the game may have quit inside its start
        // Written again before the message, so that listeners reading the platform see the host's
        // value.
        m_bridge->set(member::PLATFORM, Value(platform));
        notifyGame("ktSetPlatform");
    }
    // Also returned when the game quit during its start; bridge() is null in that case.
    return Binding::Bound;
}

void ModuleHost::notifyGame(const std::string& message) {
    if (!m_bridge) return;
    // The message travels with a list of one argument, which the bridge logs as "/1".
    guarded(hostLog, "container message",
            [&] { m_bridge->call(member::ON_CONTAINER_MESSAGE, {Value(message), Value(List{Value(0)})}); });
}

void ModuleHost::quitFromGame() {
    // Inside the module's own call: tell it, dispose the bridge, stop talking
    // to it; the unload waits until that call has returned.
    notifyGame("ktwGameQuitting");
    if (m_bridge) guarded(hostLog, "__dispose", [&] { m_bridge->call(member::DISPOSE, {}); });
    m_bridge = nullptr;
    m_unloadPending = true;
}

void ModuleHost::runDeferred() {
    if (m_unloadPending) release();
}

void ModuleHost::destroyRoot() {
    if (!m_entry) return;
    // Each root has its own guard, so one failure does not keep the others from being destroyed.
    // The pointers are forgotten either way.
    for (rt::DisplayObject* extra : m_extraRoots)
        guarded(hostLog, "destroyRoot", [&] { m_entry->destroyRoot(extra); });
    m_extraRoots.clear();
    if (!m_root) return;
    guarded(hostLog, "destroyRoot", [&] { m_entry->destroyRoot(m_root); });
    m_root = nullptr;
}

void ModuleHost::dispose() {
    // m_bridge is kept, so a later shutdown still sends its message and disposes a second time.
    if (m_bridge) guarded(hostLog, "__dispose", [&] { m_bridge->call(member::DISPOSE, {}); });
}

void ModuleHost::shutdown() {
    if (m_bridge) {
        // Sent before the disposal, since a disposed bridge no longer delivers messages.
        notifyGame("ktwGameQuitting");
        guarded(hostLog, "__dispose", [&] { m_bridge->call(member::DISPOSE, {}); });
        m_bridge = nullptr;
    }
    release();
}

void ModuleHost::release() {
    m_unloadPending = false;
    // Values the module handed over may hold its code (functions): drop them
    // while it is still loaded.
    hostObject->calls.clear();
    // Must come before the unload: the entry table and the code that destroys the root are in the
    // module.
    destroyRoot();
    if (m_handle) SDL_UnloadObject(m_handle);
    m_handle = nullptr;
    m_entry = nullptr;
}

}  // namespace bridge_test

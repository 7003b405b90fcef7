#pragma once
// A minimal host for the module tests: loads a module file with
// SDL_LoadObject, puts its root under a loader whose class name marks it as
// the wrapper's, binds the bridge class by name, records commands and direct
// calls, and shuts the module down the safe way (the unload waits for a
// later turn when the quit came from inside the module).

#include "BridgeFixture.hpp"
#include "dararevir/Protocol.hpp"
#include "runtime/DisplayObjectContainer.hpp"

#include <memory>
#include <string>
#include <vector>

namespace bridge_test {

// The invisible container a module's root is put under.
class TestLoader final : public rt::Sprite {
public:
    std::string qualifiedClassName() const override { return "test.ktgamewrapper.TestLoader"; }
};

class ModuleHost final {
public:
    enum class Binding { Bound, NoBridge, NotLoaded };

    ModuleHost();
    ~ModuleHost();
    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;

    // Puts the loader on `parent` (a stage, say), which owns it from then on;
    // call before createRoot. Without it the loader stays off any stage.
    void placeLoaderOn(rt::DisplayObjectContainer& parent);

    // Loads the file and reads its entry; false (with a log line) on failure.
    bool open(const std::string& path);
    const CmModuleEntry* entry() const { return m_entry; }
    dararevir::ClassHandle* findClass(const char* name) const;
    // Creates the module's root under the loader.
    bool createRoot();
    // Finds the bridge class, writes its members and declares the host ready.
    Binding bind();
    dararevir::ClassHandle* bridge() const { return m_bridge; }
    // A container message; nothing when no game is bound.
    void notifyGame(const std::string& message);
    // Destroys the module's root (the module stays loaded).
    void destroyRoot();
    // Disposes the bridge but keeps talking to it, as a careless host would:
    // later messages still go in.
    void dispose();
    // Quits at once: only for calls that did not come from the module.
    void shutdown();
    // The part of a quit that waits for the module's call to return.
    void runDeferred();
    bool loaded() const { return m_handle != nullptr; }
    const TestLoader& loader() const { return *m_loader; }

    std::vector<Command> commands;
    std::shared_ptr<RecordingHost> hostObject = std::make_shared<RecordingHost>();
    std::vector<std::string> hostLog;
    std::string platform = "googleplay";

private:
    void quitFromGame();
    void release();

    std::unique_ptr<TestLoader> m_ownedLoader = std::make_unique<TestLoader>();
    TestLoader* m_loader = m_ownedLoader.get();
    void* m_handle = nullptr;
    const CmModuleEntry* m_entry = nullptr;
    rt::DisplayObject* m_root = nullptr;
    std::vector<rt::DisplayObject*> m_extraRoots;
    dararevir::ClassHandle* m_bridge = nullptr;
    bool m_unloadPending = false;
};

}  // namespace bridge_test

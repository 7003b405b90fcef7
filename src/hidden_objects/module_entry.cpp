// The game as a loadable module: one exported entry point through which a
// host creates the module's entry object under its loader and finds the
// bridge class by its qualified name.
//
// No exception crosses the entry point: the host is another program's code,
// and an exception thrown through it, or a half-built root left in its tree
// whose code is unloaded later, would bring the host down. A failure is
// rolled back, logged, and answered with null.

#include "dararevir/DARareVIR.hpp"
#include "dararevir/Protocol.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/EngineWrapper.hpp"
#include "runtime/Log.hpp"

#include <exception>
#include <string>

namespace {

// The one root of this load. The module's class-level state (the bridge's,
// the engine's, the game's) serves one root per load: a fresh load starts it
// afresh, a second root in the same load would share it and is refused.
struct RootRecord {
    rt::DisplayObject* root = nullptr;
    rt::LifeToken life;
    bool made = false;
};

RootRecord& theRoot() {
    static RootRecord record;
    return record;
}

void report(const std::string& line) { rt::log("[copper_moths module] " + line); }

std::string describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

rt::DisplayObject* createRoot(rt::DisplayObjectContainer* parent) noexcept {
    if (!parent) {
        report("createRoot: no parent to add the root to");
        return nullptr;
    }
    RootRecord& record = theRoot();
    if (record.made) {
        report("createRoot: this load has made its root already; a second root is refused "
               "(unload the module and load it again)");
        return nullptr;
    }
    // A failed attempt counts too: it may have left class-level state (the
    // bridge, say) that a second attempt would trip over.
    record.made = true;
    ho::EngineWrapper* made = nullptr;
    rt::LifeToken life;
    try {
        auto wrapper = std::make_unique<ho::EngineWrapper>();
        made = wrapper.get();
        life = made->lifeToken();
        // The root's own handlers run inside the addition (host detection,
        // the bridge, the game start); any of them may throw.
        rt::DisplayObject* added = parent->addChild(std::move(wrapper));
        if (!added) {
            report("createRoot: the root did not stay in its parent");
            return nullptr;
        }
        record.root = added;
        record.life = added->lifeToken();
        return added;
    } catch (...) {
        const std::string why = describe(std::current_exception());
        // Roll back: nothing of the failed root may stay in the host's tree.
        try {
            if (made && !life.expired() && made->parent()) made->removeFromParent();
        } catch (...) {
            report("createRoot: the failed root could not be taken out cleanly");
        }
        report("createRoot failed: " + why);
        return nullptr;
    }
}

void destroyRoot(rt::DisplayObject* root) noexcept {
    if (!root) return;
    RootRecord& record = theRoot();
    if (root != record.root) {
        report("destroyRoot: not the root this module made; ignored");
        return;
    }
    const bool alive = !record.life.expired();
    record.root = nullptr;
    record.life.reset();
    try {
        // Destroyed with its parent already, there is nothing left to free.
        if (alive) {
            if (root->parent())
                root->removeFromParent();  // the parent hands it back; dropping it destroys it
            else
                delete root;
        }
        // The timers the game's objects left on the host's clock hold this
        // module's code: they go while it is still loaded.
        ho::Engine::releaseDeadTimers();
    } catch (...) {
        report("destroyRoot: " + describe(std::current_exception()));
    }
}

dararevir::ClassHandle* findClass(const char* name) noexcept {
    try {
        return dararevir::DARareVIR::classHandleFor(name);
    } catch (...) {
        return nullptr;
    }
}

const CmModuleEntry kEntry{CM_MODULE_ABI_VERSION, "copper_moths", ho::Engine::AUTHORED_WIDTH,
                           ho::Engine::AUTHORED_HEIGHT, 60.0, &createRoot, &destroyRoot,
                           &findClass};

}  // namespace

CM_MODULE_EXPORT const CmModuleEntry* cm_module_entry(void) { return &kEntry; }

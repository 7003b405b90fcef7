// The game as a loadable module: one exported entry point through which a
// host creates the module's entry object under its loader and finds the
// bridge class by its qualified name.

#include "dararevir/DARareVIR.hpp"
#include "dararevir/Protocol.hpp"
#include "hidden_objects/EngineWrapper.hpp"

namespace {

rt::DisplayObject* createRoot(rt::DisplayObjectContainer* parent) {
    if (!parent) return nullptr;
    return parent->addChild(std::make_unique<ho::EngineWrapper>());
}

void destroyRoot(rt::DisplayObject* root) {
    if (!root) return;
    if (root->parent())
        root->removeFromParent();  // the parent hands it back; dropping it destroys it
    else
        delete root;
}

dararevir::ClassHandle* findClass(const char* name) { return dararevir::DARareVIR::classHandleFor(name); }

const CmModuleEntry kEntry{CM_MODULE_ABI_VERSION, "copper_moths", 480, 800, 60.0, &createRoot, &destroyRoot,
                           &findClass};

}  // namespace

CM_MODULE_EXPORT const CmModuleEntry* cm_module_entry(void) { return &kEntry; }

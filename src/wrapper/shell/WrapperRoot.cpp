/*
 * Forwards the game host's reads and writes to KTGameWrapper::instance, looked up anew on each
 * call, so a changed instance takes effect at once. Without one, reads answer false and writes are
 * dropped.
 */
#include "wrapper/shell/WrapperRoot.hpp"

#include "wrapper/shell/KTGameWrapper.hpp"

namespace wr {

bool KTGameWrapperRoot::showGameStartAd() const {
    return KTGameWrapper::instance && KTGameWrapper::instance->showGameStartAd;
}
bool KTGameWrapperRoot::show3rdPartyWithInternal() const {
    return KTGameWrapper::instance && KTGameWrapper::instance->show3rdPartyWithInternal;
}
bool KTGameWrapperRoot::useExactScale() const {
    return KTGameWrapper::instance && KTGameWrapper::instance->useExactScale;
}
void KTGameWrapperRoot::setUseExactScale(bool exact) {
    if (KTGameWrapper::instance) KTGameWrapper::instance->useExactScale = exact;
}
// The flag and its root are written together or not at all.
void KTGameWrapperRoot::setGpuEngine(bool uses, rt::DisplayObject* root) {
    if (!KTGameWrapper::instance) return;
    KTGameWrapper::instance->usesGpuEngine = uses;
    KTGameWrapper::instance->gpuEngineRoot = root;
}

}  // namespace wr

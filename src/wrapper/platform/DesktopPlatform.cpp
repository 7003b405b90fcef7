/*
 * Carries out quitting, keep-awake and the default back action through SDL and two optional
 * callbacks; an unset callback is skipped.
 */
#include "wrapper/platform/DesktopPlatform.hpp"

#include "runtime/Log.hpp"

#include <SDL.h>

namespace wr {

void DesktopPlatform::quitApplication() {
    if (m_quit) m_quit();
}

void DesktopPlatform::setKeepAwake(bool keepAwake) {
    m_keepAwake = keepAwake;
    if (keepAwake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void DesktopPlatform::defaultBackAction() {
    rt::log("Back key: the desktop has no back action of its own");
    if (onDefaultBack) onDefaultBack();
}

}  // namespace wr

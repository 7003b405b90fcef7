/*
 * Installs in Root a factory that moves the confirm callback into a new quit window and hands its
 * ownership to the caller.
 */
#include "hidden_objects/overlays/RegisterOverlays.hpp"

#include "hidden_objects/Root.hpp"
#include "hidden_objects/overlays/QuitConfirmationOverlay.hpp"

namespace ho {

void registerOverlays() {
    Root::quitConfirmationFactory = [](std::function<void()> onConfirm) -> std::unique_ptr<rt::DisplayObject> {
        return std::make_unique<QuitConfirmationOverlay>(std::move(onConfirm));
    };
}

}  // namespace ho

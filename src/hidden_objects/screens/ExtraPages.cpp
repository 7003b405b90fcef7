/*
 * Maps page ids to factories that build a new screen at each call.
 */
#include "hidden_objects/screens/ExtraPages.hpp"

#include "hidden_objects/screens/Credits.hpp"
#include "hidden_objects/screens/Gallery.hpp"
#include "hidden_objects/screens/OverlayScreen.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/screens/SlotMachine.hpp"

namespace ho {

void registerExtraPages() {
    Pages::registerPage(PageId::GALLERY, [](const std::string&) { return std::make_unique<Gallery>(); });
    Pages::registerPage(PageId::SLOTS, [](const std::string&) { return std::make_unique<SlotMachine>(); });
    Pages::registerPage(PageId::CREDITS, [](const std::string&) { return std::make_unique<Credits>(); });
    Pages::registerPage(PageId::OVERLAY_PREVIEW, [](const std::string& id) {
        // Stored before the screen is built: the constructor takes no argument, so the id has to
        // be in the static member by the time it runs.
        OverlayScreen::overlayID = id;
        return std::make_unique<OverlayScreen>();
    });
}

}  // namespace ho

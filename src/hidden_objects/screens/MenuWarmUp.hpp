#pragma once
// Drawing ahead what the first visit of each menu page would otherwise draw
// in the frame the player asked for it: the chooser pages' button skins and
// the pages' composed backgrounds. Once the main menu is up, one piece is
// drawn every WARM_UP_STEP_SECONDS while the player looks at the menus
// (never while a level plays); each piece lands in the cache the page
// itself reads, so a page visited before its piece was drawn simply draws
// it as before.

namespace ho {

struct MenuWarmUp final {
    MenuWarmUp() = delete;
    static constexpr double WARM_UP_FIRST_SECONDS = 0.2;
    static constexpr double WARM_UP_STEP_SECONDS = 0.1;

    // Starts the warm-up for the current root, once per root.
    static void schedule();
    // How many pieces the current root has drawn ahead (tests).
    static int stepsDone();
};

}  // namespace ho

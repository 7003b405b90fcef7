#pragma once
// A page that shows one overlay on its own, chosen by id, so that the scene
// configuration tool can show each window with the current colours, fonts
// and sizes. The game's own screens never ask for it; Root shows it for any
// page id that is not one of its pages.
//
// The previewed windows behave as in play: the result window stores its
// best score and pays its coins, the unlock window can buy a level, the coins
// window marks its hint seen, all in the player's own save store.

#include "hidden_objects/screens/MenuScreen.hpp"

#include <memory>
#include <string>

namespace ho {

class OverlayScreen final : public MenuScreen {
public:
    // The overlay to show; Root writes it just before the page is made.
    static inline std::string overlayID;

    // The ids this page knows.
    static bool knowsOverlay(const std::string& id);
    OverlayScreen();
    ~OverlayScreen() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.OverlayScreen"; }

    // What the previewed windows call back; both do nothing.
    void resumeGame() {}
    void loadMainMenu() {}

    // The overlay shown, or null for an id that names none.
    rt::DisplayObject* overlay() const { return m_overlay; }
    const std::string& shownID() const { return m_id; }

protected:
    void cleanUp() override;

private:
    std::unique_ptr<rt::DisplayObject> makeOverlay(const std::string& id);

    std::string m_id;
    rt::DisplayObject* m_overlay = nullptr;
};

}  // namespace ho

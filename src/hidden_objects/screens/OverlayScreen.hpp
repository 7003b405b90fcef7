#pragma once
// A page that shows one overlay on its own, chosen by id, so that the scene
// configuration tool can show each window with the current colours, fonts
// and sizes. The game's own screens never ask for it; Root shows it for any
// page id that is not one of its pages.
//
// The previewed windows behave as in play, and some of them write to the
// save store (the result window stores a best score and pays coins, the
// unlock window can buy a level, the coins window marks its hint seen). A
// preview must never change a player's progress, so the page runs against a
// throwaway copy of the save store (PreviewSaveSandbox) for as long as it is
// shown; leaving the page puts the real store and the game state back.

#include "hidden_objects/screens/MenuScreen.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace ho {

// While alive, the save store is a copy in a temporary folder: every write
// lands there and the player's file is left untouched. Restores the real
// store, the coin balance, the level counters, the advert counter and the
// sound switches when it goes.
class PreviewSaveSandbox final {
public:
    PreviewSaveSandbox();
    ~PreviewSaveSandbox();
    PreviewSaveSandbox(const PreviewSaveSandbox&) = delete;
    PreviewSaveSandbox& operator=(const PreviewSaveSandbox&) = delete;

    // False when the copy could not be set up (the real store is then still
    // in use, and previews that write must not be shown).
    bool active() const { return m_active; }
    const std::filesystem::path& folder() const { return m_folder; }
    // Puts everything back now (also done by the destructor).
    void restore();

private:
    bool m_active = false;
    std::filesystem::path m_realFolder;
    std::filesystem::path m_folder;
    int m_tokens = 0;
    int m_levelsPlayed = 0;
    int m_levelsUnlocked = 0;
    int m_adCounter = 0;
    bool m_soundOn = true;
    bool m_musicOn = true;
};

class OverlayScreen final : public MenuScreen {
public:
    // The overlay to show; Root writes it just before the page is made.
    static inline std::string overlayID;

    // The ids this page knows.
    static bool knowsOverlay(const std::string& id);
    // The ids whose windows write to the save store.
    static bool overlayWrites(const std::string& id);

    explicit OverlayScreen(std::unique_ptr<PreviewSaveSandbox> sandbox = nullptr);
    ~OverlayScreen() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.OverlayScreen"; }

    // What the previewed windows call back; both do nothing.
    void resumeGame() {}
    void loadMainMenu() {}

    // The overlay shown, or null for an id that names none.
    rt::DisplayObject* overlay() const { return m_overlay; }
    const std::string& shownID() const { return m_id; }
    const PreviewSaveSandbox* sandbox() const { return m_sandbox.get(); }

protected:
    void cleanUp() override;

private:
    std::unique_ptr<rt::DisplayObject> makeOverlay(const std::string& id);

    std::unique_ptr<PreviewSaveSandbox> m_sandbox;
    std::string m_id;
    rt::DisplayObject* m_overlay = nullptr;
};

}  // namespace ho

#pragma once
// "Are you sure you want to quit the game?" with QUIT and CANCEL; opened by
// Root when the back key is pressed on the main menu. While it is open it
// holds the back-key hook with an empty close, so Back neither quits nor
// opens a second confirmation.

#include "hidden_objects/overlays/Overlay.hpp"

#include <functional>

namespace ho {

class MenuButton;

class QuitConfirmationOverlay final : public Overlay {
public:
    static constexpr const char* QUESTION = "Are you sure you want to\nquit the game?";
    static constexpr const char* QUIT_LABEL = "QUIT";
    static constexpr const char* CANCEL_LABEL = "CANCEL";

    explicit QuitConfirmationOverlay(std::function<void()> onQuit);
    ~QuitConfirmationOverlay() override;
    std::string qualifiedClassName() const override { return "hidden_objects.overlays.QuitConfirmationOverlay"; }

    MenuButton* quitButton() const { return m_quit; }
    MenuButton* cancelButton() const { return m_cancel; }

protected:
    void cleanUp() override;

private:
    void onQuitTapped();
    void onCancelTapped();

    std::function<void()> m_onQuit;
    MenuButton* m_quit = nullptr;
    MenuButton* m_cancel = nullptr;
};

}  // namespace ho

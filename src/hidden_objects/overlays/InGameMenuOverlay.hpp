#pragma once
// The pause menu of a level: music and sound switches, "End Game" and
// "Resume Game", with the host's banner advert shown while it is open.
// Resuming disables the buttons at once, removes the banner and fades the
// window out before the level screen takes it away and resumes play.

#include "hidden_objects/overlays/Overlay.hpp"

#include <array>
#include <functional>

namespace ho {

class MenuButton;

class InGameMenuOverlay final : public Overlay {
public:
    static constexpr const char* TITLE = "GAME PAUSED";
    static constexpr const char* MUSIC_LABEL = "Music:";
    static constexpr const char* SOUNDS_LABEL = "Sounds:";
    static constexpr const char* END_GAME_LABEL = "End Game";
    static constexpr const char* RESUME_LABEL = "Resume Game";
    static constexpr int BANNER_Y = 200;

    InGameMenuOverlay(std::function<void()> onEndGame, std::function<void()> onResumeGame);
    ~InGameMenuOverlay() override;
    std::string qualifiedClassName() const override { return "hidden_objects.overlays.InGameMenuOverlay"; }

    // Music, sounds, end game, resume, top to bottom.
    MenuButton* button(int index) const { return index >= 0 && index < 4 ? m_buttons[index] : nullptr; }
    bool resuming() const { return m_resuming; }

protected:
    void cleanUp() override;

private:
    static std::string switchLabel(const char* name, bool on);
    void toggleMusic();
    void toggleSounds();
    void endGame();
    void resume();
    void disableButtons();

    std::function<void()> m_onEndGame;
    std::function<void()> m_onResumeGame;
    std::array<MenuButton*, 4> m_buttons{};
    bool m_resuming = false;
};

}  // namespace ho

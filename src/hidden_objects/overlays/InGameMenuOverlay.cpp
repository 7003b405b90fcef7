/*
 * Builds a column of four buttons whose order matters later, as the switches relabel theirs by
 * index. The switches act through the root and leave the menu open. Ending the game calls out at
 * once, while resuming first locks the menu and calls out only after the fade.
 */
#include "hidden_objects/overlays/InGameMenuOverlay.hpp"

#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"

namespace ho {

InGameMenuOverlay::InGameMenuOverlay(std::function<void()> onEndGame, std::function<void()> onResumeGame)
    : m_onEndGame(std::move(onEndGame)), m_onResumeGame(std::move(onResumeGame)) {
    m_menuY = cut(0.16 * m_hei);
    m_menuHeight = cut(0.8 * m_hei);
    createBG();
    // The button column uses the lower part of the window.
    m_menuY = cut(0.45 * m_hei);
    m_menuHeight = cut(0.5 * m_hei);

    addCloseGlyph([this] { resume(); });
    addTitle(TITLE, closeGlyphY());

    // Four buttons and five gaps fill the column. With m_hei at 800 the height is 400, g is 4 and
    // h is (400 - 20) / 4 = 95; the buttons start at 364, 463, 562 and 661, and the last ends at
    // 756, one gap above 760.
    const int a = cut(m_contentWid * 0.05);
    const int g = cut(m_menuHeight * 0.01);
    const int h = cut((m_menuHeight - 5 * g) / 4);
    const int w = m_contentWid - 2 * a;
    const int x = m_margin + a;
    const std::array<std::pair<std::string, std::function<void()>>, 4> column{{
        {switchLabel(MUSIC_LABEL, m_soundMgr->MUSIC_ON), [this] { toggleMusic(); }},
        {switchLabel(SOUNDS_LABEL, m_soundMgr->SOUND_ON), [this] { toggleSounds(); }},
        {END_GAME_LABEL, [this] { endGame(); }},
        {RESUME_LABEL, [this] { resume(); }},
    }};
    int y = m_menuY + g;
    for (std::size_t i = 0; i < column.size(); ++i) {
        m_buttons[i] = addMenuButton(*this, x, y, w, h, column[i].first, m_fontsize, column[i].second);
        y += h + g;
    }

    fadeIn(FADE_TIME);
    show250Ad(BANNER_Y);
}

InGameMenuOverlay::~InGameMenuOverlay() = default;

std::string InGameMenuOverlay::switchLabel(const char* name, bool on) { return std::string(name) + (on ? "ON" : "OFF"); }

// The new state is worked out once before the call, so the request and the label use the same
// value. Index 0 is the music button by the column's order.
void InGameMenuOverlay::toggleMusic() {
    const bool on = !m_soundMgr->MUSIC_ON;
    if (m_rootInst) m_rootInst->toggleMusic(on);
    if (m_buttons[0]) m_buttons[0]->setLabel(switchLabel(MUSIC_LABEL, on));
}

void InGameMenuOverlay::toggleSounds() {
    const bool on = !m_soundMgr->SOUND_ON;
    if (m_rootInst) m_rootInst->toggleSoundFX(on);
    if (m_buttons[1]) m_buttons[1]->setLabel(switchLabel(SOUNDS_LABEL, on));
}

// The callback is copied to a local before the call, because the window that owns the member may
// be destroyed while it runs.
void InGameMenuOverlay::endGame() {
    if (m_gameInsideConfigurator) return;
    // The level screen leaves for the main menu and takes this window along.
    if (auto end = m_onEndGame) end();
}

// Both the close glyph and the last button lead here. The glyph is not in m_buttons, so
// disableButtons() does not reach it and m_resuming has to stop a second resume during the fade.
void InGameMenuOverlay::resume() {
    if (m_gameInsideConfigurator || m_resuming) return;
    m_resuming = true;
    stopFades();
    disableButtons();
    remove250Ad();
    fadeOut([this] {
        // The level screen removes and disposes this window in the call.
        if (auto resumeGame = m_onResumeGame) resumeGame();
    });
}

void InGameMenuOverlay::disableButtons() {
    for (MenuButton* button : m_buttons)
        if (button) button->clean();
}

// Must do the full teardown, since ending the game gets here without resume(). After a resume the
// same steps run a second time, so they have to tolerate repetition.
void InGameMenuOverlay::cleanUp() {
    remove250Ad();
    stopFades();
    disableButtons();
    m_buttons.fill(nullptr);
    Overlay::cleanUp();
}

}  // namespace ho

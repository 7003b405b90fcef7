/*
 * Builds a question window with two buttons inside the constructor and fades it in. Either tap
 * ends in removeAndDispose, which destroys the overlay, and only the quit tap then runs the stored
 * callback.
 */
#include "hidden_objects/overlays/QuitConfirmationOverlay.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"

namespace ho {

QuitConfirmationOverlay::QuitConfirmationOverlay(std::function<void()> onQuit) : m_onQuit(std::move(onQuit)) {
    // createBG reads both values, so they are set first. At a height of 800 the window spans 240
    // to 560, and the lower button ends at 555.
    m_menuY = cut(0.3 * m_hei);
    m_menuHeight = cut(0.4 * m_hei);
    createBG();

    addText(QUESTION, m_margin, cut(0.33 * m_hei), m_contentWid, cut(m_menuHeight * 0.5),
            28 * m_scale * m_config->menuLabelSize);

    const int a = cut(m_contentWid * 0.05);
    const int g = cut(m_menuHeight * 0.01);
    const int h = cut(0.12 * m_hei);
    const int w = m_contentWid - 2 * a;
    const int x = m_margin + a;
    const int y = cut(0.45 * m_hei);

    m_quit = addMenuButton(*this, x, y, w, h, QUIT_LABEL, m_fontsize, [this] { onQuitTapped(); });
    m_cancel = addMenuButton(*this, x, y + h + g, w, h, CANCEL_LABEL, m_fontsize, [this] { onCancelTapped(); });

    fadeIn(LONG_FADE_TIME);
}

QuitConfirmationOverlay::~QuitConfirmationOverlay() = default;

void QuitConfirmationOverlay::onQuitTapped() {
    // Kept first: the window is gone before the program is asked to quit.
    std::function<void()> onQuit = m_onQuit;
    removeAndDispose();
    if (onQuit) onQuit();
}

void QuitConfirmationOverlay::onCancelTapped() { removeAndDispose(); }

void QuitConfirmationOverlay::cleanUp() {
    // The base call destroys the buttons, so the accessors must already return null.
    m_quit = m_cancel = nullptr;
    Overlay::cleanUp();
}

}  // namespace ho

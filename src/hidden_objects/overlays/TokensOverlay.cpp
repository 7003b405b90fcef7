/*
 * Lays out a small panel with the coin balance and two hints, then fades it in. The constructor
 * builds everything in one pass and places the panel and its text rows by shares of the page
 * height plus one common shift. The close glyph leads through close() to a fade-out that ends in
 * removal, and cleanUp() stops the fades and drops the badge pointer.
 */
#include "hidden_objects/overlays/TokensOverlay.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Image.hpp"

namespace ho {

TokensOverlay::TokensOverlay(bool moveDown) : m_moveDown(moveDown) {
    // With a page height of 1000 the shift is 400, so the panel top moves from 260 to 660 and the
    // hints from 400 and 450 to 800 and 850.
    const int d = moveDown ? cut(0.4 * m_hei) : 0;
    m_menuHeight = cut(0.3 * m_hei);
    m_menuY = d + cut(0.26 * m_hei);
    createBG();

    addCloseGlyph([this] { close(); });
    addTitle(TITLE, moveDown ? closeGlyphY() : cut(0.16 * m_hei));

    const int lineY = d + cut(0.3 * m_hei);
    addText(BALANCE_TEXT, m_margin, lineY, m_contentWid / 2, 2 * m_fontsize, m_fontsize, "right");
    if (m_rootInst) {
        auto badge = std::make_unique<rt::Image>(
            m_rootInst->createTokenTex(m_contentWid / 2, cut(0.07 * m_hei)));
        badge->setPosition(static_cast<float>(m_wid / 2), static_cast<float>(lineY));
        badge->setTouchable(false);
        m_badge = add(std::move(badge));
    }
    // The two hints at one size, the one at which both fit.
    const double hintSize = fittingSize(std::string(EARN_TEXT) + "\n" + SPEND_TEXT, m_config->mainMenuFontName, false,
                                        m_fontsize, m_contentWid);
    addText(EARN_TEXT, m_margin, d + cut(0.4 * m_hei), m_contentWid, 2 * m_fontsize, hintSize);
    addText(SPEND_TEXT, m_margin, d + cut(0.45 * m_hei), m_contentWid, 2 * m_fontsize, hintSize);

    fadeIn(FADE_TIME);
    reportLevelSelect();
    if (!m_storage->coinsHintSeen) m_storage->turnOffCoinsHint();
}

TokensOverlay::~TokensOverlay() = default;

void TokensOverlay::close() {
    // The authoring tool keeps the window up for inspection.
    if (m_gameInsideConfigurator || m_closing) return;
    // A second tap during the fade must not start another fade and another removal.
    m_closing = true;
    stopFades();
    fadeOut([this] { removeAndDispose(); });
}

void TokensOverlay::cleanUp() {
    stopFades();
    m_badge = nullptr;
    Overlay::cleanUp();
}

}  // namespace ho

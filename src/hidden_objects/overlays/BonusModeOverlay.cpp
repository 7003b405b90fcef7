#include "hidden_objects/overlays/BonusModeOverlay.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"

namespace ho {

BonusModeOverlay::BonusModeOverlay(std::function<void()> onLoadStartBonusRound) {
    m_onLoadStartBonusRound = std::move(onLoadStartBonusRound);
    m_menuY = cut(0.4 * m_hei);
    m_menuHeight = cut(0.35 * m_hei);
    createBG();
    addTitle(TITLE, cut(0.3 * m_hei));
    addText(TEXT, m_margin, cut(0.45 * m_hei), m_contentWid, cut(m_menuHeight * 0.5),
            28 * m_scale * m_config->menuLabelSize);

    // The lower of two button slots.
    const int a = cut(m_contentWid * 0.05);
    const int h = cut((m_menuHeight - 3 * a) / 2);
    m_continue = addMenuButton(*this, m_margin + a, m_menuY + m_menuHeight - (h + a), m_contentWid - 2 * a, h,
                               CONTINUE_LABEL, m_fontsize, [this] { onContinue(); });

    fadeIn(LONG_FADE_TIME);
    m_soundMgr->playGameOverWon();
}

BonusModeOverlay::~BonusModeOverlay() = default;

void BonusModeOverlay::onContinue() {
    // One bonus round per announcement, however often the button is tapped
    // before the level screen takes the window away.
    if (m_continued) return;
    m_continued = true;
    if (auto start = m_onLoadStartBonusRound) start();
}

void BonusModeOverlay::cleanUp() {
    m_continue = nullptr;
    Overlay::cleanUp();
}

}  // namespace ho

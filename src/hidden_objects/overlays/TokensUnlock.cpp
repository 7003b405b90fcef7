/*
 * Builds the purchase window for one level, whose index is taken from the player's progress at
 * construction, and runs its outcomes. The Unlock button asks Root to buy: success removes the
 * window at once, failure turns it into a notice through showNotEnough(), and Cancel or the glyph
 * fades it out through close(). When the window goes, cleanUp() hands control back through the
 * onClosed callback. The flags m_purchased, m_notEnough and m_closing keep repeated taps from
 * running a step twice.
 */
#include "hidden_objects/overlays/TokensUnlock.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/LevelThumbnails.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Image.hpp"

#include <algorithm>

namespace ho {

// Takes the 0-based index and shows it counted from 1, so index 4 reads as "Unlock level 5".
std::string TokensUnlock::offerText(int levelIndex) {
    return "Unlock level " + std::to_string(levelIndex + 1) + " for " + std::to_string(Root::LEVEL_PRICE) +
           " coins?";
}

TokensUnlock::TokensUnlock(std::function<void()> onClosed) : m_onClosed(std::move(onClosed)) {
    // The level on offer is always the first locked one.
    m_level = Root::LEVELS_PLAYED + 1;

    m_menuY = cut(0.18 * m_hei);
    m_menuHeight = cut(0.7 * m_hei);
    createBG();
    addCloseGlyph([this] { close(); });
    addTitle(TITLE, closeGlyphY());

    addText(offerText(m_level), m_margin, cut(0.2 * m_hei), m_contentWid, 2 * m_fontsize,
            0.7 * m_fontsize);

    ensureLevelThumbnails(m_assetsManager);
    // Thumbnails are looked up by the 0-based index, not by the number in the offer text.
    const std::string thumbName = "bg" + std::to_string(m_level);
    rt::TexturePtr thumb = m_assetsManager ? m_assetsManager->getTexture(thumbName) : nullptr;
    if (thumb && thumb->height() > 0) {
        const int h = cut(0.08 * m_hei);
        // Keeps the aspect: at a page height of 1000 the picture is 80 high, and one of 300 x 200
        // becomes 120 wide. The height check above keeps this from dividing by zero.
        const int w = cut(static_cast<double>(thumb->width()) * h / thumb->height());
        auto image = std::make_unique<rt::Image>(thumb);
        image->readjustSize(static_cast<float>(w), static_cast<float>(h));
        image->setPosition(static_cast<float>(cut((m_wid - w) / 2.0)),
                           static_cast<float>(cut(0.27 * m_hei)));
        image->setTouchable(false);
        m_thumbnail = add(std::move(image));
    } else {
        log("[TokensUnlock] no thumbnail \"" + thumbName + "\"; the offer shows no picture");
    }

    const int balanceY = cut(0.36 * m_hei);
    addText(BALANCE_TEXT, m_margin, balanceY, m_contentWid / 2, 2 * m_fontsize, 0.8 * m_fontsize, "right");
    if (m_rootInst) {
        auto badge = std::make_unique<rt::Image>(
            m_rootInst->createTokenTex(m_contentWid / 2, cut(0.07 * m_hei)));
        badge->setPosition(static_cast<float>(m_wid / 2), static_cast<float>(balanceY));
        badge->setTouchable(false);
        add(std::move(badge));
    }

    const int a = cut(m_contentWid * 0.06);
    m_buttonGap = cut(m_menuHeight * 0.01);
    m_buttonHeight = cut(0.12 * m_hei);
    const int w = m_contentWid - 2 * a;
    const int x = m_margin + a;
    const int y = cut(0.44 * m_hei);
    // showNotEnough() finds both buttons again by the names set here, so the names must stay in
    // step.
    addMenuButton(*this, x, y, w, m_buttonHeight, UNLOCK_LABEL, m_fontsize, [this] { onUnlockTapped(); })
        ->setName(UNLOCK_BUTTON_NAME);
    addMenuButton(*this, x, y + m_buttonHeight + m_buttonGap, w, m_buttonHeight, CANCEL_LABEL, m_fontsize,
                  [this] { close(); })
        ->setName(CLOSE_BUTTON_NAME);

    fadeIn(FADE_TIME);
    reportLevelSelect();
    // The result overlay below shows the banner; this window has none.
    remove250Ad();
}

TokensUnlock::~TokensUnlock() = default;

void TokensUnlock::onUnlockTapped() {
    // Pays at most once, however many taps arrive before the window is gone.
    if (m_purchased || m_notEnough || !m_rootInst) return;
    // Kept in a local because the members can't be relied on once removeAndDispose() has run.
    Root* root = m_rootInst;
    if (!root->unlockNextLevel()) {
        showNotEnough();
        return;
    }
    m_purchased = true;
    removeAndDispose();
    // The level select is drawn again with the level now open.
    if (root == Root::inst && root->ScreenClass == PageId::LEVELS) root->update();
}

void TokensUnlock::showNotEnough() {
    m_notEnough = true;
    if (rt::DisplayObject* unlock = getChildByName(UNLOCK_BUTTON_NAME)) removeChild(unlock);
    // The remaining button keeps its tap handler, so under its new label it still runs close().
    if (auto* other = dynamic_cast<MenuButton*>(getChildByName(CLOSE_BUTTON_NAME))) {
        other->setLabel(CLOSE_LABEL);
        other->setY(static_cast<float>(cut(0.6 * m_hei)));
    }
    const int x = 2 * m_margin;
    const int w = m_contentWid - 2 * m_margin;
    const int h = cut(0.13 * m_hei);
    // Both notices at one size, each within the space above the next piece.
    const int room = cut(0.08 * m_hei);
    double size = 28 * m_scale * m_config->menuLabelSize;
    // The smaller of the two fitting sizes serves both. At a page height of 1000 the notices start
    // at 420 and 500 and the button at 600, so 80 is the room the tighter one has.
    size = std::min(wrappedFittingSize(NOT_ENOUGH_TEXT, size, w, room), wrappedFittingSize(EARN_MORE_TEXT, size, w, room));
    addText(NOT_ENOUGH_TEXT, x, cut(0.42 * m_hei), w, h, size, "center", TextFit::Wrap);
    addText(EARN_MORE_TEXT, x, cut(0.5 * m_hei), w, h, size, "center", TextFit::Wrap);
}

void TokensUnlock::close() {
    if (m_gameInsideConfigurator || m_closing) return;
    m_closing = true;
    stopFades();
    fadeOut([this] { removeAndDispose(); });
}

void TokensUnlock::cleanUp() {
    stopFades();
    m_thumbnail = nullptr;
    Overlay::cleanUp();
    // Once, and last: the callback may look at what opened this window.
    std::function<void()> onClosed = std::move(m_onClosed);
    // A moved-from std::function may still hold something, so it is emptied by hand; a second
    // clean-up then calls nothing.
    m_onClosed = nullptr;
    if (onClosed) onClosed();
}

}  // namespace ho

/*
 * Runs the lottery page: it works out how many spins are left, lays out the reels, labels and
 * counters, and pays a prize for each finished spin. startSpin() locks the button and starts the
 * wheels, which report their three symbols to onSpinFinished(); that pays the coins, lowers the
 * count, stores it and unlocks the button. close(), cleanUp() and the destructor all go through
 * stopEverything(), so a spin cut short pays nothing and costs nothing.
 */
#include "hidden_objects/screens/SlotMachine.hpp"

#include "dararevir/DARareVIR.hpp"
#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/ui/slots/LotteryUnavailable.hpp"
#include "hidden_objects/ui/slots/SlotSymbols.hpp"
#include "hidden_objects/ui/slots/SlotsLegend.hpp"
#include "hidden_objects/ui/slots/Wheels.hpp"
#include "hidden_objects/ui/slots/WonIndicator.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "hidden_objects/utils/ShadowTextField.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/TextField.hpp"

namespace ho {

namespace {
// The text getters return a reference, so they need a string that outlives the call while the
// counters do not exist.
const std::string kNoText;
}  // namespace

// ------------------------------------------------------------ rules

SlotMachine::Prize SlotMachine::prizeFor(const std::string& a, const std::string& b, const std::string& c) {
    // Three FIRST symbols pay 3 x first and count as a triple win. Without a full match only FIRST
    // pays: two of them give 2 x first with no triple, while two SECOND symbols give `none`.
    if (a == b && b == c) {
        if (a == slots::FIRST) return {3 * first, true};
        if (a == slots::SECOND) return {second, true};
        if (a == slots::THIRD) return {third, true};
        if (a == slots::FOURTH) return {fourth, true};
        // Three of a symbol the table does not know pay as no match.
    }
    const int firsts = (a == slots::FIRST) + (b == slots::FIRST) + (c == slots::FIRST);
    if (firsts > 0) return {first * firsts, false};
    return {none, false};
}

bool SlotMachine::isDailyRewardDue(const LocalStorage& storage, double nowMs) {
    // A store without a date counts as due. The comparison is strict, so at the exact millisecond
    // of the date the set is not due yet.
    return !storage.loterryAvailDate || nowMs > *storage.loterryAvailDate;
}

// ------------------------------------------------------------ page

SlotMachine::SlotMachine() {
    log("Lottery");
    keepBackground();

    // 1: a new set when nothing is left of the last one. A page opened by id
    // before the set is due (the main menu never does that) offers none.
    const int stored = m_storage ? m_storage->numSpins : -1;
    // Spins left over from a set come before the date check, so a player can finish them at any
    // time. Without a store the value is -1 and the page falls through to a full set.
    if (stored >= 1) {
        m_numSpins = stored;
    } else if (m_storage && !isDailyRewardDue(*m_storage, WallClock::nowMs())) {
        m_numSpins = 0;
    } else {
        m_numSpins = SPINS_PER_SET;
    }

    m_menuY = cut(0.1 * m_hei);
    m_menuHeight = cut(0.7 * m_hei);
    createBG(true);

    // Set before buildStaticContent(), which places the reel frame from both values. On a page 800
    // high the reels start at 160 and are 320 tall.
    m_reelY = cut(0.2 * m_hei);
    m_reelHeight = cut(0.4 * m_hei);
    buildStaticContent();

    // The callback holds a bare `this`; the token keeps a late report from the wheels from
    // reaching a destroyed page.
    rt::LifeToken life = lifeToken();
    auto wheels = std::make_unique<Wheels>(slots::symbolNames(), m_contentWid, m_reelHeight,
                                           [this, life](const std::string& a, const std::string& b,
                                                        const std::string& c) {
                                               if (!life.expired()) onSpinFinished(a, b, c);
                                           });
    wheels->setName("wheels");
    wheels->setPosition(static_cast<float>(m_margin), static_cast<float>(m_reelY));
    m_wheels = add(std::move(wheels));

    auto spin = std::make_unique<MenuButton>(m_contentWid, cut(0.12 * m_hei), SPIN_LABEL, m_fontsize,
                                             [this] { startSpin(); });
    spin->setPosition(static_cast<float>(m_margin), static_cast<float>(m_reelY + m_reelHeight + m_halfMargin));
    m_spinBtn = add(std::move(spin));

    addCloseGlyph([this] { close(); });
    // Built after the static content and attached to the page itself, because these texts change
    // with the spins while the static sprite stays as it is.
    buildCounters();
    reportLevelSelect();
}

// Covers a page destroyed without cleanUp(). The wheels are still alive here, since the base
// destructors that release the children run after this body; after a cleanUp() m_wheels is null
// and is skipped.
SlotMachine::~SlotMachine() { stopEverything(); }

void SlotMachine::keepBackground() {
    // The main menu's leaving emptied the disposal list that held the
    // background under this page; holding the textures keeps them valid.
    if (!m_rootInst || !m_rootInst->bgSprite) return;
    for (const auto& child : m_rootInst->bgSprite->children()) {
        if (const auto* image = dynamic_cast<const rt::Image*>(child.get()))
            if (image->texture()) m_keptBackground.push_back(image->texture());
    }
}

void SlotMachine::buildStaticContent() {
    auto content = std::make_unique<rt::Sprite>();
    content->setTouchable(false);
    content->setName("staticContentGFX");
    rt::Sprite& s = *content;

    DrawUtils::createMenuLabel(s, m_margin, closeGlyphY(), m_contentWid, TITLE, m_fontsize,
                               m_config->mainMenuFontName);

    // Four pixels larger than the reels and moved back by two, so a border of two pixels shows on
    // each side. The wheels are added later and lie on top.
    auto frame = std::make_unique<rt::Quad>(static_cast<float>(m_contentWid + 4), static_cast<float>(m_reelHeight + 4),
                                            FRAME_COLOR);
    frame->setPosition(static_cast<float>(m_margin - 2), static_cast<float>(m_reelY - 2));
    frame->setName("reelFrame");
    s.add(std::move(frame));

    const int coinY = cut(0.11 * m_hei);
    if (rt::TexturePtr coin = m_assetsManager ? m_assetsManager->getTexture("token") : nullptr) {
        auto image = std::make_unique<rt::Image>(coin);
        const float w = static_cast<float>(m_fontsize);
        // The coin is as wide as the font size and keeps its proportions: a 64 x 48 picture at
        // size 40 becomes 40 x 30. A texture of width 0 falls back to a square instead of dividing
        // by zero.
        const float h = coin->width() > 0 ? w * static_cast<float>(coin->height()) / static_cast<float>(coin->width()) : w;
        image->readjustSize(w, h);
        image->setPosition(static_cast<float>(m_margin), static_cast<float>(coinY));
        image->setName("coin");
        s.add(std::move(image));
    } else {
        log("[SlotMachine] no coin picture \"token\"");
    }

    // "Spins", right-aligned so that its box ends 3 x scale before the count.
    const int countX = m_margin + m_contentWid - cut(26 * m_scale);
    rt::TextField* spinsFace =
        DrawUtils::createTextLabelwShadow(s, 0, cut(coinY + m_fontsize / 2.0), SPINS_LABEL, m_fontsize / 2.0, m_scale);
    if (spinsFace) {
        // The call returns just the face of the label, so its shadow is looked for as the child
        // directly below it.
        const int faceIndex = s.getChildIndex(spinsFace);
        auto* shadow = faceIndex > 0 ? dynamic_cast<rt::TextField*>(s.getChildAt(faceIndex - 1)) : nullptr;
        // Read before the face moves, so that the shadow can be put back at the same distance from
        // it.
        const float offset = shadow ? shadow->x() - spinsFace->x() : 0;
        // With margin 20, content width 440 and scale 1, countX is 434 and the box must end at
        // 431; a box 100 wide therefore starts at 331.
        const float x = static_cast<float>(countX - cut(3 * m_scale)) - spinsFace->boxWidth();
        spinsFace->setHAlign(rt::HAlign::Right);
        spinsFace->setX(x);
        spinsFace->setName("spinsLabel");
        if (shadow) {
            shadow->setHAlign(rt::HAlign::Right);
            shadow->setX(x + offset);
        }
    }

    EngineText footer;
    footer.x = 0;
    footer.y = static_cast<float>(cut(0.76 * m_hei));
    footer.width = static_cast<float>(m_wid);
    footer.height = static_cast<float>(1.8 * cut(m_fontsize / 3.0));
    footer.text = FOOTER;
    footer.font = rt::Fonts::CORBEL;
    footer.size = static_cast<float>(cut(m_fontsize / 3.0));
    footer.color = ColorScheme::menu_text_color;
    footer.bold = true;
    footer.hAlign = "center";
    footer.vAlign = "top";
    footer.touchable = false;
    addEngineText(s, footer);

    // The legend gets the same constants that prizeFor() pays, so the table on screen follows any
    // change of the prizes.
    auto legend = std::make_unique<SlotsLegend>(m_contentWid, cut(0.17 * m_hei), first, second, third, fourth);
    legend->setPosition(static_cast<float>(m_margin), static_cast<float>(cut(0.8 * m_hei)));
    m_legend = s.add(std::move(legend));

    m_staticContentGFX = add(std::move(content));
}

void SlotMachine::buildCounters() {
    const int coinY = cut(0.11 * m_hei);
    m_tokens_txt = std::make_unique<ShadowTextField>(*this, cut(100 * m_scale), m_margin + m_fontsize, coinY,
                                                     std::to_string(Root::numTokens()), m_fontsize);
    const double countSize = 1.7 * m_fontsize;
    m_numSpins_txt = std::make_unique<ShadowTextField>(*this, cut(50 * m_scale),
                                                       m_margin + m_contentWid - cut(26 * m_scale),
                                                       cut(coinY - countSize / 4), std::to_string(m_numSpins),
                                                       countSize, true);
}

const std::string& SlotMachine::tokensText() const { return m_tokens_txt ? m_tokens_txt->text() : kNoText; }
const std::string& SlotMachine::numSpinsText() const {
    return m_numSpins_txt ? m_numSpins_txt->text() : kNoText;
}

// ------------------------------------------------------------ spins

void SlotMachine::startSpin() {
    // A second press during a spin is ignored here as well as through the disabled button, so two
    // spins can never overlap.
    if (m_spinning || cleanedUp()) return;
    if (m_numSpins <= 0) {
        add(std::make_unique<LotteryUnavailable>());
        return;
    }
    m_spinning = true;
    if (m_spinBtn) m_spinBtn->enabled = false;
    // The next set is dated when the last spin starts, not when it ends, so leaving the page in
    // the middle of that spin does not lose the date.
    if (m_numSpins == 1 && !m_timeRecorded) recordNextSet();
    if (m_wheels) m_wheels->startWheels();
}

void SlotMachine::recordNextSet() {
    m_timeRecorded = true;
    if (m_storage) {
        m_storage->recordLoterryTime();
        m_storage->recordLoterryAvailableDate();
    }
    if (m_gameInsideKTWrapper) {
        callBridge("scheduleLocalNotification", [] {
            dararevir::DARareVIR::scheduleLocalNotification(NOTIFICATION_SECONDS, NOTIFICATION_TITLE,
                                                            NOTIFICATION_TEXT);
        });
    }
}

void SlotMachine::onSpinFinished(const std::string& wheel1ID, const std::string& wheel2ID,
                                 const std::string& wheel3ID) {
    // After cleanUp() the spin counts as dropped, so nothing may be paid or stored for it.
    if (cleanedUp()) return;
    const Prize prize = prizeFor(wheel1ID, wheel2ID, wheel3ID);
    m_soundMgr->playSFX("coinsWonSFX");
    Root::setNumTokens(Root::numTokens() + prize.coins);
    // The text is read back from Root after the payment, so it shows the balance Root really
    // holds.
    if (m_tokens_txt) m_tokens_txt->setText(std::to_string(Root::numTokens()));
    if (m_wheels) WonIndicator::show(*m_wheels, prize.coins, prize.tripleWin);
    if (prize.tripleWin) m_soundMgr->playWinningLoop();

    if (m_storage && !m_storage->coinsHintSeen) {
        // The hint waits so that it does not cover the result at once. The token guards against a
        // destroyed page, and the cleanedUp() test against one that has left the stage but still
        // exists.
        rt::Clock& clock = Engine::timers();
        m_coinsInfo = rt::ScopedTimer(clock, clock.setTimeout(COINS_INFO_DELAY_MS, [this] {
            if (!cleanedUp()) showCoinsInfo();
        }, lifeToken()));
    }

    m_spinning = false;
    if (m_spinBtn) m_spinBtn->enabled = true;
    // The count goes down only here, once the prize is paid. It is written to the store at once,
    // so the next visit continues with the same number.
    m_numSpins = std::max(0, m_numSpins - 1);
    if (m_numSpins_txt) m_numSpins_txt->setText(std::to_string(m_numSpins));
    if (m_storage) m_storage->cacheNumSpins(m_numSpins);
}

// ------------------------------------------------------------ leaving

void SlotMachine::stopEverything() {
    if (m_wheels) m_wheels->destroy();
    m_coinsInfo.cancel();
    // Asking for the instance first avoids creating a sound manager just to stop a loop, for
    // instance during shutdown.
    if (SoundManager::hasInstance()) SoundManager::getInstance().stopWiningLoop();
    m_spinning = false;
}

void SlotMachine::close() {
    // A spin under way is dropped: no prize, no change of the count.
    stopEverything();
    if (!m_rootInst) {
        removeAndDispose();
        return;
    }
    // Has to be set before the page change, because no member may be touched after that call.
    m_rootInst->dontShowAd = true;
    // Showing the menu takes this page off and destroys it: the last step.
    m_rootInst->loadPageByID(PageId::MAIN_MENU);
}

void SlotMachine::cleanUp() {
    // However the page goes (close, back key after a notice took the hook,
    // a replaced page), nothing of the spin may outlive it.
    stopEverything();
    // Cleared after stopEverything(), which needs m_wheels, and before the base clean-up, so that
    // no pointer to a destroyed child is left behind. Later calls see null and skip the wheels.
    m_wheels = nullptr;
    m_spinBtn = nullptr;
    m_legend = nullptr;
    m_staticContentGFX = nullptr;
    m_tokens_txt.reset();
    m_numSpins_txt.reset();
    Overlay::cleanUp();
}

}  // namespace ho

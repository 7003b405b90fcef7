/*
 * Holds what the menu pages share: the constructor copies the engine's size and host flags, looks
 * up the shared services, computes the column layout and adds the coins button. Leaving the stage
 * leads through runCleanUp() to the virtual cleanUp(), which a page extends to drop its own
 * pointers and children. RunStamp records an engine and renderer, so that a cache of drawn
 * textures can tell whether it still belongs to the present run.
 */
#include "hidden_objects/screens/MenuScreen.hpp"

#include "dararevir/DARareVIR.hpp"
#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/overlays/TokensOverlay.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/TokensButton.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Stage.hpp"

#include <exception>

namespace ho {

RunStamp RunStamp::current() {
    RunStamp stamp;
    if (Engine::inst) stamp.engine = Engine::inst->lifeToken();
    stamp.renderer = Engine::renderer();
    return stamp;
}

// Compares owners, not addresses, so a new engine placed where a dead one stood does not match.
bool RunStamp::isCurrent() const {
    const RunStamp now = current();
    // The same engine object, still alive, on the same renderer. Without an
    // engine (a page shown on its own) only the renderer can tell.
    const bool sameEngine = !engine.owner_before(now.engine) && !now.engine.owner_before(engine);
    if (!sameEngine) return false;
    // Asked only while an engine exists: without one both tokens are empty, and an empty token
    // also counts as expired.
    if (Engine::inst && engine.expired()) return false;
    return renderer == now.renderer;
}

// For 480 x 800 with 4 buttons and a ratio of 0.5: margin 24, content 432, menu margin 17, button
// width 398 at x 41.
MenuScreen::Metrics MenuScreen::metricsFor(int wid, int hei, int menuBtnCount, double menuHeightRatio) {
    Metrics m;
    m.margin = cut(wid * 0.05);
    m.contentWid = wid - 2 * m.margin;
    m.menuMargin = cut(m.contentWid * 0.04);
    m.btnWidth = m.contentWid - 2 * m.menuMargin;
    m.btnXpos = m.margin + m.menuMargin;
    // A page without a button column has no meaningful column metrics; they
    // stay 0 rather than dividing by a count of zero or less.
    if (menuBtnCount > 0 && menuHeightRatio > 0) {
        m.menuHeight = cut(hei * menuHeightRatio);
        m.hMargin = cut(m.menuHeight * 0.02);
        // One gap above each button and one below the last: (400 - 8 * 5) / 4 = 90 in the same
        // example.
        m.btnHeight = cut(static_cast<double>(m.menuHeight - m.hMargin * (menuBtnCount + 1)) / menuBtnCount);
    }
    return m;
}

std::pair<int, int> MenuScreen::pageSize() {
    const Engine* main = Engine::inst;
    if (!main) return {480, 800};
    return {main->wid, main->viewSize().second};
}

MenuScreen::MenuScreen(int menuBtnCount, double menuHeighRatio) {
    m_main = Engine::inst;
    if (m_main) {
        m_wid = m_main->wid;
        m_hei = m_main->viewSize().second;
        // Also true for PLATFORM_WIN, so this flag alone does not identify iOS.
        m_isOnIOS = m_main->platform == Engine::PLATFORM_IOS || m_main->platform == Engine::PLATFORM_WIN;
        m_gameInsideKTWrapper = m_main->gameInsideKTWrapper;
        m_gameInsideConfigurator = m_main->gameInsideConfigurator;
    }
    m_scale = Engine::SCALE;
    m_assetsManager = Root::assets;
    m_rootInst = Root::inst;
    m_storage = &LocalStorage::getInstance(Root::GAME_ID);
    m_config = &Config::getInstance();
    m_soundMgr = &SoundManager::getInstance();
    m_useCoins = m_rootInst && m_rootInst->useCoins;

    const Metrics m = metricsFor(m_wid, m_hei, menuBtnCount, menuHeighRatio);
    m_margin = m.margin;
    m_contentWid = m.contentWid;
    m_menuHeight = m.menuHeight;
    m_menuMargin = m.menuMargin;
    m_hMargin = m.hMargin;
    m_btnHeight = m.btnHeight;
    m_btnWidth = m.btnWidth;
    m_btnXpos = m.btnXpos;

    addEventListener(rt::EventType::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this) runCleanUp();
    });

    // ScreenClass is read during construction, so Root must have set it before it builds the
    // gallery.
    const bool isGallery = m_rootInst && m_rootInst->ScreenClass == PageId::GALLERY;
    if (m_useCoins && !isGallery) {
        auto coins = std::make_unique<TokensButton>([this] { showCoinsInfo(); });
        coins->setName(COINS_BUTTON_NAME);
        const float corner = static_cast<float>(cut(m_margin / 4.0));
        coins->setPosition(corner, corner);
        m_coinsBtn = addAt(std::move(coins), 0);
    }
}

MenuScreen::~MenuScreen() = default;

void MenuScreen::updateCoinsCount() {
    if (m_coinsBtn) m_coinsBtn->update();
}

// Logs a std::exception and carries on, so a failing host call does not stop the page; the caller
// is not told.
void MenuScreen::callHost(const char* what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        log(std::string("[MenuScreen] host call ") + what + " failed: " + e.what());
    }
}

void MenuScreen::reportLevelSelectScreen() {
    if (!m_gameInsideKTWrapper) return;
    callHost("reportGameState", [] {
        dararevir::DARareVIR::reportGameState(dararevir::DARareVIR::GAMESTATE_LEVEL_SELECT);
    });
}

void MenuScreen::showCoinsInfo() { add(std::make_unique<TokensOverlay>()); }

void MenuScreen::loadPageByID(const std::string& pageID) {
    if (Root::inst) Root::inst->loadPageByID(pageID);
}

void MenuScreen::runCleanUp() {
    if (m_cleanedUp) return;
    // Set before the virtual call, so a removal triggered during the cleanup cannot start it
    // again.
    m_cleanedUp = true;
    cleanUp();
}

// Leaves the children alone; an override that wants them gone calls disposeChildren() itself, as
// MainMenu does.
void MenuScreen::cleanUp() { Garbage::empty(); }

void MenuScreen::disposeChildren() {
    // The child list owns the button, so the pointer is cleared first and a later
    // updateCoinsCount() does nothing.
    m_coinsBtn = nullptr;
    // Dropping the list destroys the children.
    auto children = removeChildren();
    children.clear();
}

}  // namespace ho

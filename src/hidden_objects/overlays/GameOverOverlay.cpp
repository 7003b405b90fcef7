/*
 * Builds the whole result window in the constructor, then waits for taps. The constructor records
 * the result first, asks the host about a rewarded video, lays out title, score, coin lines and
 * buttons from top to bottom, and ends with the fade, sound and adverts. Both ways out share
 * m_leaving, so only the first one taken runs its callback, after the window is removed. A locked
 * next level sends the go-on button to the video or the unlock window instead and leaves this
 * window open for another tap.
 */
#include "hidden_objects/overlays/GameOverOverlay.hpp"

#include "dararevir/DARareVIR.hpp"
#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/overlays/TokensUnlock.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/utils/DrawUtils.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Image.hpp"

namespace ho {

GameOverOverlay::GameOverOverlay(std::function<void(bool)> onGameOver, std::function<void()> onMainMenu, int score,
                                 bool won, int currentLevel)
    : m_onGameOver(std::move(onGameOver)),
      m_onMainMenu(std::move(onMainMenu)),
      m_score(score),
      m_won(won),
      m_currentLevel(currentLevel) {
    // The level's results are kept first, whatever is shown afterwards.
    m_isHighScore = m_storage->isHighscore(currentLevel, score);
    m_oldBestScore = m_storage->oldBestScore;
    // Levels count from 0, so the last index is one below the number of levels.
    m_lastLevel = currentLevel == Root::NUM_LEVELS - 1;
    // Integer division drops the rest: a score of 1250 earns 12 coins, 99 earns none. Zero and
    // negative scores earn 0, and the balance is then not written at all.
    m_earned = score > 0 ? score / 100 : 0;
    if (m_earned > 0) Root::setNumTokens(Root::numTokens() + m_earned);
    m_trainingMode = Root::TRAINING_MODE;

    if (Engine::VIDEO_AWARDS_ON && m_gameInsideKTWrapper) {
        // The lambda captures this local by reference and it is read right after the call, so
        // callBridge() has to run the lambda before returning. If the lambda never assigns it, the
        // answer stays false.
        bool available = false;
        callBridge("isRewardedVideoAvailable", [&available] {
            available = dararevir::DARareVIR::isRewardedVideoAvailable(
                dararevir::DARareVIR::REWARD_VIDEO_ACHIEVEMENT, "Level Complete", "Unlock next level",
                "Next Level Unlocked!");
        });
        m_isRewardedVideoAvailable = available;
    } else {
        // Reached outside the wrapper or with video awards switched off. There is no host answer
        // to use, so the switch itself decides.
        m_isRewardedVideoAvailable = Engine::VIDEO_AWARDS_ON;
    }

    m_menuY = cut(0.2 * m_hei);
    m_menuHeight = cut(0.77 * m_hei);
    createBG();
    addTitle(m_trainingMode ? TITLE_PRACTICE : (won ? TITLE_WON : TITLE_LOST), cut(0.13 * m_hei));

    const double textSize = 32 * m_scale * m_config->menuLabelSize;
    if (!m_trainingMode) {
        const std::string text = SCORE_TEXT + std::to_string(score) + "\n" +
                                 (m_isHighScore ? std::string(NEW_HIGHSCORE_TEXT)
                                                : BEST_SCORE_TEXT + std::to_string(m_oldBestScore));
        m_scoreText = addText(text, m_margin, cut(0.5 * m_hei), m_contentWid,
                              cut(0.235 * m_hei), textSize);
    }

    m_tokenTexWid = m_contentWid / 2;
    // Both coin captions at one size, the one at which both fit.
    m_coinCaptionSize = fittingSize(std::string(COINS_EARNED_TEXT) + "\n" + COINS_TOTAL_TEXT, m_config->mainMenuFontName,
                                    false, textSize, m_contentWid / 2);
    if (showsCoins()) {
        addCoinLine(COINS_EARNED_TEXT, cut((m_trainingMode ? 0.55 : 0.6) * m_hei), m_earned);
        // The balance already holds what this level earned.
        m_coinsIMG = addCoinLine(COINS_TOTAL_TEXT, cut((m_trainingMode ? 0.61 : 0.65) * m_hei), -1);
    }

    // From here the height serves the button column, no longer the panel. With m_hei at 800 it is
    // about 376, so each button is about 94 high; the first starts near 576 and the second ends
    // near 764, above the panel's lower edge at about 776.
    m_menuHeight = cut(0.47 * m_hei);
    m_menuY = cut(0.6 * m_hei);
    const int g = cut(m_menuHeight * 0.002);
    const int h = cut(m_menuHeight * 0.25);
    const int w = m_contentWid - 2 * g;
    const int x = m_margin + g;
    const int firstY = cut(0.72 * m_hei);
    // The last level gets no go-on button even when lost. The main menu button keeps the lower
    // slot either way.
    if (!m_lastLevel) {
        m_goOn = addMenuButton(*this, x, firstY, w, h, won ? NEXT_LEVEL_LABEL : TRY_AGAIN_LABEL, m_fontsize,
                               [this] { onGoOn(); });
    }
    m_mainMenu = addMenuButton(*this, x, firstY + h + g, w, h, MAIN_MENU_LABEL, m_fontsize,
                               [this] { onMainMenuTapped(); });

    fadeIn(LONG_FADE_TIME);
    if (!m_gameInsideConfigurator) {
        if (won)
            m_soundMgr->playGameOverWon();
        else
            m_soundMgr->playGameOverFail();
    }
    if (m_gameInsideKTWrapper) {
        showAdd();
        if (AD_COUNTER % 3 == 0)
            callBridge("show3rdPartyAd", [] { dararevir::DARareVIR::show3rdPartyAd(AD_LOCATION); });
    }
    // Counted after the test, so the first result sees 0 and asks for the advert. It stands
    // outside the wrapper check, so results shown without the host count too.
    ++AD_COUNTER;

    if (showsCoins() && !m_storage->coinsHintSeen) showCoinsInfo(true);
}

GameOverOverlay::~GameOverOverlay() = default;

// The caption is right-aligned in the left half and the badge starts at the middle of the window,
// so the two meet there. Without a root the caption still appears but the result is null, which
// updateCoinsCount() checks for. An amount of -1 stands for the current balance.
rt::Image* GameOverOverlay::addCoinLine(const std::string& caption, int y, int amount) {
    addText(caption, m_margin, y, m_contentWid / 2, 2 * m_fontsize, m_coinCaptionSize, "right");
    if (!m_rootInst) return nullptr;
    m_tex = m_rootInst->createTokenTex(m_tokenTexWid, cut(0.06 * m_hei), false, amount);
    auto badge = std::make_unique<rt::Image>(m_tex);
    badge->setPosition(static_cast<float>(m_wid / 2), static_cast<float>(y));
    badge->setTouchable(false);
    return add(std::move(badge));
}

void GameOverOverlay::showAdd() { show250Ad(BANNER_Y); }

// Runs from the unlock window's callback, which may come after cleanup has cleared the image
// pointer; hence the checks.
void GameOverOverlay::updateCoinsCount() {
    if (cleanedUp() || !showsCoins() || !m_coinsIMG || !m_rootInst) return;
    m_tex = m_rootInst->createTokenTex(m_tokenTexWid, cut(0.06 * m_hei), false, -1);
    m_coinsIMG->setTexture(m_tex);
}

// A lost level never counts as locked, since trying again needs no new level. While the next one
// is locked m_leaving stays false, so the button keeps working.
void GameOverOverlay::onGoOn() {
    if (m_leaving) return;
    const bool nextLocked = m_won && m_useCoins && m_currentLevel + 1 > Root::NUM_LEVELS_UNLOCKED;
    if (nextLocked) {
        // One video per window: the flag is set before playing, so another tap while the level is
        // still locked goes to the coin offer.
        if (m_isRewardedVideoAvailable && !m_rewardShown) {
            // A failed video leads to the coin offer; a completed one opens
            // the level, and the next tap goes on.
            m_rewardShown = true;
            // The video can end after this window is destroyed. The token is captured by value and
            // checked before the raw this pointer is used.
            rt::LifeToken life = lifeToken();
            if (m_rootInst) m_rootInst->playRewardVideo([this, life] {
                if (!life.expired()) openUnlockWindow();
            });
        } else {
            openUnlockWindow();
        }
        return;
    }
    m_leaving = true;
    // Kept first: the level screen goes on once this window is gone.
    std::function<void(bool)> onGameOver = m_onGameOver;
    // Copied for the same reason: no member is read once removeAndDispose() has run.
    const bool won = m_won;
    removeAndDispose();
    if (onGameOver) onGameOver(won);
}

// The video's callback can find the window cleaned up but not yet destroyed, which the life token
// does not reveal, so cleanedUp() is asked as well.
void GameOverOverlay::openUnlockWindow() {
    if (cleanedUp()) return;
    for (const auto& child : children())
        if (dynamic_cast<const TokensUnlock*>(child.get())) return;  // one offer at a time
    rt::LifeToken life = lifeToken();
    add(std::make_unique<TokensUnlock>([this, life] {
        if (!life.expired()) updateCoinsCount();
    }));
}

void GameOverOverlay::onMainMenuTapped() {
    if (m_leaving) return;
    m_leaving = true;
    std::function<void()> onMainMenu = m_onMainMenu;
    removeAndDispose();
    if (onMainMenu) onMainMenu();
}

// These pointers only borrow children that were handed over through add(). They are cleared before
// the base cleanup so that later calls and the accessors find null.
void GameOverOverlay::cleanUp() {
    remove250Ad();
    m_coinsIMG = nullptr;
    m_scoreText = nullptr;
    m_goOn = nullptr;
    m_mainMenu = nullptr;
    Overlay::cleanUp();
}

}  // namespace ho

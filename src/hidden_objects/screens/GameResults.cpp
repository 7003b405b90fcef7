// The level's end and what follows it: the result overlay 1300 ms after the
// end (won, failed, practice done), its answers (next level, again, main
// menu), the back button, and every call to the host (score, game state,
// the removal of its advert). A host that fails never stops the game.

#include "hidden_objects/screens/Game.hpp"

#include "dararevir/DARareVIR.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/Log.hpp"

#include <exception>
#include <memory>

namespace ho {

using dararevir::DARareVIR;

namespace {

// Calls into the host, logging (never throwing) when the bridge is gone or
// the host fails.
template <class F>
void callHost(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        log(std::string("[Game] host call ") + what + " skipped: " + e.what());
    }
}

}  // namespace

// ====================================================================== the level's end

std::string Game::scoreboardFor(const std::string& gameMode) {
    if (gameMode == Root::GAME_MODE_NORMAL) return "picture";
    if (gameMode == Root::GAME_MODE_TEXT) return "word";
    return gameMode;  // "silhouette" and "random" as they are
}

bool Game::showGameOver(bool won) {
    if (m_levelEnding || m_cleaned) return false;
    m_levelEnding = true;
    m_won = won;
    reportScore();
    pauseGame();
    scheduleStep(MENU_OVERLAY_DELAY, &Game::loadGameOver);
    logGameState(won ? "complete" : "failed");
    return true;
}

void Game::loadGameOver() {
    if (m_cleaned || m_isGameOver || m_gameOverOverlay.get()) return;
    rt::LifeToken life = lifeToken();
    m_gameOverOverlay.set(add(std::make_unique<GameOverOverlay>(
        [this, life](bool won) {
            if (!life.expired()) onGameOver(won);
        },
        [this, life] {
            if (!life.expired()) loadMainMenu();
        },
        score(), m_won, m_currentLevel)));
    m_isGameOver = true;
}

void Game::showGoodJobOverlay() {
    if (m_levelEnding || m_cleaned) return;
    m_levelEnding = true;
    m_won = true;
    reportScore();
    scheduleStep(MENU_OVERLAY_DELAY, &Game::loadGameOver);
}

// ====================================================================== the host

void Game::reportScore() {
    if (!m_gameInsideKTWrapper) return;
    const std::string board = scoreboardFor(m_gameMode);
    const int value = score();
    callHost("submitScore", [&] { DARareVIR::submitScore(board, value, ""); });
}

void Game::reportGameState(const char* state) {
    if (!m_gameInsideKTWrapper) return;
    callHost("reportGameState", [state] { DARareVIR::reportGameState(state); });
}

void Game::scheduleAdRemoval() {
    // The module owns the timer, not the level: the banner goes even when the
    // level is left within the delay, and the call is harmless once the
    // bridge is gone.
    auto removeAd = [] { callHost("removeAd", [] { DARareVIR::removeAd(); }); };
    if (Engine* module = Engine::inst) {
        anim::setTimeout(*module, REMOVE_AD_DELAY_MS, removeAd);
        return;
    }
    static const std::shared_ptr<const int> runLong = std::make_shared<const int>(0);
    Engine::setTimeout(REMOVE_AD_DELAY_MS, runLong, removeAd);
}

// ====================================================================== answers

void Game::onGameOver(bool won) {
    if (won)
        loadNextLevel();
    else
        leaveWith(GAME_RESTART);
}

void Game::loadNextLevel() {
    const int next = m_currentLevel + 1;
    const bool locked = next > Root::NUM_LEVELS_UNLOCKED || (Root::NUM_LEVELS > 0 && next >= Root::NUM_LEVELS);
    clean();
    leaveWith(locked ? LEVELS : NEXT_LEVEL);
}

void Game::loadMainMenu() {
    clean();
    Root::HINTS_NORMAL = 10;
    Root::HINTS_HARD = 10;
    if (Root::inst)
        Root::inst->resetScore();
    else
        Root::GAME_SCORE = 0;
    leaveWith(MAIN_MENU);
}

void Game::loadMainMenuFromPanel() {
    logGameState("exit (with menu button)");
    loadMainMenu();
}

void Game::leaveWith(const char* event) {
    // Root may replace (and destroy) this screen inside the dispatch.
    dispatchEventWith(event, true);
}

void Game::exitWithBackButton() {
    logGameState("exit (with back-button)");
    clean();
}

void Game::updateCoinsCount() {
    if (GameOverOverlay* result = m_gameOverOverlay.get()) result->updateCoinsCount();
}

}  // namespace ho

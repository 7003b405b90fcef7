// The level screen's life: creation and the game state it reads, the one
// delayed step of the level's end, the clean-up and the inspection
// accessors. The jobs in between live beside this file (see Game.hpp).

#include "hidden_objects/screens/Game.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/GamePanel.hpp"
#include "hidden_objects/ui/Particles.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/ui/ZoomAndPanWrapper.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "runtime/Input.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextureAtlas.hpp"

#include <filesystem>

namespace ho {

namespace fs = std::filesystem;

// ====================================================================== creation

Game::Game() {
    // The log line reads the level number and the training flag, so init has to fill them first.
    init();
    logGameState("start");
}

Game::~Game() {
    // A screen that never reached the stage has started no load and needs no clean-up here.
    if (!m_cleaned && m_loadingStarted) clean();
    // m_stage is a plain pointer; the life token tells whether the stage still exists before it is
    // used.
    if (m_stage && !m_stageLife.expired()) m_stage->removeEventListenersOwnedBy(this);
    if (m_pendingLoad && !m_pendingLoad->done) m_pendingLoad->abandoned = true;
}

void Game::init() {
    m_currentLevel = Root::CURRENT_GAME_LEVEL;
    m_difficulty = Root::DIFFICULTY;
    m_gameMode = Root::GAME_PLAY_MODE;
    m_trainingMode = Root::TRAINING_MODE;
    Engine* engine = Engine::inst;
    m_scale = Engine::SCALE;
    m_wid = engine ? engine->wid : 480;
    m_hei = engine ? engine->hei : 800;
    // Without an engine the level falls back to a 480 x 800 screen and factor 1. The result goes
    // into levelFiles below, so it must be known first.
    m_textureScaleFactor =
        textureScaleFor(Config::getInstance().resolution, engine ? engine->textureScaleFactor : 1, m_wid, m_hei);
    m_gameInsideKTWrapper = engine && engine->gameInsideKTWrapper;

    lastLevel = m_currentLevel == Root::NUM_LEVELS - 1;
    m_useProgressBar = !m_trainingMode && m_difficulty != Root::DIFFICULTY_EASY;
    m_scoreIncrement = scoreIncrementFor(m_difficulty, Root::SCORE_MULTIPLIER, m_trainingMode);
    if (m_trainingMode) {
        // Training writes the shared difficulty as well as this level's copy, so both read "easy"
        // from here on.
        Root::DIFFICULTY = Root::DIFFICULTY_EASY;
        m_difficulty = Root::DIFFICULTY_EASY;
    }
    // Integer division drops the half: at 50 points and a multiplier of 1.5 a find is worth 75 and
    // the penalty is 37.
    m_penaltyDecrement = m_scoreIncrement / 2;
    m_seconds2findAll = TOTAL_GAME_TIME_IN_MINUTES * 60;
    m_lastScore = Root::GAME_SCORE;

    m_platform = engine ? engine->platform : std::string(Engine::PLATFORM_OTHER);
    m_files = levelFiles(m_platform, m_textureScaleFactor, m_currentLevel);
    const std::string appDir = engine ? engine->appDir : std::string(CM_DEFAULT_CONTENT_DIR);
    std::error_code ec;
    // Only the optional foreground is looked up here. A failed lookup counts as absent and does
    // not throw.
    m_foregroundFileExist = fs::is_regular_file(fs::path(appDir) / m_files.foreground, ec);

    addEventListener(rt::EventType::ADDED_TO_STAGE, [this](rt::Event& e) {
        // The target check ignores an event of this type that was raised for another object.
        if (e.target() == this) onAddedToStage();
    });
    addEventListener(rt::EventType::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this) clean();
    });
}

void Game::onAddedToStage() {
    // Being put on the stage again neither starts a second load nor revives a level that has been
    // cleaned.
    if (m_loadingStarted || m_cleaned) return;
    m_loadingStarted = true;
    m_stage = stage();
    m_stageLife = m_stage ? m_stage->lifeToken() : rt::LifeToken{};
    const bool configurator = Engine::inst && Engine::inst->gameInsideConfigurator;
    if (m_stage && !configurator) {
        // Passing this object as the owner lets removeEventListenersOwnedBy find the listener
        // later, without an id being kept for it.
        m_stage->addEventListener(rt::EventType::KEY_UP, [this](rt::Event& e) {
            if (auto* key = dynamic_cast<rt::KeyboardEvent*>(&e)) onKeyUp(key->keyCode());
        }, 0, this);
    }
    showLoadingScreen();
    startLoading();
}

void Game::logGameState(const std::string& state) {
    // Levels count from 0 inside and from 1 in the log, so level 0 is logged as 1.
    std::string line = "Game " + state + " " + std::to_string(m_currentLevel + 1) + " ";
    line += m_trainingMode ? std::string("training") : Root::DIFFICULTY + " " + Root::GAME_PLAY_MODE;
    log(line);
}

// ====================================================================== timing

void Game::scheduleStep(double ms, void (Game::*step)()) {
    // One id is kept, so at most one step can be waiting: a new one replaces the old.
    cancelStep();
    m_timeOutID = anim::setTimeout(*this, ms, [this, step] {
        // Cleared before the step runs. A step that schedules another one stores a new id, which
        // clearing afterwards would wipe out.
        m_timeOutID = 0;
        (this->*step)();
    });
}

void Game::cancelStep() {
    anim::clearTimer(m_timeOutID);
    m_timeOutID = 0;
}

bool Game::delayedStepPending() const { return m_timeOutID != 0 && Engine::timers().isPending(m_timeOutID); }

// ====================================================================== tear-down

void Game::clean() {
    if (m_cleaned) return;
    // Set before anything is removed, so that a call that comes back here during the removal
    // returns at once.
    m_cleaned = true;
    // Taken while the panel still exists, since the score has to be available after the clean-up.
    m_lastScore = score();

    // 1. Everything drawn for this level at run time.
    Garbage::empty();

    // 2. The countdown, the practice hint, the particles and the delayed step.
    if (m_gamePanel) {
        if (m_useProgressBar) m_gamePanel->stopTimerCountdown();
        m_gamePanel->clean();
    }
    if (ParticleAnim* particles = m_particles.get()) particles->clean();
    m_particles = {};
    cancelStep();

    // 3. The level's pictures; a load still running drops them when done.
    if (m_pendingLoad && !m_pendingLoad->done) {
        // The load record is shared and outlives this clean-up, so the flag hands it the job of
        // dropping the files. The lists are emptied because this level no longer releases them
        // itself.
        m_pendingLoad->abandoned = true;
        m_queuedNames.clear();
        m_addedTextures.clear();
    } else {
        releaseLevelAssets();
    }

    // 4. Input and the application's activation.
    if (rt::Sprite* bg = m_gameBG.get(); bg && m_tapListener) bg->removeEventListener(m_tapListener);
    m_tapListener = 0;
    if (m_stage && !m_stageLife.expired()) m_stage->removeEventListenersOwnedBy(this);
    if (m_retryListener) removeEventListener(m_retryListener);
    m_retryListener = 0;

    // Everything that still refers to the scene goes before the scene.
    if (rt::Sprite* container = m_container.get()) anim::stopTweens(*container);
    if (rt::Sprite* preview = m_scaledUpGFX.get()) anim::stopTweens(*preview);
    m_gamePanel.reset();
    m_zoom.reset();
    // This list holds plain pointers to the objects that m_sceneItems owns, so it is emptied
    // first.
    m_sceneItemsArr.clear();
    m_sceneItems.clear();

    // 5. Every display object of the level.
    if (rt::Sprite* holder = m_gamePanelGFX.get()) holder->removeChildren();
    if (rt::Sprite* bg = m_gameBG.get()) bg->removeChildren();
    if (rt::Sprite* container = m_container.get()) container->removeChildren();
    removeChildren();
    // These three are plain pointers without a life token, so they have to be cleared by hand once
    // the children are gone.
    m_screenBG = nullptr;
    m_loadingText = nullptr;
    m_loadingBar = nullptr;
    m_menuOverlay = {};
    m_bonusOverlay = {};
    m_gameOverOverlay = {};
    m_oldGuessItemClicked = {};
}

// ====================================================================== inspection

rt::Sprite* Game::container() const { return m_container.get(); }
rt::Sprite* Game::gameBG() const { return m_gameBG.get(); }
rt::Sprite* Game::scaledUpGFX() const { return m_scaledUpGFX.get(); }
GuessItem* Game::previewedItem() const { return m_oldGuessItemClicked.get(); }
InGameMenuOverlay* Game::menuOverlay() const { return m_menuOverlay.get(); }
BonusModeOverlay* Game::bonusOverlay() const { return m_bonusOverlay.get(); }
GameOverOverlay* Game::gameOverOverlay() const { return m_gameOverOverlay.get(); }
rt::Image* Game::leftEdge() const { return m_leftEdge.get(); }
rt::Image* Game::rightEdge() const { return m_rightEdge.get(); }

}  // namespace ho

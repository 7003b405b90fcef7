// The play rules: judging taps on the scene (finds, misses and the penalty
// of every second miss), the score, the end of the search and the bonus
// round, the time-out, hints, and pausing with the gear menu and the
// application's activation.

#include "hidden_objects/screens/Game.hpp"

#include "dararevir/DARareVIR.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/overlays/BonusModeOverlay.hpp"
#include "hidden_objects/overlays/InGameMenuOverlay.hpp"
#include "hidden_objects/ui/GamePanel.hpp"
#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/Particles.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/ui/ScoreMark.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/ui/ZoomAndPanWrapper.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/ArrayUtils.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Image.hpp"
#include "runtime/Random.hpp"
#include "runtime/Stage.hpp"
#include "runtime/Transitions.hpp"
#include "runtime/Tween.hpp"

#include <SDL.h>

#include <algorithm>

namespace ho {

using dararevir::DARareVIR;

// ====================================================================== rules

int Game::scoreIncrementFor(const std::string& difficulty, double multiplier, bool training) {
    // Practice pays a flat 50 per find, whatever the difficulty or multiplier. Otherwise the base
    // is 100 on hard and 50 elsewhere, so hard at 1.5 gives 150.
    if (training) return 50;
    const int base = difficulty == Root::DIFFICULTY_HARD ? 100 : 50;
    return cut(base * multiplier);
}

// Half the worth of a full set of bonus items: 3 items at 50 points give 75 for each find.
// Dividing by 2.0 leaves the rounding of an odd product to cut().
int Game::bonusValue(int bonusItemsPerScreen, int scoreIncrement) {
    return cut(bonusItemsPerScreen * scoreIncrement / 2.0);
}

// Adds the whole shortfall on both sides, so the box keeps its centre and ends up larger than the
// minimum. With a minimum of 40, a width of 30 moves x left by 10 and becomes 50.
rt::Rectangle Game::hitBox(const rt::Rectangle& r) {
    rt::Rectangle box = r;
    if (box.width < MIN_HIT_SIZE) {
        const float grow = MIN_HIT_SIZE - box.width;
        box.x -= grow;
        box.width += 2 * grow;
    }
    if (box.height < MIN_HIT_SIZE) {
        const float grow = MIN_HIT_SIZE - box.height;
        box.y -= grow;
        box.height += 2 * grow;
    }
    return box;
}

// ====================================================================== taps and finds

void Game::startGame() {
    // m_levelStarted must already be true here, which is why startLevel() sets it before it calls
    // showStory(). m_playStarted lets the countdown start only once.
    if (m_cleaned || m_playStarted || !m_levelStarted) return;
    m_playStarted = true;
    if (m_useProgressBar && m_gamePanel) m_gamePanel->startTimerCountdow(m_seconds2findAll);
    reportGameState(DARareVIR::GAMESTATE_PLAYING);
}

// Undoes the container's position and scale to turn a global point into scene units. With the
// container at x 100 and scale 2, a local x of 300 becomes 100. Gives nothing without a container
// or with a scale of zero or less, which could not be divided by.
std::optional<rt::Point> Game::sceneUnitAt(rt::Point global) const {
    const rt::Sprite* container = m_container.get();
    if (!container) return std::nullopt;
    const rt::Point p = globalToLocal(global);
    // The object panel covers the scene below its top edge, also where it
    // shows nothing that takes touches.
    if (p.y >= m_uiRect.y) return std::nullopt;
    const double s = container->scaleX();
    if (s <= 0) return std::nullopt;
    return rt::Point{static_cast<float>(cut((p.x - container->x()) / s)),
                     static_cast<float>(cut((p.y - container->y()) / s))};
}

void Game::onBGTap(rt::Point global) {
    if (m_cleaned || !m_levelStarted || !m_container.get()) return;
    const std::optional<rt::Point> q = sceneUnitAt(global);
    if (!q) return;
    // A correct object under the tap takes this branch even while the level is ending, so such a
    // tap costs no penalty either.
    if (SceneItem* found = identifyClickedObjViaBounds(*q)) {
        // Once the level's end has begun, a find no longer counts.
        if (!m_levelEnding) {
            SoundManager::getInstance().playPickupSFX();
            // Switched off before onSelected(), so that another tap on the spot no longer matches
            // this item.
            found->isOn = false;
            found->onSelected();
        }
    } else {
        showPenalty(global);
    }
    if (!m_cleaned) hideScaledUpItem();
}

// Returns the first match in m_sceneItemsArr, which parseSceneData() fills in file order, so the
// earlier entry wins where boxes overlap. An object that is not wanted now is passed over and does
// not block a wanted one beneath it.
SceneItem* Game::identifyClickedObjViaBounds(rt::Point q) const {
    for (SceneItem* item : m_sceneItemsArr) {
        if (!item->inScene()) continue;
        const rt::Rectangle box = hitBox(item->sceneBounds());
        if (item->isOn && box.contains(q) && item->isCorrect()) return item;
    }
    return nullptr;
}

// Samples every second pixel of the target's bounds and returns the first point that the tap rules
// resolve to this very target. Points off the stage or under the panel are skipped, and a target
// wholly covered by earlier matches gives nothing.
std::optional<rt::Point> Game::stagePointFinding(const SceneItem& target) const {
    const rt::Stage* on = stage();
    if (!target.gfx() || !on) return std::nullopt;
    const rt::Rectangle r = target.gfx()->getBounds(nullptr);
    for (int y = static_cast<int>(r.y); y < r.y + r.height; y += 2)
        for (int x = static_cast<int>(r.x); x < r.x + r.width; x += 2) {
            if (x < 0 || x >= on->stageWidth() || y < 0 || y >= on->stageHeight()) continue;
            const std::optional<rt::Point> q = sceneUnitAt({static_cast<float>(x), static_cast<float>(y)});
            if (q && identifyClickedObjViaBounds(*q) == &target) return rt::Point{float(x), float(y)};
        }
    return std::nullopt;
}

bool Game::isCorrectGuess(const SceneItem& item) const { return m_gamePanel && m_gamePanel->isCorrect(item); }

void Game::showPenalty(rt::Point global) {
    SoundManager::getInstance().playPickupWrongSFX();
    ++m_wrongGuessNu;
    // The first miss only raises the counter to 1; the second makes it 2, costs points and starts
    // again from 0. The score stops at zero: 30 less a penalty of 50 leaves 0.
    if (m_wrongGuessNu > 1) {
        PenaltyPoint::showPenalty(global);
        m_wrongGuessNu = 0;
        setScore(std::max(score() - m_penaltyDecrement, 0));
    }
}

int Game::score() const { return m_gamePanel ? m_gamePanel->score() : m_lastScore; }

// Writes the panel's score and the copy in m_lastScore, so score() can still answer when there is
// no panel.
void Game::setScore(int value) {
    if (m_gamePanel) m_gamePanel->setScore(value);
    m_lastScore = value;
}

void Game::onItemSelected(SceneItem& item) {
    GamePanel* panel = m_gamePanel.get();
    rt::Sprite* container = m_container.get();
    if (!panel || !container || m_levelEnding) return;

    if (m_trainingMode) {
        // Practice asks for one object at a time and compares names, so another scene item with
        // the same name also counts.
        if (!panel->currentSceneItem || panel->currentSceneItem->name != item.name) return;
        setScore(score() + m_scoreIncrement);
        PowerUp::create(*container, m_scoreIncrement, item, m_itemSize);
        if (ParticleAnim* particles = m_particles.get()) particles->renderParticles(item);
        item.fadeOut();
        panel->renderGuessItems();
        return;
    }

    // A name without a live panel entry changes nothing: no score, no mark, no removal.
    auto it = panel->items2guess_dict.find(item.name);
    if (it == panel->items2guess_dict.end() || !it->second) return;
    GuessItem* entry = it->second;
    entry->found();
    if (ParticleAnim* particles = m_particles.get()) particles->renderParticles(item);
    // A companion picture named after the item with "_back" leaves the scene together with it,
    // where one exists.
    if (rt::DisplayObject* back = container->getChildByName(item.name + "_back")) container->removeChild(back);

    // The score mark goes to the entry's own scene item when it has one, otherwise to the item
    // that was tapped.
    SceneItem& marked = entry->sceneItem ? *entry->sceneItem : item;
    if (m_bonusMode) {
        const int value = bonusValue(panel->bonusItemsPerScreen, m_scoreIncrement);
        setScore(score() + value);
        BonusPowerUp::create(*container, value, marked, m_itemSize);
        // Bonus finds return before the list check below, so they never end the level here; the
        // countdown running out does, through onTimeOut().
        panel->onBonusItemFound(entry);
        return;
    }
    setScore(score() + m_scoreIncrement);
    PowerUp::create(*container, m_scoreIncrement, marked, m_itemSize);
    ArrayUtils::removeItem(panel->items2guess_arr, entry);
    if (!panel->items2guess_arr.empty()) return;

    // All nine found.
    item.stopAnim();
    // Progress is stored before the bonus round, so leaving during that round does not lose the
    // unlocked level.
    unlockNextLevel();
    if (m_useProgressBar) {
        panel->pauseForBonusRound();
        scheduleStep(MENU_OVERLAY_DELAY, &Game::openBonusAnnouncement);
    } else {
        showGameOver(true);
    }
}

// Progress only moves forward. Finishing level index 4 stores 5 if LEVELS_PLAYED is at most 5 and
// NUM_LEVELS_UNLOCKED at least 5; replaying an earlier level leaves a higher value alone.
void Game::unlockNextLevel() {
    const int next = m_currentLevel + 1;
    const bool locked = next > Root::NUM_LEVELS_UNLOCKED;
    if (Root::LEVELS_PLAYED <= next && !locked) {
        Root::LEVELS_PLAYED = next;
        LocalStorage::getInstance().cacheLevelsPlayed(next);
    }
}

void Game::openBonusAnnouncement() {
    // This runs after a delay, so the level may have been left or ended meanwhile, or an
    // announcement may already be up.
    if (m_cleaned || m_levelEnding || m_bonusOverlay.get()) return;
    rt::LifeToken life = lifeToken();
    m_bonusOverlay.set(add(std::make_unique<BonusModeOverlay>([this, life] {
        if (!life.expired()) startBonusRound();
    })));
}

void Game::startBonusRound() {
    if (m_cleaned || m_levelEnding || m_bonusMode) return;
    if (BonusModeOverlay* announcement = m_bonusOverlay.get()) removeChild(announcement);
    m_bonusOverlay = {};
    // From here onItemSelected() pays bonus values, and a time-out counts as a win.
    m_bonusMode = true;
    if (m_gamePanel) m_gamePanel->startBonusRound();
}

// In the bonus round every object of the search has already been found, so running out of time
// still wins. Otherwise the level is lost, and the host hears of the end only if showGameOver()
// accepted it, not when an ending was already under way.
void Game::onTimeOut() {
    SoundManager::getInstance().stopTicTac();
    if (m_bonusMode) {
        showGameOver(true);
        return;
    }
    if (showGameOver(false)) reportGameState(DARareVIR::GAMESTATE_GAME_END);
}

// ====================================================================== hints and pause

void Game::showHint() {
    rt::Sprite* container = m_container.get();
    if (m_cleaned || !container || !m_zoom) return;
    if (!m_zoom->outOfFitBounds) {
        hintFollows();
        return;
    }
    // Back to the fitted view first, so the wobble is seen.
    const auto x = static_cast<float>(m_contentPosRect.x);
    const auto y = static_cast<float>(m_contentPosRect.y);
    const auto k = static_cast<float>(m_zoom->minScale);
    rt::LifeToken life = lifeToken();
    // Running tweens on the container are stopped first, as they would pull position and scale
    // against the three animations below.
    anim::stopTweens(*container);
    anim::tween(*container, HINT_ZOOM_OUT_SECONDS, [=, this](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([container] { return container->x(); }, [container](float v) { container->setX(v); }, x);
        t.animate([container] { return container->y(); }, [container](float v) { container->setY(v); }, y);
        t.animate([container] { return container->scaleX(); }, [container](float v) { container->setScale(v); }, k);
        // The screen can be gone when the tween completes; the life token is tested before this is
        // touched.
        t.setOnComplete([this, life] {
            if (!life.expired()) hintFollows();
        });
    });
}

void Game::hintFollows() {
    if (m_cleaned || !m_gamePanel) return;
    // The view is back at its fit by now, so the next hint can skip the zoom-out.
    if (m_zoom) m_zoom->outOfFitBounds = false;
    if (m_trainingMode) {
        if (SceneItem* current = m_gamePanel->currentSceneItem) current->showHint();
        return;
    }
    // Only entries still unfound and tied to a scene item can wobble; with none left the hint does
    // nothing.
    std::vector<GuessItem*> candidates;
    for (GuessItem* entry : m_gamePanel->items2guess_arr)
        if (entry && !entry->alreadyFound && entry->sceneItem) candidates.push_back(entry);
    if (candidates.empty()) return;
    // Maps a random fraction to an index: 0.5 of 5 candidates is 2.5, cut to 2. The upper limit
    // keeps the index valid even if the product reached the size.
    const auto at = std::min(candidates.size() - 1,
                             static_cast<std::size_t>(rt::random().next() * static_cast<double>(candidates.size())));
    candidates[at]->sceneItem->showHint();
}

void Game::pauseGame() {
    if (m_useProgressBar && m_gamePanel) m_gamePanel->pauseCountDown();
}

// Regaining the focus and closing the menu both come here, so all reasons to stay paused are
// checked in one place.
void Game::resumeGame() {
    if (!m_useProgressBar || !m_gamePanel || m_cleaned) return;
    // Nothing runs again once the level's end has begun.
    if (m_gamePanel->pausedToStartBonusRound || m_isGameOver || m_levelEnding) return;
    // The game says "paused" while its menu is up: regaining the focus behind
    // the menu must not let the time run out; closing the menu resumes.
    if (m_menuOverlay.get()) return;
    m_gamePanel->resumeCountDown();
}

void Game::showMenu() {
    if (m_cleaned || m_menuOverlay.get()) return;
    rt::LifeToken life = lifeToken();
    m_menuOverlay.set(add(std::make_unique<InGameMenuOverlay>(
        [this, life] {
            if (!life.expired()) loadMainMenuFromPanel();
        },
        [this, life] {
            if (!life.expired()) closeInGameMenuOverlay();
        })));
    // Stops the countdown while the menu is open; without a progress bar this has no effect.
    pauseGame();
}

void Game::closeInGameMenuOverlay() {
    if (InGameMenuOverlay* menu = m_menuOverlay.get()) removeChild(menu);
    // The handle must be emptied before resumeGame(), which returns early for as long as a menu is
    // set.
    m_menuOverlay = {};
    resumeGame();
}

void Game::onKeyUp(int keyCode) {
    Root* root = Root::inst;
    if (!root || m_cleaned) return;
    if (keyCode == SDLK_n) {
        // Steps stay within the level list: with 10 levels, N does nothing at index 9, and P does
        // nothing at index 0.
        if (m_currentLevel + 1 < Root::NUM_LEVELS) root->DEBUG_loadNextLevel();
    } else if (keyCode == SDLK_p) {
        if (m_currentLevel > 0) root->DEBUG_loadPrevLevel();
    }
}

}  // namespace ho

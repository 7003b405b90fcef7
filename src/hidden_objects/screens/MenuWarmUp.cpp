/*
 * Runs a fixed list of drawing steps one at a time on engine timers, so that no single frame pays
 * for all of them. schedule() ties the shared state to the current root and starts the first
 * timer; runStep() then re-arms itself until the list is done.
 */
#include "hidden_objects/screens/MenuWarmUp.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/screens/GameDifficulty.hpp"
#include "hidden_objects/screens/GamePlayMode.hpp"
#include "hidden_objects/screens/LevelSelect.hpp"
#include "hidden_objects/screens/Pages.hpp"

#include <array>
#include <cstddef>

namespace ho {

namespace {

// In the order a player meets the pages.
constexpr std::array<void (*)(), 5> kSteps = {
    [] { GameDifficulty::prepareBackground(); }, &GameDifficulty::prepareSkins,
    [] { GamePlayMode::prepareBackground(); },   &GamePlayMode::prepareSkins,
    [] { LevelSelect::prepareBackground(); },
};

struct State {
    const Root* root = nullptr;
    rt::LifeToken life;
    std::size_t next = 0;
};

State& state() {
    static State s;
    return s;
}

// The pointer alone is not enough: a new root may be allocated at the address of a destroyed one,
// and the expired token tells them apart.
bool sameRoot() {
    const State& s = state();
    return Root::inst && s.root == Root::inst && !s.life.expired();
}

void runStep() {
    if (!sameRoot() || !Engine::inst) return;
    State& s = state();
    if (s.next >= kSteps.size()) return;
    // A level's frames are not the menus' idle time: try again later.
    if (Root::inst->ScreenClass != PageId::GAME) kSteps[s.next++]();
    // Re-armed even when a level held the step back, with `next` unchanged. After the fifth step
    // `next` is 5 and the chain ends.
    if (s.next < kSteps.size())
        Engine::delayCall(MenuWarmUp::WARM_UP_STEP_SECONDS, Root::inst->lifeToken(), runStep);
}

}  // namespace

void MenuWarmUp::schedule() {
    if (!Root::inst || !Engine::inst || sameRoot()) return;
    if (Engine::inst->gameInsideConfigurator) return;  // its colours change under it
    State& s = state();
    s.root = Root::inst;
    s.life = Root::inst->lifeToken();
    s.next = 0;
    Engine::delayCall(WARM_UP_FIRST_SECONDS, Root::inst->lifeToken(), runStep);
}

int MenuWarmUp::stepsDone() { return sameRoot() ? static_cast<int>(state().next) : 0; }

}  // namespace ho

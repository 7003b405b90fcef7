// Thirty levels in a row, headless, each played to its won result and left
// by "Next Level" (by "Main Menu" and the first level after the last one).
// After every level the live textures and the resident memory are taken:
// past a warm-up neither may grow from level to level. The figures are
// printed for the CI log.

#include "GameHarness.hpp"
#include "PlayHelpers.hpp"
#include "support/Process.hpp"

#include "hidden_objects/overlays/GameOverOverlay.hpp"
#include "hidden_objects/overlays/HelpOverlay.hpp"
#include "hidden_objects/overlays/Overlay.hpp"
#include "hidden_objects/overlays/StoryOverlay.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/GameDifficulty.hpp"
#include "hidden_objects/screens/GamePlayMode.hpp"
#include "hidden_objects/screens/LevelSelect.hpp"
#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/GamePanel.hpp"
#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/ui/ScoreMark.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/Image.hpp"
#include "runtime/Texture.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace ho {
namespace {

using test_support::residentKb;

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<test::GameHarness>(480, 800);
        harness->startStandalone();
        ASSERT_TRUE(harness->runUntil([] { return Root::inst && Root::inst->appStarted() && Root::inst->currentScreen; },
                                      900));
        root = Root::inst;
        // Every level open and no first-run windows: the soak is about the
        // levels themselves.
        Root::NUM_LEVELS_UNLOCKED = Root::LEVELS_PLAYED = Root::NUM_LEVELS;
        root->storage->cacheLevelsUnlocked(Root::NUM_LEVELS);
        root->storage->cacheLevelsPlayed(Root::NUM_LEVELS);
        root->storage->turnOffPinchHint();
        root->storage->turnOffCoinsHint();
    }
    void TearDown() override {
        if (harness) harness->app->stage().removeChildren();
        Garbage::empty();
        releaseScoreMarkCaches();
        harness.reset();
    }

    void tapAt(float x, float y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(x);
            e.button.y = static_cast<int>(y);
            e.button.clicks = 1;
            e.common.timestamp = m_time += 400;
            harness->app->handleEvent(e);
        }
    }
    bool tap(const rt::DisplayObject* o) {
        if (!o || !o->stage()) return false;
        const rt::Rectangle r = o->getBounds(nullptr);
        tapAt(r.x + r.width / 2, r.y + r.height / 2);
        return true;
    }
    Game* game() const { return dynamic_cast<Game*>(root->currentScreen); }

    // A screen pixel where a tap finds `target`, as the game judges taps.
    static std::optional<rt::Point> pointFinding(const Game& g, const SceneItem& target) {
        if (!target.gfx()) return std::nullopt;
        const rt::Sprite* c = g.container();
        const double s = c->scaleX();
        const rt::Rectangle r = target.gfx()->getBounds(nullptr);
        for (int y = static_cast<int>(r.y); y < r.y + r.height; y += 2)
            for (int x = static_cast<int>(r.x); x < r.x + r.width; x += 2) {
                if (x < 0 || x >= Engine::inst->wid || y < 0 || y >= static_cast<int>(g.uiRect().y)) continue;
                const rt::Point q{static_cast<float>(static_cast<int>((x - c->x()) / s)),
                                  static_cast<float>(static_cast<int>((y - c->y()) / s))};
                SceneItem* first = nullptr;
                for (SceneItem* item : g.sceneItems())
                    if (item->inScene() && item->isOn && item->isCorrect() &&
                        Game::hitBox(item->sceneBounds()).contains(q)) {
                        first = item;
                        break;
                    }
                if (first == &target) return rt::Point{float(x), float(y)};
            }
        return std::nullopt;
    }

    // Plays the level shown to its result; true when it was won.
    bool playToResult() {
        if (!harness->runUntil([&] { return game() && game()->levelStarted(); }, 900)) return false;
        Game* g = game();
        for (int guard = 0; guard < 10 && !g->playing(); ++guard) {
            harness->frames(40);
            if (auto* story = test::findFirst<StoryOverlay>(g)) tap(story->continueButton());
        }
        if (!g->playing()) return false;
        for (int i = 0; i < 9 && !g->levelEnding(); ++i) {
            bool found = false;
            for (GuessItem* e : g->gamePanel()->items2guess_arr) {
                if (e->alreadyFound) continue;
                if (auto p = pointFinding(*g, *e->sceneItem)) {
                    tapAt(p->x, p->y);
                    found = true;
                    break;
                }
            }
            if (!found) return false;
        }
        if (!harness->runUntil([&] { return g->gameOverOverlay() != nullptr; }, 200)) return false;
        harness->frames(60);
        return g->won();
    }
    // Takes the result's way on: the next level, or from the last one the
    // main menu and the first level again.
    void goOn() {
        GameOverOverlay* result = game()->gameOverOverlay();
        if (result->goOnButton()) {
            tap(result->goOnButton());
            return;
        }
        tap(result->mainMenuButton());
        Garbage::empty();
        Root::CURRENT_GAME_LEVEL = 0;
        root->loadPageByID(PageId::GAME);
    }

    std::unique_ptr<test::GameHarness> harness;
    Root* root = nullptr;
    Uint32 m_time = 1000;
};

TEST_F(SoakTest, ThirtyLevelsInARowKeepTexturesAndMemoryFlat) {
    constexpr int kLevels = 30;
    constexpr int kWarmUp = 3;
    Root::DIFFICULTY = "easy";
    Root::GAME_PLAY_MODE = "normal";
    Root::CURRENT_GAME_LEVEL = 0;
    root->loadPageByID(PageId::GAME);

    std::vector<long> textures, rss;
    const auto t0 = std::chrono::steady_clock::now();
    printf("soak: level  scene  textures  prepared  rss_kB  ms\n");
    for (int i = 0; i < kLevels; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const int level = Root::CURRENT_GAME_LEVEL;
        ASSERT_TRUE(playToResult()) << "level run " << i << " (scene " << level << ")";
        // Taken with the result open, the same point of every level.
        textures.push_back(static_cast<long>(rt::Texture::liveCount()));
        rss.push_back(residentKb());
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        printf("soak: %5d  %5d  %8ld  %8d  %6ld  %lld\n", i + 1, level + 1, textures.back(),
               rt::Texture::preparedCount(), rss.back(), static_cast<long long>(ms));
        goOn();
    }
    const auto total =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();

    // Levels differ in their pictures; the band of levels 4-13 covers that.
    const auto bandBegin = textures.begin() + kWarmUp;
    const long low = *std::min_element(bandBegin, bandBegin + 10);
    const long high = *std::max_element(bandBegin, bandBegin + 10);
    const long tolerance = 3;
    for (int i = kLevels - 10; i < kLevels; ++i) {
        EXPECT_GE(textures[i], low - tolerance) << "run " << i + 1;
        EXPECT_LE(textures[i], high + tolerance) << "run " << i + 1 << " holds more textures than levels 4-13";
    }
    const long growthKb = rss.back() - rss[kWarmUp];
    printf("soak: textures %ld..%ld in runs 4-13; rss growth after warm-up %ld kB; %lld ms in all\n", low, high,
           growthKb, static_cast<long long>(total));
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine: resident memory grows
    // by design there, so only the textures are judged.
    (void)growthKb;
#else
    EXPECT_LT(growthKb, 8 * 1024) << "resident memory grows with the levels played";
#endif
}

}  // namespace
}  // namespace ho

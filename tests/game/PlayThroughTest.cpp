// The whole game by synthetic taps, as a player goes through it: main menu,
// difficulty, play mode, level select, five levels with finds, misses, a
// hint and a pause, the results and "Next Level", a level bought with coins
// from the result, back to the main menu; then the program started again on
// the same save folder keeps coins, unlocked levels and best scores.
//
// Buttons are found by what they show (the chooser's value, the entry id, the
// result's label) and, where a page is still a plain stand-in, by its named
// buttons, so the test follows either.

#include "GameHarness.hpp"
#include "PlayHelpers.hpp"

#include "hidden_objects/overlays/GameOverOverlay.hpp"
#include "hidden_objects/overlays/HelpOverlay.hpp"
#include "hidden_objects/overlays/InGameMenuOverlay.hpp"
#include "hidden_objects/overlays/Overlay.hpp"
#include "hidden_objects/overlays/StoryOverlay.hpp"
#include "hidden_objects/overlays/TokensOverlay.hpp"
#include "hidden_objects/overlays/TokensUnlock.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/GameDifficulty.hpp"
#include "hidden_objects/screens/GamePlayMode.hpp"
#include "hidden_objects/screens/LevelSelect.hpp"
#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/GamePanel.hpp"
#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/HintButton.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/ui/ScoreMark.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/Image.hpp"
#include "runtime/Clock.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ho {
namespace {

template <class T>
T* findIn(rt::DisplayObject* from) {
    return test::findFirst<T>(from);
}

class PlayThroughTest : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    void startGame(const std::filesystem::path& saveDir) {
        stop();
        harness = std::make_unique<test::GameHarness>(480, 800, saveDir);
        harness->startStandalone();
        ASSERT_TRUE(harness->runUntil(
            [] { return Root::inst && Root::inst->appStarted() && Root::inst->ScreenClass == PageId::MAIN_MENU; },
            900));
        root = Root::inst;
        harness->frames(90);  // the entrance of the menu entries
    }
    void stop() {
        if (!harness) return;
        harness->app->stage().removeChildren();
        Garbage::empty();
        releaseScoreMarkCaches();
        LevelSelect::currentScreenIDX = -1;
        harness.reset();
        root = nullptr;
    }

    // ---- input ------------------------------------------------------------
    void mouse(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        e.button.clicks = 1;
        e.common.timestamp = m_time += 400;  // never a double tap
        harness->app->handleEvent(e);
    }
    void tapAt(rt::Point p) {
        mouse(SDL_MOUSEBUTTONDOWN, p.x, p.y);
        mouse(SDL_MOUSEBUTTONUP, p.x, p.y);
    }
    bool tap(const rt::DisplayObject* o) {
        if (!o || !o->stage()) return false;
        const rt::Rectangle r = o->getBounds(nullptr);
        tapAt({r.x + r.width / 2, r.y + r.height / 2});
        return true;
    }
    void runMs(double ms) { harness->frames(static_cast<int>(std::ceil(ms * 60 / 1000.0))); }
    rt::DisplayObject* screen() const { return root->currentScreen; }
    Game* game() const { return dynamic_cast<Game*>(root->currentScreen); }

    // ---- the menu pages, real or stand-in ---------------------------------
    void tapPlay() {
        if (auto* menu = dynamic_cast<MainMenu*>(screen())) {
            MainMenuButton* entry = menu->entry("play");
            ASSERT_NE(entry, nullptr);
            const rt::Rectangle r = entry->getBounds(nullptr);
            tapAt({r.x + 60, r.y + static_cast<float>(menu->itemHei()) / 2});
        } else {
            ASSERT_TRUE(tap(test::findNamed(screen(), "Play")));
        }
        runMs(1200);
    }
    template <class Page, class Button>
    void choose(const std::string& value, const std::string& stubLabel) {
        if (auto* page = dynamic_cast<Page*>(screen())) {
            const auto& buttons = page->buttons();
            auto it = std::find_if(buttons.begin(), buttons.end(), [&](Button* b) { return b->value() == value; });
            ASSERT_NE(it, buttons.end()) << value;
            ASSERT_TRUE(tap(*it));
        } else {
            ASSERT_TRUE(tap(test::findNamed(screen(), stubLabel))) << stubLabel;
        }
        runMs(1200);
    }
    void chooseLevel(int idx) {
        if (auto* page = dynamic_cast<LevelSelect*>(screen())) {
            ASSERT_TRUE(harness->runUntil([&] { return page->cardsBuilt(); }, 120));
            runMs(1500);  // the cards' fade-in
            ASSERT_GT(static_cast<int>(page->cards().size()), idx);
            ASSERT_TRUE(tap(page->cards()[idx]->thumbnail()));
        } else {
            ASSERT_TRUE(tap(test::findNamed(screen(), "Level " + std::to_string(idx + 1))));
        }
    }

    // ---- a level ----------------------------------------------------------
    // Waits for the level, then answers its story and the first-run help.
    Game* waitForPlay(int level) {
        if (!harness->runUntil([&] { return game() && game()->levelStarted(); }, 900)) return nullptr;
        Game* g = game();
        EXPECT_EQ(g->currentLevel(), level);
        for (int guard = 0; guard < 20; ++guard) {
            auto* story = findIn<StoryOverlay>(g);
            auto* help = findIn<HelpOverlay>(g);
            // The story opens over the help: answered first.
            if (story && story->continueButton() && story->continueButton()->stage()) {
                runMs(600);
                tap(story->continueButton());
            } else if (help && !help->closing()) {
                runMs(600);
                EXPECT_TRUE(tap(test::findFirst<IconButton>(help)));  // its close glyph
            } else if (g->playing()) {
                break;
            }
            runMs(700);
            if (game() != g) return nullptr;
        }
        return g->playing() ? g : nullptr;
    }

    static rt::Point sceneUnit(const Game& g, int px, int py) {
        const rt::Sprite* c = g.container();
        const double s = c->scaleX();
        return {static_cast<float>(static_cast<int>((px - c->x()) / s)),
                static_cast<float>(static_cast<int>((py - c->y()) / s))};
    }
    static SceneItem* pickAt(const Game& g, rt::Point q) {
        for (SceneItem* item : g.sceneItems()) {
            if (!item->inScene() || !item->isOn || !item->isCorrect()) continue;
            if (Game::hitBox(item->sceneBounds()).contains(q)) return item;
        }
        return nullptr;
    }
    static std::optional<rt::Point> pointFinding(const Game& g, const SceneItem& target) {
        if (!target.gfx()) return std::nullopt;
        const rt::Rectangle r = target.gfx()->getBounds(nullptr);
        const int wid = Engine::inst->wid;
        for (int y = static_cast<int>(r.y); y < r.y + r.height; y += 2)
            for (int x = static_cast<int>(r.x); x < r.x + r.width; x += 2) {
                if (x < 0 || x >= wid || y < 0 || y >= static_cast<int>(g.uiRect().y)) continue;
                if (pickAt(g, sceneUnit(g, x, y)) == &target) return rt::Point{float(x), float(y)};
            }
        return std::nullopt;
    }
    static std::optional<rt::Point> emptyPoint(const Game& g) {
        const rt::Rectangle scene = g.gameBG()->getBounds(nullptr);
        const int wid = Engine::inst->wid;
        for (int y = 5; y < static_cast<int>(g.uiRect().y); y += 7)
            for (int x = std::max(2, static_cast<int>(scene.x) + 2); x < std::min<int>(wid, scene.right()); x += 7)
                if (!pickAt(g, sceneUnit(g, x, y))) return rt::Point{float(x), float(y)};
        return std::nullopt;
    }
    static std::vector<GuessItem*> sought(const Game& g) {
        std::vector<GuessItem*> out;
        for (GuessItem* e : g.gamePanel()->items2guess_arr)
            if (!e->alreadyFound) out.push_back(e);
        return out;
    }
    // Taps the scene object of one of the panel's current entries.
    bool findOne(Game& g) {
        for (GuessItem* e : sought(g))
            if (auto p = pointFinding(g, *e->sceneItem)) {
                tapAt(*p);
                return true;
            }
        return false;
    }

    // Plays a level on easy (no countdown, free hints) to its won result:
    // two misses, a hint, a pause
    // with resume, and nine finds. Returns the result overlay, faded in.
    GameOverOverlay* winLevel(Game& g) {
        GamePanel* panel = g.gamePanel();
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        for (int i = 0; i < 2; ++i) {
            auto p = emptyPoint(g);
            EXPECT_TRUE(p);
            if (p) tapAt(*p);
        }
        EXPECT_EQ(g.score(), std::max(0, m_levelStartScore - g.scoreIncrement() / 2)) << "two misses, one penalty";

        const int hintsBefore = Root::HINTS_NORMAL;
        EXPECT_TRUE(tap(panel->hintButton()));
        EXPECT_EQ(Root::HINTS_NORMAL, hintsBefore) << "hints are free on easy";
        runMs(900);

        EXPECT_TRUE(tap(panel->gearButton()));
        InGameMenuOverlay* menu = g.menuOverlay();
        EXPECT_NE(menu, nullptr);
        if (menu) {
            runMs(800);
            EXPECT_TRUE(tap(menu->button(3)));  // "Resume Game"
            runMs(800);
            EXPECT_EQ(g.menuOverlay(), nullptr);
        }

        for (int i = 0; i < 9 && !g.levelEnding(); ++i) {
            EXPECT_TRUE(findOne(g)) << "find " << i;
            runMs(50);
        }
        EXPECT_TRUE(g.levelEnding());
        EXPECT_TRUE(g.won());
        if (!harness->runUntil([&] { return g.gameOverOverlay() != nullptr; }, 200)) return nullptr;
        runMs(1000);  // its fade-in
        // The first result of the coin economy explains the coins over it.
        if (auto* coinsInfo = findIn<TokensOverlay>(g.gameOverOverlay())) {
            EXPECT_TRUE(tap(test::findNamed(coinsInfo, "close_glyph")));
            runMs(800);
        }
        return g.gameOverOverlay();
    }

    // Best scores as they are on disk.
    std::map<int, int> savedBestScores(const std::filesystem::path& dir) const {
        std::map<int, int> out;
        std::ifstream in(dir / (std::string(Root::GAME_ID) + ".json"));
        const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
        if (!data.is_object()) return out;
        for (int level = 0; level < 30; ++level)
            if (auto it = data.find("level" + std::to_string(level)); it != data.end() && it->is_number())
                out[level] = it->get<int>();
        return out;
    }

    std::unique_ptr<test::GameHarness> harness;
    Root* root = nullptr;
    int m_levelStartScore = 0;
    Uint32 m_time = 1000;
};

TEST_F(PlayThroughTest, FiveLevelsABoughtLevelAndARestartThatKeepsTheProgress) {
    const test::TempDir folder("playthrough");
    const std::filesystem::path& saveDir = folder.path();

    // A first run only to put coins in the save store, as a player who
    // earned them earlier would have.
    startGame(saveDir);
    ASSERT_TRUE(root->useCoins) << "the content pack sells levels for coins";
    root->storage->cacheNumTokens(120);
    stop();

    startGame(saveDir);
    ASSERT_EQ(Root::numTokens(), 120);
    ASSERT_EQ(Root::NUM_LEVELS_UNLOCKED, 4);

    tapPlay();
    ASSERT_EQ(root->ScreenClass, PageId::DIFFICULTY);
    choose<GameDifficulty, GameDifficultyButton>("easy", "Easy");
    ASSERT_EQ(root->ScreenClass, PageId::PLAY_MODE);
    EXPECT_EQ(Root::DIFFICULTY, "easy");
    choose<GamePlayMode, GamePlayModeButton>("normal", "Pictures");
    ASSERT_EQ(root->ScreenClass, PageId::LEVELS);
    chooseLevel(0);
    ASSERT_EQ(root->ScreenClass, PageId::GAME);

    std::map<int, int> scores;
    int coinsEarned = 0;
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Game* g = waitForPlay(level);
        ASSERT_NE(g, nullptr);
        m_levelStartScore = g->score();
        GameOverOverlay* result = winLevel(*g);
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->won());
        EXPECT_TRUE(result->isHighScore()) << "a first play is a best score";
        scores[level] = g->score();
        coinsEarned += result->coinsEarned();
        EXPECT_EQ(result->coinsEarned(), g->score() / 100);
        ASSERT_NE(result->goOnButton(), nullptr);
        EXPECT_EQ(result->goOnButton()->label().substr(0, 10), GameOverOverlay::NEXT_LEVEL_LABEL);
        ASSERT_TRUE(tap(result->goOnButton()));
        if (level < 4) continue;

        // Level 6 is locked: the result offers it for coins first.
        ASSERT_EQ(root->ScreenClass, PageId::GAME);
        auto* offer = findIn<TokensUnlock>(result);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->levelOnOffer(), 5);
        runMs(600);
        ASSERT_TRUE(tap(offer->getChildByName(TokensUnlock::UNLOCK_BUTTON_NAME)));
        EXPECT_EQ(Root::numTokens(), 120 + coinsEarned - Root::LEVEL_PRICE);
        EXPECT_EQ(Root::NUM_LEVELS_UNLOCKED, 5);
        runMs(600);
        ASSERT_TRUE(tap(result->goOnButton()));
    }

    // The bought level opens; its gear menu leads back to the main menu.
    Game* bought = waitForPlay(5);
    ASSERT_NE(bought, nullptr);
    ASSERT_TRUE(tap(bought->gamePanel()->gearButton()));
    ASSERT_NE(bought->menuOverlay(), nullptr);
    runMs(800);
    ASSERT_TRUE(tap(bought->menuOverlay()->button(2)));  // "End Game"
    runMs(300);
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);

    const int coins = Root::numTokens();
    const int unlocked = Root::NUM_LEVELS_UNLOCKED;
    const int played = Root::LEVELS_PLAYED;
    EXPECT_EQ(coins, 120 + coinsEarned - Root::LEVEL_PRICE);
    EXPECT_EQ(savedBestScores(saveDir), scores);
    printf("play-through: scores");
    for (auto [level, score] : scores) printf(" %d:%d", level + 1, score);
    printf(", coins earned %d, balance %d\n", coinsEarned, coins);

    // The program again, on the same save folder.
    stop();
    startGame(saveDir);
    EXPECT_EQ(Root::numTokens(), coins);
    EXPECT_EQ(Root::NUM_LEVELS_UNLOCKED, unlocked);
    EXPECT_EQ(Root::LEVELS_PLAYED, played);
    for (auto [level, score] : scores) {
        EXPECT_FALSE(root->storage->isHighscore(level, score)) << level;
        EXPECT_EQ(root->storage->oldBestScore, score) << level;
    }
    // The level select shows the bought level open and the next one on sale.
    tapPlay();
    choose<GameDifficulty, GameDifficultyButton>("easy", "Easy");
    choose<GamePlayMode, GamePlayModeButton>("normal", "Pictures");
    auto* select = dynamic_cast<LevelSelect*>(screen());
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(harness->runUntil([&] { return select->cardsBuilt(); }, 120));
    EXPECT_EQ(select->cards().at(5)->state(), LevelButton::UNLOCKED_PLAYED);
    EXPECT_EQ(select->cards().at(6)->state(), LevelButton::CAN_BE_UNLOCKED);
    EXPECT_EQ(select->cards().at(7)->state(), LevelButton::LOCKED);
    std::filesystem::remove_all(saveDir);
}

}  // namespace
}  // namespace ho

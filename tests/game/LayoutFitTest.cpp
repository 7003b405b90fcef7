// Nothing a player must reach lies outside the window, at the phone and
// tablet sizes the game ships for: every button, glyph, current-page card
// and panel object of every page and window, once its entrance tweens are
// over. The zoomable scene and the level-select pages not shown are left
// out: the player pans the one and pages to the others.
//
// Set CM_SAVE_LAYOUT_FRAMES=1 to also save every checked frame as a PNG in
// the build folder, for a look by eye.

#include "GameHarness.hpp"
#include "PlayHelpers.hpp"

#include "hidden_objects/overlays/BonusModeOverlay.hpp"
#include "hidden_objects/overlays/GameOverOverlay.hpp"
#include "hidden_objects/overlays/HelpOverlay.hpp"
#include "hidden_objects/overlays/InGameMenuOverlay.hpp"
#include "hidden_objects/overlays/QuitConfirmationOverlay.hpp"
#include "hidden_objects/overlays/StoryOverlay.hpp"
#include "hidden_objects/overlays/TokensOverlay.hpp"
#include "hidden_objects/overlays/TokensUnlock.hpp"
#include "hidden_objects/screens/ChooserButton.hpp"
#include "hidden_objects/screens/ExtraPages.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/LevelSelect.hpp"
#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/ui/GamePanel.hpp"
#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/HintButton.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/slots/LotteryUnavailable.hpp"
#include "hidden_objects/utils/ShadowTextField.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/TextLayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

namespace ho {
namespace {

struct Size {
    int w, h;
};

std::string sizeName(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// What the player must be able to reach, found in the display tree.
struct Reachable {
    const rt::DisplayObject* object;
    std::string what;
};

class LayoutFit : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        size = GetParam();
        harness = std::make_unique<test::GameHarness>(size.w, size.h);
        registerExtraPages();
        harness->startStandalone();
        ASSERT_TRUE(harness->runUntil([] { return Root::inst && Root::inst->ScreenClass == PageId::MAIN_MENU; }));
        root = Root::inst;
        const char* save = std::getenv("CM_SAVE_LAYOUT_FRAMES");
        saveFrames = save && *save && std::string(save) != "0";
    }
    void TearDown() override { harness.reset(); }

    // Runs frames until every entrance tween is over.
    void settle(double seconds = 2.5) {
        for (double left = seconds * 1000; left > 0; left -= 50) harness->app->advance(std::min(50.0, left));
    }

    static bool shown(const rt::DisplayObject& o) {
        for (const rt::DisplayObject* p = &o; p; p = p->parent())
            if (!p->visible() || p->alpha() <= 0) return false;
        return true;
    }

    void collect(const rt::DisplayObject& o, std::vector<Reachable>& out) const {
        if (!o.visible() || o.alpha() <= 0) return;
        if (const auto* game = dynamic_cast<const Game*>(&o)) {
            // The scene zooms and pans: the player brings any of it into view.
            for (const auto& child : game->children())
                if (child.get() != game->container()) collect(*child, out);
            return;
        }
        if (const auto* levels = dynamic_cast<const LevelSelect*>(&o)) {
            const auto& cards = levels->cards();
            const int perPage = std::max(1, levels->thumbsPerScreen());
            const int page = levels->usePagination() ? std::max(0, LevelSelect::currentScreenIDX) : 0;
            for (std::size_t i = 0; i < cards.size(); ++i)
                if (static_cast<int>(i) / perPage == page && shown(*cards[i]))
                    out.push_back({cards[i], "level card " + std::to_string(i + 1)});
        }
        std::string what;
        if (const auto* b = dynamic_cast<const ButtonBase*>(&o)) what = b->qualifiedClassName();
        else if (dynamic_cast<const ChooserButton*>(&o)) what = o.qualifiedClassName();
        else if (dynamic_cast<const MainMenuButton*>(&o)) what = o.qualifiedClassName();
        else if (dynamic_cast<const SoundButton*>(&o)) what = o.qualifiedClassName();
        else if (dynamic_cast<const GuessItem*>(&o)) what = "panel object " + o.name();
        if (!what.empty()) {
            out.push_back({&o, what});
            return;
        }
        if (dynamic_cast<const LevelButton*>(&o)) return;  // counted by its page above
        if (const auto* c = dynamic_cast<const rt::DisplayObjectContainer*>(&o))
            for (const auto& child : c->children()) collect(*child, out);
    }

    // Every reachable object on the stage lies inside the window.
    void expectAllInside(const std::string& where) {
        if (saveFrames) {
            const auto dir = std::filesystem::path(CM_BINARY_DIR) / "layout-frames";
            std::filesystem::create_directories(dir);
            harness->app->saveFramePng((dir / (sizeName(size) + "-" + where + ".png")).string());
        }
        std::vector<Reachable> found;
        collect(harness->app->stage(), found);
        EXPECT_FALSE(found.empty()) << where;
        for (const Reachable& r : found) {
            const rt::Rectangle b = r.object->getBounds(nullptr);
            // A pixel of slack for the fractions of turned pictures.
    const bool inside = b.x >= -1.0f && b.y >= -1.0f && b.x + b.width <= size.w + 1.0f &&
                                b.y + b.height <= size.h + 1.0f;
            EXPECT_TRUE(inside) << sizeName(size) << " " << where << ": " << r.what << " at (" << b.x << ", "
                                << b.y << ", " << b.width << " x " << b.height << ")";
        }
    }

    void openPage(const char* id, const std::string& where) {
        root->loadPageByID(id);
        settle();
        expectAllInside(where);
    }

    Game* openLevel(int level, const std::string& difficulty, bool training = false, bool help = false) {
        Root::DIFFICULTY = difficulty;
        Root::GAME_PLAY_MODE = "normal";
        Root::TRAINING_MODE = training;
        Root::CURRENT_GAME_LEVEL = level;
        if (!help) root->storage->turnOffPinchHint();
        root->storage->turnOffCoinsHint();
        root->loadPageByID(PageId::GAME);
        const bool built = harness->runUntil([this] {
            auto* g = dynamic_cast<Game*>(root->currentScreen);
            return g && g->levelStarted();
        }, 900);
        return built ? dynamic_cast<Game*>(root->currentScreen) : nullptr;
    }
    Game* current() const { return dynamic_cast<Game*>(root->currentScreen); }

    template <class T, class... A>
    T* openOver(rt::DisplayObjectContainer& parent, A&&... args) {
        return parent.add(std::make_unique<T>(std::forward<A>(args)...));
    }

    Size size{};
    std::unique_ptr<test::GameHarness> harness;
    Root* root = nullptr;
    bool saveFrames = false;
};

TEST_P(LayoutFit, EveryPageKeepsItsControlsInsideTheWindow) {
    settle();
    expectAllInside("main-menu");
    openPage(PageId::DIFFICULTY, "difficulty");
    openPage(PageId::PLAY_MODE, "play-mode");
    openPage(PageId::LEVELS, "levels");
    openPage(PageId::CREDITS, "credits");
    openPage(PageId::GALLERY, "gallery");
    openPage(PageId::SLOTS, "slots");
}

// A level card takes at least the share of the screen's height it takes on
// 480 x 800 (106 of 800), on wide screens too, whose width-based margins
// would otherwise leave tiny cards.
TEST_P(LayoutFit, LevelCardsKeepTheirShareOfTheHeight) {
    openPage(PageId::LEVELS, "levels");
    auto* page = dynamic_cast<LevelSelect*>(root->currentScreen);
    ASSERT_NE(page, nullptr);
    EXPECT_GE(page->thumbSize(), 106.0 / 800 * size.h - 1) << sizeName(size);
    if (size.w == 480 && size.h == 800) {
        EXPECT_EQ(page->thumbSize(), 106);
    }
}

TEST_P(LayoutFit, EveryWindowKeepsItsControlsInsideTheWindow) {
    Root::NUM_LEVELS = std::max(Root::NUM_LEVELS, 20);
    auto* page = dynamic_cast<rt::DisplayObjectContainer*>(root->currentScreen);
    ASSERT_NE(page, nullptr);
    struct Shot {
        const char* name;
        std::function<rt::DisplayObject*()> open;
    };
    const std::vector<Shot> shots = {
        {"pause", [&] { return openOver<InGameMenuOverlay>(*page, nullptr, nullptr); }},
        {"bonus", [&] { return openOver<BonusModeOverlay>(*page, nullptr); }},
        {"coins", [&] { return openOver<TokensOverlay>(*page); }},
        {"coins-moved-down", [&] { return openOver<TokensOverlay>(*page, true); }},
        {"quit", [&] { return openOver<QuitConfirmationOverlay>(*page, nullptr); }},
        {"unlock", [&] { return openOver<TokensUnlock>(*page); }},
        {"slots-used", [&] { return openOver<LotteryUnavailable>(*page); }},
        {"story-placeholder", [&] { return openOver<StoryOverlay>(*page); }},
        {"result-won", [&] { return openOver<GameOverOverlay>(*page, nullptr, nullptr, 1250, true, 3); }},
        {"result-failed", [&] { return openOver<GameOverOverlay>(*page, nullptr, nullptr, 430, false, 3); }},
    };
    for (const Shot& s : shots) {
        rt::DisplayObject* o = s.open();
        settle(1.5);
        expectAllInside(std::string("window-") + s.name);
        page->removeChild(o);
    }
}

TEST_P(LayoutFit, EveryLevelScreenKeepsItsPanelInsideTheWindow) {
    for (const char* difficulty : {"easy", "normal", "hard"}) {
        Game* game = openLevel(4, difficulty);
        ASSERT_NE(game, nullptr) << difficulty;
        settle(1);
        expectAllInside(std::string("level-") + difficulty);
    }
    Game* game = openLevel(4, "easy", true);
    ASSERT_NE(game, nullptr);
    settle(1);
    expectAllInside("level-practice");

    // The first-run help over the panel.
    root->storage->resetSavedData();
    game = openLevel(4, "normal", false, true);
    ASSERT_NE(game, nullptr);
    settle(1.5);
    ASSERT_NE(test::findFirst<HelpOverlay>(game), nullptr);
    expectAllInside("level-help");

    game = openLevel(4, "normal");
    ASSERT_NE(game, nullptr);
    test::tapObject(*harness->app, game->gamePanel()->gearButton());
    settle(1.5);
    ASSERT_NE(game->menuOverlay(), nullptr);
    expectAllInside("level-paused");
}

// The lower bar's contents are sized by its height, which grows on screens
// taller than 5:3, but only as far as they keep to their columns: each
// caption and value ends before the next column begins, "Hint!" stays on
// one line in its button and the gear ends inside the width. On 480 x 800
// the bar keeps the size its height gives.
TEST_P(LayoutFit, EveryLowerBarKeepsItsTextsInTheirColumns) {
    auto rightOf = [](const rt::TextField& f) {
        const rt::Rectangle t = f.textBounds();
        return f.localToGlobal({t.x + t.width, t.y}).x;
    };
    for (const char* difficulty : {"easy", "normal", "hard"}) {
        Game* game = openLevel(4, difficulty);
        ASSERT_NE(game, nullptr) << difficulty;
        GamePanel* panel = game->gamePanel();
        const int bar = size.h - panel->lowerBarTop();
        const int H = panel->lowerBarContentHeight();
        EXPECT_LE(H, static_cast<int>(0.9 * bar)) << difficulty;
        if (size.w == 480 && size.h == 800) {
            EXPECT_EQ(H, static_cast<int>(0.9 * bar)) << difficulty;
            EXPECT_EQ(game->uiRect().height, 140) << difficulty;
        }
        // Columns from left to right: where each begins and what it shows.
        struct Column {
            float left;
            std::vector<float> rights;
        };
        std::vector<Column> columns;
        auto column = [&](float left) -> Column& {
            for (Column& c : columns)
                if (std::fabs(c.left - left) < 12 * Engine::SCALE) {
                    c.left = std::min(c.left, left);
                    return c;
                }
            columns.push_back({left, {}});
            return columns.back();
        };
        for (const auto& child : panel->staticLayer()->children())
            if (auto* f = dynamic_cast<const rt::TextField*>(child.get())) column(f->x()).rights.push_back(rightOf(*f));
        for (const ShadowTextField* v : {panel->scoreText(), panel->hintsText(), panel->levelsText()})
            if (v && v->txt) column(v->txt->x()).rights.push_back(rightOf(*v->txt));
        std::sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) { return a.left < b.left; });
        ASSERT_EQ(columns.size(), std::string(difficulty) == "easy" ? 2u : 3u) << difficulty;
        const float hintX = panel->hintButton()->x();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const float next = i + 1 < columns.size() ? columns[i + 1].left : hintX;
            for (float right : columns[i].rights)
                EXPECT_LE(right, next) << sizeName(size) << " " << difficulty << " column " << i;
        }
        // "Hint!" in one line inside its button, at the size the bar gives it.
        rt::TextFormat format;
        format.font = rt::Fonts::CORBEL;
        EXPECT_DOUBLE_EQ(panel->hintButton()->fontsize(), 0.4 * H);
        format.size = static_cast<int>(panel->hintButton()->fontsize());
        const int buttonWidth = static_cast<int>(90 * Engine::SCALE);
        const rt::TextLayout hint("Hint!", format, buttonWidth, static_cast<int>(0.7 * H));
        EXPECT_EQ(hint.lineCount(), 1u) << sizeName(size) << " " << difficulty;
        EXPECT_LE(hint.textWidth(), buttonWidth) << sizeName(size) << " " << difficulty;
        EXPECT_FLOAT_EQ(panel->hintButton()->height(),
                        static_cast<float>(static_cast<int>(0.7 * H) + panel->hintButton()->shadowOffsetY()));
        const rt::Rectangle gear = panel->gearButton()->getBounds(nullptr);
        EXPECT_LE(gear.x + gear.width, static_cast<float>(size.w)) << sizeName(size) << " " << difficulty;
        EXPECT_GE(gear.y, static_cast<float>(panel->progBarY()));
        EXPECT_LE(gear.y + gear.height, static_cast<float>(size.h));
    }
}

// Every story of the pack, over its level.
TEST_P(LayoutFit, EveryStoryWindowFitsWithItsContinue) {
    root->storage->turnOffPinchHint();
    for (int level : {0, 1, 2}) {
        Root::DIFFICULTY = "normal";
        Root::TRAINING_MODE = false;
        Root::CURRENT_GAME_LEVEL = level;
        root->loadPageByID(PageId::GAME);
        ASSERT_TRUE(harness->runUntil([this] { return current() && current()->levelStarted(); }, 900));
        settle(1);
        expectAllInside("story-" + std::to_string(level + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutFit,
                         ::testing::Values(Size{480, 800}, Size{720, 1280}, Size{768, 1024}, Size{1280, 800},
                                           Size{1024, 600}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace ho

// The two chooser pages between the main menu and the level select: their
// layout in the menu panel, the events and values each button sends, the
// entrance, and the button skins that the first button of a kind draws for
// the whole run.

#include "GameHarness.hpp"

#include "hidden_objects/screens/GameDifficulty.hpp"
#include "hidden_objects/screens/GamePlayMode.hpp"
#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/screens/MenuPages.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Image.hpp"
#include "runtime/TextLayout.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include <any>
#include <filesystem>
#include <string>
#include <vector>

namespace ho {
namespace {

// Fixture that runs the whole game with a recording sound backend and real mouse events. The tests
// see a choice twice: as an event noted by the listeners on Root, and as the state Root holds
// afterwards.
class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override { start(480, 800); }

    // Can be called again by a test that wants another stage size. The old game is destroyed
    // first, since assigning alone would build the new one while the old one still lived.
    // Afterwards sounds and root point into the new run, so values kept from before must not be
    // used.
    void start(int w, int h) {
        game.reset();
        game = std::make_unique<test::GameHarness>(w, h);
        SoundManager::resetForTests();
        auto player = std::make_unique<NullSoundBackend>();
        // The plain pointer is taken before the move hands the backend over; it serves to read the
        // recorded calls and owns nothing.
        sounds = player.get();
        // Turns the name "click" into "/sounds/click.ogg", the path that clicks() looks for.
        SoundManager::install(std::move(player), [](const std::string& name) { return "/sounds/" + name + ".ogg"; });
        registerMenuPages();
        game->startStandalone();
        ASSERT_TRUE(game->runUntil([] {
            return Root::inst && Root::inst->appStarted() && Root::inst->ScreenClass == PageId::MAIN_MENU;
        }));
        root = Root::inst;
        // Every choice the pages send, as Root receives it.
        for (const char* type : {"difficultySelected", "gamePlayModeSelected", "playGame"})
            root->addEventListener(type, [this](rt::Event& e) { events.push_back({e.type(), e.data()}); }, 10);
    }

    void TearDown() override {
        // The game ends before its page entries are replaced with null, so no running game meets
        // the null entries.
        game.reset();
        for (const char* id : {PageId::MAIN_MENU, PageId::DIFFICULTY, PageId::PLAY_MODE, PageId::LEVELS})
            Pages::registerPage(id, nullptr);
    }


    // Loads a page and, unless settle is false, runs 70 frames so that the entrance is over and
    // the buttons stand at their final places. The result is null when the current screen is of
    // another type than Page.
    template <class Page>
    Page* show(const char* id, bool settle = true) {
        root->loadPageByID(id);
        if (settle) game->frames(70);
        return dynamic_cast<Page*>(root->currentScreen);
    }

    // Presses and releases the left button at the centre of the object's bounds: bounds from x 41
    // with width 398 are hit at x 240. A null object records a failure but leaves just this
    // helper, and the calling test goes on.
    void tap(const rt::DisplayObject* o) {
        ASSERT_NE(o, nullptr);
        const rt::Rectangle r = o->getBounds(nullptr);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(r.x + r.width / 2);
            e.button.y = static_cast<int>(r.y + r.height / 2);
            e.button.clicks = 1;
            // Each event comes 400 after the one before, the first at 1400 and the second at 1800.
            // The clock runs on across taps, so timestamps never repeat or go back within a test.
            // The common and button members share their first fields, so this does not disturb the
            // values set above.
            e.common.timestamp = m_time += 400;
            game->app->handleEvent(e);
        }
    }

    int clicks() const {
        int n = 0;
        // The comparison adds 1 for a matching path and 0 for another sound.
        for (const auto& c : sounds->callsOf(NullSoundBackend::Call::Kind::Play)) n += c.path == "/sounds/click.ogg";
        return n;
    }

    struct Sent {
        std::string type;
        std::any data;
    };
    std::unique_ptr<test::GameHarness> game;
    NullSoundBackend* sounds = nullptr;
    Root* root = nullptr;
    std::vector<Sent> events;
    Uint32 m_time = 1000;
};

// Collects the y values in the order of the buttons, so one comparison checks both their sequence
// and their spacing.
template <class Button>
std::vector<float> tops(const std::vector<Button*>& buttons) {
    std::vector<float> out;
    for (const Button* b : buttons) out.push_back(b->y());
    return out;
}

// ================================================================ layout

TEST_F(ChooserTest, DifficultyPageLayoutOnA480By800Stage) {
    auto* page = show<GameDifficulty>(PageId::DIFFICULTY);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->panelTop(), 184);
    // The panel runs from 184 to 784, which is 600 high with 16 left below it on the stage.
    EXPECT_EQ(page->panelTop() + page->metrics().menuHeight, 784);
    EXPECT_EQ(page->baseFontSize(), 37);
    EXPECT_EQ(GameDifficultyButton::descriptionSize(page->baseFontSize()), 18);
    EXPECT_NEAR(GameDifficultyButton::titleSize(page->baseFontSize()), 71.41, 1e-9);
    ASSERT_EQ(page->buttons().size(), 4u);
    // The step of 147 is the button height 135 plus a gap of 12. The first button begins 12 below
    // the panel's top, and the last ends at 637 + 135 = 772, again 12 from the panel's end.
    EXPECT_EQ(tops(page->buttons()), (std::vector<float>{196, 343, 490, 637}));
    for (GameDifficultyButton* b : page->buttons()) {
        EXPECT_FLOAT_EQ(b->x(), 41);
        const rt::Rectangle r = b->button()->getBounds(b);
        EXPECT_FLOAT_EQ(r.width, 398);
        EXPECT_FLOAT_EQ(r.height, 135);
    }
}

TEST_F(ChooserTest, PlayModePageLayoutOnA480By800Stage) {
    auto* page = show<GamePlayMode>(PageId::PLAY_MODE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->panelTop(), 240);
    EXPECT_EQ(page->panelTop() + page->metrics().menuHeight, 768);
    EXPECT_EQ(page->baseFontSize(), 35);
    ASSERT_EQ(page->buttons().size(), 4u);
    // Here the step of 129 is 119 plus a gap of 10. The first button lies 10 below the panel's top
    // at 240, and the last ends at 756, 12 above the panel's end at 768.
    EXPECT_EQ(tops(page->buttons()), (std::vector<float>{250, 379, 508, 637}));
    for (GamePlayModeButton* b : page->buttons()) {
        EXPECT_FLOAT_EQ(b->x(), 41);
        EXPECT_EQ(b->labelWidth(), 278);
        const rt::Rectangle r = b->button()->getBounds(b);
        EXPECT_FLOAT_EQ(r.width, 398);
        EXPECT_FLOAT_EQ(r.height, 119);
    }
}

// The texts come at the sizes the pages give: every line at its full size,
// except a line wider than its label width, which is set at the largest size
// at which it fits. Nothing shrinks for height, and a text may reach over
// the icon, but not past the button's right edge.
TEST_F(ChooserTest, TextsComeAtTheirFullSizeAndOnlyAWideLineShrinks) {
    // What one button should show. The three vectors run in parallel with the lines of its label,
    // so they need an entry for each line.
    struct Expect {
        const ChooserButton* button;
        std::vector<int> fullSizes;  // per line
        std::vector<std::string> fonts;
        std::vector<bool> bold;
        int labelWidth;
    };
    const Config& config = Config::getInstance();
    std::vector<Expect> expected;
    // Lays out each line afresh at its full size to decide which rule applies: a line that fits
    // must keep that size, a wider one must be smaller and fit. A failed size count returns from
    // the lambda alone, before the vectors are indexed.
    auto check = [](const Expect& e) {
        const std::vector<std::string> lines = ChooserArt::splitLines(e.button->label());
        const auto& sizes = e.button->lineSizes();
        const auto& widths = e.button->lineWidths();
        ASSERT_EQ(sizes.size(), lines.size()) << e.button->label();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            rt::TextFormat format;
            format.font = e.fonts[i];
            format.bold = e.bold[i];
            format.size = e.fullSizes[i];
            const int fullWidth = rt::TextLayout(lines[i], format).width();
            if (fullWidth <= e.labelWidth) {
                EXPECT_EQ(sizes[i], e.fullSizes[i]) << lines[i];
            } else {
                EXPECT_LT(sizes[i], e.fullSizes[i]) << lines[i];
                EXPECT_LE(widths[i], e.labelWidth) << lines[i];
                // One size larger must overflow, which rejects a size that fits but is smaller
                // than needed. If a line came at 40, it would have to be too wide at 41.
                format.size = sizes[i] + 1;
                EXPECT_GT(rt::TextLayout(lines[i], format).width(), e.labelWidth) << lines[i] << ": not the largest";
            }
        }
        // The bounds are measured in the button's own space, so 0 is its left edge wherever the
        // button stands on the page.
        const rt::Rectangle t = e.button->text()->getBounds(e.button);
        EXPECT_GE(t.x, 0) << e.button->label();
        EXPECT_LE(t.x + t.width, e.button->button()->getBounds(e.button).width) << e.button->label();
    };

    auto* difficulty = show<GameDifficulty>(PageId::DIFFICULTY);
    ASSERT_EQ(difficulty->baseFontSize(), 37);
    const int title = static_cast<int>(37 * config.difficultyLabelSize);  // 71
    ASSERT_EQ(GameDifficultyButton::descriptionSize(37), 18);
    for (GameDifficultyButton* b : difficulty->buttons()) {
        // A title and three descriptions, with a label width of 398 - 18 = 380.
        check({b,
               {title, 18, 18, 18},
               {config.mainMenuFontName, rt::Fonts::GABRIOLA, rt::Fonts::GABRIOLA, rt::Fonts::GABRIOLA},
               {true, false, false, false},
               398 - 18});
        EXPECT_EQ(b->lineSizes()[1], 18) << "descriptions are not shrunk for height";
    }
    auto* mode = show<GamePlayMode>(PageId::PLAY_MODE);
    ASSERT_EQ(mode->baseFontSize(), 35);
    // The cast cuts the fraction off, so 47.6 becomes 47 and is not rounded up to 48.
    const int label = static_cast<int>(35 * config.playModeLabelSize);  // 47.6
    ASSERT_EQ(label, 47);
    int shrunk = 0;
    for (GamePlayModeButton* b : mode->buttons()) {
        check({b, {label, label}, {config.mainMenuFontName, config.mainMenuFontName}, {false, false}, 278});
        EXPECT_EQ(b->lineSizes()[1], label) << b->label();  // the points line is never shrunk
        shrunk += b->lineSizes()[0] < label;
    }
    // At least one line has to shrink, or the branch for wide lines in check would go unused on
    // this page.
    EXPECT_GE(shrunk, 1);  // "Find by Silhouette" is wider than 278 at 47 px
}

TEST_F(ChooserTest, ButtonsSlideInFromTheLeftOneAfterAnother) {
    // Not settled, so the buttons are caught at the start of the entrance, 20 pixels left of their
    // final x and invisible.
    auto* page = show<GameDifficulty>(PageId::DIFFICULTY, false);
    const auto& buttons = page->buttons();
    for (GameDifficultyButton* b : buttons) {
        EXPECT_FLOAT_EQ(b->x(), 21);
        EXPECT_FLOAT_EQ(b->alpha(), 0);
    }
    game->app->advance(600);  // the first half-way, the second just starting
    // Half of the 20 pixels from 21 to 41 gives 31, in step with the alpha of 0.5.
    EXPECT_NEAR(buttons[0]->x(), 31, 0.1);
    EXPECT_NEAR(buttons[0]->alpha(), 0.5, 0.01);
    EXPECT_FLOAT_EQ(buttons[1]->alpha(), 0);
    // 1100 in all, by which time the last of the four has arrived too.
    game->app->advance(500);
    for (GameDifficultyButton* b : buttons) {
        EXPECT_FLOAT_EQ(b->x(), 41);
        EXPECT_FLOAT_EQ(b->alpha(), 1);
    }
}

// ================================================================ choices

struct ChoiceCase {
    const char* page;
    int button;
    const char* event;
    // Holds a std::string or a bool. The texts in the table are wrapped in std::string because a
    // bare literal would be stored as a const char pointer, and the casts to std::string would not
    // find it.
    std::any data;
};

TEST_F(ChooserTest, EachButtonSendsItsEventAndValueAfterTheClick) {
    const std::vector<ChoiceCase> cases = {
        {PageId::DIFFICULTY, 0, "difficultySelected", std::string("easy")},
        {PageId::DIFFICULTY, 1, "difficultySelected", std::string("normal")},
        {PageId::DIFFICULTY, 2, "difficultySelected", std::string("hard")},
        {PageId::DIFFICULTY, 3, "playGame", true},
        {PageId::PLAY_MODE, 0, "gamePlayModeSelected", std::string("normal")},
        {PageId::PLAY_MODE, 1, "gamePlayModeSelected", std::string("silhouette")},
        {PageId::PLAY_MODE, 2, "gamePlayModeSelected", std::string("text")},
        {PageId::PLAY_MODE, 3, "gamePlayModeSelected", std::string("random")},
    };
    // All cases run in the same game, so the events and sounds of the case before are cleared
    // first. The page is then loaded anew, and exactly one event and one click must follow, which
    // would also expose anything sent by the loading itself.
    for (const ChoiceCase& c : cases) {
        events.clear();
        sounds->clearCalls();
        const std::string what = std::string(c.page) + " #" + std::to_string(c.button);
        if (std::string(c.page) == PageId::DIFFICULTY)
            tap(show<GameDifficulty>(c.page)->buttons().at(c.button));
        else
            tap(show<GamePlayMode>(c.page)->buttons().at(c.button));
        ASSERT_EQ(events.size(), 1u) << what;
        EXPECT_EQ(events[0].type, c.event) << what;
        // The pointer form of any_cast yields null for a bool instead of throwing, and so picks
        // the kind of comparison. The value forms below throw if the event carries another type
        // than expected.
        if (const auto* expected = std::any_cast<std::string>(&c.data))
            EXPECT_EQ(std::any_cast<std::string>(events[0].data), *expected) << what;
        else
            EXPECT_EQ(std::any_cast<bool>(events[0].data), std::any_cast<bool>(c.data)) << what;
        EXPECT_EQ(clicks(), 1) << what;
    }
}

TEST_F(ChooserTest, PracticeModeSkipsTheDifficultyAndPlayModeChoices) {
    root->currentScreen->dispatchEventWith("playGame", true, false);
    auto* page = dynamic_cast<GameDifficulty*>(root->currentScreen);
    ASSERT_NE(page, nullptr);
    game->frames(70);
    // The menu's own playGame passed through the same event type as the practice button's, so the
    // list is emptied to count the tap alone. From the menu that event leads to the difficulty
    // page, from here to the level select.
    events.clear();
    tap(page->buttons().at(3));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "playGame");
    EXPECT_TRUE(Root::TRAINING_MODE);
    EXPECT_EQ(root->ScreenClass, PageId::LEVELS);
}

TEST_F(ChooserTest, TheWholeRoadFromPlayToTheLevelSelect) {
    root->currentScreen->dispatchEventWith("playGame", true, false);
    game->frames(70);
    // No frame runs between a tap and the check that follows it, so the choice must be stored and
    // the next page current by the time the tap returns. The 70 frames in between let the new
    // page's buttons come to rest before they are hit.
    tap(dynamic_cast<GameDifficulty*>(root->currentScreen)->buttons().at(2));
    EXPECT_EQ(Root::DIFFICULTY, "hard");
    ASSERT_EQ(root->ScreenClass, PageId::PLAY_MODE);
    game->frames(70);
    tap(dynamic_cast<GamePlayMode*>(root->currentScreen)->buttons().at(1));
    EXPECT_EQ(Root::GAME_PLAY_MODE, "silhouette");
    EXPECT_DOUBLE_EQ(Root::SCORE_MULTIPLIER, 1.5);
    EXPECT_EQ(root->ScreenClass, PageId::LEVELS);
}

// ================================================================ skins

TEST_F(ChooserTest, SkinsAreDrawnOnceAndSharedForTheRun) {
    // Other tests in the same process can raise these counters, so the checks below use the
    // difference. An increase of exactly 1 also means that this game draws a pair of its own and
    // does not go on with one from an earlier game.
    const int difficultyBuilds = GameDifficultyButton::skinBuilds();
    const int playModeBuilds = GamePlayModeButton::skinBuilds();
    auto* first = show<GameDifficulty>(PageId::DIFFICULTY);
    const rt::TexturePtr up = GameDifficultyButton::sharedUpSkin();
    ASSERT_TRUE(up);
    EXPECT_NE(GameDifficultyButton::sharedDownSkin(), up);
    for (GameDifficultyButton* b : first->buttons()) EXPECT_EQ(b->button()->upSkin(), up);
    // Shows the page a second time, with a skin pair already present, so a button that drew its
    // own would raise the count beyond 1.
    show<GameDifficulty>(PageId::DIFFICULTY);
    show<GamePlayMode>(PageId::PLAY_MODE);
    show<GamePlayMode>(PageId::PLAY_MODE);
    EXPECT_EQ(GameDifficultyButton::skinBuilds(), difficultyBuilds + 1);
    EXPECT_EQ(GameDifficultyButton::sharedUpSkin(), up);
    EXPECT_EQ(GamePlayModeButton::skinBuilds(), playModeBuilds + 1);
    EXPECT_NE(GamePlayModeButton::sharedUpSkin(), up) << "each kind has its own pair";
}

TEST_F(ChooserTest, InsideTheConfigurationToolEveryButtonDrawsItsSkinsAgain) {
    show<GameDifficulty>(PageId::DIFFICULTY);
    // Taken after the page has been shown once, so a shared pair exists already. The increase of 4
    // is then one drawing for each of the four buttons.
    const int before = GameDifficultyButton::skinBuilds();
    Engine::inst->gameInsideConfigurator = true;
    show<GameDifficulty>(PageId::DIFFICULTY);
    EXPECT_EQ(GameDifficultyButton::skinBuilds(), before + 4);
    Engine::inst->gameInsideConfigurator = false;
}

TEST_F(ChooserTest, ThePracticeIconIsSuppliedToTheAssets) {
    show<GameDifficulty>(PageId::DIFFICULTY);
    EXPECT_TRUE(Root::assets->getTexture("training"));
}

// ================================================================ pictures

TEST_F(ChooserTest, SavesScreenshotsAtPhoneAndTabletSizes) {
    const std::filesystem::path dir = std::filesystem::path(CM_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    for (auto [w, h] : {std::pair{480, 800}, std::pair{768, 1024}}) {
        // Replaces the game that SetUp made; the settings below follow it because root points to
        // the new instance from here on.
        start(w, h);
        Engine::levelUnlockMode = "locked";
        root->useCoins = true;
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        for (const char* id : {PageId::DIFFICULTY, PageId::PLAY_MODE}) {
            auto* page = show<ChooserPage>(id);
            ASSERT_NE(page, nullptr) << id;
            const auto file = dir / (std::string(id) + "-" + size + ".png");
            ASSERT_TRUE(game->app->saveFramePng(file.string())) << file;
            std::vector<rt::DisplayObject*> shown;
            // A std::function, because the walk has to call itself by name. It stops at a chooser
            // button and does not enter it, so the button counts as one object; other containers
            // are searched further.
            std::function<void(const rt::DisplayObjectContainer&)> collect = [&](const rt::DisplayObjectContainer& c) {
                for (const auto& child : c.children()) {
                    if (dynamic_cast<ChooserButton*>(child.get())) shown.push_back(child.get());
                    else if (const auto* inner = dynamic_cast<const rt::DisplayObjectContainer*>(child.get()))
                        collect(*inner);
                }
            };
            collect(*page);
            // Keeps the screenshot check from passing on an empty or nearly empty list.
            EXPECT_GE(shown.size(), 3u) << file;
            test::expectScreenshotShows(*game->app, file, shown);
        }
    }
}

}  // namespace
}  // namespace ho

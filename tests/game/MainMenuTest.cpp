// The main menu: which entries it shows for the configuration, the host's
// flags and the level-opening mode; where they stand; what each one does on
// its own and inside the host; the advert and the game state it asks for;
// the Daily Reward availability; the sound switches and the follow-us
// button. Also the system-browser opener the menu's links go through.

#include "GameHarness.hpp"
#include "support/RecordingHost.hpp"

#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/screens/MenuPages.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/ui/FacebookButton.hpp"
#include "hidden_objects/ui/slots/LotteryUnavailable.hpp"
#include "hidden_objects/utils/Browser.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/Juggler.hpp"
#include "runtime/Log.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ho {
namespace {

using dararevir::DARareVIR;
using dararevir::List;
using dararevir::Value;

using test_support::RecordingHost;

// Gives a value of another kind a readable marker, so a wrong argument shows up as a plain
// mismatch in the test output.
std::string text(const Value& v) { return v.isText() ? v.asText() : std::string("<not a text>"); }

// Starts the whole game for each test and brings it to the main menu. Sounds, browser launches and
// host calls end in recorders, so tests act through mouse events and then look at what was
// recorded.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override { start(480, 800); }

    void start(int w, int h) {
        // The old game is destroyed before the new one is built. Assigning alone would construct
        // the second while the first still lives, and both would share statics such as Root::inst.
        game.reset();
        game = std::make_unique<test::GameHarness>(w, h);
        SoundManager::resetForTests();
        auto player = std::make_unique<NullSoundBackend>();
        // Ownership moves to SoundManager on the next line; this plain pointer stays for reading
        // the recorded calls.
        sounds = player.get();
        SoundManager::install(std::move(player), [](const std::string& name) { return "/sounds/" + name + ".ogg"; });
        // Has to come before the start, since the game opens the main menu by its page id.
        registerMenuPages();
        game->startStandalone();
        // Root::inst is tested first because it may still be null during the first frames. The
        // assertion leaves start() alone, not the test that called it.
        ASSERT_TRUE(game->runUntil([] {
            return Root::inst && Root::inst->appStarted() && Root::inst->ScreenClass == PageId::MAIN_MENU;
        }));
        root = Root::inst;
        // Records the address and reports success, so no real browser opens. It captures this
        // fixture, which is why TearDown removes it.
        Browser::setLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }

    void TearDown() override {
        Browser::setLauncher(nullptr);
        game.reset();
        for (const char* id : {PageId::MAIN_MENU, PageId::DIFFICULTY, PageId::PLAY_MODE, PageId::LEVELS})
            Pages::registerPage(id, nullptr);
        // Tests install clocks that refer to their own locals, which are gone by now.
        WallClock::set(nullptr);
    }

    // Puts the running game inside a host. Calls then leave by two routes: methods of the wrapper
    // API are recorded by host, commands to the container land in commands. The page already
    // showing was built before this, so tests rebuild it before they look at entries or calls.
    void enterWrapper() {
        DARareVIR::create(&game->app->stage(), "air.test.menu");
        for (const char* m : {"reportGameState", "showAdvertisement", "displayScoreboard"}) host->answer(m);
        DARareVIR::setWrapperAPI(host);
        DARareVIR::gameReady();
        DARareVIR::hostContainerReady(
            [this](const std::string& c, const std::string&, const List& a) { commands.push_back({c, a}); });
        // Drops what the handshake itself sent, so that tests count from zero.
        commands.clear();
        Engine::inst->gameInsideKTWrapper = true;
        Engine::inst->gameID = "air.test.menu";
        // Root keeps its own copy of the flag, so both have to be set.
        root->gameInsideKTWrapper = true;
    }

    // A fresh main menu, its entrance over.
    MainMenu* rebuild() {
        root->loadPageByID(PageId::MAIN_MENU);
        // Lets the entrance run out. Taps are aimed at an entry's current position, and entries
        // still sliding would be somewhere else.
        game->frames(90);
        return menu();
    }
    // Null as soon as another page is showing, so a test whose tap left the menu rebuilds it
    // before the next tap.
    MainMenu* menu() const { return dynamic_cast<MainMenu*>(root->currentScreen); }

    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (MainMenuButton* e : menu()->entries()) out.push_back(e->id());
        return out;
    }

    void mouse(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        e.button.clicks = 1;
        // Each event comes 400 after the one before, so no two share a timestamp and a release is
        // later than its press.
        e.common.timestamp = m_time += 400;
        game->app->handleEvent(e);
    }
    void tapAt(float x, float y) {
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        mouse(SDL_MOUSEBUTTONUP, x, y);
    }
    void tap(const rt::DisplayObject* o) {
        // Ends this helper but not the calling test, which goes on with its next line.
        ASSERT_NE(o, nullptr);
        const rt::Rectangle r = o->getBounds(nullptr);
        tapAt(r.x + r.width / 2, r.y + r.height / 2);
    }
    // An entry is tapped on its label, right of its glyph.
    void tapEntry(const std::string& id) {
        MainMenuButton* e = menu()->entry(id);
        ASSERT_NE(e, nullptr) << id;
        tapAt(e->x() + 60, e->y() + static_cast<float>(menu()->itemHei()) / 2);
    }
    int played(const std::string& sound) const {
        int n = 0;
        // The comparison adds 1 or 0. Paths have the form made by the function passed to
        // SoundManager::install, so "click" is counted as /sounds/click.ogg.
        for (const auto& c : sounds->callsOf(NullSoundBackend::Call::Kind::Play))
            n += c.path == "/sounds/" + sound + ".ogg";
        return n;
    }

    struct Command {
        std::string command;
        List args;
    };
    std::vector<Command> commandsNamed(const std::string& name) const {
        std::vector<Command> found;
        for (const Command& c : commands)
            if (c.command == name) found.push_back(c);
        return found;
    }

    std::unique_ptr<test::GameHarness> game;
    NullSoundBackend* sounds = nullptr;
    Root* root = nullptr;
    // Shared, because the bridge is handed the same recorder in enterWrapper.
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::vector<Command> commands;
    std::vector<std::string> opened;
    Uint32 m_time = 1000;
};

// ================================================================ entries

struct EntryCase {
    const char* name;
    const char* mode;
    // Copied into static Engine flags; the three on the next line go into the Config singleton.
    bool moreGames, scores, quit;
    bool about, credits, link;
    std::vector<std::string> expected;
};

// Play and gallery stand in all cases. The moreGames flag brings two entries, lanternfold and
// more_games, and the lottery appears in the "locked" mode but neither in "unlocked" nor with an
// empty mode.
TEST_F(MainMenuTest, EntriesFollowConfigurationFlagsAndMode) {
    const std::vector<EntryCase> cases = {
        {"shipped, on its own", "locked", true, true, true, false, false, false,
         {"play", "lanternfold", "more_games", "gallery", "scores", "lottery", "quit"}},
        {"host flags off, unlocked", "unlocked", false, false, false, false, false, false, {"play", "gallery"}},
        {"every optional page", "locked", true, true, true, true, true, true,
         {"play", "about_us", "lanternfold", "more_games", "gallery", "scores", "lottery", "credits", "link", "quit"}},
        {"scores only", "unlocked", false, true, false, false, true, false, {"play", "gallery", "scores", "credits"}},
        {"no mode set", "", true, false, true, false, false, true,
         {"play", "lanternfold", "more_games", "gallery", "link", "quit"}},
    };
    Config& config = Config::getInstance();
    for (const EntryCase& c : cases) {
        Engine::levelUnlockMode = c.mode;
        Engine::SHOW_MORE_GAMES_BUTTON = c.moreGames;
        Engine::SHOW_SCORE_BUTTON = c.scores;
        Engine::SHOW_QUIT_BUTTON = c.quit;
        config.includeAboutGame = c.about;
        config.includeCredits = c.credits;
        config.includeLink = c.link;
        // The entries are chosen while the page is built, so the settings have to be in place
        // first.
        rebuild();
        EXPECT_EQ(ids(), c.expected) << c.name;
    }
}

TEST_F(MainMenuTest, RowsAndFacesOnA480By800Stage) {
    MainMenu* page = rebuild();
    EXPECT_EQ(page->itemHei(), 64);
    // The first row is half as high again as the others: 240 + 96 = 336, and from there steps of
    // 64.
    EXPECT_EQ(page->rowTops(), (std::vector<int>{240, 336, 400, 464, 528, 592, 656}));
    for (std::size_t i = 0; i < page->entries().size(); ++i) {
        EXPECT_FLOAT_EQ(page->entries()[i]->x(), 72) << i;
        EXPECT_FLOAT_EQ(page->entries()[i]->y(), static_cast<float>(page->rowTops()[i])) << i;
    }

    const double size = Config::getInstance().mainMenuSize;
    MainMenuItem play{"Play", 0xF01D, 57, 80, 96, 336, 80, {}, "play"};
    MainMenuItem hub{"Lanternfold", 0xF0AC, 32, 55, 64, 336, 70, {}, "lanternfold"};
    MainMenuItem other{"Art Gallery", 0xF030, 32, 48, 64, 336, 70, {}, "gallery"};
    const auto p = MainMenuButton::faceMetrics(play);
    const auto h = MainMenuButton::faceMetrics(hub);
    const auto o = MainMenuButton::faceMetrics(other);
    // On this stage the glyph is nine tenths of the given size with the fraction dropped: 80 gives
    // 72, 55 gives 49 (from 49.5) and 48 gives 43 (from 43.2).
    EXPECT_EQ(p.glyphSize, 72);
    EXPECT_EQ(h.glyphSize, 49);
    EXPECT_EQ(o.glyphSize, 43);
    // Expressed through the configured factor, so a changed mainMenuSize does not break the test.
    EXPECT_DOUBLE_EQ(p.labelSize, 57 * size);
    EXPECT_DOUBLE_EQ(o.labelSize, 32 * size);
    EXPECT_EQ(p.labelX, 72);
    EXPECT_EQ(o.labelX, 63);
    EXPECT_EQ(o.pressedDx, 0);
    EXPECT_EQ(o.pressedDy, 1);
    EXPECT_EQ(o.outline, 2);
}

// The rows follow the screen's height; the icons keep to their rows the
// proportion they have on 480 x 800 on every screen, wider ones included,
// where the width's scale would make them outgrow their rows.
TEST_F(MainMenuTest, IconsKeepTheirProportionToTheirRowsOnEveryScreen) {
    for (auto [w, h] : {std::pair{480, 800}, std::pair{720, 1280}, std::pair{768, 1024}, std::pair{1280, 800},
                        std::pair{1024, 600}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Replaces the 480 x 800 game that SetUp has just started.
        start(w, h);
        MainMenu* page = rebuild();
        const int row = page->itemHei();
        // Rows are built from the measured row height, with play at one and a half times that. The
        // label size is 0 because the test looks at the icon and where the label starts.
        MainMenuItem play{"Play", 0xF01D, 0, 80, 1.5 * row, 300, 80, {}, "play"};
        MainMenuItem other{"Art Gallery", 0xF030, 0, 48, static_cast<double>(row), 300, 70, {}, "gallery"};
        const auto p = MainMenuButton::faceMetrics(play);
        const auto o = MainMenuButton::faceMetrics(other);
        // 72 of 96 and 43 of 64 on 480 x 800: never more (a screen taller
        // than 5:3 keeps the width's smaller scale), and not shrunk away.
        EXPECT_LE(p.glyphSize, 0.75 * 1.5 * row + 1);
        // The added 1 leaves room for whole-pixel sizes. With a row of 64 the icon may be at most
        // 44 and, by the lower bound further down, at least 38.7.
        EXPECT_LE(o.glyphSize, 43.0 / 64 * row + 1);
        EXPECT_LE(o.labelX, 63.0 / 64 * row + 1);
        EXPECT_GE(p.glyphSize, 0.9 * 0.75 * 1.5 * row);
        EXPECT_GE(o.glyphSize, 0.9 * 43.0 / 64 * row);
    }
}

TEST_F(MainMenuTest, EntriesSlideUpInTurn) {
    // Loaded directly, because rebuild() would run the entrance to its end.
    root->loadPageByID(PageId::MAIN_MENU);
    MainMenu* page = menu();
    ASSERT_GE(page->entries().size(), 2u);
    MainMenuButton* first = page->entries()[0];
    MainMenuButton* second = page->entries()[1];
    EXPECT_FLOAT_EQ(first->alpha(), 0);
    // An entry starts 20 below its place and fully transparent; half-way it stands at 250 with an
    // alpha of 0.5.
    EXPECT_FLOAT_EQ(first->y(), 240 + 20);
    game->app->advance(600);  // the first is half-way, the second not started
    EXPECT_NEAR(first->alpha(), 0.5, 0.01);
    EXPECT_NEAR(first->y(), 250, 0.2);
    EXPECT_FLOAT_EQ(second->alpha(), 0);
    game->app->advance(200);
    EXPECT_FLOAT_EQ(first->alpha(), 1);
    EXPECT_FLOAT_EQ(first->y(), 240);
}

TEST_F(MainMenuTest, FacesAreDrawnOncePerRun) {
    MainMenu* page = rebuild();
    const rt::TexturePtr up = page->entry("play")->button()->upSkin();
    ASSERT_TRUE(up);
    page = rebuild();
    // The second page is a new object, yet it has to show the very same texture: faces are kept in
    // a static dictionary under the entry's id, with a further one under the id plus "_d".
    EXPECT_EQ(page->entry("play")->button()->upSkin(), up);
    EXPECT_EQ(MainMenu::MENU_TEXTURES_DIC.at("play"), up);
    EXPECT_TRUE(MainMenu::MENU_TEXTURES_DIC.count("play_d"));
}

// ================================================================ choices

TEST_F(MainMenuTest, PlayLeadsToTheDifficultyPage) {
    rebuild();
    tapEntry("play");
    EXPECT_EQ(root->ScreenClass, PageId::DIFFICULTY);
    // A tap is a press and a release; together they may sound just once.
    EXPECT_EQ(played("click"), 1);
}

TEST_F(MainMenuTest, PagesOpenByTheirIds) {
    const std::pair<const char*, const char*> cases[] = {{"gallery", PageId::GALLERY}};
    for (const auto& [entry, page] : cases) {
        rebuild();
        tapEntry(entry);
        EXPECT_EQ(root->ScreenClass, page) << entry;
    }
    // The credits entry exists just when this is set before the page is built.
    Config::getInstance().includeCredits = true;
    rebuild();
    tapEntry("credits");
    EXPECT_EQ(root->ScreenClass, PageId::CREDITS);
}

TEST_F(MainMenuTest, OnItsOwnTheHostEntriesDoNothingAndQuitEndsTheProgram) {
    int quits = 0;
    Root::onQuitRequested = [&quits] { ++quits; };
    rebuild();
    // No rebuild between the taps: each has to leave the menu standing, and the next one relies on
    // that.
    for (const char* id : {"lanternfold", "more_games", "scores"}) {
        tapEntry(id);
        EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU) << id;
    }
    EXPECT_EQ(quits, 0);
    tapEntry("quit");
    EXPECT_EQ(quits, 1) << "no confirmation on its own";
}

TEST_F(MainMenuTest, InsideTheHostTheEntriesCallTheBridge) {
    // Comes before rebuild(), so the menu is built with the host already there.
    enterWrapper();
    int quits = 0;
    Root::onQuitRequested = [&quits] { ++quits; };
    rebuild();
    tapEntry("lanternfold");
    ASSERT_EQ(commandsNamed("openAppPurchasePage").size(), 1u);
    EXPECT_EQ(text(commandsNamed("openAppPurchasePage")[0].args.at(0)), "com.marrowfen.lanternfold");
    tapEntry("more_games");
    EXPECT_EQ(commandsNamed("ktRequestShowMoreGames").size(), 1u);
    tapEntry("scores");
    // Scores go through a method of the wrapper API and carry the game id set in enterWrapper,
    // while the other three entries send commands to the container.
    ASSERT_EQ(host->callsTo("displayScoreboard").size(), 1u);
    EXPECT_EQ(text(host->callsTo("displayScoreboard")[0].at(0)), "air.test.menu");
    tapEntry("quit");
    EXPECT_EQ(commandsNamed("ktRequestQuitGame").size(), 1u);
    EXPECT_EQ(quits, 0) << "the host ends the program";
}

TEST_F(MainMenuTest, LinksOpenInTheSystemBrowserAndBadAddressesDoNot) {
    Config& config = Config::getInstance();
    config.includeAboutGame = config.includeLink = true;
    config.aboutGameURL = "https://example.com/about";
    // The entry is still shown and tapped; the address is refused when it is opened, so the list
    // below holds one address and not two.
    config.linkURL = "javascript:alert(1)";
    rebuild();
    tapEntry("about_us");
    tapEntry("link");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/about"}));
    tap(menu()->followUsButton());
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], MainMenu::FOLLOW_US_URL);
}

TEST_F(MainMenuTest, SelectionsAreIgnoredInsideTheConfigurationTool) {
    // The flag alone makes the difference: without it the same tap opens the difficulty page.
    Engine::inst->gameInsideConfigurator = true;
    rebuild();
    tapEntry("play");
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
    Engine::inst->gameInsideConfigurator = false;
}

// ================================================================ advert and state

TEST_F(MainMenuTest, InsideTheHostEveryBuildAsksForTheAdvertUnlessSkippedOnce) {
    enterWrapper();
    // enterWrapper builds no page, so this is the first build the host sees and the counts start
    // at 1.
    rebuild();
    EXPECT_EQ(host->callsTo("showAdvertisement").size(), 1u);
    ASSERT_EQ(host->callsTo("reportGameState").size(), 1u);
    EXPECT_EQ(text(host->callsTo("reportGameState")[0].at(0)), "main_menu");
    EXPECT_EQ(text(host->callsTo("showAdvertisement")[0].at(0)), "main_menu");

    // Good for one build: that build reports its state but asks for no advert, and clears the
    // flag, so the build after it asks again.
    root->dontShowAd = true;  // e.g. after a rewarded video
    rebuild();
    EXPECT_EQ(host->callsTo("showAdvertisement").size(), 1u);
    EXPECT_EQ(host->callsTo("reportGameState").size(), 2u);
    EXPECT_FALSE(root->dontShowAd);
    rebuild();
    EXPECT_EQ(host->callsTo("showAdvertisement").size(), 2u);
}

TEST_F(MainMenuTest, OnItsOwnNoBridgeCallIsMade) {
    rebuild();
    rebuild();
    EXPECT_TRUE(host->calls.empty());
    // getInstance throws as long as nobody has called create, so a call made through the bridge
    // would have needed it to exist.
    EXPECT_THROW(DARareVIR::getInstance(), std::exception) << "the bridge was never created";
}

// ================================================================ daily reward

TEST_F(MainMenuTest, DailyRewardAvailabilityIsFixedWhenThePageIsBuilt) {
    // The lottery entry is present in this mode, and the test looks it up by id.
    Engine::levelUnlockMode = "locked";
    double now = 5'000'000;
    // Captured by reference, so changing now moves the game's clock.
    WallClock::set([&now] { return now; });
    LocalStorage& store = *root->storage;

    // An empty store: available and pulsing.
    ASSERT_FALSE(store.loterryAvailDate.has_value());
    MainMenu* page = rebuild();
    EXPECT_TRUE(page->lotteryAvailable());
    ButtonControl* face = page->entry("lottery")->button();
    // The pulse is a tween on the button, so the juggler knows whether it is running.
    EXPECT_TRUE(Engine::juggler().containsTweens(face));

    // Not yet due: dimmed, still; the time passing changes nothing until
    // the page is built again, and a tap shows the notice, not the machine.
    store.loterryAvailDate = now + 1000;
    page = rebuild();
    // Looked up again, because the earlier button went away with the page that rebuild() replaced.
    face = page->entry("lottery")->button();
    EXPECT_FALSE(page->lotteryAvailable());
    EXPECT_FLOAT_EQ(face->alpha(), 0.5f);
    EXPECT_FALSE(Engine::juggler().containsTweens(face));
    // The date was 1000 ahead, so it has now passed by 1000; the page still answers as it did when
    // it was built.
    now += 2000;
    tapEntry("lottery");
    EXPECT_EQ(root->ScreenClass, PageId::MAIN_MENU);
    // Index -1 is the last child, the one drawn on top.
    EXPECT_NE(dynamic_cast<LotteryUnavailable*>(menu()->getChildAt(-1)), nullptr) << "the spins-used notice";
    menu()->removeChildAt(-1);

    // Due exactly now is not yet later than the date.
    store.loterryAvailDate = now;
    EXPECT_FALSE(rebuild()->lotteryAvailable());
    store.loterryAvailDate = now - 1;
    EXPECT_TRUE(rebuild()->lotteryAvailable());
    tapEntry("lottery");
    EXPECT_EQ(root->ScreenClass, PageId::SLOTS);
}

TEST_F(MainMenuTest, LeavingThePageStopsThePulseAndDisposesTheEntries) {
    Engine::levelUnlockMode = "locked";
    MainMenu* page = rebuild();
    ButtonControl* face = page->entry("lottery")->button();
    // Tells whether the button is still alive without keeping it alive.
    const rt::LifeToken faceLife = face->lifeToken();
    ASSERT_TRUE(Engine::juggler().containsTweens(face));
    // Taken off the stage the way Root takes a replaced page off, but kept.
    std::unique_ptr<rt::DisplayObject> kept = root->removeChild(page);
    ASSERT_TRUE(kept);
    // The page itself can still be asked because kept owns it; its entries are already destroyed.
    EXPECT_TRUE(page->cleanedUp());
    EXPECT_TRUE(faceLife.expired());
    // The button is gone by now, and a tween still running on it would write to freed memory.
    EXPECT_FALSE(Engine::juggler().containsTweens(face));
    EXPECT_EQ(page->numChildren(), 0);
    // Runs some frames on a fresh menu, which would bring out anything left over from the old one.
    root->loadPageByID(PageId::MAIN_MENU);
    game->frames(5);
}

// ================================================================ switches

TEST_F(MainMenuTest, SoundSwitchesSaveAndClickOnlyWhenEffectsAreOn) {
    MainMenu* page = rebuild();
    SoundPanel* panel = page->soundPanel();
    ASSERT_NE(panel, nullptr);
    // The drawn part ends flush with the right edge.
    EXPECT_FLOAT_EQ(panel->x() + static_cast<float>(panel->panelWidth()), 480);
    EXPECT_FLOAT_EQ(panel->y(), 800 - 64 - 10);

    SoundManager& sound = SoundManager::getInstance();
    ASSERT_TRUE(sound.SOUND_ON);
    // Forgets earlier sounds, so the counts below belong to the two taps.
    sounds->clearCalls();
    tap(panel->soundToggle());
    EXPECT_FALSE(sound.SOUND_ON);
    EXPECT_FALSE(root->storage->soundOn);
    EXPECT_EQ(played("click"), 0) << "switching effects off is silent";
    tap(panel->soundToggle());
    EXPECT_TRUE(sound.SOUND_ON);
    // The click follows the state after the switch: turning effects off gives none, turning them
    // on gives one.
    EXPECT_EQ(played("click"), 1);

    // Compared with the value found here, so the test does not depend on whether music starts on.
    const bool music = sound.MUSIC_ON;
    tap(panel->musicToggle());
    EXPECT_EQ(sound.MUSIC_ON, !music);
    EXPECT_EQ(root->storage->musicOn, !music);
    EXPECT_EQ(panel->musicToggle()->isOn(), !music);
}

TEST_F(MainMenuTest, FollowUsButtonSitsAboveTheSoundPanel) {
    MainMenu* page = rebuild();
    FacebookButton* follow = page->followUsButton();
    ASSERT_NE(follow, nullptr);
    // Measured in the page's own coordinates, the same ones the panel's position is given in.
    const rt::Rectangle r = follow->getBounds(page);
    EXPECT_NEAR(r.width, 480 * 0.12, 0.01);
    EXPECT_NEAR(r.height, 480 * 0.12, 0.01);
    EXPECT_NEAR(r.x + r.width, 480 - 15, 0.01);
    // The panel's top is at 726 on this stage, so the button ends at 711; its right edge is at 465
    // and its side is 57.6.
    EXPECT_NEAR(r.y + r.height, page->soundPanel()->y() - 15, 0.01);
}

// ================================================================ pictures

TEST_F(MainMenuTest, SavesScreenshotsAtPhoneAndTabletSizes) {
    const std::filesystem::path dir = std::filesystem::path(CM_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    for (auto [w, h] : {std::pair{480, 800}, std::pair{768, 1024}}) {
        start(w, h);
        // Set after start(), which begins a new game, and before the build, so that the lottery
        // entry is in the picture.
        Engine::levelUnlockMode = "locked";
        rebuild();
        game->frames(60);
        const auto file = dir / ("mainMenu-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        ASSERT_TRUE(game->app->saveFramePng(file.string())) << file;
        // Copied into a list of the base type, because the helper takes display objects.
        std::vector<rt::DisplayObject*> shown(menu()->entries().begin(), menu()->entries().end());
        EXPECT_GE(shown.size(), 4u);
        test::expectScreenshotShows(*game->app, file, shown);
    }
}

// ================================================================ browser

TEST(BrowserTest, OnlyHttpAndHttpsAddressesReachTheLauncher) {
    std::vector<std::string> launched;
    // This test has no fixture, so it installs the launcher itself and removes it at the end,
    // before the list it refers to goes away.
    Browser::setLauncher([&launched](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    // Other schemes in both letter cases, no address at all, a missing host or scheme, a space or
    // line break inside, and a leading dash.
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com/file",
        "FILE:///home",
        "mailto:someone@example.com",
        "data:text/html,<b>hi</b>",
        "",
        "https://",
        "https:example.com",
        "//example.com/page",
        "http://exa mple.com/",
        "https://example.com/\n--new-window",
        "-https://example.com",
    };
    std::vector<std::string> lines;
    {
        rt::ScopedLogSink sink([&lines](const std::string& l) { lines.push_back(l); });
        for (const char* url : refused) {
            EXPECT_FALSE(Browser::isAllowed(url)) << url;
            // Tried besides isAllowed to show that open makes the check itself and does not count
            // on its caller.
            EXPECT_FALSE(Browser::open(url)) << url;
        }
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(lines.size(), std::size(refused)) << "one line per refusal";
    // One of the addresses contains a line break; copied raw into the log, it would make a single
    // refusal look like two entries.
    for (const std::string& l : lines) EXPECT_EQ(l.find('\n'), std::string::npos) << l;

    // The scheme is matched in either letter case, and the address reaches the launcher exactly as
    // written.
    const char* accepted[] = {"https://example.com/page?x=1#top", "http://example.com", "HTTPS://EXAMPLE.COM/A"};
    for (const char* url : accepted) EXPECT_TRUE(Browser::open(url)) << url;
    EXPECT_EQ(launched, (std::vector<std::string>{std::begin(accepted), std::end(accepted)}));
    Browser::setLauncher(nullptr);
}

}  // namespace
}  // namespace ho

// Lock-screen quick launch: which settings and services leave it inactive,
// what an active manager does at each game state, its settings button, and
// where both retention managers stand in the host's game-state fan-out.

#include "AdTestSupport.hpp"
#include "FakeModule.hpp"
#include "fakes/LockScreenFakes.hpp"

#include "runtime/Stage.hpp"
#include "wrapper/promo/QuickLaunchManager.hpp"
#include "wrapper/promo/RetentionManager.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"

#include <gtest/gtest.h>

namespace {

using ad_test::Settings;
using Lines = std::vector<std::string>;
using wr::QuickLaunchManager;
using wr::fakes::RecordingLockScreen;

// The macro is a string literal, so the compiler joins it to "/wrapper" to form one path.
const std::filesystem::path kShipped = CM_CONTENT_DIR "/wrapper";

class QuickLaunch : public ad_test::AdFixture {
protected:
    // The manager keeps a pointer to the fixture's stage and a callback into the fixture, so it is
    // destroyed before the base class tears down.
    void TearDown() override {
        manager.reset();
        AdFixture::TearDown();
    }
    // Loads the settings first, since the manager decides in its constructor whether to become
    // active. Without the fake the service is left at its default, which stands for this platform.
    // The returned reference is valid until the next make or TearDown.
    QuickLaunchManager& make(const Settings& settings, bool withFake = true) {
        ad_test::loadSettings(settings);
        wr::QuickLaunchEnv env;
        env.stage = &stage;
        env.dataDir = kShipped;
        env.showOverlays = [this](const std::string& l) { locations.push_back(l); };
        if (withFake) env.service = service;
        manager = std::make_unique<QuickLaunchManager>(std::move(env));
        return *manager;
    }
    // Counts the buttons by name on the stage itself, as an independent check on buttonOnStage. A
    // button added twice would show up here as 2.
    int buttonsOnStage() const {
        int n = 0;
        for (int i = 0; i < stage.numChildren(); ++i) n += stage.getChildAt(i)->name() == "lockscreen" ? 1 : 0;
        return n;
    }

    rt::Stage stage{1024, 600};
    std::shared_ptr<RecordingLockScreen> service = std::make_shared<RecordingLockScreen>();
    std::unique_ptr<QuickLaunchManager> manager;
    Lines locations;
};

// One reason for staying inactive, with the service calls it may still cause. The flags are copied
// to the fake before the manager is made.
struct InactiveCase {
    const char* name;
    Settings settings;
    bool available, failInit;
    Lines serviceCalls;
    const char* line;  // a debug line the case writes ("" for none)
};

void PrintTo(const InactiveCase& c, std::ostream* os) { *os << c.name; }

class StaysInactive : public QuickLaunch, public ::testing::WithParamInterface<InactiveCase> {};

TEST_P(StaysInactive, AndGameStatesChangeNothing) {
    const InactiveCase& c = GetParam();
    service->available = c.available;
    service->failInit = c.failInit;
    QuickLaunchManager& m = make(c.settings);
    EXPECT_FALSE(m.active());
    EXPECT_EQ(QuickLaunchManager::INSTANCE, &m);
    EXPECT_EQ(m.settingsButton(), nullptr);
    // Taken after construction, so the check below measures only the later calls: three game
    // states add no line, and onShowSettings adds one.
    const std::size_t lines = debug.size();
    // The main menu is visited twice, with play in between, so a manager that woke up late would
    // be caught too.
    for (const char* s : {"main_menu", "playing", "main_menu"}) m.checkOverlaysWithGameLocation(s);
    m.onShowSettings();
    // For StartFails the list holds only "initialize": after a failed start neither the opt-in nor
    // the settings may be asked for.
    EXPECT_EQ(service->calls, c.serviceCalls);
    EXPECT_TRUE(locations.empty());
    EXPECT_EQ(stage.numChildren(), 0);
    EXPECT_EQ(debug.size(), lines + 1) << "only the settings action's own line";
    // Tests the first character, so cases with an empty string skip the check.
    if (*c.line) {
        EXPECT_TRUE(debugged(c.line)) << c.line;
    }
    EXPECT_FALSE(debugged("QuickLaunch Finished"));
}

// Only the exact text "true" switches the feature on; a missing, empty or capitalised value counts
// as off and gives no reason. NoExtension expects no service call at all, so availability is
// checked before the start. StartFails does record "initialize", because the fake notes the call
// and then fails.
INSTANTIATE_TEST_SUITE_P(
    Table, StaysInactive,
    ::testing::Values(InactiveCase{"NoSetting", {}, true, false, {}, ""},
                      InactiveCase{"False", {{"qui", "false"}}, true, false, {}, ""},
                      InactiveCase{"CapitalTrue", {{"qui", "True"}}, true, false, {}, ""},
                      InactiveCase{"Empty", {{"qui", ""}}, true, false, {}, ""},
                      InactiveCase{"NoExtension", {{"qui", "true"}}, false, false, {},
                                   "QuickLaunch: the lock-screen service is not available on this device"},
                      InactiveCase{"StartFails", {{"qui", "true"}}, true, true, {"initialize"},
                                   "QuickLaunch: the lock-screen service could not be started: the lock-screen "
                                   "extension failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuickLaunch, ThisPlatformHasNoServiceSoItStaysInactive) {
    QuickLaunchManager& m = make({{"qui", "true"}}, false);
    // The setting is on, so creation does begin and is logged; it is the lack of a service that
    // then keeps the manager inactive.
    EXPECT_TRUE(debugged("QuickLaunch Creating"));
    EXPECT_FALSE(m.active());
    m.checkOverlaysWithGameLocation("main_menu");
    EXPECT_TRUE(locations.empty());
}

TEST_F(QuickLaunch, ActiveSequence) {
    QuickLaunchManager& m = make({{"qui", "true"}});
    ASSERT_TRUE(m.active());
    EXPECT_EQ(service->calls, Lines{"initialize"});
    EXPECT_TRUE(debugged("QuickLaunch Creating"));
    EXPECT_TRUE(debugged("QuickLaunch Finished"));

    // The two counts are running totals over the whole sequence, not amounts for a single step.
    struct Step {
        const char* state;
        bool button;
        int optIns;
        int reports;
    };
    // Each report of main_menu offers the opt-in again, even when it repeats: two in a row give 2,
    // "playing" and "level_select" leave it at 2, and the next main_menu makes it 3. Every other
    // state takes the button away.
    const Step steps[] = {{"main_menu", true, 1, 1}, {"main_menu", true, 2, 2}, {"playing", false, 2, 2},
                          {"level_select", false, 2, 2}, {"main_menu", true, 3, 3}, {"game_end", false, 3, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.state);
        m.checkOverlaysWithGameLocation(s.state);
        EXPECT_TRUE(debugged(std::string("QuickLaunch: received game state: ") + s.state));
        EXPECT_EQ(m.buttonOnStage(), s.button);
        // The second main_menu in a row must not add another button, so the count stays at 1.
        EXPECT_EQ(buttonsOnStage(), s.button ? 1 : 0);
        EXPECT_EQ(std::count(service->calls.begin(), service->calls.end(), "showOptIn"), s.optIns);
        // The round brackets build a list of that many copies of the text, so both the number of
        // reports and their wording are checked.
        EXPECT_EQ(locations, Lines(static_cast<std::size_t>(s.reports), "showQuickLaunchSettingsOverlay"));
    }
    EXPECT_EQ(debugCount("QuickLaunch Showing Opt-In"), 3u);
}

TEST_F(QuickLaunch, TheSettingsButtonStandsTopRightOnTopAndOpensTheSettings) {
    QuickLaunchManager& m = make({{"qui", "true"}});
    rt::DisplayObject* button = m.settingsButton();
    ASSERT_NE(button, nullptr);
    // The next check places the button by its width, so a width of zero from a picture that failed
    // to load would put it just outside the stage.
    ASSERT_GT(button->width(), 0) << "the shipped picture is in the button";
    EXPECT_FLOAT_EQ(button->x(), 1024 - button->width());
    EXPECT_FLOAT_EQ(button->y(), 0);
    m.checkOverlaysWithGameLocation("main_menu");
    // The new sprite lands above the button. Reporting the main menu again must bring the button
    // back to the last child index, which is drawn on top.
    stage.add(std::make_unique<rt::Sprite>());
    m.checkOverlaysWithGameLocation("main_menu");
    EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), button);
    wr::dispatchClick(*button);
    EXPECT_TRUE(debugged("QuickLaunch onShowSettings"));
    EXPECT_EQ(service->calls.back(), "showSettings");
}

// An error from the opt-in is caught and logged, and the steps after it still run: the button
// appears and the overlay location is reported.
TEST_F(QuickLaunch, AFailingOptInStillOffersTheSettings) {
    service->failOptIn = true;
    QuickLaunchManager& m = make({{"qui", "true"}});
    m.checkOverlaysWithGameLocation("main_menu");
    EXPECT_TRUE(debugged("QuickLaunch: showing the opt-in failed: the lock-screen extension failed"));
    EXPECT_TRUE(m.buttonOnStage());
    EXPECT_EQ(locations, Lines{"showQuickLaunchSettingsOverlay"});
}

}  // namespace

namespace host_test {
namespace {

// The real managers behind the host: the newsletter sign-up first of all
// receivers, quick launch after the overlay registry, which sees quick
// launch's own location right after the state itself.
class RetentionFanOut : public FakeModuleFixture {
protected:
    // The order matters. Settings come before the managers that read them, and the managers are
    // placed in the services before boundGame sets up the host. The journal is cleared afterwards,
    // so it starts with the first reported state.
    void SetUp() override {
        FakeModuleFixture::SetUp();
        settings({{"eml", "list,news@lists.example;name,Moths"}, {"qui", "true"}});
        // Sends the lock-screen calls to the journal the other receivers write to, so one list
        // shows the order across all of them.
        lockScreen->onCall = [this](const std::string& l) { journal.add(l); };
        wr::RetentionEnv r;
        r.stage = &app->stage();
        r.orientation = "landscape";
        r.dataDir = CM_CONTENT_DIR "/wrapper";
        retention = std::make_shared<wr::RetentionManager>(std::move(r));
        wr::QuickLaunchEnv q;
        q.stage = &app->stage();
        q.dataDir = CM_CONTENT_DIR "/wrapper";
        q.service = lockScreen;
        // The callback holds its own copy of the overlays handle. It leads to the same recorder
        // the host calls, so quick launch's location appears in the journal as an ordinary overlay
        // line.
        auto overlays = env.services.overlays;
        q.showOverlays = [overlays](const std::string& l) { overlays->checkOverlaysWithGameLocation(l); };
        quickLaunch = std::make_shared<wr::QuickLaunchManager>(std::move(q));
        env.services.retention = retention;
        env.services.quickLaunch = quickLaunch;
        boundGame();
        journal.lines.clear();
        m_previous = wr::setDebugSink([this](const std::string& l) {
            // A search with rfind from position 0 can match only at the start, so it works as a
            // prefix test. Debug lines from other parts are dropped to keep the expected lists
            // exact.
            if (l.rfind("RetentionManager:", 0) == 0 || l.rfind("QuickLaunch", 0) == 0) journal.add("debug:" + l);
        });
    }
    // The sink captures this fixture and is put back first. The controller is released ahead of
    // the managers its game states reach, and all of them before the base class takes down the app
    // whose stage they point to.
    void TearDown() override {
        wr::setDebugSink(std::move(m_previous));
        controller.reset();
        retention.reset();
        quickLaunch.reset();
        FakeModuleFixture::TearDown();
    }

    std::shared_ptr<wr::fakes::RecordingLockScreen> lockScreen = std::make_shared<wr::fakes::RecordingLockScreen>();
    std::shared_ptr<wr::RetentionManager> retention;
    std::shared_ptr<wr::QuickLaunchManager> quickLaunch;

private:
    wr::DebugSink m_previous;
};

TEST_F(RetentionFanOut, MainMenuThenPlaying) {
    host().reportGameState("main_menu");
    // The whole list is compared, so order and absence both count. The nested overlay line comes
    // from inside quick launch's turn, after the opt-in and before the services receive the state.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{
                                 "debug:RetentionManager: Showing Email Button",
                                 "interstitial.receiveGameState(main_menu)",
                                 "overlays.checkOverlaysWithGameLocation(main_menu)",
                                 "debug:QuickLaunch: received game state: main_menu",
                                 "debug:QuickLaunch Showing Opt-In",
                                 "lockScreen.showOptIn()",
                                 "overlays.checkOverlaysWithGameLocation(showQuickLaunchSettingsOverlay)",
                                 "services.receiveGameState(main_menu)",
                             }));
    EXPECT_TRUE(retention->buttonOnStage());
    EXPECT_TRUE(quickLaunch->buttonOnStage());

    // Cleared so that the second comparison holds only what "playing" caused.
    journal.lines.clear();
    host().reportGameState("playing");
    // The retention manager writes no line here, although it takes its button away; the check on
    // the stage below is what shows it received the state.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{
                                 "interstitial.receiveGameState(playing)",
                                 "overlays.checkOverlaysWithGameLocation(playing)",
                                 "debug:QuickLaunch: received game state: playing",
                                 "services.receiveGameState(playing)",
                             }));
    EXPECT_FALSE(retention->buttonOnStage());
    EXPECT_FALSE(quickLaunch->buttonOnStage());
}

// The desktop start-up makes both managers and gives them to the host.
class DesktopRetention : public HostFixture {};

TEST_F(DesktopRetention, TheStartupsManagersReceiveTheHostsStates) {
    settings({{"eml", "list,news@lists.example;name,Moths"}, {"qui", "true"}});
    wr::DesktopStartupServices services(*app, wr::DesktopPaths{CM_CONTENT_DIR, CM_GAME_MODULE_DIR});
    // Both managers are created before the app controller, so that they exist when the host is put
    // together.
    services.createRetentionManager();
    services.createQuickLaunchManager();
    ASSERT_NE(wr::RetentionManager::INSTANCE, nullptr);
    ASSERT_NE(wr::QuickLaunchManager::INSTANCE, nullptr);
    // The setting is on, so the missing platform service is what leaves it inactive. It still
    // exists, and the host can pass states to it.
    EXPECT_FALSE(wr::QuickLaunchManager::INSTANCE->active()) << "no lock-screen service on this platform";
    const auto c = services.createAppController(false, &app->stage(), rt::Rectangle{0, 0, 1024, 600}, context.get());
    ASSERT_TRUE(c && c->gameWrapper);
    c->gameWrapper->reportGameState("main_menu");
    EXPECT_TRUE(wr::RetentionManager::INSTANCE->buttonOnStage());
    // Only the newsletter button can show that the states arrive, since quick launch is inactive
    // here: it appears on "main_menu" and goes on "playing".
    c->gameWrapper->reportGameState("playing");
    EXPECT_FALSE(wr::RetentionManager::INSTANCE->buttonOnStage());
}

}  // namespace
}  // namespace host_test

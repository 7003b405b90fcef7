/*
 * Drives the overlay registry from entry strings to pixels: a registered name is loaded from a tar
 * bundle on timer turns, a reported game location decides what is on the stage, and action strings
 * such as "setVar" or "closeOverlay" change it. Registry, action handlers, asset library, game
 * variables and reward manager are static state, so the fixture clears them around a test. After
 * registering, a test has to turn the clock before it can expect a document. Taps pass through a
 * real input router, so the shipped buttons themselves fire the actions. The last tests work
 * without the fixture: they compare bundles with their sources, run the desktop start-up and
 * examine a saved frame.
 */
#include "runtime/Application.hpp"
#include "runtime/Clock.hpp"
#include "support/SdlEvents.hpp"
#include "runtime/Input.hpp"
#include "runtime/Log.hpp"
#include "runtime/OffscreenTarget.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/ads/IRewardAdManager.hpp"
#include "wrapper/promo/ActionManager.hpp"
#include "wrapper/promo/AssetBundle.hpp"
#include "wrapper/promo/AssetLibrary.hpp"
#include "wrapper/promo/MenuScreenManager.hpp"
#include "wrapper/promo/OverlayManager.hpp"
#include "wrapper/services/DeviceSharedObject.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/GameWrapper.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/HostSeams.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

namespace {

namespace fs = std::filesystem;
using wr::ActionManager;
using wr::OverlayManager;
using wr::XMLOverlay;

const fs::path kShipped = fs::path(CM_CONTENT_DIR) / "wrapper" / "overlays";
// Drives both the copy into the test folder and the comparison with the sources, so a further
// shipped overlay is covered by adding its name here. A name without a tar file makes the
// fixture's constructor throw.
const char* const kShippedNames[] = {"notifyDynamic", "notifyHiddenObject", "quickLaunch", "rewardedVideoTesting",
                                     "message"};

// Binary mode keeps the bytes of a tar file unchanged. A file that cannot be opened gives an empty
// string instead of an error, so a missing source shows up later as a difference in contents.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stored variables in a plain map, which tests seed before a show and read after an action.
class FakeDso final : public wr::IDeviceSharedObject {
public:
    // A missing name gives nullopt, which is different from a stored empty string. The second
    // branch names the optional type so that both branches of the conditional have a common type.
    std::optional<std::string> getValue(const std::string& name) const override {
        auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void setValue(const std::string& name, const std::string& value) override { values[name] = value; }
    void dump() override {}
    void flush() override { ++flushes; }
    std::map<std::string, std::string> values;
    // Counts saves, so a test can tell a value that was set from one that was also flushed.
    int flushes = 0;
};

// Keeps the reported outcomes and ignores the rest of the interface, so a test sees exactly which
// reward verbs got through.
class FakeRewardManager final : public wr::IRewardAdManager {
public:
    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override {
        return true;
    }
    bool isRewardedVideoAvailableFiltered(const std::string&, const dararevir::Value&) override { return true; }
    void pause() override {}
    void resume() override {}
    void requestRewardedVideo() override {}
    void requestRewardedVideoFiltered(const std::string&, const dararevir::Value&) override {}
    void supplyRewardUI(const dararevir::Value&) override {}
    void listenForCurrencyEvent(const dararevir::Value&) override {}
    void customOptIn(bool) override {}
    void customOptInFiltered(bool, const dararevir::Value&) override {}
    void includeAdProvider(wr::AdNetworkBase*) override {}
    void videoSuccess() override { outcomes.push_back("success"); }
    void videoFail() override { outcomes.push_back("fail"); }
    void showCurrencyOffer() override {}
    void changeMediabrixZone(const std::string&, const std::string&, const std::string&, bool,
                             const std::string&) override {}
    // Success and failure share one list, which also proves their order.
    std::vector<std::string> outcomes;
};

using test_support::mouseButton;

// The registry over a stage that holds the game at the bottom and the
// wrapper's own root above it; bundles come from a folder of the test's own,
// into which the shipped bundles are copied.
class OverlayRegistryTest : public ::testing::Test {
protected:
    OverlayRegistryTest() : sink([this](const std::string& l) { logLines.push_back(l); }) {
        // The sink that was installed before is kept, because the destructor has to put it back:
        // this one writes into the fixture and must not outlive it.
        previous = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
        // Another test in the same process may have left static state behind, so it is cleared
        // before this fixture's stage, clock and host are handed over.
        OverlayManager::reset();
        ActionManager::clear();
        wr::AssetLibrary::reset();
        // The process id keeps test programs that run side by side out of each other's folder.
        // Tests within one process reuse the name, which works because the destructor removes the
        // folder.
        dir = fs::temp_directory_path() / ("wr_registry_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Working on copies lets a test add or damage bundles beside the shipped ones without
        // touching the content folder. Overwriting covers a folder left over under the same
        // process id.
        for (const char* name : kShippedNames)
            fs::copy_file(kShipped / (std::string(name) + ".tar"), dir / (std::string(name) + ".tar"),
                          fs::copy_options::overwrite_existing);
        // Loading hangs on the fixture's clock, so bundles arrive when a test turns it and not in
        // the background.
        wr::AssetLibrary::setEnvironment({&clock, dir});
        // The order of adding fixes the child indexes: game 0, wrapper 1. An overlay put between
        // them gets 1 and moves the wrapper to 2. The grey is the colour the drawing test looks
        // for beside the panel.
        stage.add(std::make_unique<rt::Quad>(1024, 600, 0x808080))->setName("game");
        stage.add(std::make_unique<rt::Quad>(10, 10))->setName("wrapper");
        // The notify panel stores its state under the name given here, which is why the tests read
        // "notify_news" from the shared object.
        wr::GameConfig::set("notifyChannel", "notify_news");
        wr::GameConfig::set("channelName", "Copper Moths News");
        OverlayManager::setHost(host());
    }
    // The body runs while the members still exist, so the registry and the library let go of the
    // stage, shared object and clock before those are destroyed.
    ~OverlayRegistryTest() override {
        OverlayManager::reset();
        ActionManager::clear();
        wr::AssetLibrary::reset();
        wr::KTGameWrapper::rewardAdManager.reset();
        // These are the variables set by the fixture and its tests. The map is static, so a test
        // that sets a further one has to add it here or later tests will see it.
        for (const char* v : {"notifyChannel", "channelName", "testingMessage"}) wr::GameConfig::vars().erase(v);
        wr::setDebugSink(previous);
        fs::remove_all(dir);
    }

    // The host carries plain pointers to fixture members; they stay valid until the destructor has
    // reset the registry.
    wr::OverlayHost host() { return {&stage, &dso, "landscape", std::nullopt}; }
    // Packs a single document named after the bundle, the name under which it is looked up. An
    // existing file of that name is replaced, which lets tests swap a bundle before registering
    // it.
    void writeBundle(const std::string& name, const std::string& document) {
        std::ofstream(dir / (name + ".tar"), std::ios::binary) << wr::writeBundle({{name + ".xml", document}});
    }
    // Every queued bundle arrives.
    void loadAll() {
        // The limit of 20 turns makes a loader that stays busy fail the checks that follow instead
        // of hanging the test. Advancing by 0 gives the timers a turn without moving the time.
        for (int i = 0; i < 20 && wr::AssetLibrary::busy(); ++i) clock.advance(0);
    }
    // Indexes follow the order of registration. at() throws on an index too high, so a missing
    // overlay ends the test cleanly.
    XMLOverlay& overlay(std::size_t i) const { return *OverlayManager::overlays().at(i); }
    // Gives "-" when there is no menu manager, no current menu or no render data, so a comparison
    // fails readably instead of crashing. A menu without an id attribute gives an empty string.
    static std::string menuOf(const XMLOverlay& o) {
        auto* m = o.menuManager() ? o.menuManager()->currentMenu() : nullptr;
        return m && m->renderData() ? m->renderData().attribute("id").value() : "-";
    }
    // Press and release at one point, in stage coordinates. A tap may take the overlay away, so
    // positions are worked out by the caller and not read from the overlay.
    void tap(int x, int y) {
        input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, x, y));
        input.handle(mouseButton(SDL_MOUSEBUTTONUP, x, y));
    }
    // Compares whole lines against everything logged since the fixture was built, so a line from
    // an earlier step of the same test also counts.
    bool debugHas(const std::string& line) const {
        return std::find(debug.begin(), debug.end(), line) != debug.end();
    }

    rt::ScopedLogSink sink;
    std::vector<std::string> logLines;
    wr::DebugSink previous;
    std::vector<std::string> debug;
    rt::Clock clock;
    fs::path dir;
    // The expected positions in the tests follow from this size: a panel 450 wide at the right
    // edge starts at 1024 - 450 = 574.
    rt::Stage stage{1024, 600};
    // Bound to the stage on construction, so it has to be declared after it.
    rt::InputRouter input{stage};
    FakeDso dso;
};

TEST_F(OverlayRegistryTest, NotifyDynamicGivesWayToQuickLaunchAtTheMainMenu) {
    OverlayManager::registerOverlay("notifyDynamic");
    OverlayManager::registerOverlay("quickLaunch,top,right");
    EXPECT_TRUE(debugHas("registering overlay:quickLaunch,top,right"));
    loadAll();
    // The references are taken after loading and stay in use for the whole sequence; 0 and 1 are
    // the two entries in order of registration.
    XMLOverlay& dynamic = overlay(0);
    XMLOverlay& quick = overlay(1);
    ASSERT_TRUE(dynamic.documentLoaded());
    ASSERT_TRUE(quick.documentLoaded());
    // The alignment pieces are cut off the entry: actions and lookups go by the bare name.
    EXPECT_EQ(quick.overlayName, "quickLaunch");
    EXPECT_EQ(quick.menuManager()->position(), rt::Point(574, 0));

    struct Step {
        std::string location;
        bool dynamicShown, quickShown;
    };
    // Quick launch reports its location right after the overlays saw "main_menu".
    const Step steps[] = {
        {"main_menu", true, false},
        {"showQuickLaunchSettingsOverlay", false, true},
        {"playing", false, false},
        {"game_end", true, false},
        {"more_games", false, false},
    };
    // The steps run on the same two overlays, so order matters: each step also checks that what
    // the one before it showed is gone. "playing" takes quick launch down without a close action.
    for (const Step& s : steps) {
        OverlayManager::checkOverlaysWithGameLocation(s.location);
        EXPECT_TRUE(debugHas("Check overlay with location of:" + s.location));
        EXPECT_EQ(dynamic.onStage(), s.dynamicShown) << s.location;
        EXPECT_EQ(quick.onStage(), s.quickShown) << s.location;
    }
    // The table ends with both overlays hidden, so quick launch has to be shown again before its
    // menu and its place among the stage's children can be examined.
    OverlayManager::checkOverlaysWithGameLocation("showQuickLaunchSettingsOverlay");
    EXPECT_EQ(menuOf(quick), "root");
    // Just above the game, under the wrapper's own root.
    EXPECT_EQ(stage.getChildIndex(quick.rootDisplay()), 1);
}

// An entry reads name, vertical piece, horizontal piece. Without pieces the document's own
// alignment holds. For 450 x 135 on 1024 x 600, bottom gives 600 - 135 = 465, and centre gives
// (1024 - 450) / 2 = 287 and (600 - 135) / 2 = 232.5, kept as a fraction. Two empty pieces still
// replace the document's alignment and land at 0, 0.
TEST_F(OverlayRegistryTest, TheEntryAlignmentOverridesTheDocument) {
    struct Case {
        std::string entry;
        float x, y;
    };
    // quickLaunch's document: 450 x 135 at the top right.
    const Case cases[] = {
        {"quickLaunch", 574, 0},
        {"quickLaunch,bottom", 0, 465},  // no horizontal piece: the left edge
        {"quickLaunch,center,center", 287, 232.5f},
        {"quickLaunch,top,right,left,bottom", 574, 0},  // pieces after the third are ignored
        {"quickLaunch,,", 0, 0},
    };
    // The five entries share one name, yet each makes an overlay of its own; nothing is merged.
    for (const Case& c : cases) OverlayManager::registerOverlay(c.entry);
    loadAll();
    // Overlay i belongs to case i because the registry keeps the order of registration.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(overlay(i).documentLoaded()) << cases[i].entry;
        EXPECT_EQ(overlay(i).overlayName, "quickLaunch");
        EXPECT_EQ(overlay(i).menuX(), cases[i].x) << cases[i].entry;
        EXPECT_EQ(overlay(i).menuY(), cases[i].y) << cases[i].entry;
    }
}

TEST_F(OverlayRegistryTest, TheNotifyPanelTogglesStoresAndItsCrossClosesItForTheRun) {
    dso.values["notify_news"] = "on";  // not "true": the "No" menu
    OverlayManager::registerOverlay("notifyDynamic");
    // The location comes before the document. It is remembered, so the overlay goes up by itself
    // once loading is done, without a second report.
    OverlayManager::checkOverlaysWithGameLocation("main_menu");  // held until the bundle arrives
    EXPECT_TRUE(overlay(0).checkPending());
    loadAll();
    XMLOverlay& o = overlay(0);
    ASSERT_TRUE(o.onStage());
    EXPECT_EQ(menuOf(o), "102");

    // The panel starts at x 574, so 700 lies well inside it. One tap stores the new value, flushes
    // once and changes the menu: 102 stands for off, 101 for on.
    tap(700, 100);  // the panel
    EXPECT_EQ(menuOf(o), "101");
    EXPECT_EQ(dso.values["notify_news"], "true");
    EXPECT_EQ(dso.flushes, 1);
    // The same point now hits the other menu's toggle, so the value goes back. The written text is
    // "false", not the "on" the test started with.
    tap(700, 100);
    EXPECT_EQ(menuOf(o), "102");
    EXPECT_EQ(dso.values["notify_news"], "false");
    EXPECT_EQ(dso.flushes, 2);

    // The cross lies on top of the panel at x 999. If the tap also reached the panel, the stored
    // value would flip to "true", which the check below would catch.
    tap(574 + 425, 25);  // the cross
    EXPECT_FALSE(o.onStage());
    EXPECT_TRUE(o.closedByUser);
    EXPECT_EQ(dso.values["notify_news"], "false");  // the panel beneath saw nothing
    // Both locations show this overlay in the normal case, so it is the user's close that keeps it
    // away here.
    for (const char* later : {"main_menu", "game_end"}) {
        OverlayManager::checkOverlaysWithGameLocation(later);
        EXPECT_FALSE(o.onStage()) << later;
    }
}

// The stored variable is read when the overlay is shown, not when it changes. The test therefore
// switches between setting the value and reporting a location, and looks at the menu after both.
TEST_F(OverlayRegistryTest, SetVarDecidesTheMenuOfTheNextShow) {
    OverlayManager::registerOverlay("notifyHiddenObject");
    loadAll();
    XMLOverlay& o = overlay(0);
    // The action works because registering an overlay has created the registry and, with it, the
    // handlers of its verbs.
    ActionManager::doAction("setVar,notifyHiddenObject,true");
    EXPECT_EQ(dso.values["notifyHiddenObject"], "true");  // the text, as written
    OverlayManager::checkOverlaysWithGameLocation("main_menu");
    EXPECT_EQ(menuOf(o), "101");
    EXPECT_EQ(o.menuX(), 0);  // no size and no alignment: its items carry their places

    tap(300, 60);  // its toggle sets the variable to "false" and shows 102
    EXPECT_EQ(dso.values["notifyHiddenObject"], "false");
    EXPECT_EQ(menuOf(o), "102");
    ActionManager::doAction("setVar,notifyHiddenObject,true");
    EXPECT_EQ(menuOf(o), "102");  // stored only; the menu follows at the next show
    // Reporting a location to an overlay that is already up counts as a new show, so the menu is
    // chosen again from the stored value.
    OverlayManager::checkOverlaysWithGameLocation("game_end");
    EXPECT_EQ(menuOf(o), "101");
    ActionManager::doAction("setVar,notifyHiddenObject,TRUE");
    OverlayManager::checkOverlaysWithGameLocation("main_menu");
    EXPECT_EQ(menuOf(o), "102");  // only the exact text "true" counts

    // Without a device shared object nothing is stored and nothing breaks.
    OverlayManager::setHost({&stage, nullptr, "landscape", std::nullopt});
    ActionManager::doAction("setVar,notifyHiddenObject,true");
    // The value from the earlier action is still there, so the write went neither to the new host
    // nor to the one it replaced.
    EXPECT_EQ(dso.values["notifyHiddenObject"], "TRUE");
}

TEST_F(OverlayRegistryTest, OverlaysOfOneNameShowAndCloseTogether) {
    // Small documents of the test's own, with one location and an empty root menu, so that nothing
    // but the registry's rules decides what is shown.
    writeBundle("promo", R"(<promotion><config visibleOn="main_menu"/><menu id="root"/></promotion>)");
    writeBundle("other", R"(<promotion><config visibleOn="main_menu"/><menu id="root"/></promotion>)");
    for (const char* e : {"promo", "other", "promo"}) OverlayManager::registerOverlay(e);
    loadAll();
    ASSERT_EQ(OverlayManager::overlays().size(), 3u);
    // One digit per overlay in order of registration: "010" means that the middle one alone is up.
    const auto shown = [&] {
        std::string s;
        for (const auto& o : OverlayManager::overlays()) s += o->onStage() ? "1" : "0";
        return s;
    };
    OverlayManager::checkOverlaysWithGameLocation("main_menu");
    EXPECT_EQ(shown(), "111");
    // The name picks out both "promo" overlays, first and third, and leaves "other" alone.
    ActionManager::doAction("closeOverlay,promo");
    EXPECT_EQ(shown(), "010");
    EXPECT_TRUE(overlay(0).closedByUser && overlay(2).closedByUser && !overlay(1).closedByUser);
    ActionManager::doAction("closeOverlay,nobody");  // no overlay of that name: nothing
    EXPECT_EQ(shown(), "010");
    // Unlike the notify panel's cross, this close does not last: the next matching location brings
    // both overlays back.
    OverlayManager::checkOverlaysWithGameLocation("main_menu");  // closed by the user, yet shown again
    EXPECT_EQ(shown(), "111");
    // The short verb takes a name in the same way as the long one.
    ActionManager::doAction("close,other");
    EXPECT_EQ(shown(), "101");
}

TEST_F(OverlayRegistryTest, ALocationBeforeAnyRegistrationMakesTheRegistryWithItsVerbs) {
    // The fixture has already set a host at this point, so setting a host alone does not create
    // the registry.
    EXPECT_FALSE(OverlayManager::exists());
    EXPECT_FALSE(ActionManager::hasHandlers("setVar"));
    OverlayManager::checkOverlaysWithGameLocation("main_menu");
    EXPECT_TRUE(OverlayManager::exists());
    EXPECT_TRUE(OverlayManager::overlays().empty());
    for (const char* verb : {"setVar", "openApp", "closeOverlay", "close", "rewardedVideoSuccess", "rewardedVideoFail"})
        EXPECT_TRUE(ActionManager::hasHandlers(verb)) << verb;

    // The game host and the controller reach the same registry.
    auto seam = OverlayManager::hostSeam();
    OverlayManager::registerOverlay("quickLaunch");
    loadAll();
    // The seam is the interface handed to the rest of the wrapper. It has to act on the static
    // registry: the overlay was registered directly, and the location comes through the seam.
    seam->checkOverlaysWithGameLocation("showQuickLaunchSettingsOverlay");
    // Activation has to leave a shown overlay where it is.
    seam->onActivate();
    EXPECT_TRUE(overlay(0).onStage());

    // A reset takes the verbs' handlers away with the registry.
    OverlayManager::reset();
    ActionManager::doAction("setVar,after,reset");
    // Without handlers the action has no effect, although the shared object it would have written
    // to still exists.
    EXPECT_EQ(dso.values.count("after"), 0u);
    EXPECT_TRUE(OverlayManager::overlays().empty());
    // The two children left are the game and the wrapper's root.
    EXPECT_EQ(stage.numChildren(), 2);  // its shown overlay left with it
}

TEST_F(OverlayRegistryTest, OpenAppAsksTheGameHostForTheStorePage) {
    std::vector<std::string> opened;
    // The verbs come with the registry, so without this line the action below would find no
    // handler.
    OverlayManager::checkOverlaysWithGameLocation("main_menu");  // the registry and its verbs
    ActionManager::doAction("openApp,com.example.first");  // no controller: only the debug line
    EXPECT_TRUE(debugHas("Opening app:com.example.first"));
    // The opener is looked up when the action runs. The first id was not kept for later: the list
    // holds just the second.
    OverlayManager::setAppOpener([&](const std::string& id) { opened.push_back(id); });
    ActionManager::doAction("openApp,com.example.other");
    EXPECT_EQ(opened, (std::vector<std::string>{"com.example.other"}));
}

TEST_F(OverlayRegistryTest, TheRewardVerbsCountOnlyInsideARunningAttempt) {
    auto rewards = std::make_shared<FakeRewardManager>();
    // The verbs find the manager through this static pointer, while the test keeps its own
    // reference to read the outcomes.
    wr::KTGameWrapper::rewardAdManager = rewards;
    // Read through a callback at the moment a verb runs, so changing the variable is enough to
    // begin or end an attempt.
    bool running = false;
    OverlayManager::checkOverlaysWithGameLocation("main_menu");  // the registry and its verbs
    // Nothing connected: no attempt ever runs.
    ActionManager::doAction("rewardedVideoSuccess;rewardedVideoFail");
    // The string holds two actions parted by a semicolon, and neither of them reaches the manager.
    EXPECT_TRUE(rewards->outcomes.empty());
    EXPECT_TRUE(debugHas("rewardedVideoSuccess ignored: no rewarded video is running"));

    OverlayManager::setRewardedAttemptRunning([&] { return running; });
    ActionManager::doAction("rewardedVideoSuccess");
    // Now the question can be asked, but the answer is no, and the verb is dropped just the same.
    EXPECT_TRUE(rewards->outcomes.empty());

    // The test adapter's location brings the test overlay up, on top of all.
    OverlayManager::registerOverlay("rewardedVideoTesting");
    loadAll();
    XMLOverlay& o = overlay(0);
    running = true;
    OverlayManager::checkOverlaysWithGameLocation("rewardedVideoTesting");
    ASSERT_TRUE(o.onStage());
    // The last index is the top of the stage, above even the wrapper's root, unlike quick launch,
    // which sits just over the game.
    EXPECT_EQ(stage.getChildIndex(o.rootDisplay()), stage.numChildren() - 1);
    // An overlay normally goes away at a location it does not name. This one has to stay, or the
    // attempt would be left without a way to end.
    OverlayManager::checkOverlaysWithGameLocation("ktwGamePausing");  // stays until a button ends it
    ASSERT_TRUE(o.onStage());
    tap(10, 10);  // the veil takes taps off its buttons
    EXPECT_TRUE(o.onStage());

    // Its panel is 520 x 300 in the middle: "Reward earned" at the left.
    const int left = (1024 - 520) / 2, top = (600 - 300) / 2;
    // The panel starts at 252, 150, so this tap lands at 382, 370. It reports the outcome and
    // closes the overlay in one go, and it counts because the attempt is still marked as running.
    tap(left + 130, top + 220);
    EXPECT_FALSE(o.onStage());
    EXPECT_EQ(rewards->outcomes, (std::vector<std::string>{"success"}));
    running = false;  // the manager has the outcome: the attempt is over

    running = true;
    OverlayManager::checkOverlaysWithGameLocation("rewardedVideoTesting");
    ASSERT_TRUE(o.onStage());  // closed by the user, and still back for the next attempt
    tap(left + 380, top + 220);  // "No reward"
    EXPECT_EQ(rewards->outcomes, (std::vector<std::string>{"success", "fail"}));
    running = false;
    // The attempt is over, so this late failure is dropped and the list keeps its two entries.
    ActionManager::doAction("rewardedVideoFail");
    EXPECT_EQ(rewards->outcomes.size(), 2u);

    // Clears the static pointer alone; the local one keeps the fake alive. The attempt check
    // passes now, so the second reason for ignoring a verb comes to light.
    wr::KTGameWrapper::rewardAdManager.reset();
    running = true;  // a running attempt without a manager: nothing to report to
    ActionManager::doAction("rewardedVideoSuccess");
    EXPECT_TRUE(debugHas("rewardedVideoSuccess ignored: there is no reward manager"));
}

TEST_F(OverlayRegistryTest, TheMessageOverlayShowsTheTestMessage) {
    OverlayManager::registerOverlay("message");
    loadAll();
    XMLOverlay& o = overlay(0);
    // Set before the show because the text is filled in when the menu is made. The line break has
    // to survive into the drawn text.
    wr::GameConfig::set("testingMessage", "Full screen ad called with location:\ngame_end");
    OverlayManager::checkOverlaysWithGameLocation("message");
    ASSERT_TRUE(o.onStage());
    // Points into the current menu, so it has to be looked up again after each show that builds a
    // new one.
    const wr::MenuItemBase* text = nullptr;
    for (wr::MenuItem* item : o.menuManager()->currentMenu()->menuList())
        if (item->name() == "message") text = item->myItem();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lastText(), "Full screen ad called with location:\ngame_end");

    wr::GameConfig::set("testingMessage", "Achievement granted with id:\nfirst_level");
    // The overlay is still up at this point; the repeated location alone has to replace the old
    // text.
    OverlayManager::checkOverlaysWithGameLocation("message");  // a fresh menu for the new message
    for (wr::MenuItem* item : o.menuManager()->currentMenu()->menuList())
        if (item->name() == "message") text = item->myItem();
    EXPECT_EQ(text->lastText(), "Achievement granted with id:\nfirst_level");
    const int left = (1024 - 560) / 2, top = (600 - 320) / 2;
    // The panel starts at 232, 140, so the tap lands at 512, 418.
    tap(left + 280, top + 278);  // OK
    EXPECT_FALSE(o.onStage());
    // Closing by hand must not silence later messages.
    OverlayManager::checkOverlaysWithGameLocation("message");
    EXPECT_TRUE(o.onStage());
}

TEST_F(OverlayRegistryTest, HostileEntriesAndBundlesStayRegisteredAndNeverShow) {
    // 1000 bytes end inside the second 512-byte block of the archive, so it breaks off in the
    // middle of a block.
    std::ofstream(dir / "truncated.tar", std::ios::binary)
        << readFile(dir / "notifyDynamic.tar").substr(0, 1000);
    writeBundle("noDocument", "");  // a bundle whose document is empty
    std::ofstream(dir / "noDocument.tar", std::ios::binary) << wr::writeBundle({{"other.xml", "<promotion/>"}});
    // The config element is left open, so the bundle reads well and the failure comes from parsing
    // the document.
    writeBundle("badXml", "<promotion><config visibleOn=\"main_menu\"><menu></promotion>");
    // The good entry has to stay last: the loop below leaves out the final index and expects the
    // others to fail.
    const std::vector<std::string> entries = {"", ",,,", "missing", "../notifyDynamic", "/etc/passwd", "truncated",
                                              "noDocument", "badXml", "notifyDynamic"};
    for (const std::string& e : entries) OverlayManager::registerOverlay(e);
    loadAll();
    // A bad entry still takes its place in the list, so the indexes of the overlays after it do
    // not shift.
    ASSERT_EQ(OverlayManager::overlays().size(), entries.size());
    OverlayManager::checkOverlaysWithGameLocation("main_menu");
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        // A failed bundle keeps its reported location waiting for a document that does not come,
        // so it stays pending and off the stage.
        EXPECT_TRUE(overlay(i).bundleFailed()) << entries[i];
        EXPECT_FALSE(overlay(i).onStage()) << entries[i];
        EXPECT_TRUE(overlay(i).checkPending()) << entries[i];
    }
    // The good one after them still loads and shows.
    EXPECT_TRUE(overlay(entries.size() - 1).onStage());
}

TEST_F(OverlayRegistryTest, TheShippedNotifyOverlayIsDrawnOverTheGame) {
    // The shared object is empty here, and a missing value leads to the "No" menu, whose blue face
    // is counted below.
    OverlayManager::registerOverlay("notifyDynamic");
    loadAll();
    OverlayManager::checkOverlaysWithGameLocation("main_menu");
    // Same size as the stage, so pixel positions and stage coordinates are the same numbers.
    rt::testing::OffscreenTarget target(1024, 600);
    target.renderer().renderStage(stage);
    // Setting this variable saves the frame as a PNG for a person to look at; the checks below do
    // not depend on it.
    if (const char* out = std::getenv("CM_OVERLAY_FRAME")) {
        rt::Canvas frame(1024, 600);
        SDL_RenderReadPixels(target.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, frame.surface()->pixels,
                             frame.surface()->pitch);
        frame.savePng(out);
    }
    EXPECT_TRUE(target.near(100, 300, 0x808080));      // the game outside the panel
    // Black at 80 % leaves a fifth of the game's 0x80: 128 x 0.2 = 25.6, which is close to 0x1A =
    // 26. The tolerance of 4 takes up rounding in the blend.
    EXPECT_TRUE(target.near(574 + 5, 130, 0x1A1A1A, 4));  // the black panel at 80 % over it
    EXPECT_TRUE(target.near(574 + 411, 25, 0xC82828, 40));  // the cross's red ring
    // Text and pictures are counted over an area instead of compared point by point, so small
    // differences in glyph edges do not matter. The areas hold 210 x 54 = 11340 and 84 x 84 = 7056
    // pixels.
    int white = 0, warm = 0;
    for (int y = 6; y < 60; ++y)
        for (int x = 574 + 108; x < 574 + 318; ++x) white += target.near(x, y, 0xFFFFFF, 30) ? 1 : 0;
    for (int y = 40; y < 124; ++y)
        for (int x = 574 + 314; x < 574 + 398; ++x) {
            const rt::testing::Rgba p = target.pixel(x, y);
            // The game's grey has 128 in blue and fails the first test, and white has 255 in red
            // and fails the second, so neither adds to the count.
            warm += p.b > 150 && p.r < 160 ? 1 : 0;  // the sad face of the "No" menu is blue
        }
    EXPECT_GT(white, 200);  // the question's glyphs
    EXPECT_GT(warm, 1000);
}

// The committed bundles are what their sources pack to, and each holds its
// document and every picture its menus name.
TEST(ShippedOverlays, BundlesMatchTheirSourcesAndHoldWhatTheirMenusName) {
    const fs::path sources = fs::path(CM_TEST_DATA_DIR) / ".." / ".." / "tools" / "overlay" / "sources";
    for (const char* name : kShippedNames) {
        const wr::BundleReadResult bundle = wr::readBundle(readFile(kShipped / (std::string(name) + ".tar")));
        ASSERT_EQ(bundle.status, wr::BundleReadResult::Status::Ok) << name << ": " << bundle.error;
        // The order file fixes the sequence of the entries as well as their names. If it cannot be
        // read, the expected list stays empty and the size check fails.
        std::ifstream order(sources / name / "order.txt");
        std::vector<std::string> expected;
        for (std::string line; std::getline(order, line);)
            if (!line.empty()) expected.push_back(line);
        ASSERT_EQ(bundle.entries.size(), expected.size()) << name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(bundle.entries[i].name, expected[i]) << name;
            // Compared byte by byte, so a source edited without packing the bundle again is caught
            // here.
            EXPECT_EQ(bundle.entries[i].data, readFile(sources / name / expected[i])) << name << "/" << expected[i];
        }
        const auto doc = std::find_if(bundle.entries.begin(), bundle.entries.end(),
                                      [&](const wr::BundleEntry& e) { return e.name == std::string(name) + ".xml"; });
        ASSERT_NE(doc, bundle.entries.end()) << name;
        pugi::xml_document parsed;
        ASSERT_TRUE(parsed.load_string(doc->data.c_str())) << name;
        ASSERT_TRUE(parsed.document_element().child("config")) << name;
        // Finds bitmap items at any depth of the document. The source has to equal an entry's name
        // exactly, folder and case included.
        for (const pugi::xpath_node& item : parsed.select_nodes("//item[@medium='bitmap']")) {
            const std::string source = item.node().attribute("source").value();
            EXPECT_TRUE(std::any_of(bundle.entries.begin(), bundle.entries.end(),
                                    [&](const wr::BundleEntry& e) { return e.name == source; }))
                << name << " names " << source;
        }
    }
}

// The desktop start-up gives the registry the application's stage and the
// run's device shared object, loads the packaged bundles on the loop's timers
// and lets the game host report its states to it.
TEST(OverlayStartup, TheDesktopStartupWiresTheRegistry) {
    std::random_device rd;
    // A random folder name keeps runs apart and the test's files away from those of a real
    // installation.
    const fs::path storage = fs::temp_directory_path() / ("cm_overlaystart_" + std::to_string(rd()));
    // Comes before the start-up, so that what it stores lands in the test's folder.
    wr::FileStorage::setStorageDirectory(storage);
    wr::DeviceSharedObject::resetForTests();
    rt::ApplicationOptions options;
    options.backend = rt::ApplicationOptions::Backend::Software;
    options.width = 1024;
    options.height = 600;
    auto app = std::make_unique<rt::Application>(options);
    // The services hold on to the application by reference, so they have to be gone before it is
    // destroyed.
    auto services = std::make_shared<wr::DesktopStartupServices>(*app, wr::DesktopPaths{CM_CONTENT_DIR, {}});
    wr::WrapperEnvironment env;
    // The descriptor carries the settings as tagged text: "dso" seeds a stored value, "var" holds
    // pairs parted by "|", and "ovr" lists the overlay entries parted by ";", with their alignment
    // after a comma.
    env.descriptorText = R"(<application xmlns="http://example.test/app/1.0"><id>com.example.moths</id>)"
                         "<initialWindow><renderMode>direct</renderMode></initialWindow><description>"
                         "<text lang=\"ctx\">desktop</text><text lang=\"dso\">notify_news,on</text>"
                         "<text lang=\"var\">notifyChannel,notify_news|channelName,Moths</text>"
                         "<text lang=\"ovr\">notifyDynamic;quickLaunch,bottom</text></description></application>";
    env.clock = &app->timers();
    env.services = services;
    env.trace = [](const std::string&) {};
    app->stage().add(std::make_unique<wr::KTGameWrapper>(std::move(env)));
    // Time has to pass for the start-up's own timers; the turns of 0 that follow let the queued
    // bundles arrive.
    app->timers().advance(1000);
    for (int i = 0; i < 10; ++i) app->timers().advance(0);

    ASSERT_EQ(OverlayManager::overlays().size(), 2u);
    EXPECT_EQ(OverlayManager::host().stage, &app->stage());
    ASSERT_NE(wr::DeviceSharedObject::instance(), nullptr);
    EXPECT_EQ(OverlayManager::host().dso, wr::DeviceSharedObject::instance());
    const XMLOverlay& dynamic = *OverlayManager::overlays()[0];
    const XMLOverlay& quick = *OverlayManager::overlays()[1];
    ASSERT_TRUE(dynamic.documentLoaded());
    ASSERT_TRUE(quick.documentLoaded());
    // "bottom" from the entry gives 600 - 135 = 465, and the missing horizontal piece gives the
    // left edge.
    EXPECT_EQ(quick.menuY(), 465);
    EXPECT_EQ(quick.menuX(), 0);

    // The game host's state fan-out reaches the registry.
    ASSERT_TRUE(wr::KTGameWrapper::appController && wr::KTGameWrapper::appController->gameWrapper);
    wr::KTGameWrapper::appController->gameWrapper->reportGameState("main_menu");
    EXPECT_TRUE(dynamic.onStage());
    // The overlay hangs directly on the application's stage and not inside the wrapper, which is
    // itself a child of it.
    EXPECT_EQ(dynamic.rootDisplay()->parent(), &app->stage());
    wr::KTGameWrapper::appController->gameWrapper->reportGameState("playing");
    EXPECT_FALSE(dynamic.onStage());

    // "setVar" stores into the run's device shared object.
    ActionManager::doAction("setVar,notify_news,true");
    EXPECT_EQ(wr::DeviceSharedObject::instance()->getValue("notify_news"), "true");

    // The order matters: the controller and the wrapper on the stage go first, so that resetting
    // the local pointer ends the services and their registry. The application, whose stage and
    // timers they use, goes last.
    wr::KTGameWrapper::appController.reset();
    app->stage().removeChildren();
    services.reset();
    EXPECT_FALSE(OverlayManager::exists());  // the run's registry went with its services
    app.reset();
    // Clears the remaining static state, so that the next test in this process does not see this
    // run's settings, stored values or handlers.
    wr::DeviceSharedObject::resetForTests();
    wr::ALSettings::reset();
    ActionManager::clear();
    wr::FileStorage::setStorageDirectory(std::nullopt);
    fs::remove_all(storage);
}

// The frame the developer's build saved in a real X window once the game's
// main menu was up (the test wrapper_overlays_x11_frame writes it): the
// desktop test message over everything, the notify panel at the top right.
TEST(OverlayFrame, TheDevelopersBuildDrawsItsOverlaysOverTheGame) {
    const char* file = std::getenv("CM_WRAPPER_X11_FRAME");
    if (!file) GTEST_SKIP() << "runs after the wrapper has saved its X11 frame";
    SDL_Surface* loaded = IMG_Load(file);
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // A loaded PNG may come in another layout; the reader below needs 32-bit pixels with red,
    // green and blue in the low 24 bits.
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed before the next check, because a failing ASSERT leaves the test at once.
    SDL_FreeSurface(loaded);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->w, 1024);
    ASSERT_EQ(frame->h, 600);
    // The pitch is in bytes and may be larger than the width needs, so a row's length in pixels is
    // pitch / 4. The mask drops the alpha byte.
    const auto rgb = [&](int x, int y) {
        const auto* row = static_cast<const Uint32*>(frame->pixels) + y * (frame->pitch / 4);
        return row[x] & 0xFFFFFFu;
    };
    // Compares blue, green and red separately, at shifts 0, 8 and 16. The casts to int keep a
    // negative difference from wrapping round as unsigned.
    const auto near = [&](int x, int y, std::uint32_t want, int tolerance) {
        const std::uint32_t got = rgb(x, y);
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) >
                tolerance)
                return false;
        return true;
    };
    // The message's 560 x 320 panel in the middle and its OK button.
    EXPECT_TRUE(near(300, 220, 0x1E2A3A, 6));
    EXPECT_TRUE(near(450, 430, 0x2E8B57, 6));
    // The notify panel's cross, under the message's half-black veil.
    const std::uint32_t cross = rgb(574 + 411, 25);
    // A veil of half black turns the ring's 0xC8 = 200 into about 100, above the limit of 70.
    // Green goes from 40 to about 20, so red is still more than twice as strong.
    EXPECT_GT((cross >> 16) & 0xFF, 70u);
    EXPECT_GT((cross >> 16) & 0xFF, 2 * ((cross >> 8) & 0xFF));
    SDL_FreeSurface(frame);
}

}  // namespace

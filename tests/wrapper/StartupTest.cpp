/*
 * Runs the wrapper's start-up on a hand-driven clock and checks which service calls it makes, and
 * in what order. start() turns key-value settings into descriptor XML and puts the root on the
 * stage, which runs the immediate part; moving the clock on by 1000 ms runs the delayed part.
 * ScriptedServices records the calls and can be told to fail, which tests arrange before start().
 * The fixture's helpers then compare whole, sliced or filtered call lists. Settings and game
 * variables outlive a root, so they are cleared after a test and between the cases of a loop.
 */
#include "runtime/Clock.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Settings = std::vector<std::pair<std::string, std::string>>;

// Each pair becomes a text element with the key as its lang attribute and the value as its
// content, in the order given. Nothing is escaped, so a value with an ampersand or an opening
// angle bracket would break the XML.
std::string descriptor(const Settings& settings, const std::string& id = "com.example.moths") {
    std::string texts;
    for (const auto& [key, value] : settings) texts += "<text lang=\"" + key + "\">" + value + "</text>";
    return R"(<application xmlns="http://example.test/app/1.0"><id>)" + id +
           "</id><initialWindow><renderMode>direct</renderMode></initialWindow><description>" + texts +
           "</description></application>";
}

// Services whose answers a test can change; every call is still recorded.
class ScriptedServices final : public wr::RecordingStartupServices {
public:
    using RecordingStartupServices::RecordingStartupServices;
    bool ratingSupported = false;
    std::string failingAdapter;
    bool failAdManagers = false;

    bool ratingPromptSupported() override {
        RecordingStartupServices::ratingPromptSupported();
        return ratingSupported;
    }
    wr::AdManagers createAdManagers(bool partnerMode) override {
        RecordingStartupServices::createAdManagers(partnerMode);
        // Thrown after the recording, so a failed attempt still shows in the call list.
        if (failAdManagers) throw std::runtime_error("no mediation");
        return {};
    }
    void createAdNetworkAdapter(const std::string& key) override {
        RecordingStartupServices::createAdNetworkAdapter(key);
        if (key == failingAdapter) throw std::runtime_error("extension missing");
    }
    // Throws whenever it is called, so each expected list that goes on past runReferral also shows
    // the error being contained.
    void runReferral(const std::string& platformName) override {
        RecordingStartupServices::runReferral(platformName);
        throw std::runtime_error("referral broke");  // must not keep the controller from starting
    }
};

// The stage owns the root and m_wrapper only points at it. A test that runs several cases calls
// TearDown() itself and replaces m_services before the next start().
class Startup : public ::testing::Test {
protected:
    void TearDown() override {
        // Removing the children destroys the root, so the pointer is cleared first. This happens
        // here, while the trace list and the services the root uses still exist: m_stage is the
        // first member and would be destroyed last.
        m_wrapper = nullptr;
        m_stage.removeChildren();
        wr::ALSettings::reset();
        wr::GameConfig::vars().clear();
    }

    // Puts a root with this descriptor on the stage (initialisation and
    // immediate start-up run at once).
    wr::KTGameWrapper& start(std::optional<std::string> descriptorText) {
        wr::WrapperEnvironment env;
        env.descriptorText = std::move(descriptorText);
        env.descriptorPath = "/nonexistent/descriptor.xml";
        // The clock keeps its time across the cases of a loop, so delays count from the moment a
        // root starts.
        env.clock = &m_clock;
        env.services = m_services;
        env.trace = [this](const std::string& line) { m_trace.push_back(line); };
        m_wrapper = m_stage.add(std::make_unique<wr::KTGameWrapper>(std::move(env)));
        return *m_wrapper;
    }
    wr::KTGameWrapper& start(const Settings& settings) { return start(descriptor(settings)); }
    // The reference is to the live list, so tests note its size before an action and slice with
    // callsFrom() afterwards.
    const Calls& calls() const { return m_services->calls(); }
    // The calls recorded from `from` on.
    Calls callsFrom(std::size_t from) const { return Calls(calls().begin() + static_cast<long>(from), calls().end()); }
    // The rfind at position 0 is a starts-with test: setStage picks up setStageScaleMode,
    // setStageAlign and setStageQuality, in call order.
    Calls callsStartingWith(const std::string& prefix) const {
        Calls out;
        for (const auto& c : calls()) {
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        }
        return out;
    }
    bool called(const std::string& call) const { return std::find(calls().begin(), calls().end(), call) != calls().end(); }

    rt::Stage m_stage{480, 800};
    rt::Clock m_clock;
    std::shared_ptr<ScriptedServices> m_services = std::make_shared<ScriptedServices>();
    std::vector<std::string> m_trace;
    wr::KTGameWrapper* m_wrapper = nullptr;
};

const Calls kInitialisation = {"createTrackingManager()", "createRetentionManager()", "createSharingManager()"};

TEST_F(Startup, NoSettingsRunsTheWholeOrderQuietly) {
    wr::KTGameWrapper& root = start(descriptor({}));
    EXPECT_EQ(wr::KTGameWrapper::instance, &root);
    EXPECT_EQ(wr::KTGameWrapper::ORIENTATION, "portrait");
    EXPECT_EQ(wr::KTGameWrapper::originalScreenRect, (rt::Rectangle{0, 0, 480, 800}));
    Calls expected = kInitialisation;
    // These log lines are written even without dbg. The null is the absent ctx setting; a set one
    // such as googleplay is passed in that place.
    for (const char* c : {"log:immediateStartup()", "partnerDeviceId()", "log:paxi:", "partnerPackageName()",
                          "prefetchDeviceSharedObject(,,null)", "createAdManagers(own)"}) {
        expected.push_back(c);
    }
    EXPECT_EQ(calls(), expected);
    ASSERT_NE(wr::KTGameWrapper::ctx, nullptr);
    EXPECT_TRUE(wr::KTGameWrapper::ctx->testing);  // the desktop context
    EXPECT_EQ(root.getChildByName("loadingText")->parent(), &root);

    const std::size_t immediateEnd = calls().size();
    // At 999 ms nothing has happened; one more millisecond completes the delay and runs all
    // remaining steps in that one advance.
    m_clock.advance(999);
    EXPECT_EQ(calls().size(), immediateEnd);
    m_clock.advance(1);
    // startAppController() comes last, once the services and managers have been created. The
    // absent ctx now counts as desktop, although null was passed to the prefetch.
    EXPECT_EQ(callsFrom(immediateEnd),
              (Calls{"log:delayedStartup", "supportsOrientationChanges()", "localNotificationsSupported()",
                     "runReferral(desktop)", "keepAwake()", "setStageQuality(low)", "referralDeviceId()",
                     "initGameDataAPI(com.example.moths,,desktop,false)", "partnerDeviceId()", "logStatistic(36,)",
                     "createQuickLaunchManager()", "createAppController(single)", "audioExtensionSupported()",
                     "createGameServicesManager()", "createPushNotificationManager()", "logStatistic(1,)",
                     "log:Fully Initialized.", "startAppController()"}));
    EXPECT_EQ(root.getChildByName("loadingText"), nullptr);
    EXPECT_EQ(wr::KTGameWrapper::renderMode, "direct");
    EXPECT_TRUE(wr::GameConfig::vars().empty());
    EXPECT_TRUE(m_trace.empty());  // no debug output without "dbg"
    EXPECT_FALSE(root.debugConsoleVisible());
    EXPECT_TRUE(root.delayedStartupDone());
}

TEST_F(Startup, UnreadableDescriptorGoesOnWithoutSettings) {
    std::vector<std::string> lines;
    {
        // Only lines with the wrapper's prefix are kept, and the block ends the capture before the
        // list is examined.
        rt::ScopedLogSink sink([&](const std::string& l) {
            if (l.rfind("[wrapper]", 0) == 0) lines.push_back(l);
        });
        start(std::nullopt);  // the path does not exist
        m_clock.advance(1000);
    }
    ASSERT_GE(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot be read"), std::string::npos);
    EXPECT_TRUE(called("createAppController(single)"));
    EXPECT_EQ(calls().back(), "startAppController()");
}

// One list holds both parts of the start-up, debug lines included, since dbg is on. On googleplay
// in partner mode the ovr setting leads only to a skip message, and the not setting to log lines
// instead of a checkPollService call.
TEST_F(Startup, PartnerModeOnGooglePlaySkipsOverlaysAndPollServices) {
    start(Settings{{"ctx", "googleplay"}, {"znq", ""}, {"dbg", "logcat"}, {"ovr", "a;b"}, {"not", "news"},
                   {"mbr", "appID,1"}, {"adm", "unit"}, {"var", "showAdOnMainMenu,true"}, {"gsa", "true"},
                   {"qua", "high"}, {"stg", "exactFit"}, {"spl", "false"}, {"tap", "true"}, {"dev", "maker"}});
    m_clock.advance(1000);
    EXPECT_EQ(calls(),
              (Calls{"log:480 x 800",
                     "log:Orientation:portrait",
                     "createTrackingManager()",
                     "createRetentionManager()",
                     "createSharingManager()",
                     "log:immediateStartup()",
                     "log:Starting DSO with context:googleplay",
                     "partnerDeviceId()",
                     "log:paxi:",
                     "partnerPackageName()",
                     "prefetchDeviceSharedObject(,,googleplay)",
                     "log:Google Context",
                     "createAdManagers(partner)",
                     "createAdNetworkAdapter(adm)",  // table order, not descriptor order
                     "createAdNetworkAdapter(mbr)",
                     // The store links are read on the next loop turn; this
                     // test's install folder has none.
                     "log:Error loading direct link XML.",
                     "log:delayedStartup",
                     "log:Found var values",
                     "log:Adding variable:showAdOnMainMenu with value:true",
                     "supportsOrientationChanges()",
                     "localNotificationsSupported()",
                     "runReferral(googleplay)",
                     "log:Tap to resume: true",
                     "setStageScaleMode(exactFit)",
                     "keepAwake()",
                     "setStageQuality(high)",
                     "referralDeviceId()",
                     "initGameDataAPI(com.example.moths,,googleplay,false)",
                     "partnerDeviceId()",
                     "logStatistic(36,)",
                     "log:Skipping overlays, using mopsel",
                     "log:Creating QuickLaunchManager",
                     "createQuickLaunchManager()",
                     "log:Single.",
                     "createAppController(single)",
                     "audioExtensionSupported()",
                     "createGameServicesManager()",
                     "createPushNotificationManager()",
                     "logStatistic(1,)",
                     "log:Notifications enabled:",
                     "log:Creating poll service for:news",
                     "log:Using Mopsel to notify channel:news",
                     "log:Fully Initialized.",
                     "startAppController()"}));
    wr::KTGameWrapper& root = *m_wrapper;
    EXPECT_TRUE(root.showGameStartAd);
    EXPECT_FALSE(root.show3rdPartyWithInternal);
    EXPECT_TRUE(root.useExactScale);
    // The setting and the flag are opposite: spl false gives skipSplash true.
    EXPECT_TRUE(wr::KTGameWrapper::ctx->skipSplash);
    EXPECT_EQ(wr::KTGameWrapper::ctx->developer, "maker");
    // The var entry is split at the comma into name and value, and the value stays text.
    EXPECT_EQ(wr::GameConfig::get("showAdOnMainMenu"), "true");
    EXPECT_FALSE(root.debugConsoleVisible());  // "logcat": device log only
    EXPECT_TRUE(m_trace.empty());
}

TEST_F(Startup, PartnerModeElsewhereKeepsOverlaysAndPollServices) {
    start(Settings{{"ctx", "amazon"}, {"znq", "x"}, {"dbg", "logcat"}, {"ovr", "first;;last"},
                   {"not", "news;bad channel;daily_2"}});
    m_clock.advance(1000);
    // The list is split at semicolons and an empty entry is kept, so first;;last gives three
    // calls, the middle one with an empty name.
    EXPECT_EQ(callsStartingWith("registerOverlay"),
              (Calls{"registerOverlay(first)", "registerOverlay()", "registerOverlay(last)"}));
    // The name with a space is passed on too. Its rejection ends in a log line and does not keep
    // daily_2 from its turn.
    EXPECT_EQ(callsStartingWith("checkPollService"),
              (Calls{"checkPollService(news,amazon)", "checkPollService(bad channel,amazon)",
                     "checkPollService(daily_2,amazon)"}));
    EXPECT_TRUE(called("log:Error creating poll service:Channel must be alphanumeric, no spaces, periods, symbols, etc."));
    EXPECT_EQ(calls().back(), "startAppController()");
}

TEST_F(Startup, LauncherModeAndServicesThatExist) {
    m_services->ratingSupported = true;
    start(Settings{{"mod", "multi"}, {"rat", "5"}, {"agc", ""}, {"lts", "id,1"}, {"goo", "lb,2"}, {"sem", "k"},
                   {"loc", "true"}});
    m_clock.advance(1000);
    // mod set to multi shows in two places: the kind of controller and the last argument of
    // initGameDataAPI, which is false in single mode.
    EXPECT_TRUE(called("createAppController(multi)"));
    EXPECT_TRUE(called("initGameDataAPI(com.example.moths,,desktop,true)"));
    EXPECT_TRUE(called("createRatingPrompt(0,5,0,1)"));
    EXPECT_TRUE(m_wrapper->useRateBox);
    // Providers in their fixed order whatever the descriptor's.
    EXPECT_EQ(callsStartingWith("createGameServiceProvider"),
              (Calls{"createGameServiceProvider(lts)", "createGameServiceProvider(sem)",
                     "createGameServiceProvider(goo)", "createGameServiceProvider(agc)"}));
    // No local notifications here: the test notification is not even tried.
    EXPECT_FALSE(called("scheduleLocalNotification(100)"));
}

// The counterpart of the launcher test: the same rat value, but the service answers no. The
// question is still asked, so the missing prompt is due to the answer.
TEST_F(Startup, RatingPromptNeedsTheService) {
    start(Settings{{"rat", "5"}});
    m_clock.advance(1000);
    EXPECT_TRUE(called("ratingPromptSupported()"));
    EXPECT_FALSE(called("createRatingPrompt(0,5,0,1)"));
    EXPECT_FALSE(m_wrapper->useRateBox);
}

TEST_F(Startup, EveryAdapterInTableOrderEachGuardedByItself) {
    // The exact reverse of the table order, so following the descriptor would fail the comparison.
    const char* keys[] = {"mco", "zap", "cbi", "lov", "vun", "gho", "fus", "adb", "xpl", "hua",
                          "trv", "loo", "apn", "aps", "ssa", "hyp", "adc", "mbr", "adm", "pmp"};
    Settings settings{{"dbg", "logcat"}};
    for (const char* k : keys) settings.emplace_back(k, "");
    // loo is ninth of the twenty, so the eleven adapters after it show that its exception stays
    // with it.
    m_services->failingAdapter = "loo";
    m_services->failAdManagers = true;
    // The clock is not moved: the ad managers and adapters belong to the immediate start-up.
    start(settings);
    Calls adapters;
    for (const auto& c : calls()) {
        if (c.rfind("createAdNetworkAdapter", 0) == 0 || c.rfind("log:Error", 0) == 0) adapters.push_back(c);
    }
    EXPECT_EQ(adapters, (Calls{"log:Error initializing ad managers!!",
                               "createAdNetworkAdapter(pmp)", "createAdNetworkAdapter(adm)",
                               "createAdNetworkAdapter(mbr)", "createAdNetworkAdapter(adc)",
                               "createAdNetworkAdapter(hyp)", "createAdNetworkAdapter(ssa)",
                               "createAdNetworkAdapter(aps)", "createAdNetworkAdapter(apn)",
                               "createAdNetworkAdapter(loo)", "log:Error setting up LoopMe newtork",
                               "createAdNetworkAdapter(trv)", "createAdNetworkAdapter(hua)",
                               "createAdNetworkAdapter(xpl)", "createAdNetworkAdapter(adb)",
                               "createAdNetworkAdapter(fus)", "createAdNetworkAdapter(gho)",
                               "createAdNetworkAdapter(vun)", "createAdNetworkAdapter(lov)",
                               "createAdNetworkAdapter(cbi)", "createAdNetworkAdapter(zap)",
                               "createAdNetworkAdapter(mco)"}));
    EXPECT_TRUE(called("log:no mediation"));  // the error's message follows
}

TEST_F(Startup, StageModes) {
    // resizeLines tells whether a later size change is logged, which here goes with the noScale
    // family. exact is another spelling of exactFit, and showAll makes no scale mode call. The low
    // quality in each row is the value used without qua.
    const struct {
        const char* stg;
        Calls stageCalls;
        bool exact;
        bool resizeLines;
    } cases[] = {
        {"noScale", {"setStageScaleMode(noScale)", "setStageAlign(TL)", "setStageQuality(low)"}, false, true},
        {"noScaleForced", {"setStageScaleMode(noScale)", "setStageAlign(TL)", "setStageQuality(low)"}, false, true},
        {"noScaleBottomAlign", {"setStageScaleMode(noBorder)", "setStageAlign(B)", "setStageQuality(low)"}, false, true},
        {"exact", {"setStageScaleMode(exactFit)", "setStageQuality(low)"}, true, false},
        {"exactFit", {"setStageScaleMode(exactFit)", "setStageQuality(low)"}, true, false},
        {"showAll", {"setStageQuality(low)"}, false, false},
    };
    for (const auto& c : cases) {
        // googletest builds one fixture per test, not per case, so the old root and settings are
        // removed by hand. On the first round there is nothing to remove.
        TearDown();
        m_services = std::make_shared<ScriptedServices>();
        start(Settings{{"stg", c.stg}, {"dbg", "logcat"}});
        m_clock.advance(1000);
        EXPECT_EQ(callsStartingWith("setStage"), c.stageCalls) << c.stg;
        EXPECT_EQ(m_wrapper->useExactScale, c.exact) << c.stg;
        // Turning the stage round gives a text that start-up itself does not log, since that logs
        // 480 x 800.
        m_stage.setStageSize(800, 480);
        EXPECT_EQ(called("log:800 x 480"), c.resizeLines) << c.stg;
        // The next root takes its size from the stage when it starts, and needs portrait again.
        m_stage.setStageSize(480, 800);
    }
}

// Out-of-range values are pulled in rather than refused: width 99999999999, beyond 32 bits,
// becomes 4096 and height -5 becomes 100. An absent side is passed as null; when neither side has
// a number, no call is made.
TEST_F(Startup, DesktopWindowSizeIsLimitedToASaneRange) {
    const struct {
        Settings settings;
        std::optional<std::string> call;
    } cases[] = {
        {{{"ctx", "desktop"}, {"wid", "1024"}, {"hei", "600"}}, "sizeFirstWindow(1024,600)"},
        {{{"ctx", "desktop"}, {"wid", "99999999999"}, {"hei", "-5"}}, "sizeFirstWindow(4096,100)"},
        {{{"ctx", "desktop"}, {"hei", "700"}}, "sizeFirstWindow(null,700)"},
        {{{"ctx", "desktop"}, {"wid", "wide"}}, std::nullopt},
        {{{"ctx", "googleplay"}, {"wid", "1024"}, {"hei", "600"}}, std::nullopt},  // desktop only
        {{{"wid", "1024"}, {"hei", "600"}}, std::nullopt},  // not for the fallback either
    };
    for (const auto& c : cases) {
        TearDown();
        m_services = std::make_shared<ScriptedServices>();
        rt::ScopedLogSink quiet([](const std::string&) {});
        start(c.settings);
        // Read without moving the clock, so the window is sized during start() itself.
        const Calls sized = callsStartingWith("sizeFirstWindow");
        EXPECT_EQ(sized, c.call ? Calls{*c.call} : Calls{}) << c.settings.size();
    }
}

TEST_F(Startup, DsoSkipMakesNoDeviceSharedObject) {
    start(Settings{{"dso", "skip"}, {"dbg", "logcat"}});
    m_clock.advance(1000);
    // Even a start without dbg writes this line, so its absence shows that the step was left out.
    EXPECT_FALSE(called("log:paxi:"));
    EXPECT_EQ(callsStartingWith("prefetch"), Calls{});
    EXPECT_EQ(m_services->deviceSharedObject(), nullptr);
}

TEST_F(Startup, DsoSyncBeforeTheDelayedStartup) {
    // Entries are split at semicolons into name and default. coins is absent and gets 10, music is
    // present and keeps off, and flag has no default, so it is logged as null but not set.
    start(Settings{{"dso", "coins,10;music,on;flag"}, {"dbg", "logcat"}, {"clr", "false"}});
    wr::RecordingDeviceSharedObject* dso = m_services->deviceSharedObject();
    ASSERT_NE(dso, nullptr);
    dso->data["music"] = "off";
    dso->data["air.com.example.moths_message"] = "promo_spring";
    const std::size_t before = calls().size();
    dso->dispatchEventWith(wr::DSOEvent::SYNCED);
    // The message is used as an overlay location, then overwritten with complete, and the flush
    // comes after the last change.
    EXPECT_EQ(callsFrom(before),
              (Calls{"log:DSO is ready.  Check for any default variables.",
                     "log:Variable:coins does not exist yet.  Setting default value of :10", "dso.set(coins,10)",
                     "log:Variable:music already exists. With a value of:off",
                     "log:Variable:flag does not exist yet.  Setting default value of :null", "dso.dump()",
                     "log:air.com.example.moths_message:promo_spring", "log:coins:10", "log:music:off",
                     "log:Message of:promo_spring", "checkOverlaysWithGameLocation(promo_spring)",
                     "dso.set(air.com.example.moths_message,complete)", "dso.flush()"}));
    // No controller yet: the game host is not told; a second sync is not heard.
    const std::size_t afterSync = calls().size();
    dso->dispatchEventWith(wr::DSOEvent::SYNCED);
    EXPECT_EQ(calls().size(), afterSync);
    // Starting the controller afterwards does not make up for the notice it missed.
    m_clock.advance(1000);
    EXPECT_FALSE(called("notifyHostDSOReady()"));
}

TEST_F(Startup, DsoOutcomeAfterTheDelayedStartupReachesTheHost) {
    start(Settings{{"dso", ""}, {"clr", "true"}});
    m_clock.advance(1000);
    wr::RecordingDeviceSharedObject* dso = m_services->deviceSharedObject();
    ASSERT_NE(dso, nullptr);
    dso->data["air.com.example.moths_message"] = "complete";
    const std::size_t before = calls().size();
    dso->dispatchEventWith(wr::DSOEvent::SYNCED);
    // A message of complete is still passed to the overlay check. clr set to true adds the second
    // write, which leaves testPromo.xml as the final value. The host is told last, after the
    // flush.
    EXPECT_EQ(callsFrom(before),
              (Calls{"dso.dump()", "checkOverlaysWithGameLocation(complete)",
                     "dso.set(air.com.example.moths_message,complete)",
                     "dso.set(air.com.example.moths_message,testPromo.xml)", "dso.flush()",
                     "notifyHostDSOReady()"}));
}

TEST_F(Startup, DsoOfflineAppliesNoDefaults) {
    start(Settings{{"dso", "coins,10"}, {"dbg", "logcat"}});
    wr::RecordingDeviceSharedObject* dso = m_services->deviceSharedObject();
    ASSERT_NE(dso, nullptr);
    std::size_t before = calls().size();
    dso->dispatchEventWith(wr::DSOEvent::OFFLINE);
    EXPECT_EQ(callsFrom(before), (Calls{"log:DSO is offline.  Dumping values.", "dso.dump()"}));
    m_clock.advance(1000);
    before = calls().size();
    // Unlike a sync, a second offline event is heard, and now that the controller exists the host
    // is told of the failure.
    dso->dispatchEventWith(wr::DSOEvent::OFFLINE);
    EXPECT_EQ(callsFrom(before), (Calls{"log:DSO is offline.  Dumping values.", "dso.dump()", "notifyHostDSOFailed()"}));
}

TEST_F(Startup, OnScreenConsoleAndItsTrimming) {
    wr::KTGameWrapper& root = start(Settings{{"dbg", "true"}});
    EXPECT_TRUE(root.debugConsoleVisible());
    ASSERT_GE(m_trace.size(), 2u);
    EXPECT_EQ(m_trace[0], "[DEBUG]480 x 800");
    // rfind at position 0 returning 0 means the text begins with these two lines, without the
    // prefix the trace line carries.
    EXPECT_EQ(root.debugConsoleText().rfind("480 x 800\nOrientation:portrait\n", 0), 0u);
    EXPECT_TRUE(called("log:Orientation:portrait"));  // and the device log
    // Lines from anywhere in the wrapper reach the root's console.
    wr::textDebug("from elsewhere");
    EXPECT_NE(root.debugConsoleText().find("from elsewhere\n"), std::string::npos);

    // With its newline this adds 601 characters, so more than 500 are there whatever came before.
    wr::textDebug(std::string(600, 'x'));
    const std::size_t length = root.debugConsoleText().size();
    ASSERT_GT(length, 500u);
    root.trimDebugConsole();
    EXPECT_EQ(root.debugConsoleText().size(), length - 500);
    EXPECT_TRUE(root.debugConsoleVisible());
    while (root.debugConsoleText().size() > 500) root.trimDebugConsole();
    // At most 500 characters are left, so this trim empties the console and hides it.
    root.trimDebugConsole();
    EXPECT_EQ(root.debugConsoleText(), "");
    EXPECT_FALSE(root.debugConsoleVisible());
    wr::textDebug("again");
    EXPECT_TRUE(root.debugConsoleVisible());
    EXPECT_EQ(root.debugConsoleText(), "again\n");

    // Untrimmed, the console keeps its newest 32 KiB, whole lines only.
    for (int i = 0; i < 2000; ++i) wr::textDebug("line " + std::to_string(i) + std::string(20, '.'));
    // The loop writes 58890 characters, 27 to 30 a line, so the limit of 32768 is really passed.
    EXPECT_LE(root.debugConsoleText().size(), 32u * 1024u);
    // A cut inside a line would leave some later part of it at the front.
    EXPECT_EQ(root.debugConsoleText().rfind("line ", 0), 0u);
    EXPECT_NE(root.debugConsoleText().find("line 1999"), std::string::npos);
}

TEST_F(Startup, FailingStepsLeaveTheControllerStarting) {
    start(Settings{});
    // runReferral throws in these services.
    rt::ScopedLogSink quiet([](const std::string&) {});
    m_clock.advance(1000);
    EXPECT_EQ(calls().back(), "startAppController()");
}

TEST_F(Startup, RootGoneBeforeTheDelayedStartup) {
    start(Settings{});
    // The stage owned the root, so this destroys it and m_wrapper would dangle.
    m_stage.removeChildren();
    m_wrapper = nullptr;
    EXPECT_EQ(wr::KTGameWrapper::instance, nullptr);
    const std::size_t before = calls().size();
    // Twice the delay passes with no call, so the pending start-up went with the root; left on the
    // clock it would run on a destroyed object.
    m_clock.advance(2000);
    EXPECT_EQ(calls().size(), before);
}

}  // namespace

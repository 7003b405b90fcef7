/*
 * Checks which analytics services TrackingManager takes up from the settings and what it then
 * forwards to each. The fixture puts recording fakes in both service roles and collects the debug
 * lines; a test loads settings, lets the first tracking call or getInstance build the manager, and
 * compares the recorded calls with complete lists. Manager, settings and debug sink outlive a
 * single test, so they are reset or restored around each one. One test runs without the fakes to
 * see how the manager copes when neither service is there.
 */
#include "fakes/AnalyticsFakes.hpp"

#include "wrapper/ads/TrackingEvents.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using wr::TrackingManager;
namespace ev = wr::TrackingEvent;

class Tracking : public ::testing::Test {
protected:
    Tracking() {
        // A manager left by an earlier test would have chosen its services under other settings,
        // so it is dropped before anything else.
        TrackingManager::resetForTests();
        m_previousSink = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
    }
    ~Tracking() override {
        // The manager goes first, while both fakes still fill their roles: the role members are
        // destroyed only after this body.
        TrackingManager::resetForTests();
        wr::setDebugSink(std::move(m_previousSink));
        wr::ALSettings::reset();
    }
    // Takes ready-made text elements, so a test can set several keys or none. The key ana turns on
    // web analytics and flr the event service.
    void settings(const std::string& texts) {
        wr::ALSettings::loadXML("<application><id>com.example.moths</id><description>" + texts + "</description></application>");
    }

    // The fakes must be declared before the roles, since members are initialised in declaration
    // order and the roles are built from these pointers. Keeping them here also lets tests read
    // the calls and set failures.
    std::shared_ptr<wr::fakes::RecordingEventAnalytics> events = std::make_shared<wr::fakes::RecordingEventAnalytics>();
    std::shared_ptr<wr::fakes::RecordingWebAnalytics> web = std::make_shared<wr::fakes::RecordingWebAnalytics>();
    wr::ScopedRole<wr::IEventAnalytics> m_events{events};
    wr::ScopedRole<wr::IWebAnalytics> m_web{web};
    Lines debug;

private:
    wr::DebugSink m_previousSink;
};

TEST_F(Tracking, CreationChoosesTheServicesBySettingAndSupport) {
    const struct {
        const char* name;
        std::string settings;
        bool webSupported;
        bool flurryFails;
        // Compared whole and in order, so an added, missing or moved debug line fails the case.
        Lines debug;
        Lines eventCalls;
        Lines webCalls;
    } cases[] = {
        {"neither", "", true, false,
         {"Checking if we should create Google Analytic Tracking", "Checking if we should create Flurry Tracking"}, {}, {}},
        {"web analytics", R"(<text lang="ana">UA-1</text>)", true, false,
         {"Checking if we should create Google Analytic Tracking", "Checking if its supported.",
          "Google-Analytics is supported.  Creating instance and logging GameLaunch.",
          "Checking if we should create Flurry Tracking"},
         {}, {"view(UA-1,GameLaunch)"}},
        {"web analytics unsupported", R"(<text lang="ana">UA-1</text>)", false, false,
         {"Checking if we should create Google Analytic Tracking", "Checking if its supported.",
          "No supported.  Most likely extension is not enabled.", "Checking if we should create Flurry Tracking"},
         {}, {}},
        {"event analytics", R"(<text lang="flr">SECRETKEY</text>)", true, false,
         {"Checking if we should create Google Analytic Tracking", "Checking if we should create Flurry Tracking",
          "Flurry init complete."},
         {"start(SECRETKEY)"}, {}},
        {"event analytics fails", R"(<text lang="flr">SECRETKEY</text>)", true, true,
         {"Checking if we should create Google Analytic Tracking", "Checking if we should create Flurry Tracking",
          "Problem setting up flurry."},
         {"start(SECRETKEY)"}, {}},
    };
    for (const auto& c : cases) {
        // The services are chosen when the manager is made, so each case needs a new one. Without
        // this the second case would still see the manager of the first.
        TrackingManager::resetForTests();
        settings(c.settings);
        // The records are emptied after the reset and the loading, so they hold only what creation
        // itself produces.
        debug.clear();
        events->calls.clear();
        web->calls.clear();
        web->supported = c.webSupported;
        events->failStart = c.flurryFails;
        // Creation happens here; settings, support and failure flags must all be set by now.
        const TrackingManager& tm = TrackingManager::getInstance();
        EXPECT_EQ(debug, c.debug) << c.name;
        EXPECT_EQ(events->calls, c.eventCalls) << c.name;
        EXPECT_EQ(web->calls, c.webCalls) << c.name;
        // A start that fails is still recorded, so a call alone does not prove the service is in
        // use: the last case has start(SECRETKEY) in its list and yet expects false.
        EXPECT_EQ(tm.useFlurry(), !c.eventCalls.empty() && !c.flurryFails) << c.name;
        // Support is checked before the launch view is sent, so a recorded view does mean the
        // service is in use.
        EXPECT_EQ(tm.useGoogle(), !c.webCalls.empty()) << c.name;
        // The key has to reach the service's start call but must stay out of the log, also when
        // the start fails.
        for (const auto& l : debug) EXPECT_EQ(l.find("SECRETKEY"), std::string::npos) << "the key reached the debug text";
    }
}

TEST_F(Tracking, EventsReachBothServicesAndParametersOnlyTheEventService) {
    settings(R"(<text lang="ana">UA-1</text><text lang="flr">K</text>)");
    TrackingManager::trackCustomEvent("GameDeactivate");  // made on the spot
    // The web service gets the name alone. In the event call the keys come out sorted, because
    // nlohmann::json keeps objects ordered by key, so the expected text is stable.
    TrackingManager::trackCustomEventWithParams("level_done", nlohmann::json{{"level", 3}, {"mode", "timed"}});
    // Null parameters are recorded as event(plain), just like an event sent without any.
    TrackingManager::trackCustomEventWithParams("plain", nullptr);
    TrackingManager::endSession();
    // Ending the session does not shut the manager down: this event still reaches both services.
    // The web list has no entry for the end itself.
    TrackingManager::trackCustomEvent("after end");
    EXPECT_EQ(events->calls, (Lines{"start(K)", "event(GameDeactivate)", R"(event(level_done,{"level":3,"mode":"timed"}))",
                                    "event(plain)", "end()", "event(after end)"}));
    EXPECT_EQ(web->calls, (Lines{"view(UA-1,GameLaunch)", "view(UA-1,GameDeactivate)", "view(UA-1,level_done)",
                                 "view(UA-1,plain)", "view(UA-1,after end)"}));
    EXPECT_EQ(debug.back(), "TrackingManager: after end");
    // This call logs under a different prefix from trackCustomEvent, and leaves the parameters out
    // of the line.
    EXPECT_NE(std::find(debug.begin(), debug.end(), "TrackingManager:: trackCustomEventWithParams - level_done"), debug.end());
}

TEST_F(Tracking, WithNeitherServiceAnEventIsOnlyADebugLine) {
    settings("");
    TrackingManager::trackCustomEvent("x");
    TrackingManager::trackCustomEventWithParams("y", {{"a", 1}});
    TrackingManager::endSession();
    EXPECT_TRUE(events->calls.empty());
    EXPECT_TRUE(web->calls.empty());
    // The line for y is still the last one, so endSession logs nothing when there is no service.
    EXPECT_EQ(debug.back(), "TrackingManager:: trackCustomEventWithParams - y");
}

// A plain TEST, because the fixture would fill both roles. It therefore has to do the fixture's
// setup and cleanup itself.
TEST(TrackingOnThisPlatform, TheUnsupportedServicesAreAbsorbed) {
    TrackingManager::resetForTests();
    Lines debug;
    // The sink refers to a local vector and must be replaced before the function returns. The
    // checks are EXPECT, which carry on after a failure, so the cleanup at the end is still
    // reached.
    auto previous = wr::setDebugSink([&](const std::string& l) { debug.push_back(l); });
    wr::ALSettings::loadXML(R"(<application><id>a</id><description><text lang="ana">UA-1</text><text lang="flr">K</text></description></application>)");
    // The first event builds the manager; both services fall away during that step, and the calls
    // after it must simply pass without throwing.
    TrackingManager::trackCustomEvent("GameQuit");
    TrackingManager::endSession();
    EXPECT_FALSE(TrackingManager::getInstance().useFlurry());
    EXPECT_FALSE(TrackingManager::getInstance().useGoogle());
    EXPECT_NE(std::find(debug.begin(), debug.end(), "No supported.  Most likely extension is not enabled."), debug.end());
    EXPECT_NE(std::find(debug.begin(), debug.end(), "Problem setting up flurry."), debug.end());
    wr::setDebugSink(std::move(previous));
    wr::ALSettings::reset();
    TrackingManager::resetForTests();
}

TEST_F(Tracking, CustomEventNamesArriveExactlyAsBuilt) {
    settings(R"(<text lang="flr">K</text>)");
    // Services group events by these names, so each must match character for character. Spaces and
    // slashes go through unescaped, as in "errorDetails-a b/c", and casing varies between names:
    // AdCalled-admob but adFailed-admob-no fill.
    const struct {
        std::string built;
        const char* expected;
    } cases[] = {
        {ev::GAME_REACTIVATE, "GameReactivate"},
        {ev::GAME_QUIT, "GameQuit"},
        {ev::adCalled("admob"), "AdCalled-admob"},
        {ev::adFailed("admob", "no fill"), "adFailed-admob-no fill"},
        {ev::isRewardedVideoAvailableFail("help"), "isRewardedVideoAvailable-fail-help"},
        {ev::isRewardedVideoAvailableFiltered("help", "kw"), "isRewardedVideoAvailableFiltered-help-kw"},
        {ev::REQUEST_REWARDED_VIDEO_NO_PROVIDERS, "requestRewardedVideo-noproviders"},
        {ev::rewardStatsSuccess("vungle"), "rewardStats-vungle-success"},
        {ev::rewardStatsShowOptIn("help", "vungle"), "rewardStats-showOptIn-help-vungle"},
        {ev::rewardStatsCustomOptInFiltered("help", "vungle", "kw"), "rewardStats-customOptInFiltered-help-vungle-kw"},
        {ev::showRewardedVideoCalled("vungle"), "ShowRewardedVideoCalled-vungle"},
        {ev::rewardAvailableButSkippedFromPreviousDeclines("mb"), "rewardAvailableButSkippedFromPrevoiusDeclines-mb"},
        {ev::mediabrixUnsupportedType("x"), "rewardStats-mediabrix-fail-unsupported-type: x"},
        {ev::rescueViewDeclined("mb"), "rescueViewdDeclined-mb"},
        {ev::zoneUnavailable("z1", "mb"), "z1-Unavailable-mb"},
        {ev::rewardFailHyprmx("closed"), "rewardFail-hyprmx-closed"},
        {ev::errorDetails("a b/c"), "errorDetails-a b/c"},
        {ev::REWARD_COMPLETE_MOPSEL_HELPER, "rewardComplete-mopsel-helper"},
        {ev::REWARD_FAIL_MOPSEL_HELP, "rewardFail-mopsel-help"},
        {ev::EMAIL_CANCELLED_FROM_AD, "EmailCancelledFromAd"},
        {ev::SHARE_IMAGE, "shareImage"},
    };
    // The first tracked event creates the manager, so the service's start precedes every name.
    Lines expected = {"start(K)"};
    for (const auto& c : cases) {
        TrackingManager::trackCustomEvent(c.built);
        expected.push_back(std::string("event(") + c.expected + ")");
    }
    // Comparing the full list also proves that each name is sent once, in order, with nothing in
    // between.
    EXPECT_EQ(events->calls, expected);
}

}  // namespace

// The rewards providers: Lootsie over a recording extension (its award
// timer on the virtual clock, its awards and its main-menu button) and
// SessionM over a recording SDK (its events, the advert veto, the main-menu
// presentation and the portal button), and both on this platform.

#include "fakes/GameServiceFakes.hpp"
#include "fakes/PlatformFakes.hpp"

#include "runtime/Application.hpp"
#include "runtime/Image.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "wrapper/ads/IInterstitialAdManager.hpp"
#include "wrapper/services/GameServicesManager.hpp"
#include "wrapper/services/LootsieService.hpp"
#include "wrapper/services/SessionMService.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/Debug.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using wr::fakes::FakeExtension;
using wr::fakes::FakeSessionMPlatform;
using wr::fakes::ScopedFakeExtension;
using Lines = std::vector<std::string>;

// Stands in for the advert manager and notes each request as one string, so "main_menu" with the
// forced flag becomes "main_menu,forced". The remaining overrides are empty because these tests
// look at nothing but showAd.
class RecordingInterstitials final : public wr::IInterstitialAdManager {
public:
    void showAd(const std::string& l, bool forced) override { shown.push_back(l + (forced ? ",forced" : "")); }
    void receiveGameState(const std::string&) override {}
    void gameEnd() override {}
    void includeAdProvider(wr::AdNetworkBase*) override {}
    void showBackupAd() override {}
    Lines shown;
};

// Runs a provider inside a real application with software drawing, whose timers move when a test
// advances them. The environment points into the application and at the recorder, so providers
// must end before the fixture does; they are locals of the test bodies. Providers made with
// create() turn up in the composite and are driven through it, while those constructed directly
// are called directly.
class RewardsServices : public ::testing::Test {
protected:
    RewardsServices() {
        m_previousSink = wr::setDebugSink([this](const std::string& l) { output.push_back(l); });
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        app = std::make_unique<rt::Application>(options);
        env.stage = &app->stage();
        env.clock = &app->timers();
        env.pictureDir = std::string(CM_CONTENT_DIR) + "/wrapper";
        env.interstitials = [this] { return &ads; };
    }
    ~RewardsServices() override {
        wr::setDebugSink(std::move(m_previousSink));
        wr::ALSettings::reset();
    }
    // Loads a document with a single setting. Key and value are pasted in unescaped, so they must
    // not contain characters that are special in XML.
    void settings(const std::string& key, const std::string& value) {
        wr::ALSettings::loadXML("<application><id>com.test</id><description><text lang=\"" + key + "\">" + value +
                                "</text></description></application>");
    }
    bool said(const std::string& line) const { return std::count(output.begin(), output.end(), line) > 0; }
    // A later child is drawn over earlier ones, so the top is the last index. onStage() is tested
    // first, which keeps getChildIndex from being asked about a sprite that is not there.
    bool onTop(const wr::ServiceButton& b) const {
        return b.onStage() && app->stage().getChildIndex(b.sprite()) == app->stage().numChildren() - 1;
    }

    // Everything written to the debug text and the runtime log.
    Lines output;
    // Declared after output and before app. Members are destroyed in reverse, so lines logged
    // while the application shuts down still find the list alive.
    rt::ScopedLogSink m_log{[this](const std::string& l) { output.push_back(l); }};
    std::unique_ptr<rt::Application> app;
    wr::GameServiceEnv env;
    RecordingInterstitials ads;
    wr::GameServicesManager composite;

private:
    wr::DebugSink m_previousSink;
};

// ---------------------------------------------------------------- Lootsie

class Lootsie : public RewardsServices {
protected:
    // In place before the test body runs, so a provider built there finds it. The test that needs
    // the extension absent uses the base fixture instead.
    ScopedFakeExtension extension{wr::LootsieExtension::EXTENSION_ID};
    // The awards the extension was asked for, as "id/position".
    Lines awards() const {
        // Filters by call name, so the start call and web view calls do not appear. An empty
        // position leaves the slash at the end, as in "timer/".
        Lines out;
        for (const auto& c : extension->calls)
            if (c.name == "showAchievementFunctionKey")
                out.push_back(c.args.at(0).get<std::string>() + "/" + c.args.at(1).get<std::string>());
        return out;
    }
};

TEST_F(Lootsie, TheAwardTimerTakesTheTimerSubSettingWhenItsIntegerIsPositive) {
    struct Row {
        const char* lts;
        double delay;
    };
    // Sub-settings are separated by semicolons, name and value by a comma. Zero, a negative number
    // and a word fall back to 120000, whereas "45000ms" counts as 45000 because the leading digits
    // are taken.
    const Row rows[] = {
        {"id,k", 120000},          {"id,k;timer,0", 120000},    {"id,k;timer,-5", 120000},
        {"id,k;timer,soon", 120000}, {"id,k;timer,30000", 30000}, {"timer,45000ms", 45000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lts);
        // The fake extension outlives the provider of a row, so its calls are cleared to count
        // awards from zero.
        extension->calls.clear();
        settings("lts", row.lts);
        wr::LootsieService provider(env);
        EXPECT_EQ(provider.timerDelay(), row.delay);
        // Checks both sides of the moment and the repeat. For 30000: nothing at 29999, the first
        // award at 30000, the second at 60000. The provider ends with the loop turn; a timer that
        // outlived it would add awards to the next row.
        app->timers().advance(row.delay - 1);
        EXPECT_TRUE(awards().empty());
        app->timers().advance(1);
        EXPECT_EQ(awards(), (Lines{"timer/"}));
        app->timers().advance(row.delay);
        EXPECT_EQ(awards(), (Lines{"timer/", "timer/"}));
    }
    EXPECT_TRUE(said("Timer override: 30000"));
    EXPECT_TRUE(said("Lootsie:: onTimer - award achievement"));
}

TEST_F(Lootsie, StartsTheExtensionWithTheKeyAndRecordsTheLocation) {
    settings("lts", "id,LTS-SECRET-KEY;location,topLeft");
    auto provider = wr::LootsieService::create(env);
    // ASSERT stops the test here if nothing registered, before index 0 is read.
    ASSERT_EQ(composite.activeServices().size(), 1u);
    EXPECT_EQ(composite.activeServices()[0]->getName(), "lootsie");
    ASSERT_FALSE(extension->calls.empty());
    EXPECT_EQ(extension->calls[0].name, "initFunctionKey");
    EXPECT_EQ(extension->calls[0].args, (std::vector<wr::ExtValue>{"LTS-SECRET-KEY"}));
    EXPECT_EQ(provider->lootsieDisplayLocation(), "topLeft");
    EXPECT_TRUE(said("Creating Lootsie Game Service"));
    EXPECT_TRUE(said("Display at location: topLeft"));

    // Awards go with the empty position; level_end awards levelComplete too.
    composite.grantAchievement("found_all");
    composite.receiveGameState("level_end");
    // No timer sub-setting is given, so the default delay applies.
    app->timers().advance(wr::LootsieService::TIMER_DELAY);
    EXPECT_EQ(awards(), (Lines{"found_all/", "levelComplete/", "timer/"}));
    composite.displayAchievements();
    EXPECT_EQ(extension->callNames().back(), "showWebViewFunctionKey");
    EXPECT_FALSE(composite.disableAds());
    // Still false right after found_all was granted: the provider passes awards on but does not
    // answer for them afterwards.
    EXPECT_FALSE(composite.hasAchievement("found_all"));

    // The application key never reaches a log.
    for (const std::string& line : output) EXPECT_EQ(line.find("LTS-SECRET-KEY"), std::string::npos) << line;
}

TEST_F(Lootsie, WithoutAKeyTheExtensionIsStartedWithNull) {
    settings("lts", "location,bottomRight");
    wr::LootsieService provider(env);
    ASSERT_FALSE(extension->calls.empty());
    // The missing key arrives as a null value, not as an empty string, and the log line spells it
    // out as "null".
    EXPECT_EQ(extension->calls[0].args, (std::vector<wr::ExtValue>{nullptr}));
    EXPECT_TRUE(said("Init Lootsie: null"));
}

TEST_F(Lootsie, TheButtonShowsAtEachMainMenuWithCountOneAndAClickOpensTheWebView) {
    settings("lts", "id,k");
    wr::LootsieService provider(env);
    // One button serves the provider for the whole test: it is taken off the stage and put back,
    // so this reference stays good.
    wr::ServiceButton& button = *provider.button();
    EXPECT_TRUE(button.hasPicture());
    EXPECT_FALSE(button.onStage());

    provider.receiveGameState("main_menu");
    EXPECT_TRUE(onTop(button));
    EXPECT_EQ(button.sprite()->x(), 0);
    EXPECT_EQ(button.count(), "1");
    // The click does two things: it sets the count to 0 and opens the web view. The count returns
    // to 1 at the next main menu.
    wr::dispatchClick(*button.sprite());
    EXPECT_EQ(button.count(), "0");
    EXPECT_EQ(extension->callNames().back(), "showWebViewFunctionKey");
    EXPECT_TRUE(said("Lootsie: Opening Web View"));

    provider.receiveGameState("playing");
    EXPECT_FALSE(button.onStage());
    EXPECT_TRUE(said("Lootsie: received game state: playing"));
    // The quad becomes the last child. The button passes onTop() afterwards only if it is added at
    // the end again and not put back at its old index.
    app->stage().addChild(std::make_unique<rt::Quad>(10, 10, 0xFF0000));  // something drawn since
    provider.receiveGameState("main_menu");
    EXPECT_TRUE(onTop(button));
    EXPECT_EQ(button.count(), "1");
}

// Uses the base fixture, so no extension is installed. The timer, the button and the click must
// still work on their own; the tick is seen through the log line, since there is no extension to
// record a call.
TEST_F(RewardsServices, LootsieWithoutItsExtensionStillRegistersTicksAndShowsItsButton) {
    settings("lts", "id,k;timer,1000");
    auto provider = wr::LootsieService::create(env);
    EXPECT_EQ(composite.activeServices().size(), 1u);
    app->timers().advance(1000);
    EXPECT_TRUE(said("Lootsie:: onTimer - award achievement"));
    composite.receiveGameState("main_menu");
    EXPECT_TRUE(provider->button()->onStage());
    wr::dispatchClick(*provider->button()->sprite());
    EXPECT_EQ(provider->button()->count(), "0");
}

TEST_F(Lootsie, AnExtensionErrorIsLoggedAndGoesNoFurther) {
    // Makes the fake fail this one call. The failure must end as a log line that names the call,
    // and must not reach the code that granted the achievement.
    extension->errors["showAchievementFunctionKey"] = "native side failed";
    settings("lts", "id,k");
    wr::LootsieService provider(env);
    EXPECT_NO_THROW(provider.grantAchievement("x"));
    EXPECT_TRUE(said("[LootsieExtension] showAchievementFunctionKey failed: native side failed"));
}

// ---------------------------------------------------------------- SessionM

class SessionM : public RewardsServices {
protected:
    // Runs after the platform and its role are set up as members, so the test body starts with
    // both the setting and the fake platform ready.
    SessionM() { settings("sem", "SEM-APP-KEY"); }
    std::shared_ptr<FakeSessionMPlatform> platform = std::make_shared<FakeSessionMPlatform>();
    wr::ScopedRole<wr::ISessionMPlatform> role{platform};
    wr::fakes::FakeSessionMSDK& sdk() { return *platform->sdk; }
    // Plays the SDK reporting that the player closed a reward n times. It goes through the
    // callbacks the provider registers, so a provider must exist first.
    void dismiss(int n) {
        for (int i = 0; i < n; ++i) sdk().listener.userAction(wr::SessionMUserAction::AchievementDismissed);
    }
};

TEST_F(SessionM, StartsTheSessionWithTheKeyListensAndRegisters) {
    auto provider = wr::SessionMService::create(env);
    ASSERT_EQ(composite.activeServices().size(), 1u);
    EXPECT_EQ(provider->getName(), "sessionM");
    EXPECT_EQ(provider->androidAppID(), "SEM-APP-KEY");
    // The full list is compared: creating the provider starts the session and makes no other call.
    EXPECT_EQ(sdk().calls, (Lines{"startSession(SEM-APP-KEY)"}));
    EXPECT_TRUE(said("SessionM: Checking for support."));
    EXPECT_TRUE(said("SessionM: Supported, using version: 9.9"));
    // Checks that the callback was registered before the next line calls it.
    ASSERT_TRUE(sdk().listener.userUpdated);
    sdk().listener.userUpdated({120, 2});
    EXPECT_TRUE(said("SessionM: User updated: 120 mPOINTS, 2 unclaimed achievement(s)"));
    EXPECT_EQ(provider->button()->count(), "");  // empty until the first main menu
    for (const std::string& line : output) EXPECT_EQ(line.find("SEM-APP-KEY"), std::string::npos) << line;
}

TEST_F(SessionM, TheAdvertVetoFollowsTheBadgeAndTheRewardsClosedUnclaimed) {
    enum class Then { Nothing, Claim, PortalClick, OtherAction };
    struct Row {
        int dismissed;
        Then then;
        bool badge;
        bool veto;
    };
    // The veto needs the badge and fewer than three closed rewards: 2 dismissed keeps it, 3 ends
    // it. A claim or a click on the button sets the count back to 0, so 4 dismissals and a click
    // give the veto again; another action leaves the count alone. Without the badge there is no
    // veto, even after a claim.
    const Row rows[] = {
        {0, Then::Nothing, true, true},      {2, Then::Nothing, true, true},     {3, Then::Nothing, true, false},
        {5, Then::OtherAction, true, false}, {3, Then::Claim, true, true},       {4, Then::PortalClick, true, true},
        {0, Then::Nothing, false, false},    {3, Then::Claim, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.dismissed) + " dismissed, then " + std::to_string(static_cast<int>(row.then)));
        // A new provider per row starts with no closed rewards, so rows do not add up.
        wr::SessionMService provider(env);
        sdk().badge = row.badge;
        dismiss(row.dismissed);
        if (row.then == Then::Claim) sdk().listener.userAction(wr::SessionMUserAction::AchievementClaimed);
        if (row.then == Then::PortalClick) wr::dispatchClick(*provider.button()->sprite());
        if (row.then == Then::OtherAction) sdk().listener.userAction(wr::SessionMUserAction::Other);
        EXPECT_EQ(provider.disableAds(), row.veto);
    }
    EXPECT_TRUE(said("SessionM: is telling game to skip the ad"));
    EXPECT_TRUE(said("SessionM: Skipped rewards:3"));
    EXPECT_TRUE(said("SessionM: User claimed achievement.  Ressetting close count."));
    // Counted over all rows: the portal opened for the one row with a click, and asking about
    // adverts never opened it.
    EXPECT_EQ(std::count(sdk().calls.begin(), sdk().calls.end(), "presentPortal"), 1);
}

TEST_F(SessionM, EachMainMenuShowsTheButtonAndPresentsARewardOrAsksForAForcedAdvert) {
    auto provider = wr::SessionMService::create(env);
    wr::ServiceButton& button = *provider->button();
    composite.receiveGameState("main_menu");
    EXPECT_TRUE(onTop(button));
    // The number comes from the user's unclaimed count, while the choice between reward and advert
    // follows the pending achievement. That is why the button can show 2 while an advert is asked
    // for.
    EXPECT_EQ(button.count(), "2");
    EXPECT_EQ(ads.shown, (Lines{"main_menu,forced"}));
    EXPECT_TRUE(said("SessionM: No unclaimed achievements. Showing an ad instead."));

    composite.receiveGameState("playing");
    EXPECT_FALSE(button.onStage());
    composite.receiveGameState("main_menu");
    EXPECT_EQ(ads.shown, (Lines{"main_menu,forced", "main_menu,forced"}));

    sdk().pending = wr::SessionMAchievement{"Finder", "level_end", false, "Well found!"};
    dismiss(3);  // the main menu still presents a pending reward
    composite.receiveGameState("main_menu");
    // Still the two adverts from before: with a reward to present, no advert is requested.
    EXPECT_EQ(ads.shown.size(), 2u);
    EXPECT_EQ(sdk().calls.back(), "presentAchievement");
    EXPECT_TRUE(said("SessionM: Found 2 unclaimed achievements."));

    // A click: count 0, the portal, the close count back to 0.
    wr::dispatchClick(*button.sprite());
    EXPECT_EQ(button.count(), "0");
    EXPECT_EQ(provider->rewardsClosed(), 0);
    EXPECT_EQ(sdk().calls.back(), "presentPortal");

    // The count was "0" after the click, so an empty text proves that this menu visit refreshed
    // it.
    sdk().user.reset();  // no current user: the count stays empty
    composite.receiveGameState("main_menu");
    EXPECT_EQ(button.count(), "");
}

TEST_F(SessionM, GrantedAchievementsBecomeActionsAndMayPresentAReward) {
    auto provider = wr::SessionMService::create(env);
    composite.grantAchievement("levelCompleted");
    // "levelCompleted" is dropped before it reaches the SDK, whereas "level_end" below becomes an
    // action.
    EXPECT_TRUE(sdk().calls.size() == 1);  // ignored: only the session start
    composite.grantAchievement("level_end");
    EXPECT_EQ(sdk().calls.back(), "logAction(level_end)");
    EXPECT_TRUE(said("SessionM logging action:level_end"));
    EXPECT_TRUE(said("SessionM: No unclaimed achievements."));

    sdk().pending = wr::SessionMAchievement{"Finder", "level_end", false, ""};
    composite.grantAchievement("a");
    EXPECT_EQ(sdk().calls.back(), "presentAchievement");
    EXPECT_TRUE(said("SessionM: Presenting rewards to player."));
    // Three closed rewards hold back the presentation during play, but the action is still logged,
    // so logAction(b) is the last call. The main menu does not apply this limit.
    dismiss(3);
    composite.grantAchievement("b");
    EXPECT_EQ(sdk().calls.back(), "logAction(b)");
    EXPECT_TRUE(said("SessionM: The user isn't claiming rewards so we will stop showing during game play."));
}

TEST_F(SessionM, AnSDKThatCannotBeMadeLeavesTheProviderUnregistered) {
    // Set before create(), since the SDK is made there. The exception reaches the caller, and the
    // composite must not be left holding a provider without an SDK.
    platform->createFails = true;
    EXPECT_THROW(wr::SessionMService::create(env), std::runtime_error);
    EXPECT_TRUE(composite.activeServices().empty());
}

// Uses the base fixture, so no fake platform is installed. create() still returns a provider,
// which callers may keep using: it reports itself unsupported, shows no button and, unlike the
// supported one at a main menu, requests no advert in place of a reward.
TEST_F(RewardsServices, SessionMOnThisPlatformIsNotRegisteredAndDoesNothing) {
    settings("sem", "key");
    auto provider = wr::SessionMService::create(env);
    EXPECT_FALSE(provider->supported());
    EXPECT_TRUE(composite.activeServices().empty());
    // said() compares whole lines, so the two spaces after the colon are part of the expected
    // text.
    EXPECT_TRUE(said("SessionM:  is not supported on this platform!"));
    provider->receiveGameState("main_menu");
    provider->grantAchievement("x");
    EXPECT_FALSE(provider->disableAds());
    EXPECT_TRUE(ads.shown.empty());
    EXPECT_EQ(app->stage().numChildren(), 0);
}

}  // namespace

// The rewarded-video adapters against scripted fakes of their networks.

#include "fakes/AnalyticsFakes.hpp"
#include "fakes/RewardFakes.hpp"

#include "hyprmxswc/HyprMXExtension.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Event.hpp"
#include "wrapper/ads/IInterstitialAdManager.hpp"
#include "wrapper/ads/RewardAdapters.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/platform/NativeExtensions.hpp"
#include "wrapper/platform/Role.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;
namespace fk = wr::fakes;

// Builds each adapter over a shared fixture and checks what it sends out: calls to its network,
// reward outcomes, messages to the game, analytics events and requests for a backup ad. A test
// installs the fake network, loads the settings the adapter will read, constructs the adapter and
// then fires the network's callbacks by hand. The adapters reach the fixture's recorders through
// one environment of pointers and callbacks. Time moves only when a test advances the clock, so
// retry timers run without waiting. The settings, the extension registry and the debug sink are
// global, so the fixture resets them after each test.
class RecInterstitial final : public wr::IInterstitialAdManager {
public:
    void showAd(const std::string&, bool) override {}
    void receiveGameState(const std::string&) override {}
    void gameEnd() override {}
    void includeAdProvider(wr::AdNetworkBase* p) override { registered.push_back(p); }
    void showBackupAd() override { ++backups; }
    std::vector<wr::AdNetworkBase*> registered;
    int backups = 0;
};

// Records the HyprMX extension's calls.
class FakeHyprContext final : public wr::ExtensionContext {
public:
    // Flattens a call into one comma-joined line. String arguments go in bare and others as their
    // JSON text, so a call to initFunctionKey with "d1" and "p2" is recorded as
    // "initFunctionKey,d1,p2". The adapter gets an empty value back; real answers come later as
    // queued statuses.
    wr::ExtValue call(const std::string& name, const std::vector<wr::ExtValue>& args) override {
        std::string line = name;
        for (const auto& a : args) line += "," + (a.is_string() ? a.get<std::string>() : a.dump());
        calls->push_back(line);
        return {};
    }
    std::shared_ptr<Lines> calls = std::make_shared<Lines>();
};

// The environment holds raw pointers to this fixture's members. An adapter must therefore be a
// local of the test body, so that it is gone before the fixture is destroyed.
class RewardAdapters : public ::testing::Test {
protected:
    RewardAdapters() {
        // The call returns the sink it replaces, which is kept for the destructor to put back. The
        // new sink captures this fixture, so it must not stay installed after the test.
        m_sink = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
        settings("");
        env.reward = &reward;
        env.interstitial = &interstitial;
        env.clock = &clock;
        env.activation = &activation;
        env.gameMessage = [this](const std::string& m) { game.push_back(m); };
    }
    ~RewardAdapters() override {
        wr::ExtensionRegistry::clear();
        wr::TrackingManager::resetForTests();
        wr::setDebugSink(std::move(m_sink));
        wr::ALSettings::reset();
    }
    // Replaces the loaded settings, splicing the given text elements in after a fixed one. Call it
    // before constructing an adapter, because the adapters read their keys while they are being
    // built.
    void settings(const std::string& texts) {
        wr::ALSettings::loadXML("<application><id>com.example.moths</id><description><text lang=\"flr\">k</text>" +
                                texts + "</description></application>");
        wr::TrackingManager::resetForTests();
    }
    // Returns the events recorded since the previous call, with the wrapping removed: "event(abc)"
    // has 10 characters, so 3 are taken from position 6, giving "abc". Calls that are not events
    // are skipped but still counted as seen. A bare events() therefore discards the backlog before
    // the part under test.
    Lines events() {
        Lines out;
        for (std::size_t i = m_seen; i < analytics->calls.size(); ++i) {
            const std::string& c = analytics->calls[i];
            if (c.rfind("event(", 0) == 0) out.push_back(c.substr(6, c.size() - 7));
        }
        m_seen = analytics->calls.size();
        return out;
    }

    std::shared_ptr<fk::RecordingEventAnalytics> analytics = std::make_shared<fk::RecordingEventAnalytics>();
    // Members are initialised in declaration order, so the fake has to be declared before the role
    // that installs it. The same holds for the identifier source below.
    wr::ScopedRole<wr::IEventAnalytics> m_role{analytics};
    std::shared_ptr<fk::FakeAdvertisingId> ids = std::make_shared<fk::FakeAdvertisingId>();
    wr::ScopedRole<wr::IAdvertisingIdSource> m_ids{ids};
    fk::RecordingRewardManager reward;
    RecInterstitial interstitial;
    rt::Clock clock;
    rt::EventDispatcher activation;
    wr::RewardAdapterEnv env;
    Lines game, debug;

private:
    wr::DebugSink m_sink;
    std::size_t m_seen = 0;
};

TEST_F(RewardAdapters, VungleRewardsMoreThanNineTenthsWatched) {
    auto sdk = std::make_shared<fk::FakeVungle>();
    // The role has to be in place before the adapter is built, because the constructor already
    // calls the network's create.
    wr::ScopedRole<wr::IVungleSDK> role(sdk);
    settings("<text lang=\"vun\">vungle-app</text>");
    wr::VungleAd ad(env);
    EXPECT_EQ(sdk->calls.front(), "create(vungle-app)");
    EXPECT_EQ(reward.registered, (std::vector<wr::AdNetworkBase*>{&ad}));
    EXPECT_EQ(interstitial.registered, (std::vector<wr::AdNetworkBase*>{&ad}));
    // The limit is strict: 27 of 30 is exactly 0.9 and fails, while 28 of 30 is about 0.93 and
    // succeeds. A length of zero fails whatever was watched, so no ratio decides those rows.
    const struct {
        double watched, length;
        const char* outcome;
    } rows[] = {{27, 30, "fail"}, {28, 30, "success"}, {30, 30, "success"}, {5, 0, "fail"}, {0, 0, "fail"}};
    for (const auto& r : rows) {
        reward.outcomes.clear();
        // Each row needs its own show, since one show yields at most one outcome.
        ad.showRewardedVideo();
        sdk->listener->onAdViewed(r.watched, r.length);
        sdk->listener->onAdViewed(r.watched, r.length);  // a second view report is not a second outcome
        EXPECT_EQ(reward.outcomes, (Lines{r.outcome})) << r.watched << "/" << r.length;
    }
    // A full-screen view reports nothing; without an ad it falls back.
    reward.outcomes.clear();
    ad.showAd("level_end");
    sdk->listener->onAdViewed(30, 30);
    EXPECT_TRUE(reward.outcomes.empty());
    // With no ad to play, the two kinds of show differ: the full-screen one asks the interstitial
    // manager for a backup, and the rewarded one reports a failure to the reward manager.
    sdk->available = false;
    ad.showAd("level_end");
    EXPECT_EQ(interstitial.backups, 1);
    ad.showRewardedVideo();
    EXPECT_EQ(reward.outcomes, (Lines{"fail"}));
}

TEST_F(RewardAdapters, AdColonyStatusCodes) {
    auto sdk = std::make_shared<fk::FakeAdColony>();
    wr::ScopedRole<wr::IAdColonySDK> role(sdk);
    settings("<text lang=\"adc\">appID,app9;rewardZone,zone4</text>");
    wr::AdColonyAd ad(env);
    EXPECT_EQ(sdk->calls, (Lines{"configure(1.0,app9,zone4)"}));
    // A code counts as a reward report when it contains V4VCReward, even behind a prefix, and it
    // succeeds only with "true" after it. The word "true" alone means nothing: "AdStarted|true"
    // gives no outcome, and neither does an empty code.
    const struct {
        const char* code;
        Lines outcome;
    } rows[] = {{"V4VCReward|true|5|coins", {"success"}},
                {"V4VCReward|false|0", {"fail"}},
                {"prefix-V4VCReward", {"fail"}},
                {"AdStarted|true", {}},
                {"", {}}};
    for (const auto& r : rows) {
        reward.outcomes.clear();
        sdk->status(r.code);
        EXPECT_EQ(reward.outcomes, r.outcome) << r.code;
    }
    ad.showRewardedVideo();
    EXPECT_EQ(sdk->calls.back(), "show(zone4,false)");
    sdk->available = false;
    reward.outcomes.clear();
    EXPECT_FALSE(ad.isRewardedVideoAvailable("achievement", "", "", ""));
    ad.showRewardedVideo();
    EXPECT_EQ(reward.outcomes, (Lines{"fail"})) << "not ready fails instead of waiting";

    // Unsupported: registers all the same and relies on the SDK's answers.
    sdk->supported = false;
    wr::AdColonyAd unsupported(env);
    // The first adapter is still registered, so the unsupported one makes two.
    EXPECT_EQ(reward.registered.size(), 2u);
}

TEST_F(RewardAdapters, SupersonicCreditThenCloseIsOneSuccess) {
    auto sdk = std::make_shared<fk::FakeSupersonic>();
    wr::ScopedRole<wr::ISupersonicSDK> role(sdk);
    settings("<text lang=\"ssa\">applicationKey,key7</text>");
    wr::SupersonicAd ad(env);
    EXPECT_TRUE(reward.registered.empty()) << "unregistered until the identifier arrives";
    ids->answer("ad-id-1");
    // The identifier may be answered more than once. The first answer is used, and the second must
    // neither initialise the network nor register the adapter again.
    ids->answer("ad-id-2");
    EXPECT_EQ(sdk->calls, (Lines{"initialise", "initRewardedVideo(key7,ad-id-1)"}));
    EXPECT_EQ(reward.registered.size(), 1u);
    events();
    sdk->listener->onInitSuccess(2);
    EXPECT_TRUE(ad.rewardReady());
    ad.showRewardedVideo();
    EXPECT_TRUE(ad.rewardReady()) << "only the network's events clear readiness";
    // The credit is held until the close, so the pair gives one success. The close uses it up,
    // which is why the second close, with no new credit, counts as a failure.
    sdk->listener->onCredited();
    sdk->listener->onClosed();
    EXPECT_EQ(reward.outcomes, (Lines{"success"}));
    sdk->listener->onClosed();
    EXPECT_EQ(reward.outcomes, (Lines{"success", "fail"}));
    EXPECT_EQ(events(), (Lines{"onOffersAvailable-supersonic", "showingRewardVideo-supersonic",
                               "rewardComplete-supersonic", "rewardFail-supersonic"}));
    // An initialisation error clears readiness that was already granted. The next show then fails
    // without reaching the network and is logged as a failed attempt.
    sdk->listener->onInitFail("bad key");
    EXPECT_FALSE(ad.rewardReady());
    EXPECT_EQ(events(), (Lines{"onError-supersonic", "errorDetails-bad key"}));
    ad.showRewardedVideo();
    EXPECT_EQ(events(), (Lines{"showAttemptFail-supersonic"}));
    EXPECT_EQ(reward.outcomes.back(), "fail");
}

TEST_F(RewardAdapters, SupersonicWithoutItsNetworkFailsToConstruct) {
    // No role was installed for this network here. The constructor has to throw before it
    // registers, or the manager would be left with a pointer to an adapter that was never built.
    EXPECT_THROW(wr::SupersonicAd ad(env), std::exception);
    EXPECT_TRUE(reward.registered.empty());
}

TEST_F(RewardAdapters, HyprMXThroughItsExtensionAndItsTimers) {
    auto ctx = std::make_shared<FakeHyprContext>();
    // The factory hands out the context the test holds, so the test can read the adapter's calls
    // and queue statuses on the same object.
    wr::ExtensionRegistry::registerFactory(wr::HyprMXExtension::EXTENSION_ID, [ctx](const std::string&) { return ctx; });
    settings("<text lang=\"hyp\">distributorId,d1;propertyId,p2</text>");
    wr::HyprMX ad(env);
    ad.pause();
    ad.resume();
    EXPECT_FALSE(ad.retryPending()) << "pause and resume wait for the identifier";
    ids->answer(std::string("limited"));
    // Two answers still lead to a single override, init and prepare sequence and one registration.
    ids->answer(std::string("real-id"));
    EXPECT_EQ(ad.userId(), "unknown::unknown") << "package name :: device id without the extensions";
    EXPECT_EQ(*ctx->calls, (Lines{"overrideFunctionKey,unknown::unknown", "initFunctionKey,d1,p2", "prepareFunctionKey"}));
    EXPECT_EQ(reward.registered.size(), 1u);

    // A status is only queued on the context; pumping the registry delivers it to the adapter.
    auto status = [&](const char* code) {
        ctx->queueStatus({code, ""});
        wr::ExtensionRegistry::pump();
    };
    status("offersAvailable");
    EXPECT_TRUE(ad.rewardReady());
    EXPECT_TRUE(ad.longRetryPending());
    // Being ready is not permanent. After 600000 the adapter prepares again and counts as not
    // ready until a new status arrives.
    clock.advance(600000);
    EXPECT_FALSE(ad.rewardReady()) << "the long timer polls again";
    EXPECT_EQ(ctx->calls->back(), "prepareFunctionKey");
    // Having no offers swaps the long timer for the short retry, so the two are not pending
    // together. Advancing by 120000 must then give exactly one more call.
    status("noOffersAvailable");
    EXPECT_TRUE(ad.retryPending());
    EXPECT_FALSE(ad.longRetryPending());
    const std::size_t before = ctx->calls->size();
    clock.advance(120000);
    EXPECT_EQ(ctx->calls->size(), before + 1);
    status("error");
    EXPECT_TRUE(ad.retryPending());
    // Pausing drops the pending retry and resuming arms it again, so no poll is due while the
    // application is paused.
    ad.pause();
    EXPECT_FALSE(ad.retryPending());
    ad.resume();
    EXPECT_TRUE(ad.retryPending());

    // Not ready: a show fails at once.
    ad.showRewardedVideo();
    EXPECT_EQ(reward.outcomes, (Lines{"fail"}));
    status("offersAvailable");
    events();
    ad.showRewardedVideo();
    EXPECT_EQ(ctx->calls->back(), "showFunctionKey");
    // The outcomes read fail, success, fail: the first comes from the show attempted while not
    // ready, the success from the completed offer and the last from the opt-out. The empty
    // argument list adds neither an outcome nor an event. Each finished attempt is followed by a
    // poll for the next offer.
    wr::HyprMXExtension::applicationInvoked({"onOfferCompleted"});
    wr::HyprMXExtension::applicationInvoked({"onUserOptedOut"});
    wr::HyprMXExtension::applicationInvoked({});
    EXPECT_EQ(reward.outcomes, (Lines{"fail", "success", "fail"}));
    EXPECT_EQ(events(), (Lines{"showingRewardVideo-hyprmx", "rewardComplete-hyprmx", "pollRewardReady-hyprmx",
                               "rewardFail-hyprmx-onUserOptedOut", "pollRewardReady-hyprmx"}));
}

TEST_F(RewardAdapters, HyprMXWithoutItsExtensionFailsToConstruct) {
    // The fixture's destructor clears the registry, so a factory from another test cannot satisfy
    // this constructor.
    EXPECT_THROW(wr::HyprMX ad(env), std::exception);
}

TEST_F(RewardAdapters, MediaBrixModesAndZones) {
    auto sdk = std::make_shared<fk::FakeMediaBrix>();
    wr::ScopedRole<wr::IMediaBrixSDK> role(sdk);
    settings("<text lang=\"mbr\">appID,mb1;mode,both;achievementText,Nice!;rewardText,Free level;helpText,Get help</text>");
    wr::MediaBrixAd ad(env);
    EXPECT_EQ(reward.registered.size(), 1u) << "registers before its init";
    ad.init();
    EXPECT_EQ(sdk->calls, (Lines{std::string("initialize(") + wr::MediaBrixAd::MANIFEST_URL + ",mb1)"}));
    // With no rescue texts of its own in the settings, the rescue zone takes its title from
    // achievementText and its text from helpText.
    EXPECT_EQ(ad.rescueTitle(), "Nice!");
    EXPECT_EQ(ad.rescueText(), "Get help");
    sdk->listener->onStarted();
    EXPECT_EQ(sdk->calls.back(), "load(Android_Rescue)");
    EXPECT_EQ(sdk->lastVars["Android_Rewards"].at("title"), "Nice!");
    EXPECT_EQ(sdk->lastVars["Android_Rescue"].at("rewardText"), "Get help");
    // Only the rewards zone is reported ready. That is why "help" is unavailable in the rows below
    // although the mode covers both zones, while "standard" is refused as an unsupported type.
    sdk->listener->onAdReady("Android_Rewards");

    const struct {
        const char* type;
        bool available;
    } rows[] = {{"achievement", true}, {"replace", true}, {"help", false}, {"standard", false}};
    for (const auto& r : rows)
        EXPECT_EQ(ad.isRewardedVideoAvailable(r.type, "replace", "replace", "replace"), r.available) << r.type;
    EXPECT_EQ(events().back(), "rewardStats-mediabrix-fail-unsupported-type: standard");

    // The loop ended on an unsupported type, so an achievement is asked for again before the show.
    ad.isRewardedVideoAvailable("achievement", "replace", "replace", "replace");
    ad.showRewardedVideo();
    EXPECT_EQ(sdk->calls.back(), "show(Android_Rewards)");
    sdk->listener->onAdRewardConfirmation("Android_Rewards");
    sdk->listener->onAdClosed("Android_Rewards");
    EXPECT_EQ(game, (Lines{"rewardVideoComplete"}));
    EXPECT_TRUE(reward.outcomes.empty()) << "no manager outcome: the network shows its own screens";
    // Shown again without a confirmation: declined.
    sdk->listener->onAdReady("Android_Rewards");
    ad.showRewardedVideo();
    sdk->listener->onAdClosed("Android_Rewards");
    EXPECT_EQ(game, (Lines{"rewardVideoComplete", "rewardVideoFail"}));
    // Not ready: fails at once.
    ad.showRewardedVideo();
    EXPECT_EQ(game.back(), "rewardVideoFail");
    // The last two messages are both failures, so checking the last one alone could not tell
    // whether this show added its own. The count of three does.
    EXPECT_EQ(game.size(), 3u);
}

TEST_F(RewardAdapters, MediaBrixRetriesTheRewardZone) {
    auto sdk = std::make_shared<fk::FakeMediaBrix>();
    wr::ScopedRole<wr::IMediaBrixSDK> role(sdk);
    // A plain value without key and value pairs leaves the mode and the texts at their defaults.
    settings("<text lang=\"mbr\">plain-app-id</text>");
    wr::MediaBrixAd ad(env);
    ad.init();
    EXPECT_EQ(ad.supportMode(), "rewards");
    EXPECT_EQ(ad.achievementText(), "Level Complete!");
    sdk->listener->onStarted();
    sdk->listener->onAdUnavailable("Android_Rewards");
    EXPECT_TRUE(ad.retryPending());
    rt::Event deactivate(rt::EventType::DEACTIVATE);
    // Deactivation cancels the retry, and activation arms it again. The lists are emptied
    // afterwards, so what is checked next comes from the timer alone.
    activation.dispatchEvent(deactivate);
    EXPECT_FALSE(ad.retryPending());
    rt::Event activate(rt::EventType::ACTIVATE);
    activation.dispatchEvent(activate);
    EXPECT_TRUE(ad.retryPending());
    sdk->calls.clear();
    events();
    clock.advance(120000);
    EXPECT_EQ(sdk->calls, (Lines{"load(Android_Rewards)"}));
    EXPECT_EQ(events(), (Lines{"mediaBrixRecheckFromTimer", "loadingRewardAd-mediabrix"}));

    sdk->present = false;
    EXPECT_THROW(wr::MediaBrixAd missing(env), std::exception);
}

TEST_F(RewardAdapters, AppLovinResultsAndItsKey) {
    auto sdk = std::make_shared<fk::FakeAppLovin>();
    wr::ScopedRole<wr::IAppLovinSDK> role(sdk);
    settings("<text lang=\"lov\">true</text>");
    // The setting is present but holds no sdkKey, so construction has to stop before the network
    // is touched.
    EXPECT_THROW(wr::ApplovinAd unconfigured(env), std::exception) << "no key: the not-configured path";
    EXPECT_TRUE(sdk->calls.empty());
    for (const auto& line : debug) EXPECT_EQ(line.find("secret"), std::string::npos);

    settings("<text lang=\"lov\">sdkKey,secret86</text>");
    wr::ApplovinAd ad(env);
    EXPECT_EQ(sdk->sdkKey, "secret86");
    EXPECT_EQ(sdk->calls, (Lines{"initialize(verbose)", "preload"}));
    // The key goes to the network but must not show up in any debug line.
    for (const auto& line : debug) EXPECT_EQ(line.find("secret86"), std::string::npos) << line;
    EXPECT_FALSE(ad.isRewardedVideoAvailable("", "", "", ""));
    sdk->listener->onLoad(true, true, 0);
    EXPECT_TRUE(ad.isRewardedVideoAvailable("", "", "", ""));
    // Showing uses up the loaded ad, so availability goes back to false until another load
    // succeeds.
    ad.showRewardedVideo();
    EXPECT_FALSE(ad.isRewardedVideoAvailable("", "", "", ""));
    // Only ACCEPTED earns the reward and preloads the next ad. An unknown result counts as a
    // failure too, so a new code from the network cannot grant a reward.
    const struct {
        const char* result;
        const char* outcome;
        bool preloads;
    } rows[] = {{"ACCEPTED", "success", true}, {"QUOTA_EXCEEDED", "fail", false}, {"REJECTED", "fail", false},
                {"DECLINED_TO_VIEW", "fail", false}, {"whatever", "fail", false}};
    for (const auto& r : rows) {
        reward.outcomes.clear();
        sdk->calls.clear();
        sdk->listener->onReward(r.result);
        EXPECT_EQ(reward.outcomes, (Lines{r.outcome})) << r.result;
        EXPECT_EQ(sdk->calls == Lines{"preload"}, r.preloads) << r.result;
    }
    // A failed load falls back only once a full-screen ad was asked for.
    sdk->listener->onLoad(false, false, wr::IAppLovinSDK::NO_FILL);
    EXPECT_EQ(interstitial.backups, 0);
    ad.showAd("game_end");
    sdk->listener->onLoad(false, false, 500);
    EXPECT_EQ(interstitial.backups, 1);
}

TEST_F(RewardAdapters, TestAdapterShowsItsOverlayOrFails) {
    Lines locations;
    bool overlayShows = true;
    // Set this before the adapter is built from the environment. The lambda captures overlayShows
    // by reference, so changing the flag later alters the answer for the same adapter.
    env.showOverlays = [&](const std::string& l) {
        locations.push_back(l);
        return overlayShows;
    };
    wr::TestRewardVideoAd ad(env);
    EXPECT_TRUE(ad.isRewardedVideoAvailable("anything", "", "", ""));
    ad.showRewardedVideo();
    EXPECT_EQ(locations, (Lines{"rewardedVideoTesting"}));
    EXPECT_TRUE(reward.outcomes.empty()) << "the overlay's verbs report";
    overlayShows = false;
    ad.showRewardedVideo();
    EXPECT_EQ(reward.outcomes, (Lines{"fail"}));
}

}  // namespace

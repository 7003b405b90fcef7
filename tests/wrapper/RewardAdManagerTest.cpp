// The own rewarded-video service: the choice by priority list, the routes
// of a request, the attempt's states, the result screens' timers, the text
// defaults and the analytics sequence of each route.

#include "fakes/AnalyticsFakes.hpp"
#include "fakes/ServiceServer.hpp"
#include "fakes/RewardFakes.hpp"

#include "runtime/Clock.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "wrapper/ads/RewardAdManager.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/platform/Role.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/ScreenDocument.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using wr::RewardAdManager;
using wr::fakes::ScriptedRewardAdapter;
using State = RewardAdManager::State;
using Lines = std::vector<std::string>;

// Drives the manager with scripted networks, a clock that moves when the test advances it, and
// recorders for the messages to the game, the input switch and the analytics.
class RewardManager : public ::testing::Test {
protected:
    RewardManager() {
        wr::TrackingManager::resetForTests();
        m_sink = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
        settings("");
    }
    ~RewardManager() override {
        // The manager goes first, since its callbacks write to game and input, which are declared
        // after it and would by member order be destroyed earlier.
        manager.reset();
        wr::TrackingManager::resetForTests();
        wr::setDebugSink(std::move(m_sink));
        wr::ALSettings::reset();
    }
    // The texts are pasted into the XML as they are and must be well-formed elements. The tracking
    // manager is reset after loading, so that it starts afresh under the new settings.
    void settings(const std::string& texts) {
        wr::ALSettings::loadXML("<application><id>com.example.moths</id><description><text lang=\"flr\">k</text>" +
                                texts + "</description></application>");
        wr::TrackingManager::resetForTests();
    }
    RewardAdManager& make(std::string orientation = "landscape", std::filesystem::path dir = CM_CONTENT_DIR "/wrapper") {
        wr::RewardAdManagerEnv env;
        env.clock = &clock;
        env.stage = &stage;
        env.screenDir = std::move(dir);
        env.orientation = std::move(orientation);
        env.notifyGame = [this](const std::string& m) { game.push_back(m); };
        env.setGameInput = [this](bool on) { input.push_back(on ? "on" : "off"); };
        // Keeps construction from asking the server for its order, so these tests need no network.
        env.requestOrder = false;
        // The new manager is built before the assignment drops an old one. Tests that call make()
        // again therefore reset manager first, so that two never share the stage.
        manager = std::make_unique<RewardAdManager>(std::move(env));
        return *manager;
    }
    // Needs make() first, as the adapter is constructed with the manager and becomes a candidate
    // for its choice. Adapters are held by pointer, so a returned reference stays valid when the
    // vector grows.
    ScriptedRewardAdapter& adapter(const std::string& name, bool ready, bool ownUI = false) {
        adapters.push_back(std::make_unique<ScriptedRewardAdapter>(*manager, name, ready, ownUI));
        return *adapters.back();
    }
    // The analytics events sent since the last call.
    Lines events() {
        Lines out;
        for (std::size_t i = m_seen; i < analytics->calls.size(); ++i) {
            const std::string& c = analytics->calls[i];
            // rfind with position 0 tests for a prefix. "event(" has 6 characters and the closing
            // bracket 1, hence size - 7: "event(abc)" has 10 characters and yields the 3 of "abc".
            if (c.rfind("event(", 0) == 0) out.push_back(c.substr(6, c.size() - 7));
        }
        // Moves past the calls that were not events as well. A bare events() call therefore
        // discards what came before, and the next comparison covers one step alone.
        m_seen = analytics->calls.size();
        return out;
    }
    // Both assertions leave just this helper, so after a missing screen or part the test reports
    // the failure and carries on.
    void click(wr::ScreenClip* screen, const std::string& part) {
        ASSERT_NE(screen, nullptr);
        auto* p = screen->findPart(part);
        ASSERT_NE(p, nullptr) << part;
        wr::dispatchClick(*p);
    }
    bool up(const wr::ScreenClip* s) const { return manager->onStage(s); }
    // "replace" is the placeholder for a text the game does not supply; the manager puts a setting
    // or its default in its place.
    bool check(const std::string& type = "achievement") {
        return manager->isRewardedVideoAvailable(type, "replace", "replace", "replace");
    }

    std::shared_ptr<wr::fakes::RecordingEventAnalytics> analytics = std::make_shared<wr::fakes::RecordingEventAnalytics>();
    // Declared after analytics, because members are initialised in order and the role takes that
    // pointer.
    wr::ScopedRole<wr::IEventAnalytics> m_role{analytics};
    rt::Clock clock;
    rt::Stage stage{1024, 600};
    std::unique_ptr<RewardAdManager> manager;
    std::vector<std::unique_ptr<ScriptedRewardAdapter>> adapters;
    Lines game, input, debug;

private:
    wr::DebugSink m_sink;
    // Index of the first analytics call that events() has not looked at yet.
    std::size_t m_seen = 0;
};

TEST_F(RewardManager, ChoiceFollowsTheListOrderAndAsksAfresh) {
    struct Row {
        // The rows fix parts of the priority order: mediabrix stands before testRewardVideoAd, and
        // hyprmx before adcolony. Readiness is asked along that order, and adapters of the same
        // name are tried as they were registered.
        const char* what;
        std::vector<std::pair<std::string, bool>> registered;  // in registration order
        int chosen;                                            // index into registered, -1 none
    } rows[] = {
        {"list order beats registration order", {{"testRewardVideoAd", true}, {"mediabrix", true}}, 1},
        {"an unready first choice passes on", {{"mediabrix", false}, {"testRewardVideoAd", true}}, 1},
        {"names off the list are never chosen", {{"vungle", true}, {"applovin", true}}, -1},
        {"registration order within a name", {{"adcolony", false}, {"adcolony", true}}, 1},
        {"nothing registered", {}, -1},
        {"hyprmx before adcolony", {{"adcolony", true}, {"hyprmx", true}, {"supersonic", true}}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Emptied so that an index into registered is also the index into adapters, which the
        // expected provider below relies on.
        adapters.clear();
        make();
        for (const auto& [name, ready] : row.registered) adapter(name, ready);
        EXPECT_EQ(check(), row.chosen >= 0);
        // A failed check must leave no provider behind.
        EXPECT_EQ(manager->rewardedVideoProvider(), row.chosen >= 0 ? adapters[static_cast<std::size_t>(row.chosen)].get()
                                                                    : nullptr);
        // Asked twice: the second check asks again and may choose anew.
        for (auto& a : adapters) a->ready = !a->ready;
        check();
        manager.reset();
    }
}

TEST_F(RewardManager, ChoiceAnalyticsNameEveryStep) {
    make();
    adapter("mediabrix", false);
    adapter("testRewardVideoAd", true);
    events();
    EXPECT_TRUE(check("achievement"));
    // The walk stops at the first ready network. Each one asked writes a check event and then its
    // fail or success, so the last pair names the chosen one.
    EXPECT_EQ(events(), (Lines{"isRewardedVideoAvailable-achievement", "rewardStats-getRewardedVideoProvider",
                               "rewardStats-check-mediabrix", "rewardStats-mediabrix-fail",
                               "rewardStats-check-testRewardVideoAd", "rewardStats-testRewardVideoAd-success"}));
    // The adapter chosen a moment ago is no longer ready. The second check has to ask again and
    // fail, not answer from the earlier choice.
    adapters[1]->ready = false;
    EXPECT_FALSE(check("help"));
    const Lines e = events();
    EXPECT_EQ(e.back(), "isRewardedVideoAvailable-fail-help");
}

// Follows the manager's own screens from end to end: offer on frame 1, confirmation on frame 2,
// video, success screen, and back to Idle.
TEST_F(RewardManager, OwnOptInScreenRouteEndsInRewardVideoComplete) {
    make();
    auto& a = adapter("testRewardVideoAd", true);
    ASSERT_TRUE(check());
    events();
    manager->requestRewardedVideo();
    EXPECT_EQ(events(), (Lines{"requestRewardedVideo-achievement", "rewardStats-showOptIn-testRewardVideoAd",
                               "rewardStats-showOptIn-achievement-testRewardVideoAd"}));
    ASSERT_TRUE(up(manager->optInOverlay()));
    EXPECT_EQ(manager->state(), State::OptInShown);
    // Input goes off once when the opt-in appears and comes back when the attempt's last screen
    // closes.
    EXPECT_EQ(input, (Lines{"off"}));
    EXPECT_EQ(manager->optInOverlay()->currentFrame(), 1);
    EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), manager->optInOverlay());

    // Offer, "sure", then the claim button.
    click(manager->optInOverlay(), "sureButton");
    EXPECT_EQ(manager->optInOverlay()->currentFrame(), 2);
    click(manager->optInOverlay(), "btn_claimReward");
    EXPECT_EQ(events(), (Lines{"rewardStats-userOptIn-testRewardVideoAd", "ShowRewardedVideoCalled-testRewardVideoAd"}));
    EXPECT_EQ(a.shows, 1);
    EXPECT_EQ(manager->state(), State::VideoRunning);
    // Starting the video lets go of the chosen adapter, so another attempt needs a new check.
    EXPECT_EQ(manager->rewardedVideoProvider(), nullptr);
    EXPECT_TRUE(up(manager->optInOverlay())) << "the opt-in stays under the video";

    manager->videoSuccess();
    // The game hears of the reward as soon as the video succeeds, before the player closes the
    // success screen.
    EXPECT_EQ(game, (Lines{"rewardVideoComplete"}));
    EXPECT_FALSE(up(manager->optInOverlay()));
    EXPECT_TRUE(up(manager->rewardSuccessOverlay()));
    click(manager->rewardSuccessOverlay(), "btn_closeConfirmation");
    EXPECT_FALSE(up(manager->rewardSuccessOverlay()));
    EXPECT_EQ(input.back(), "on");
    EXPECT_EQ(manager->state(), State::Idle);
}

TEST_F(RewardManager, CancelFailsAndKeepsTheAdapterHeld) {
    make();
    adapter("hyprmx", true);
    check();
    manager->requestRewardedVideo();
    click(manager->optInOverlay(), "noThanksButton");
    // Declining leads to frame 3, which asks once more. The attempt does not fail until btn_cancel
    // is clicked there.
    EXPECT_EQ(manager->optInOverlay()->currentFrame(), 3);
    events();
    click(manager->optInOverlay(), "btn_cancel");
    EXPECT_EQ(events(), (Lines{"rewardStats-userCancel-hyprmx"}));
    EXPECT_EQ(game, (Lines{"rewardVideoFail"}));
    EXPECT_FALSE(up(manager->optInOverlay()));
    EXPECT_EQ(input, (Lines{"off", "on"}));
    // Offered and not Idle: the video never started, so the chosen adapter is still held and can
    // be requested again without a check.
    EXPECT_EQ(manager->state(), State::Offered);

    // A second request without a new check offers the same network, from frame 1.
    manager->requestRewardedVideo();
    EXPECT_TRUE(up(manager->optInOverlay()));
    EXPECT_EQ(manager->optInOverlay()->currentFrame(), 1);
    // The buttons of the later frames have to be hidden again, since the screen object is reused
    // after it was left on frame 3.
    EXPECT_FALSE(manager->optInOverlay()->findPart("btn_claimReward")->visible());
    EXPECT_FALSE(manager->optInOverlay()->findPart("btn_cancel")->visible());
}

TEST_F(RewardManager, EachAttemptEndsExactlyOnce) {
    make();
    auto& a = adapter("adcolony", true);
    // No attempt running: outcomes grant nothing.
    manager->videoSuccess();
    // With no attempt under way neither outcome may reach the game, otherwise a stray callback
    // could hand out a reward.
    manager->videoFail();
    EXPECT_TRUE(game.empty());

    check();
    manager->requestRewardedVideo();
    click(manager->optInOverlay(), "sureButton");
    click(manager->optInOverlay(), "btn_claimReward");
    // A request while the video runs fails at once; the video goes on.
    manager->requestRewardedVideo();
    // This failure answers the second request alone; the running attempt keeps its state and can
    // still succeed.
    EXPECT_EQ(game, (Lines{"rewardVideoFail"}));
    EXPECT_EQ(manager->state(), State::VideoRunning);
    manager->videoSuccess();
    manager->videoSuccess();
    manager->videoFail();
    // The first outcome ends the attempt. The repeated success and the later failure add nothing
    // to the list.
    EXPECT_EQ(game, (Lines{"rewardVideoFail", "rewardVideoComplete"}));
    EXPECT_EQ(a.shows, 1);

    // Cancelled while the video plays: a late outcome is dropped.
    game.clear();
    check();
    // The success screen of the previous attempt is still up and is closed before the next
    // request.
    manager->closeConfirmation();
    manager->requestRewardedVideo();
    click(manager->optInOverlay(), "sureButton");
    click(manager->optInOverlay(), "btn_claimReward");
    click(manager->optInOverlay(), "noThanksButton2");
    click(manager->optInOverlay(), "btn_cancel");
    manager->videoSuccess();
    EXPECT_EQ(game, (Lines{"rewardVideoFail"}));
    // Idle here, where a cancel before the video leaves Offered: the adapter was already let go
    // when the video started.
    EXPECT_EQ(manager->state(), State::Idle);
}

TEST_F(RewardManager, RequestsThatCannotGoAnywhereFailAtOnce) {
    make();
    events();
    manager->requestRewardedVideo();
    EXPECT_EQ(game, (Lines{"rewardVideoFail"}));
    // No check has set a type yet, so nothing follows the dash in the first event.
    EXPECT_EQ(events(), (Lines{"requestRewardedVideo-", "requestRewardedVideo-noproviders"}));

    // No opt-in screen (a build without the documents).
    game.clear();
    manager.reset();
    make("landscape", "/nonexistent-screens");
    // A missing document leaves a null overlay and a debug line, and construction still completes.
    EXPECT_EQ(manager->optInOverlay(), nullptr);
    EXPECT_NE(std::find(debug.begin(), debug.end(), "Error loading overlay"), debug.end());
    adapter("testRewardVideoAd", true);
    check();
    manager->requestRewardedVideo();
    EXPECT_EQ(game, (Lines{"rewardVideoFail"}));
    EXPECT_FALSE(manager->attemptRunning());
    // Input must not be switched off for a screen that cannot appear, as nothing would switch it
    // on again.
    EXPECT_TRUE(input.empty());
}

TEST_F(RewardManager, GameOptInRouteShowsNoScreen) {
    make();
    adapter("supersonic", true);
    Lines shown;
    // Once the game supplies this function, a request calls it with the type and the title instead
    // of showing the manager's opt-in. The answer comes back later through customOptIn().
    manager->supplyRewardUI(dararevir::Value::function([&](const dararevir::List& args) {
        shown.push_back(*args.at(0).toText() + "/" + *args.at(1).toText());
        return dararevir::Value();
    }));
    manager->isRewardedVideoAvailable("help", "Stuck?", "replace", "replace");
    events();
    manager->requestRewardedVideo();
    EXPECT_EQ(shown, (Lines{"help/Stuck?"}));
    EXPECT_EQ(events(), (Lines{"requestRewardedVideo-help", "rewardStats-showCustomOptIn-supersonic",
                               "rewardStats-showCustomOptIn-help-supersonic"}));
    manager->customOptIn(false);
    EXPECT_EQ(events(), (Lines{"rewardStats-customOptOut-supersonic", "rewardStats-customOptOut-help-supersonic"}));
    // Opting out on the game's own screen sends no failure message and keeps the offer, so the
    // next request works without a check.
    EXPECT_TRUE(game.empty());
    EXPECT_EQ(manager->state(), State::Offered);

    manager->requestRewardedVideo();
    events();
    // Agreeing starts the video at once, which the ShowRewardedVideoCalled event records after the
    // two opt-in events.
    manager->customOptIn(true);
    EXPECT_EQ(events(), (Lines{"rewardStats-customOptIn-supersonic", "rewardStats-customOptIn-help-supersonic",
                               "ShowRewardedVideoCalled-supersonic"}));
    manager->videoFail();
    EXPECT_EQ(game, (Lines{"rewardVideoFail"}));
    EXPECT_FALSE(up(manager->rewardFailureOverlay())) << "the game's own screens replace the result screens";
    // On this route the game runs its own screens, so the manager never touches the input switch.
    EXPECT_TRUE(input.empty());
}

TEST_F(RewardManager, OwnScreenNetworkStartsAtOnceAndReportsThroughTheManager) {
    make();
    auto& a = adapter("mediabrix", true, true);
    check();
    manager->requestRewardedVideo();
    EXPECT_EQ(a.shows, 1);
    // A network with its own screens skips the opt-in: the video has been started and nothing was
    // put on the stage.
    EXPECT_EQ(stage.numChildren(), 0);
    EXPECT_TRUE(manager->passOwnScreenOutcome("rewardVideoComplete"));
    // The first outcome ended the attempt, so the second is refused with false and the game gets
    // no further message.
    EXPECT_FALSE(manager->passOwnScreenOutcome("rewardVideoFail"));
    EXPECT_EQ(game, (Lines{"rewardVideoComplete"}));
    EXPECT_EQ(stage.numChildren(), 0) << "no result screen for a network with its own";
}

TEST_F(RewardManager, ResultScreensCloseOnTheirOwnTimers) {
    make();
    auto& a = adapter("testRewardVideoAd", true, true);
    // Makes one full attempt. The adapter brings its own screens, so the request goes straight to
    // the video and the outcome can be reported at once.
    auto run = [&](bool success) {
        check();
        manager->requestRewardedVideo();
        success ? manager->videoSuccess() : manager->videoFail();
    };
    a.ownScreens = true;  // straight to the video
    run(true);
    ASSERT_TRUE(up(manager->rewardSuccessOverlay()));
    // The success screen is closed by hand at 2000. Another 3000 brings the clock to 5000 before
    // the second attempt starts.
    clock.advance(2000);
    click(manager->rewardSuccessOverlay(), "btn_closeConfirmation");
    clock.advance(3000);
    run(false);
    ASSERT_TRUE(up(manager->rewardFailureOverlay()));
    // Checks both sides of the limit: the failure screen is still up 4999 after it opened and gone
    // at 5000.
    clock.advance(4999);
    EXPECT_TRUE(up(manager->rewardFailureOverlay()));
    clock.advance(1);  // the first display's timer
    EXPECT_FALSE(up(manager->rewardFailureOverlay()));
    EXPECT_EQ(input.back(), "on");
    EXPECT_NE(std::find(debug.begin(), debug.end(), "RewardAdManager: Closing Overlays from Timer"), debug.end());
}

TEST_F(RewardManager, TextDefaultsAndTheScreensTexts) {
    // A given text is kept unless it is "replace" or equals the built-in default; then the
    // setting's text is used if there is one, and the default if not. So "Good job!" turns into
    // "Well played" in the third row, while "Mine" stays in the fourth.
    struct Row {
        const char* settings;
        std::vector<std::string> given;  // title, offer, confirmation
        std::vector<std::string> expected;
    } rows[] = {
        {"", {"replace", "replace", "replace"}, {"Good job!", "Get a bonus!", "Bonus Awarded!"}},
        {"", {"Level Complete", "Unlock next level", "Next Level Unlocked!"},
         {"Level Complete", "Unlock next level", "Next Level Unlocked!"}},
        {"<text lang=\"mbr\">appID,1;achievementText,Well played;rewardText,Free hint</text>",
         {"Good job!", "replace", "replace"},
         {"Well played", "Free hint", "Bonus Awarded!"}},
        {"<text lang=\"mbr\">appID,1;achievementText,Well played</text>",
         {"Mine", "Get a bonus!", "replace"},
         {"Mine", "Get a bonus!", "Bonus Awarded!"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.settings);
        // Loaded before make(), so the manager is built with this row's texts already in force.
        settings(row.settings);
        make();
        manager->isRewardedVideoAvailable("achievement", row.given[0], row.given[1], row.given[2]);
        EXPECT_EQ((Lines{manager->videoTitle(), manager->bonusOffer(), manager->bonusConfirmation()}), row.expected);
        // Needs the part to exist and to be a text field, because neither the search result nor
        // the cast is checked.
        auto text = [](wr::ScreenClip* s, const char* part) {
            return dynamic_cast<rt::TextField*>(s->findPart(part))->text();
        };
        EXPECT_EQ(text(manager->optInOverlay(), "rewardText"), row.expected[1]);
        EXPECT_EQ(text(manager->rewardSuccessOverlay(), "finalRewardText"), row.expected[2]);
        // Both screens have a title part; the opt-in loads last, so its part is the one refreshed.
        EXPECT_EQ(text(manager->optInOverlay(), "achievementText"), row.expected[0]);
        manager.reset();
    }
}

// Both adapters are unready and neither was chosen, yet both are told, since pausing concerns what
// is registered and not the current provider.
TEST_F(RewardManager, PauseAndResumeReachEveryAdapterInOrder) {
    make();
    auto& v = adapter("vungle", false);
    auto& m = adapter("mediabrix", false);
    manager->pause();
    manager->resume();
    EXPECT_EQ(v.log, (Lines{"pause", "resume"}));
    EXPECT_EQ(m.log, (Lines{"pause", "resume"}));
}

TEST_F(RewardManager, TheServersOrderIsAskedForOnceAndKept) {
    // A list of n names "n0".."n<n-1>", and its first n names.
    const auto names = [](std::size_t n) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < n; ++i) out.push_back("n" + std::to_string(i));
        return out;
    };
    // Turns the names into a JSON array, the form in which the server's reply is expected.
    const auto listOf = [&](std::size_t n) { return nlohmann::json(names(n)).dump(); };
    constexpr std::size_t kMax = RewardAdManager::kMaxServerOrderNames;
    // An array is taken as the order. A 200 reply that is not JSON or not an array gives the
    // default order without an error line, while a 500 leaves the order empty and logs one.
    const struct {
        wr::fakes::ScriptedReply reply;
        std::vector<std::string> order;
        bool errorLine;
    } rows[] = {
        {{200, R"(["hyprmx","mediabrix"])"}, {"hyprmx", "mediabrix"}, false},
        {{200, "not json"}, RewardAdManager::defaultServerOrder(), false},
        {{200, R"({"order":1})"}, RewardAdManager::defaultServerOrder(), false},
        {{500, "[]"}, {}, true},
        // The order holds at most its limit of names.
        {{200, listOf(kMax)}, names(kMax), false},
        {{200, listOf(kMax + 1)}, names(kMax), false},
        {{200, listOf(kMax + 40)}, names(kMax), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply.body);
        // A new server for each row, so the request count checked below starts at zero.
        wr::fakes::ServiceServer server;
        // The reply has to be ready before the manager is built, because the construction itself
        // sends the request.
        server.reply("/api/getRewardedAdOrder", row.reply);
        auto addresses = wr::ServiceAddresses::current();
        addresses.gameData = server.base();
        wr::ScopedServiceAddresses scoped(addresses);
        debug.clear();
        // requestOrder keeps its default here, and this is what makes the manager ask. A local
        // manager is used, so the fixture's stays null.
        wr::RewardAdManagerEnv env;
        env.screenDir = "/nonexistent-screens";
        env.notifyGame = [](const std::string&) {};
        env.setGameInput = [](bool) {};
        RewardAdManager m(std::move(env));
        EXPECT_NE(std::find(debug.begin(), debug.end(), "Rewarded Ad flow request:" + server.base() + "/api/getRewardedAdOrder"),
                  debug.end());
        // Runs the client until the reply has been delivered; before that the order cannot be
        // judged.
        EXPECT_TRUE(wr::fakes::pumpUntilIdle(wr::HttpClient::instance()));
        EXPECT_EQ(m.serverOrder(), row.order);
        EXPECT_EQ(std::find(debug.begin(), debug.end(), "RewardAdManager: error receiving json data") != debug.end(),
                  row.errorLine);
        const auto seen = server.seenAt("/api/getRewardedAdOrder");
        // One construction means one request. The assertion also guards the access to seen[0].
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_TRUE(seen[0].params.empty());
        // The choice keeps walking the fixed list.
        EXPECT_EQ(m.rewardedAdPriorityList().front(), "mediabrix");
    }
}

}  // namespace

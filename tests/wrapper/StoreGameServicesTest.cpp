// The store game-service providers against recording service fakes: the id
// mapping of goo, sign-in and its failures, the score messages to the game,
// GameCircle's feature table and score cut, and both providers on this
// platform, where neither service exists.

#include "fakes/GameServiceFakes.hpp"

#include "wrapper/services/AmazonGameCircleService.hpp"
#include "wrapper/services/GameServicesManager.hpp"
#include "wrapper/services/GooglePlayGameService.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using wr::fakes::FakeGameCircle;
using wr::fakes::FakeGooglePlayGames;
using Lines = std::vector<std::string>;

// The composite is never handed to a provider, yet it lists one as soon as that provider is
// created, so registration goes through state outside this fixture. Tests call the composite as
// the game would and read the effects from the fakes, debug and toGame.
class StoreServices : public ::testing::Test {
protected:
    StoreServices() {
        // The sink captures this, so it may be installed only for the fixture's lifetime; the sink
        // it replaces is kept for the destructor to put back.
        m_previousSink = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
    }
    ~StoreServices() override {
        // This body runs before the members are destroyed, so no late debug line can land in a
        // dead vector. The settings are static and would otherwise carry over into the next test.
        wr::setDebugSink(std::move(m_previousSink));
        wr::ALSettings::reset();
    }
    // Each call replaces the whole descriptor, so only the last key set is present. The value is
    // pasted into the XML as it stands and must not contain markup characters.
    void settings(const std::string& key, const std::string& value) {
        wr::ALSettings::loadXML("<application><id>com.test</id><description><text lang=\"" + key + "\">" + value +
                                "</text></description></application>");
    }
    // Matches a whole line exactly, wherever it occurs; order and repeats are not checked.
    bool debugged(const std::string& line) const { return std::count(debug.begin(), debug.end(), line) > 0; }
    // The callback holds this, so the returned provider must not outlive the fixture; the tests
    // keep it in a local variable.
    std::shared_ptr<wr::GooglePlayGameService> google() {
        wr::GameServiceEnv env;
        env.notifyGame = [this](const std::string& m) { toGame.push_back(m); };
        return wr::GooglePlayGameService::create(env);
    }

    wr::GameServicesManager composite;
    Lines debug;
    Lines toGame;

private:
    wr::DebugSink m_previousSink;
};

class GooglePlay : public StoreServices {
protected:
    // Pairs are separated by semicolons, with the game's id before the comma and the service's id
    // after it: board1 becomes CgkI_board. Leaderboards and achievements share the one table. The
    // fake is already in its role here, because members are initialised before the constructor
    // body.
    GooglePlay() { settings("goo", "board1,CgkI_board;ach1,CgkI_ach;level_end,CgkI_level"); }
    wr::ScopedRole<wr::IGooglePlayGames> games{std::make_shared<FakeGooglePlayGames>()};
    // The cast is unchecked and holds only because the role above is filled with this very type.
    FakeGooglePlayGames& fake() { return static_cast<FakeGooglePlayGames&>(*games); }
};

TEST_F(GooglePlay, CallsThroughTheCompositeReachTheServiceUnderTheMappedIds) {
    auto provider = google();
    ASSERT_EQ(composite.activeServices().size(), 1u);
    EXPECT_EQ(composite.activeServices()[0]->getName(), "GooglePlayGameServices");
    EXPECT_EQ(fake().calls, (Lines{"create", "signIn"}));  // created once, sign-in started
    // A second initialize adds no call: the list still holds only create and signIn.
    provider->initialize();
    EXPECT_EQ(fake().calls.size(), 2u);

    // Only the fake's flag changes and no callback is fired, yet the scores below go through, so
    // the provider asks the service for its sign-in state at the time of the call.
    fake().signedIn = true;
    fake().calls.clear();
    composite.submitScore("board1", 42, "extra");
    // An id missing from goo is neither dropped nor sent under its own name: the score still goes
    // out, with a null board.
    composite.submitScore("unpaired", 7);
    composite.displayScoreboard("board1");
    composite.grantAchievement("ach1");
    composite.grantAchievement("level_end");
    composite.displayAchievements();
    // Neither this call nor openOverlay leaves an entry in the list below.
    composite.hideScoreboard();
    composite.openOverlay();
    EXPECT_EQ(fake().calls, (Lines{"submitScore(CgkI_board,42)", "submitScore(null,7)", "showLeaderboard(CgkI_board)",
                                   "unlockAchievement(CgkI_ach)", "unlockAchievement(CgkI_level)",
                                   "showAchievements"}));
    EXPECT_TRUE(debugged("Score of:42 leaderboardId of:board1 which maps to:CgkI_board on google."));
    EXPECT_TRUE(debugged("GooglePlayGameServices:  Score submitted"));
    EXPECT_TRUE(debugged("Showing leaderboardId of:board1 which maps to:CgkI_board on google."));
    EXPECT_TRUE(debugged("AchievementId of:ach1 which maps to:CgkI_ach on google."));
    // The answer is false even though ach1 was granted just above.
    EXPECT_FALSE(composite.hasAchievement("ach1"));
    EXPECT_FALSE(composite.disableAds());
}

TEST_F(GooglePlay, AScoreWhileSignedOutStartsASignInAndIsLost) {
    auto provider = google();
    fake().calls.clear();
    provider->submitScore("board1", 10);
    EXPECT_TRUE(debugged("Submit Score, but GooglePlay service not signed in"));
    EXPECT_EQ(fake().calls, (Lines{"signIn"}));

    // The flag and the callback are separate on the fake: the flag answers the provider's query,
    // the callback produces the debug line.
    fake().signedIn = true;
    fake().listener.signInSucceeded();
    EXPECT_TRUE(debugged("player signed in \u2013 ready to use google games services!"));
    provider->submitScore("board1", 11);
    // The score of 10 is not queued for after the sign-in; only 11 arrives.
    EXPECT_EQ(fake().calls, (Lines{"signIn", "submitScore(CgkI_board,11)"}));
}

TEST_F(GooglePlay, AFailedSignInTurnsTheServiceOffForTheRun) {
    auto provider = google();
    fake().listener.signInFailed();
    EXPECT_TRUE(debugged("something went wrong signing into GooglePlay Services."));
    EXPECT_FALSE(provider->supported());
    fake().calls.clear();

    provider->displayAchievements();
    provider->grantAchievement("ach1");
    EXPECT_TRUE(debugged("DisplayAchievements, but GooglePlay service is not supported"));
    EXPECT_TRUE(debugged("Grant Achievement, but GooglePlay service is not supported"));
    // Signed out: another sign-in, nothing shown; signed in: still off.
    provider->displayScoreboard("board1");
    // The order of the checks shows here. The scoreboard call tests the sign-in before support and
    // so starts a new one, while the two achievement calls above stop at support and reach
    // nothing.
    EXPECT_EQ(fake().calls, (Lines{"signIn"}));
    fake().signedIn = true;
    // A later success does not undo the earlier failure, so the list stays at its single signIn.
    fake().listener.signInSucceeded();
    provider->displayScoreboard("board1");
    provider->submitScore("board1", 5);
    EXPECT_EQ(fake().calls, (Lines{"signIn"}));
    EXPECT_TRUE(debugged("DisplayScoreboard, but GooglePlay service is not supported"));
    EXPECT_TRUE(debugged("Submit Score, but GooglePlay service is not supported"));
}

TEST_F(GooglePlay, TheServicesScoreResultsReachTheGame) {
    auto provider = google();
    // The callbacks are fired without any score having been submitted, so this covers only the
    // path from listener to notifyGame.
    fake().listener.scoreSubmitted();
    fake().listener.scoreSubmitFailed();
    EXPECT_EQ(toGame, (Lines{"ktScoreSubmitSuccess", "ktScoreSubmitFailed"}));
    EXPECT_TRUE(debugged("GooglePlayGameServices::onScoreSuccess"));
    EXPECT_TRUE(debugged("GooglePlayGameServices::onScoreFailed"));
}

TEST_F(StoreServices, GooglePlayOnThisPlatformRegistersAndOnlyLogs) {
    settings("goo", "board1,CgkI_board");
    auto provider = google();
    // No role is filled in this test. The provider still counts as initialized and registers, so
    // callers must look at supported to learn whether it does anything.
    EXPECT_TRUE(provider->initialized());
    EXPECT_FALSE(provider->supported());
    EXPECT_EQ(composite.activeServices().size(), 1u);
    EXPECT_TRUE(debugged("GooglePlay Service Not Supported"));
    composite.submitScore("board1", 1);
    composite.displayScoreboard("board1");
    composite.grantAchievement("a");
    composite.displayAchievements();
    EXPECT_TRUE(debugged("Submit Score, but GooglePlay service is not supported"));
    EXPECT_TRUE(debugged("DisplayScoreboard, but GooglePlay service is not supported"));
    EXPECT_TRUE(debugged("Grant Achievement, but GooglePlay service is not supported"));
    EXPECT_TRUE(debugged("DisplayAchievements, but GooglePlay service is not supported"));
    // A score dropped for lack of support sends the game no failure message.
    EXPECT_TRUE(toGame.empty());
}

TEST_F(StoreServices, GameCircleFeaturesComeInTheirFixedOrder) {
    struct Row {
        const char* agc;
        const char* created;
    };
    // Features are found as substrings regardless of case, so separators do not matter and
    // "myachievementsonly" gives Achievements. The output order is fixed: "whispersync
    // leaderboards" still lists Leaderboards first.
    const Row rows[] = {
        {"leaderboards,achievements", "create(Achievements,Leaderboards)"},
        {"LeaderBoards;ACHIEVEMENTS", "create(Achievements,Leaderboards)"},
        {"myachievementsonly", "create(Achievements)"},
        {"whispersync leaderboards", "create(Leaderboards,Whispersync)"},
        {"nothing of the three", "create()"},
        {"", "create()"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.agc);
        auto fake = std::make_shared<FakeGameCircle>();
        // The fake refuses Whispersync unless told otherwise, which the next test relies on; the
        // fourth row needs it accepted.
        fake->refuseWhispersync = false;
        wr::ScopedRole<wr::IGameCircle> role(fake);
        settings("agc", row.agc);
        // Construction alone makes the service call, so the role and the settings must be in place
        // before this line.
        wr::AmazonGameCircleService provider;
        EXPECT_EQ(fake->calls, (Lines{row.created}));
    }
    // The debug lines pile up over all the rows, so these match a line from any of them; the
    // second needs a row with no features at all.
    EXPECT_TRUE(debugged("Creating game circle with features:Achievements,Leaderboards"));
    EXPECT_TRUE(debugged("Creating game circle with features:"));
}

TEST_F(StoreServices, GameCircleRefusingWhispersyncLeavesTheProviderUnregistered) {
    auto fake = std::make_shared<FakeGameCircle>();
    wr::ScopedRole<wr::IGameCircle> role(fake);
    settings("agc", "achievements,whispersync");
    EXPECT_THROW(wr::AmazonGameCircleService::create(), std::invalid_argument);
    // The throw comes before registration, so no half-made provider stays in the list.
    EXPECT_TRUE(composite.activeServices().empty());
}

TEST_F(StoreServices, GameCircleOnThisPlatformIsNeverRegistered) {
    settings("agc", "achievements,leaderboards");
    // With no role filled the failure is a runtime_error. The refusal above is an
    // invalid_argument, which does not derive from it, so the two tests tell the causes apart.
    EXPECT_THROW(wr::AmazonGameCircleService::create(), std::runtime_error);
    EXPECT_TRUE(composite.activeServices().empty());
}

TEST_F(StoreServices, GameCircleTakesTheGamesIdsScoresCutTo32BitsAndAchievementsAt100) {
    auto fake = std::make_shared<FakeGameCircle>();
    wr::ScopedRole<wr::IGameCircle> role(fake);
    settings("agc", "achievements,leaderboards");
    auto provider = wr::AmazonGameCircleService::create();
    ASSERT_EQ(composite.activeServices().size(), 1u);
    EXPECT_EQ(provider->getName(), "amazongamecircle");
    fake->calls.clear();
    // Fractions are cut toward zero: 1234.9 gives 1234 and -3.7 gives -3, not -4. The limits
    // matter because converting an out-of-range double to an integer is undefined in C++.
    composite.submitScore("board", 1234.9);
    composite.submitScore("board", -3.7);
    composite.submitScore("board", 5e9);  // beyond 32 bits: held at the limit, never wrapped
    composite.submitScore("board", -5e9);
    composite.grantAchievement("first_find");
    // The board's id reaches only the debug line; the service is asked for showLeaderboards
    // without one.
    composite.displayScoreboard("board");
    composite.displayAchievements();
    composite.receiveGameState("main_menu");
    EXPECT_EQ(fake->calls, (Lines{"submitScore(board,1234)", "submitScore(board,-3)", "submitScore(board,2147483647)",
                                  "submitScore(board,-2147483648)", "submitAchievement(first_find,100)",
                                  "showLeaderboards", "showAchievements"}));
    EXPECT_TRUE(debugged("Showing Leaderboard:board"));
    EXPECT_FALSE(composite.disableAds());

    // The text is appended directly to the message, so the leading space has to come from the
    // service's side.
    fake->listener.serviceReady(" signed in");
    fake->listener.serviceNotReady(" no network");
    EXPECT_TRUE(debugged("Gamecircle is ready to be used. signed in"));
    EXPECT_TRUE(debugged("Gamecircle NOT READY no network"));
}

}  // namespace

/*
 * Checks the bridge's game-side calls as the host receives them: a command name, the game id and
 * the arguments. The fixture's callback collects them in `commands`, and a refused call is checked
 * by its exception message and by that list staying empty. Ordinary cases start from
 * readyBridge(); tests about readiness or replaced callbacks set up the two sides step by step.
 */
#include "BridgeFixture.hpp"

#include <functional>
#include <string>
#include <vector>

namespace bridge_test {
namespace {

using Commands = BridgeFixture;

struct CommandCase {
    const char* label;
    // A function, so the call runs only when the loop reaches it; the table itself is built before
    // the bridge exists.
    std::function<void()> send;
    const char* command;
    List args;
};

// The two submitStat rows also fix the defaults: the short call sends true and "max", the long one
// its own false and "min".
TEST_F(Commands, EachOperationSendsItsCommandAndArguments) {
    const std::vector<CommandCase> cases = {
        {"log", [] { DARareVIR::log("hello"); }, "ktLog", {Value("hello")}},
        {"setFrameRate", [] { DARareVIR::setFrameRate(30); }, "ktSetFrameRate", {Value(30)}},
        {"changeProfile", [] { DARareVIR::changeProfile(); }, "ktChangeProfile", {}},
        {"showLeaderboard", [] { DARareVIR::showLeaderboard("word"); }, "ktShowLeaderBoard", {Value("word")}},
        {"openAppPurchasePage", [] { DARareVIR::openAppPurchasePage("com.marrowfen.lanternfold"); },
         "openAppPurchasePage", {Value("com.marrowfen.lanternfold")}},
        {"showAd", [] { DARareVIR::showAd(150, 250); }, "ktShowAd", {Value(150), Value(250)}},
        {"removeAd", [] { DARareVIR::removeAd(); }, "ktRemoveAd", {}},
        {"showNextAd", [] { DARareVIR::showNextAd(); }, "ktShowNextAd", {}},
        {"customCommand", [] { DARareVIR::customCommand("incrementRateBox"); }, "customCommand",
         {Value("incrementRateBox")}},
        {"showMoreGames", [] { DARareVIR::showMoreGames(); }, "ktRequestShowMoreGames", {}},
        {"setStageQuality", [] { DARareVIR::setStageQuality("low"); }, "ktSetStageQuality", {Value("low")}},
        {"requestPause", [] { DARareVIR::requestPause(); }, "ktRequestPauseGame", {}},
        {"requestResume", [] { DARareVIR::requestResume(); }, "ktRequestResumeGame", {}},
        {"requestQuit", [] { DARareVIR::requestQuit(); }, "ktRequestQuitGame", {}},
        {"submitStat", [] { DARareVIR::getInstance().submitStat("moves", 12); }, "ktReceiveStat",
         {Value("moves"), Value(12), Value(true), Value("max")}},
        {"submitStat min", [] { DARareVIR::getInstance().submitStat("time", 7, false, DARareVIR::STAT_TYPE_MIN); },
         "ktReceiveStat", {Value("time"), Value(7), Value(false), Value("min")}},
    };
    readyBridge();
    for (const auto& c : cases) {
        // Cleared for each row, so a size of 1 and commands[0] speak of this call alone. The
        // ASSERT keeps an empty list from being indexed.
        commands.clear();
        c.send();
        ASSERT_EQ(commands.size(), 1u) << c.label;
        EXPECT_EQ(commands[0].command, c.command) << c.label;
        EXPECT_EQ(commands[0].gameId, "air.test.game") << c.label;
        EXPECT_EQ(commands[0].args, c.args) << c.label;
    }
}

TEST_F(Commands, OnlyTheHostsReadinessGatesThem) {
    createBridge();
    EXPECT_EQ(thrownMessage([] { DARareVIR::log("x"); }), DARareVIR::API_NOT_READY);
    DARareVIR::gameReady();
    EXPECT_EQ(thrownMessage([] { DARareVIR::removeAd(); }), DARareVIR::API_NOT_READY);
    EXPECT_TRUE(commands.empty());

    // Starts over because the first half has already called gameReady(), and the second half needs
    // a game that has not.
    DARareVIR::resetForTesting();
    createBridge();
    hostReady();  // the game has not called gameReady: commands pass anyway
    DARareVIR::log("early");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].args, (List{Value("early")}));
}

TEST_F(Commands, AreTracedAndSurviveACallbackThatReplacesItself) {
    createBridge();  // the game is not ready, so a new callback starts no handshake
    int secondCallbackRuns = 0;
    // The outer callback still uses its captures after replacing itself, which works only if it
    // outlives the replacement. The first showMoreGames() records "replaced", the second reaches
    // the new callback, hence one of each.
    DARareVIR::hostContainerReady([&](const std::string&, const std::string&, const List&) {
        // Handing over a new callback while this one runs must not destroy it.
        DARareVIR::hostContainerReady([&](const std::string&, const std::string&, const List&) {
            ++secondCallbackRuns;
        });
        commands.push_back({"replaced", "", {}});
    });
    DARareVIR::showMoreGames();
    DARareVIR::showMoreGames();
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_EQ(secondCallbackRuns, 1);
    EXPECT_TRUE(logged("**dispatch internal:ktRequestShowMoreGames"));
}

TEST_F(Commands, InvalidStatTypeSendsNothing) {
    readyBridge();
    // The type "sum" is refused before anything goes out; readyBridge() emptied the list, so the
    // handshake can't hide a command.
    EXPECT_EQ(thrownMessage([] { DARareVIR::getInstance().submitStat("moves", 1, true, "sum"); }),
              DARareVIR::INVALID_STAT_TYPE);
    EXPECT_TRUE(commands.empty());
}

TEST_F(Commands, HostMayDisposeTheBridgeInsideAQuit) {
    createBridge();
    DARareVIR::gameReady();
    // The bridge is disposed while requestQuit() is still running, so that call must return
    // normally from a bridge that is gone.
    DARareVIR::hostContainerReady([this](const std::string& c, const std::string& g, const List& a) {
        commands.push_back({c, g, a});
        if (c == "ktRequestQuitGame") DARareVIR::hostDispose();
    });
    DARareVIR::requestQuit();
    ASSERT_FALSE(commands.empty());
    // The last entry is checked, not the first, because the handshake has already put its own
    // command in the list.
    EXPECT_EQ(commands.back().command, "ktRequestQuitGame");
    // After disposal the message is NOT_INITIALIZED, not the API_NOT_READY of a bridge waiting for
    // its host.
    EXPECT_EQ(thrownMessage([] { DARareVIR::log("after"); }), DARareVIR::NOT_INITIALIZED);
}

}  // namespace
}  // namespace bridge_test

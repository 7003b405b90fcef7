/*
 * Checks the bridge calls that go straight to a method of the host object instead of travelling as
 * commands. Each test prepares the bridge through the fixture, gives the host object answers or
 * functions, calls the static operations or the coins, gamedata and insights sub-objects, and then
 * reads what the host recorded. Two records are kept apart: host->calls holds direct calls,
 * commands holds what went through the command callback. The tests also cover the ways a call can
 * fail: a missing host, a missing or null method, a method that throws, and a host released in the
 * middle of a call.
 */
#include "BridgeFixture.hpp"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bridge_test {
namespace {

using DirectCalls = BridgeFixture;

// One row of the table: the host method name expected, the bridge call to make, and the exact
// argument list the host must receive, including arguments the bridge fills in itself.
struct CallCase {
    const char* method;
    std::function<void()> call;
    List args;
};

// Rows that call an operation with fewer arguments pin its defaults. For example,
// isRewardedVideoAvailable() must reach the host as "standard" followed by "replace" three times,
// and spendCurrency without callbacks must still send two null values, so the host sees the same
// argument count either way.
TEST_F(DirectCalls, EachOperationCallsItsMethodWithItsArguments) {
    // Kept as named values because the same objects are passed into the calls and listed as
    // expected arguments; a second, separately built function would not be the same callback. The
    // rows capture them by reference, so they must outlive the loop below.
    const Value onOk = Value::function([](const List&) { return Value(); });
    const Value onFail = Value::function([](const List&) { return Value(); });
    const std::vector<CallCase> cases = {
        {"isPackageInstalled", [] { DARareVIR::isPackageInstalled("air.x"); }, {Value("air.x")}},
        {"usingGameServices", [] { DARareVIR::usingGameServices(); }, {}},
        {"getGameServicesName", [] { DARareVIR::getGameServicesName(); }, {}},
        {"displayScoreboard", [] { DARareVIR::displayScoreboard("air.test.game"); }, {Value("air.test.game")}},
        {"hideScoreboard", [] { DARareVIR::hideScoreboard(); }, {}},
        {"submitScore", [] { DARareVIR::submitScore("picture", 1250, ""); },
         {Value("picture"), Value(1250), Value("")}},
        {"grantAchievement", [] { DARareVIR::grantAchievement("first"); }, {Value("first")}},
        {"showAchievements", [] { DARareVIR::showAchievements(); }, {}},
        {"hasAchievement", [] { DARareVIR::hasAchievement("first"); }, {Value("first")}},
        {"initChartBoost", [] { DARareVIR::initChartBoost("a", "s"); }, {Value("a"), Value("s")}},
        {"chartBoostShowInterstitial", [] { DARareVIR::chartBoostShowInterstitial(); }, {Value("")}},
        {"chartBoostShowMoreApps", [] { DARareVIR::chartBoostShowMoreApps(); }, {}},
        {"showAdvertisement", [] { DARareVIR::show3rdPartyAd(); }, {Value(""), Value("")}},
        {"showAdvertisement", [] { DARareVIR::show3rdPartyAd("level_end", "x"); },
         {Value("level_end"), Value("x")}},
        {"getFilePath", [] { DARareVIR::getFilePath("ui/config.xml"); }, {Value("ui/config.xml")}},
        {"getConfigVariable", [] { DARareVIR::getConfigVariable("showRewardedVideoButtons"); },
         {Value("showRewardedVideoButtons")}},
        {"isRewardedVideoAvailable", [] { DARareVIR::isRewardedVideoAvailable(); },
         {Value("standard"), Value("replace"), Value("replace"), Value("replace")}},
        {"isRewardedVideoAvailable",
         [] {
             DARareVIR::isRewardedVideoAvailable("achievement", "Level Complete", "Unlock next level",
                                                 "Next Level Unlocked!");
         },
         {Value("achievement"), Value("Level Complete"), Value("Unlock next level"), Value("Next Level Unlocked!")}},
        {"requestRewardedVideo", [] { DARareVIR::requestRewardedVideo(); }, {}},
        {"initPocketChange", [] { DARareVIR::initPocketChange("p"); }, {Value("p")}},
        {"showRewardScreen", [] { DARareVIR::showRewardScreen(); }, {}},
        {"showShopScreen", [] { DARareVIR::showShopScreen(); }, {}},
        {"showMorePocketChangeGames", [] { DARareVIR::showMorePocketChangeGames(); }, {}},
        {"scheduleLocalNotification",
         [] { DARareVIR::scheduleLocalNotification(86400, "Daily Reward!", "Spin the wheels to earn your free coins!"); },
         {Value(86400), Value("Daily Reward!"), Value("Spin the wheels to earn your free coins!")}},
        {"reportGameState", [] { DARareVIR::reportGameState(DARareVIR::GAMESTATE_PLAYING); }, {Value("playing")}},
        {"showRewardsOverlay", [] { DARareVIR::showRewardsOverlay("l", "e"); }, {Value("l"), Value("e")}},
        {"hideRewardsOverlay", [] { DARareVIR::hideRewardsOverlay(); }, {}},
        {"coinsInit", [] { DARareVIR::coins().init("app", 7); }, {Value("app"), Value(7)}},
        {"coinsGetLoggedIn", [] { DARareVIR::coins().loggedIn(); }, {}},
        {"coinsGetUsername", [] { DARareVIR::coins().username(); }, {}},
        {"coinsGrant", [&] { DARareVIR::coins().grantCurrency("gold", 5, "win", "level", onOk, onFail); },
         {Value("gold"), Value(5), Value("win"), Value("level"), onOk, onFail}},
        {"coinsSpend", [] { DARareVIR::coins().spendCurrency("gold", 2, "buy", "shop"); },
         {Value("gold"), Value(2), Value("buy"), Value("shop"), Value(), Value()}},
        {"gamedataSubscribeEmail", [&] { DARareVIR::gamedata()->subscribe("a@b.c", "", onOk); },
         {Value("a@b.c"), Value(""), onOk, Value()}},
        {"gamedataLogStat", [] { DARareVIR::gamedata()->logStat(8); }, {Value(8), Value(""), Value(), Value()}},
        {"insightsInit", [] { DARareVIR::insights().init("k", "p"); }, {Value("k"), Value("p")}},
        {"insightsLoadAB", [] { DARareVIR::insights().loadAB("proj"); }, {Value("proj")}},
        {"insightsEvent", [] { DARareVIR::insights().recordEvent("ev"); }, {Value("ev")}},
        {"insightsIsABLoaded", [] { DARareVIR::insights().isABLoaded("proj"); }, {Value("proj")}},
        {"insightsGetABVariable", [] { DARareVIR::insights().getABVariable("proj", "v", "dflt"); },
         {Value("proj"), Value("v"), Value("dflt")}},
    };
    readyBridge();
    // Every method gets an answer before the first call. Names that occur in two rows, such as
    // showAdvertisement, are simply answered twice.
    for (const auto& c : cases) host->answer(c.method);
    for (const auto& c : cases) {
        // Without this the record would grow from row to row, and calls[0] would still be the
        // first row's call.
        host->calls.clear();
        c.call();
        // ASSERT rather than EXPECT, because the next two checks index calls[0] and must not run
        // on an empty record.
        ASSERT_EQ(host->calls.size(), 1u) << c.method;
        EXPECT_EQ(host->calls[0].method, c.method);
        EXPECT_EQ(host->calls[0].args, c.args) << c.method;
    }
    // The command record is not cleared inside the loop, so this one check covers all rows
    // together.
    EXPECT_TRUE(commands.empty()) << "direct calls send no commands";
}

// The host answers with a loosely typed Value, and the bridge turns it into bool or an optional
// string depending on the operation.
TEST_F(DirectCalls, AnswersAreConvertedToTheOperationsType) {
    readyBridge();
    host->answer("isPackageInstalled", Value(true));
    // A number where a bool is wanted: 1 must come out as true, just as the real true above does.
    host->answer("hasAchievement", Value(1));
    host->answer("getConfigVariable", Value("true"));
    // A null answer to a string operation must become an empty optional, not an empty string, so
    // callers can tell no answer from a blank one.
    host->answer("getFilePath", Value());
    host->answer("getGameServicesName", Value("Game Service Manager"));
    EXPECT_TRUE(DARareVIR::isPackageInstalled("air.x"));
    EXPECT_TRUE(DARareVIR::hasAchievement("a"));
    EXPECT_EQ(DARareVIR::getConfigVariable("showRewardedVideoButtons"), "true");
    EXPECT_EQ(DARareVIR::getFilePath("f"), std::nullopt);
    EXPECT_EQ(DARareVIR::getGameServicesName(), "Game Service Manager");
}

TEST_F(DirectCalls, NoHostNoMethodOrNullMethodAnswersNullAndLogsNothing) {
    readyBridge();
    host->define("isPackageInstalled", nullptr);  // declared but null
    host->define("getConfigVariable", nullptr);
    // Run twice, once per way of having nothing to call. Bool operations fall back to false and
    // string operations to nullopt, and no failure report may be sent, since a host without a
    // method is an accepted case and not an error.
    const auto silentFalse = [&](const char* label) {
        EXPECT_FALSE(DARareVIR::isPackageInstalled("air.x")) << label;
        EXPECT_FALSE(DARareVIR::usingGameServices()) << label;  // never defined
        EXPECT_EQ(DARareVIR::getConfigVariable("v"), std::nullopt) << label;
        // The third argument is a default meant for the host. The bridge does not apply it itself,
        // so with nobody to answer the result is nullopt and not "default".
        EXPECT_EQ(DARareVIR::insights().getABVariable("p", "v", "default"), std::nullopt) << label;
        EXPECT_TRUE(commands.empty()) << label;
    };
    silentFalse("null or missing methods");
    // Takes away the host object but leaves the bridge created and ready, so the second round
    // differs from the first in this one respect.
    DARareVIR::setWrapperAPI(nullptr);
    silentFalse("no host object");
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(DirectCalls, AThrowingMethodAnswersNullAndIsReportedToTheHost) {
    // The thrower raises one kind of exception from inside the host method; report is the full
    // text the bridge must build from it.
    struct Case {
        const char* label;
        std::function<void()> thrower;
        std::string report;
    };
    // A HostError supplies both parts of the report: "service gone" and 1009 end up as message and
    // error id. A standard exception has a message but no id, so 0 is written, and a thrown int
    // has neither, which gives "unknown error" and 0.
    const std::vector<Case> cases = {
        {"host error", [] { throw dararevir::HostError("service gone", 1009); },
         "failed api call of:getConfigVariable message:service gone error id:1009"},
        {"std exception", [] { throw std::runtime_error("bad state"); },
         "failed api call of:getConfigVariable message:bad state error id:0"},
        {"anything else", [] { throw 42; }, "failed api call of:getConfigVariable message:unknown error error id:0"},
    };
    readyBridge();
    for (const auto& c : cases) {
        commands.clear();
        // Replaces the previous row's function. Capturing the loop variable by reference is fine
        // here because the method is called within the same pass.
        host->define("getConfigVariable", [&](const List&) -> Value {
            c.thrower();
            return Value("unreached");
        });
        // The exception must stop inside the bridge; the game sees the same nullopt as for a
        // missing method.
        EXPECT_EQ(DARareVIR::getConfigVariable("v"), std::nullopt) << c.label;
        ASSERT_EQ(commands.size(), 1u) << c.label;
        EXPECT_EQ(commands[0].command, "ktLog");
        // For this report the game id position of the command carries the word "failed" instead of
        // the id of the game.
        EXPECT_EQ(commands[0].gameId, "failed");
        EXPECT_EQ(commands[0].args, (List{Value(c.report)})) << c.label;
    }
    // The same failure through a bool operation: the null answer turns into false.
    host->define("isPackageInstalled", [](const List&) -> Value { throw std::runtime_error("x"); });
    EXPECT_FALSE(DARareVIR::isPackageInstalled("air.x"));
}

// The bridge exists and has a host object, but the host has not made its ready call, so there is
// no command callback to carry the report. It must go to the local log, and the exception must
// still not reach the game.
TEST_F(DirectCalls, AThrowingMethodBeforeTheHostIsReadyIsLoggedLocally) {
    createBridge();
    DARareVIR::setWrapperAPI(host);
    host->define("reportGameState", [](const List&) -> Value { throw dararevir::HostError("early", 3); });
    EXPECT_NO_THROW(DARareVIR::reportGameState("main_menu"));
    EXPECT_TRUE(logged("failed api call of:reportGameState message:early error id:3"));
}

// Code that touches coins or insights needs no check for a created bridge, while config and
// gamedata are pointers and stay null until create has run.
TEST_F(DirectCalls, SubObjectsWorkWithoutAnInstance) {
    // No create: the facade throws, the sub-objects answer like a missing host.
    EXPECT_FALSE(DARareVIR::coins().loggedIn());
    EXPECT_EQ(DARareVIR::coins().username(), std::nullopt);
    EXPECT_FALSE(DARareVIR::insights().isABLoaded("p"));
    EXPECT_EQ(DARareVIR::config(), nullptr);
    EXPECT_EQ(DARareVIR::gamedata(), nullptr);
    // Setting the host object is enough to make the sub-objects work; no bridge is created
    // anywhere in this test.
    DARareVIR::setWrapperAPI(host);
    host->answer("coinsGetLoggedIn", Value(true));
    EXPECT_TRUE(DARareVIR::coins().loggedIn());
}

TEST_F(DirectCalls, RewardedVideoTypes) {
    readyBridge();
    host->answer("isRewardedVideoAvailable", Value(true));
    for (const char* type : {"standard", "achievement", "help"}) EXPECT_TRUE(DARareVIR::isRewardedVideoAvailable(type));
    // Drops the three accepted calls, so that the final check speaks for the rejected types alone.
    host->calls.clear();
    // The type is compared exactly, so "Standard" with a capital is refused although "standard"
    // passes.
    for (const char* type : {"bonus", "", "Standard"}) {
        // The rejected type is inserted into the message as given: "bonus" yields a text starting
        // with "Vide type:bonus is invalid." The wording is compared character by character, so a
        // change to it in the bridge must be repeated here.
        EXPECT_EQ(thrownMessage([&] { DARareVIR::isRewardedVideoAvailable(type); }),
                  std::string("Vide type:") + type +
                      " is invalid.  It must be DARareVIR.REWARD_VIDEO_STANDARD, DARareVIR.REWARD_VIDEO_ACHIEVEMENT "
                      "or videoType!=DARareVIR.REWARD_VIDEO_HELP");
    }
    EXPECT_TRUE(host->calls.empty()) << "an invalid type never reaches the host";
}

// The function being run belongs to the host object, so the bridge has to hold its own reference
// for the length of the call. Otherwise the host would be destroyed while its method is still
// executing.
TEST_F(DirectCalls, HostMayDropItselfDuringACall) {
    readyBridge();
    host->define("reportGameState", [](const List&) {
        DARareVIR::setWrapperAPI(nullptr);  // the only other owner is the test
        return Value();
    });
    // A weak pointer observes the host's lifetime without adding an owner.
    std::weak_ptr<RecordingHost> watch = host;
    // From here the bridge's class-level pointer is the last lasting owner, and the method clears
    // that one too.
    host.reset();
    EXPECT_NO_THROW(DARareVIR::reportGameState("game_end"));
    // The reference held for the call must be gone once it returns, or the host would stay alive
    // unnoticed.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace bridge_test

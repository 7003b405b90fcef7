// Creation errors, listener records, disposal and what survives it.

#include "BridgeFixture.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bridge_test {
namespace {

using Lifecycle = BridgeFixture;

// Games and hosts may match on these texts, so each failing call is checked for its exact message.
TEST_F(Lifecycle, ErrorTexts) {
    // setup brings the bridge into the state the row needs and must not throw; call is the step
    // expected to fail with message.
    struct Case {
        const char* label;
        std::function<void()> setup;
        std::function<void()> call;
        const char* message;
    };
    // The "bonus" row also fixes an order of checks: the type is invalid, yet the missing instance
    // is reported first.
    const std::vector<Case> cases = {
        {"getInstance before create", [] {}, [] { DARareVIR::getInstance(); }, DARareVIR::NOT_INITIALIZED},
        {"gameReady before create", [] {}, [] { DARareVIR::gameReady(); }, DARareVIR::NOT_INITIALIZED},
        {"log before create", [] {}, [] { DARareVIR::log("x"); }, DARareVIR::NOT_INITIALIZED},
        {"direct call before create", [] {}, [] { DARareVIR::reportGameState("main_menu"); },
         DARareVIR::NOT_INITIALIZED},
        {"rewarded video before create", [] {}, [] { DARareVIR::isRewardedVideoAvailable("bonus"); },
         DARareVIR::NOT_INITIALIZED},
        {"listener before create", [] {}, [] { DARareVIR::addEventListener("x", [](rt::Event&) {}); },
         DARareVIR::NOT_INITIALIZED},
        {"log before the host is ready", [] { DARareVIR::create(nullptr, "g"); }, [] { DARareVIR::log("x"); },
         DARareVIR::API_NOT_READY},
        {"second create", [] { DARareVIR::create(nullptr, "g"); }, [] { DARareVIR::create(nullptr, "g"); },
         DARareVIR::ALREADY_INITIALIZED},
        {"construction outside create", [] {}, [] { DARareVIR bridge(nullptr, "g"); }, DARareVIR::USE_CREATE},
    };
    for (const auto& c : cases) {
        // Several setups create an instance. Without a reset the next setup would run into
        // ALREADY_INITIALIZED, outside the part that catches the exception.
        DARareVIR::resetForTesting();
        c.setup();
        EXPECT_EQ(thrownMessage(c.call), c.message) << c.label;
    }
    // The rows above compare against the constants, so a changed constant would still pass there;
    // the literals pin the wording itself.
    EXPECT_EQ(std::string(DARareVIR::NOT_INITIALIZED), "DARareVIR Not initialized; call create(Stage,gameId).");
    EXPECT_EQ(std::string(DARareVIR::API_NOT_READY), "API not ready; wait for KTGameEvent.CONTAINER_READY.");
    EXPECT_EQ(std::string(DARareVIR::ALREADY_INITIALIZED), "DARareVIR Already Initialized.");
    EXPECT_EQ(std::string(DARareVIR::USE_CREATE), "Initialize DARareVIR with DARareVIR.create(Stage,gameId).");
}

TEST_F(Lifecycle, CreateSetsUpTheClassLevelState) {
    // These values can be read with no instance. After create, platform changes to a placeholder
    // text that stands until a real platform is set.
    EXPECT_EQ(DARareVIR::platform(), "");
    EXPECT_EQ(DARareVIR::playerName(), "NotSet");
    EXPECT_FALSE(DARareVIR::gameHandlesBackButton());
    DARareVIR& bridge = createBridge("air.copper_moths");
    EXPECT_EQ(&bridge, &DARareVIR::getInstance());
    EXPECT_EQ(bridge.gameId(), "air.copper_moths");
    EXPECT_EQ(DARareVIR::platform(), "willBeSetAfterAPIReadyEvent");
    ASSERT_NE(DARareVIR::config(), nullptr);
    EXPECT_FALSE(DARareVIR::config()->showQuitButtons);
    EXPECT_FALSE(DARareVIR::config()->showMoreGamesButtons);
    EXPECT_FALSE(DARareVIR::config()->showLeaderboardButtons);
    EXPECT_NE(DARareVIR::gamedata(), nullptr);
    EXPECT_FALSE(bridge.isContainerReady());
}

// The bridge keeps a record of listeners added through it, so that dispose can drop those the game
// left behind.
TEST_F(Lifecycle, DisposeRemovesEveryRecordedListener) {
    DARareVIR& bridge = readyBridge();
    // Each stored copy of the listener holds one reference, so use_count shows how many copies are
    // still alive, and the int counts how often they ran.
    auto token = std::make_shared<int>(0);  // held by every listener
    const auto listener = [token](rt::Event&) { ++*token; };
    const rt::ListenerId pause1 = bridge.addEventListener(KTGameEvent::GAME_PAUSING, listener);
    bridge.addEventListener(KTGameEvent::GAME_PAUSING, listener);
    bridge.addEventListener(KTGameEvent::GAME_RESUMED, listener);
    const rt::ListenerId removedEarly = bridge.addEventListener(KTGameEvent::REWARD_VIDEO_FAIL, listener);
    EXPECT_EQ(bridge.recordedListenerCount(), 4u);

    // The normal removal takes away both the registration and its record, so the count falls from
    // 4 to 3.
    EXPECT_TRUE(bridge.removeEventListener(KTGameEvent::REWARD_VIDEO_FAIL, removedEarly));
    EXPECT_EQ(bridge.recordedListenerCount(), 3u);
    EXPECT_FALSE(bridge.hasEventListener(KTGameEvent::REWARD_VIDEO_FAIL));

    // This removal goes past the bookkeeping: the listener is gone but its record remains, and
    // dispose must cope with a record whose listener no longer exists.
    EXPECT_TRUE(bridge.removeSuperListener(KTGameEvent::GAME_PAUSING, pause1));  // the record stays
    EXPECT_EQ(bridge.recordedListenerCount(), 3u);

    DARareVIR::hostContainerMessage("ktwGamePausing", {Value(0)});
    // Two listeners were added for pausing and one was removed, so the message runs the listener
    // once.
    EXPECT_EQ(*token, 1);
    EXPECT_EQ(token.use_count(), 4);  // ours, the two still registered, the test's copy in `listener`

    DARareVIR::hostDispose();
    EXPECT_EQ(token.use_count(), 2);  // ours and `listener`'s
    EXPECT_EQ(thrownMessage([] { DARareVIR::getInstance(); }), DARareVIR::NOT_INITIALIZED);
    EXPECT_NO_THROW(DARareVIR::hostDispose()) << "a second dispose does nothing";
}

// Dispose ends one game's instance, while platform, back button flag, host object and readiness
// belong to the class and carry over.
TEST_F(Lifecycle, DisposeKeepsTheClassLevelStateForTheNextGame) {
    readyBridge();
    DARareVIR::setPlatform("googleplay");
    DARareVIR::setGameHandlesBackButton(true);
    DARareVIR::hostDispose();
    EXPECT_EQ(DARareVIR::platform(), "googleplay");
    EXPECT_TRUE(DARareVIR::gameHandlesBackButton());
    EXPECT_EQ(DARareVIR::wrapperAPI(), host);

    // A second game bound to the same class state: create succeeds, its own
    // gameReady finds the flag already set, the host's ready call completes.
    DARareVIR& second = DARareVIR::create(nullptr, "air.second");
    int starts = 0;
    second.addEventListener(KTGameEvent::CONTAINER_READY, [&](rt::Event&) { ++starts; });
    commands.clear();
    DARareVIR::gameReady();
    // The flag left from the first game makes this gameReady a repeat, which does nothing, so the
    // second game's start waits for the host's next ready call.
    EXPECT_EQ(starts, 0);
    DARareVIR::log("commands pass: the host stayed ready");
    // The single command is the log line; gameReady has added none.
    EXPECT_EQ(commands.size(), 1u);
    hostReady();
    EXPECT_EQ(starts, 1);
    ASSERT_FALSE(commands.empty());
    // Looks at the last command because the log line came before it.
    EXPECT_EQ(commands.back().command, "ktGameReady");
    EXPECT_EQ(commands.back().gameId, "air.second");
}

// With no instance left there is no game to start, so the host's late ready call must neither
// throw nor send ktGameReady.
TEST_F(Lifecycle, ContainerReadyAfterDisposeStartsNothing) {
    readyBridge();
    DARareVIR::hostDispose();
    commands.clear();
    EXPECT_NO_THROW(hostReady());
    EXPECT_TRUE(commands.empty());
}

// Unlike dispose, the reset also clears the class-level state, which keeps one test from leaking
// into the next.
TEST_F(Lifecycle, ResetBringsBackAFreshLoad) {
    readyBridge();
    DARareVIR::setPlayerName("Guest");
    DARareVIR::resetForTesting();
    EXPECT_EQ(DARareVIR::playerName(), "NotSet");
    EXPECT_EQ(DARareVIR::wrapperAPI(), nullptr);
    EXPECT_EQ(DARareVIR::config(), nullptr);
    createBridge();
    // The earlier readiness is forgotten too: a new bridge refuses to log until the host calls
    // again, whereas after a plain dispose the command would pass.
    EXPECT_EQ(thrownMessage([] { DARareVIR::log("x"); }), DARareVIR::API_NOT_READY);
}

}  // namespace
}  // namespace bridge_test

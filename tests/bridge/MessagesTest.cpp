/*
 * Checks how the bridge turns container messages, sent through hostContainerMessage, into events
 * for its listeners. Tests bring the bridge to a chosen stage, register recording listeners, send
 * messages and compare what was recorded. Delivery depends on the stage: before gameReady, and
 * again after hostDispose, a message is dropped. The bridge is reached through static calls, so
 * the steps of a test act on one shared instance and their order matters.
 */
#include "BridgeFixture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace bridge_test {
namespace {

using Messages = BridgeFixture;

// Pairs of message sent and event type expected. Only the first pair changes the name:
// "ktSetPlatform" arrives as "ktwSetPlatform".
const std::vector<std::pair<std::string, std::string>> kDelivered = {
    {"ktSetPlatform", "ktwSetPlatform"},
    {"ktProfileChanged", "ktProfileChanged"},
    {"rewardVideoComplete", "rewardVideoComplete"},
    {"rewardVideoFail", "rewardVideoFail"},
    {"ktUserPressedBackButton", "ktUserPressedBackButton"},
    {"ktwGamePausing", "ktwGamePausing"},
    {"ktwGameResumed", "ktwGameResumed"},
    {"ktwMoreGamesShowing", "ktwMoreGamesShowing"},
    {"ktwMoreGamesDismissed", "ktwMoreGamesDismissed"},
    {"ktwGameQuitting", "ktwGameQuitting"},
};

// Wider than the right-hand column above: the container-ready and score types are here too, so an
// event that should not occur is also noticed.
const std::vector<std::string> kEventTypes = {
    KTGameEvent::CONTAINER_READY,      KTGameEvent::GAME_PAUSING,         KTGameEvent::GAME_RESUMED,
    KTGameEvent::GAME_QUITTING,        KTGameEvent::MORE_GAMES_SHOWING,   KTGameEvent::MORE_GAMES_DISMISSED,
    KTGameEvent::SETTING_PLATFORM,     KTGameEvent::USER_PRESSED_BACK_BUTTON, KTGameEvent::PROFILE_CHANGED,
    KTGameEvent::REWARD_VIDEO_COMPLETE, KTGameEvent::REWARD_VIDEO_FAIL,   KTGameEvent::SCORE_SUBMIT_SUCCESS,
    KTGameEvent::SCORE_SUBMIT_FAILED,
};

// Listens to every bridge event type and records what arrives.
std::shared_ptr<std::vector<std::string>> listenToAll() {
    // Shared ownership, because the listeners outlive this call and keep writing to the vector.
    auto seen = std::make_shared<std::vector<std::string>>();
    for (const auto& type : kEventTypes)
        DARareVIR::addEventListener(type, [seen](rt::Event& e) {
            const auto* ev = dynamic_cast<KTGameEvent*>(&e);
            // A delivered event must be a KTGameEvent that neither bubbles nor can be cancelled
            // and carries no data. Otherwise "malformed" is recorded and the caller's comparison
            // fails.
            seen->push_back(ev && !ev->bubbles() && !ev->cancelable() && !e.data().has_value() ? e.type()
                                                                                              : "malformed");
        });
    return seen;
}

TEST_F(Messages, EachKnownMessageBecomesItsEvent) {
    readyBridge();
    auto seen = listenToAll();
    for (const auto& [message, event] : kDelivered) {
        // Cleared for each message, so the comparison also proves that exactly one event came out.
        seen->clear();
        DARareVIR::hostContainerMessage(message, {Value(0)});
        EXPECT_EQ(*seen, std::vector<std::string>{event}) << message;
    }
}

TEST_F(Messages, OtherMessagesReachNoListener) {
    readyBridge();
    auto seen = listenToAll();
    // "ktwSetPlatform" is an event type, not a message name: sent as a message, it produces
    // nothing.
    for (const char* message : {"ktScoreSubmitSuccess", "ktScoreSubmitFailed", "rewardVideoDismissed",
                                "interstitialDismissed", "interstitialFailed", "ktwSetPlatform", "nonsense"})
        DARareVIR::hostContainerMessage(message, {Value(0)});
    EXPECT_TRUE(seen->empty());
}

TEST_F(Messages, BeforeGameReadyTheyAreDroppedNotQueued) {
    createBridge();
    hostReady();
    auto seen = listenToAll();
    DARareVIR::hostContainerMessage("ktwGamePausing", {Value(0)});
    EXPECT_TRUE(logged("on container message:ktwGamePausing/1"));
    EXPECT_TRUE(logged("container msg ignored, game not ready."));
    EXPECT_TRUE(seen->empty());

    // Listening began before this call, so the ready event is the first entry, and a queued pause
    // would show up beside it.
    DARareVIR::gameReady();
    EXPECT_EQ(*seen, std::vector<std::string>{"ktwContainerReady"}) << "the early pause is lost";
    DARareVIR::hostContainerMessage("ktwGamePausing", {Value(0)});
    EXPECT_EQ(seen->back(), "ktwGamePausing");
}

TEST_F(Messages, AfterDisposeTheyAreDropped) {
    readyBridge();
    DARareVIR::hostDispose();
    EXPECT_NO_THROW(DARareVIR::hostContainerMessage("ktwGameResumed", {Value(0)}));
}

TEST_F(Messages, ListenerMayDisposeTheBridgeWhileItIsDispatching) {
    readyBridge();
    int later = 0;
    // Registered first so that it runs first; the second listener would count to 1 if dispatching
    // went on after the disposal.
    DARareVIR::addEventListener(KTGameEvent::USER_PRESSED_BACK_BUTTON, [](rt::Event&) { DARareVIR::hostDispose(); });
    DARareVIR::addEventListener(KTGameEvent::USER_PRESSED_BACK_BUTTON, [&](rt::Event&) { ++later; });
    DARareVIR::hostContainerMessage("ktUserPressedBackButton", {Value(0)});
    EXPECT_EQ(later, 0) << "listeners of a disposed bridge do not run";
    EXPECT_THROW(DARareVIR::getInstance(), dararevir::BridgeError);
}

TEST(KTGameEventTest, CloneAndText) {
    // Both flags are true, unlike the defaults shown in the text below, so a clone that lost them
    // would be noticed.
    KTGameEvent event(KTGameEvent::GAME_PAUSING, true, true);
    auto copy = event.clone();
    EXPECT_EQ(copy->type(), "ktwGamePausing");
    EXPECT_TRUE(copy->bubbles());
    EXPECT_TRUE(copy->cancelable());
    EXPECT_EQ(KTGameEvent(KTGameEvent::CONTAINER_READY).toString(),
              "[KTGameEvent type=\"ktwContainerReady\" bubbles=false cancelable=false eventPhase=2]");
}

}  // namespace
}  // namespace bridge_test

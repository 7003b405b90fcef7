/*
 * Checks the two-sided start of a game: the game says gameReady, the host says it is ready, and
 * whichever comes second completes the pair. Completion dispatches CONTAINER_READY to the game
 * first and sends ktGameReady to the host afterwards. The tests run both orders, repeat the calls,
 * quit from inside the start and pass an unusable callback, counting events and recorded commands
 * each time.
 */
#include "BridgeFixture.hpp"

#include <string>
#include <vector>

namespace bridge_test {
namespace {

using Handshake = BridgeFixture;

// Records the event and, at that moment, how many commands the host had seen.
struct StartProbe {
    int starts = 0;
    // Zero at the moment of the event proves the order: had ktGameReady gone out first, this would
    // read 1.
    std::size_t commandsSeenAtStart = 0;
};

TEST_F(Handshake, GameReadyFirstCompletesInsideContainerReady) {
    DARareVIR& bridge = createBridge("air.first.game");
    StartProbe probe;
    bridge.addEventListener(KTGameEvent::CONTAINER_READY, [&](rt::Event&) {
        ++probe.starts;
        probe.commandsSeenAtStart = commands.size();
    });
    DARareVIR::gameReady();
    // Half a handshake has no visible effect: no event and no command until the host answers.
    EXPECT_EQ(probe.starts, 0);
    EXPECT_TRUE(commands.empty());

    hostReady();
    EXPECT_EQ(probe.starts, 1);
    EXPECT_EQ(probe.commandsSeenAtStart, 0u) << "the game starts before the host hears ktGameReady";
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].command, "ktGameReady");
    EXPECT_EQ(commands[0].gameId, "air.first.game");
    EXPECT_TRUE(commands[0].args.empty());
}

TEST_F(Handshake, HostReadyFirstCompletesInsideGameReady) {
    DARareVIR& bridge = createBridge("air.second.game");
    StartProbe probe;
    bridge.addEventListener(KTGameEvent::CONTAINER_READY, [&](rt::Event&) {
        ++probe.starts;
        probe.commandsSeenAtStart = commands.size();
    });
    hostReady();
    // The ready flag follows the host's call alone; the start event still waits for the game.
    EXPECT_TRUE(bridge.isContainerReady());
    EXPECT_EQ(probe.starts, 0);
    EXPECT_TRUE(commands.empty());

    DARareVIR::gameReady();  // the start follows within this call
    EXPECT_EQ(probe.starts, 1);
    EXPECT_EQ(probe.commandsSeenAtStart, 0u);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].command, "ktGameReady");
    EXPECT_EQ(commands[0].gameId, "air.second.game");
}

TEST_F(Handshake, HostMayBeReadyBeforeTheBridgeExists) {
    // A game that creates its bridge only after the host bound it.
    hostReady();
    // The host's readiness is kept at class level, so a bridge created later finds it already set.
    DARareVIR& bridge = createBridge();
    int starts = 0;
    bridge.addEventListener(KTGameEvent::CONTAINER_READY, [&](rt::Event&) { ++starts; });
    DARareVIR::gameReady();
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].command, "ktGameReady");
}

TEST_F(Handshake, RepeatedCalls) {
    DARareVIR& bridge = createBridge();
    int starts = 0;
    bridge.addEventListener(KTGameEvent::CONTAINER_READY, [&](rt::Event&) { ++starts; });
    DARareVIR::gameReady();
    hostReady();
    DARareVIR::gameReady();  // a second gameReady does nothing
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(commands.size(), 1u);

    hostReady();  // a second __containerReady repeats the pair
    EXPECT_EQ(starts, 2);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].command, "ktGameReady");
}

TEST_F(Handshake, GameQuittingInsideItsStartSendsNoGameReady) {
    DARareVIR& bridge = createBridge();
    // The game asks to quit while CONTAINER_READY is still being dispatched, so everything below
    // happens nested inside that dispatch.
    bridge.addEventListener(KTGameEvent::CONTAINER_READY, [&](rt::Event&) { DARareVIR::requestQuit(); });
    DARareVIR::gameReady();
    // The host shuts the game down inside the quit command, as a real host does.
    DARareVIR::hostContainerReady([this](const std::string& c, const std::string& g, const List& a) {
        commands.push_back({c, g, a});
        if (c == "ktRequestQuitGame") {
            // Quitting message and dispose both arrive before requestQuit returns. When control
            // gets back to the handshake the instance is gone, and it must notice this instead of
            // going on to send ktGameReady.
            DARareVIR::hostContainerMessage("ktwGameQuitting", {Value(0)});
            DARareVIR::hostDispose();
        }
    });
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].command, "ktRequestQuitGame");
    EXPECT_THROW(DARareVIR::getInstance(), dararevir::BridgeError);
}

TEST_F(Handshake, EmptyCallbackIsRefused) {
    createBridge();
    // An empty callback could not deliver any command, so it is refused before the ready state
    // changes, as the next check confirms.
    EXPECT_THROW(DARareVIR::hostContainerReady({}), std::invalid_argument);
    EXPECT_FALSE(DARareVIR::getInstance().isContainerReady());
}

}  // namespace
}  // namespace bridge_test

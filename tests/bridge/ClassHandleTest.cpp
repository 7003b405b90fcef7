// The bridge as a host reaches it: class-level members by name.

#include "BridgeFixture.hpp"

#include <string>
#include <vector>

namespace bridge_test {
namespace {

using dararevir::ClassHandle;
using dararevir::MemberError;
namespace member = dararevir::member;

using ClassHandleTest = BridgeFixture;

// Throws when the name is not found, so a test fails with a message instead of following a null
// pointer.
ClassHandle& bridgeClass() {
    ClassHandle* handle = DARareVIR::classHandleFor(dararevir::BRIDGE_CLASS_NAME);
    if (!handle) throw std::logic_error("bridge class not found");
    return *handle;
}

TEST_F(ClassHandleTest, FoundOnlyByItsQualifiedName) {
    EXPECT_EQ(bridgeClass().qualifiedName(), "com.marrowfen.dararevir.DARareVIR");
    // The short name, another class of the same package and a null name all give null, not an
    // exception.
    EXPECT_EQ(DARareVIR::classHandleFor("DARareVIR"), nullptr);
    EXPECT_EQ(DARareVIR::classHandleFor("com.marrowfen.dararevir.KTGameEvent"), nullptr);
    EXPECT_EQ(DARareVIR::classHandleFor(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(bridgeClass().get(member::VERSION), Value("0.3"));
}

// A whole host session through member names: write the settings, hand over the command callback,
// send a message, dispose. The game listens and reports ready first, so the ready event fires
// inside the CONTAINER_READY call, after the host's writes; that is why the listener can read
// them.
TEST_F(ClassHandleTest, HostBindsAndTalksThroughMembersOnly) {
    DARareVIR& bridge = createBridge("air.bound");
    std::vector<std::string> events;
    bridge.addEventListener(KTGameEvent::CONTAINER_READY, [&](rt::Event& e) {
        // The game starts inside __containerReady and sees what the host wrote.
        events.push_back(e.type() + ":" + DARareVIR::platform() + ":" + DARareVIR::playerName() +
                         (DARareVIR::config()->showQuitButtons ? ":quit" : ":noquit"));
    });
    bridge.addEventListener(KTGameEvent::SETTING_PLATFORM,
                            [&](rt::Event& e) { events.push_back(e.type() + ":" + DARareVIR::platform()); });
    // No host callback exists yet, so the ktGameReady command arrives only with CONTAINER_READY
    // and is the single command counted below.
    DARareVIR::gameReady();
    DARareVIR::setGameHandlesBackButton(true);

    ClassHandle& cls = bridgeClass();
    cls.set(member::PLATFORM, Value("googleplay"));
    cls.set(member::PLAYER_NAME, Value("Guest"));
    cls.set(member::WRAPPER_API, Value(std::shared_ptr<dararevir::HostObject>(host)));
    cls.set(member::CONFIG_SHOW_QUIT_BUTTONS, Value(true));
    cls.set(member::CONFIG_SHOW_MORE_GAMES_BUTTONS, Value(true));
    cls.set(member::CONFIG_SHOW_LEADERBOARD_BUTTONS, Value(false));
    cls.call(member::CONTAINER_READY,
             {dararevir::commandCallbackValue([this](const std::string& c, const std::string& g, const List& a) {
                 commands.push_back({c, g, a});
             })});
    // The plain write raises no event; only the message after it does. The expected list therefore
    // holds one ktwSetPlatform, and its listener reads the value just written, "amazon".
    cls.set(member::PLATFORM, Value("amazon"));
    cls.call(member::ON_CONTAINER_MESSAGE, {Value("ktSetPlatform"), Value(List{Value(0)})});

    EXPECT_EQ(events, (std::vector<std::string>{"ktwContainerReady:googleplay:Guest:quit", "ktwSetPlatform:amazon"}));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].command, "ktGameReady");
    EXPECT_EQ(commands[0].gameId, "air.bound");
    EXPECT_EQ(cls.get(member::GAME_HANDLES_BACK_BUTTON), Value(true));
    EXPECT_TRUE(cls.get(member::WRAPPER_API).isHostObject());

    // Exactly one recorded call shows that the object written by name is the one the bridge uses,
    // and that nothing earlier in the session called it.
    host->answer("reportGameState");
    DARareVIR::reportGameState("main_menu");
    ASSERT_EQ(host->calls.size(), 1u);

    // Disposal by name ends the instance, so getInstance() throws afterwards.
    cls.call(member::DISPOSE, {});
    EXPECT_THROW(DARareVIR::getInstance(), dararevir::BridgeError);
}

// No bridge is created in this test, and SetUp has reset any earlier one.
TEST_F(ClassHandleTest, WritesThatFail) {
    ClassHandle& cls = bridgeClass();
    // Before the game created the bridge its config does not exist: the
    // host's guarded block sees the failure.
    EXPECT_TRUE(cls.has(member::CONFIG_SHOW_QUIT_BUTTONS));
    // has() tells that the name is known, not that it can be used now: the same member throws on
    // writing.
    EXPECT_THROW(cls.set(member::CONFIG_SHOW_QUIT_BUTTONS, Value(true)), MemberError);
    EXPECT_THROW(cls.get(member::CONFIG_SHOW_LEADERBOARD_BUTTONS), MemberError);

    struct Case {
        const char* member;
        Value value;
    };
    // Each row is refused for its own reason: an unknown name, a constant that takes no write even
    // of matching type, a number for a text, a text for a host object, and the text "true", which
    // is not converted to a bool.
    const std::vector<Case> refused = {
        {"noSuchMember", Value(true)},
        {member::VERSION, Value("9.9")},
        {member::PLATFORM, Value(3)},
        {member::WRAPPER_API, Value("not a host")},
        {member::GAME_HANDLES_BACK_BUTTON, Value("true")},
    };
    for (const auto& c : refused) EXPECT_THROW(cls.set(c.member, c.value), MemberError) << c.member;
    EXPECT_FALSE(cls.has("noSuchMember"));
    EXPECT_THROW(cls.get("noSuchMember"), MemberError);
    EXPECT_THROW(cls.call("noSuchMember", {}), MemberError);
    EXPECT_THROW(cls.call(member::CONTAINER_READY, {Value("not a function")}), MemberError);
    EXPECT_THROW(cls.call(member::ON_CONTAINER_MESSAGE, {}), MemberError);
    EXPECT_EQ(DARareVIR::platform(), "") << "refused writes change nothing";

    // Null clears a host object.
    cls.set(member::WRAPPER_API, Value(std::shared_ptr<dararevir::HostObject>(host)));
    cls.set(member::WRAPPER_API, Value());
    EXPECT_EQ(DARareVIR::wrapperAPI(), nullptr);
}

}  // namespace
}  // namespace bridge_test

// Push notifications: registration with the configured ids, the five
// handlers with notification payloads, links through the store context's
// URL handler (allowed schemes only), and the inactive manager when push is
// unsupported, switched off or not configured.

#include "wrapper/promo/EasyPushNotificationManager.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include "fakes/PartnerFakes.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using wr::PushHandlers;
using wr::PushNotification;
using Lines = std::vector<std::string>;

class RecordingURLHandler final : public wr::IURLHandler {
public:
    void handleURL(const wr::SimpleURL& url) override {
        handled.push_back((url.protocol ? *url.protocol : std::string("<none>")) + "|" + url.rest);
    }
    Lines handled;
};

constexpr const char* kSender = "psh";

class Push : public ::testing::Test {
protected:
    // The context and its handler are in place before any manager exists, because links from
    // notifications are opened through them. The earlier debug sink is kept so that TearDown can
    // put it back.
    void SetUp() override {
        wr::KTGameWrapper::ctx = std::make_unique<wr::AppContext>();
        wr::KTGameWrapper::ctx->urlHandler = handler;
        m_previous = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
    }
    // The manager goes first, while the sink and the context it may use still exist. The sink
    // captures this fixture, so it has to be replaced before the fixture is destroyed.
    void TearDown() override {
        manager.reset();
        wr::setDebugSink(m_previous);
        wr::KTGameWrapper::ctx.reset();
        wr::ALSettings::reset();
    }
    // The settings are loaded before the manager is built, since its constructor reads them and
    // registers at once. A test that changes the fake client's flags must do so before calling
    // this.
    void make(const std::string& setting = "sender,123456789012") {
        wr::ALSettings::loadXML(wr::fakes::descriptorWith({{kSender, setting}}));
        manager = std::make_unique<wr::EasyPushNotificationManager>();
    }

    std::shared_ptr<RecordingURLHandler> handler = std::make_shared<RecordingURLHandler>();
    // Installs the recording client for the life of the fixture. It is declared before the
    // manager, so it is also destroyed after it.
    wr::ScopedRole<wr::IPushClient> client{std::make_shared<wr::fakes::RecordingPushClient>()};
    wr::fakes::RecordingPushClient& push() { return static_cast<wr::fakes::RecordingPushClient&>(*client); }
    std::unique_ptr<wr::EasyPushNotificationManager> manager;
    Lines debug;

private:
    wr::DebugSink m_previous;
};

TEST_F(Push, RegistersWithTheConfiguredIdsAndReportsTheOutcome) {
    make();
    EXPECT_EQ(wr::EasyPushNotificationManager::INSTANCE, manager.get());
    EXPECT_TRUE(manager->active());
    // The setting names only a sender, yet the recorded start carries an application id too: a
    // built-in id is used when the setting gives none.
    EXPECT_EQ(push().inits, Lines{"7c2e9a41-5d3b-4f60-8e17-2b94c0d6a853,123456789012,now"});
    // Queued events run against the handlers the manager passed to the client, and only once
    // deliver is called.
    push().queue([](const PushHandlers& h) { h.onRegistered("secret-token-value"); });
    push().queue([](const PushHandlers& h) { h.onRegistrationFailed("7", "SERVICE_NOT_AVAILABLE"); });
    EXPECT_TRUE(debug.empty()) << "events wait for the loop";
    push().deliver();
    ASSERT_EQ(debug.size(), 2u);
    // Only the absence of the token is checked, so the wording of the success line can change
    // freely.
    EXPECT_EQ(debug[0].find("secret-token-value"), std::string::npos) << "the token is never written out";
    EXPECT_EQ(debug[1], "reg failed: 7=SERVICE_NOT_AVAILABLE");
}

// The raw payload and the custom map describe the same notification and are both written by hand,
// so a new case must keep them in step. An empty opened list means that no link may reach the
// handler.
struct PayloadCase {
    std::string name;
    std::string payload;
    std::map<std::string, std::string> custom;
    Lines opened;  // for a tap (resume) and for a dismissed alert alike
};
// Makes a failing case print its name instead of a dump of its bytes.
void PrintTo(const PayloadCase& c, std::ostream* os) { *os << c.name; }

class Payloads : public Push, public ::testing::WithParamInterface<PayloadCase> {};

TEST_P(Payloads, ForegroundOpensNothingResumeAndDismissOpenTheLink) {
    make();
    const PayloadCase& c = GetParam();
    const PushNotification n{c.payload, "1", "New levels", c.custom};
    push().queue([n](const PushHandlers& h) { h.onForeground(n); });
    push().deliver();
    // A notification that arrives while the game is in front must not take the player away, even
    // when its link is allowed.
    EXPECT_TRUE(handler->handled.empty());
    push().queue([n](const PushHandlers& h) { h.onResumed(n); });
    push().deliver();
    EXPECT_EQ(handler->handled, c.opened);
    // Cleared so that the next comparison sees only what the dismissed alert opened, not the link
    // from the resume.
    handler->handled.clear();
    push().queue([n](const PushHandlers& h) { h.onAlertDismissed(n); });
    push().deliver();
    EXPECT_EQ(handler->handled, c.opened);
}

// The https link is split at "://", giving "https" and "moregames.example/new?x=1". The file and
// javascript links and the one with a newline open nothing. In the last case the payload holds the
// two-character JSON escape, while the map holds the real newline. ScriptLink uses the raw-string
// delimiter j because its text contains a closing bracket followed by a quote, which would end a
// plain raw string.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Payloads,
    ::testing::Values(
        PayloadCase{"WebLink", R"({"alert":"New levels","link":"https://moregames.example/new?x=1"})",
                    {{"link", "https://moregames.example/new?x=1"}}, {"https|moregames.example/new?x=1"}},
        PayloadCase{"StoreLinkWithoutSlashes", R"({"alert":"Sale","link":"market:details?id=air.x"})",
                    {{"link", "market:details?id=air.x"}, {"campaign", "spring"}}, {"<none>|market:details?id=air.x"}},
        PayloadCase{"NoCustomData", R"({"alert":"Hello"})", {}, {}},
        PayloadCase{"NoLink", R"({"alert":"Hello","coins":"5"})", {{"coins", "5"}}, {}},
        PayloadCase{"ForbiddenScheme", R"({"link":"file:///etc/passwd"})", {{"link", "file:///etc/passwd"}}, {}},
        PayloadCase{"ScriptLink", R"j({"link":"javascript:alert(1)"})j", {{"link", "javascript:alert(1)"}}, {}},
        PayloadCase{"ControlCharacter", R"({"link":"https://a.example/\n"})", {{"link", "https://a.example/\n"}}, {}}),
    [](const auto& info) { return info.param.name; });

struct InactiveCase {
    std::string name;
    bool supported;
    bool available;
    std::string setting;
    std::string line;
};
void PrintTo(const InactiveCase& c, std::ostream* os) { *os << c.name; }

class Inactive : public Push, public ::testing::WithParamInterface<InactiveCase> {};

TEST_P(Inactive, ExistsAndDoesNothing) {
    // Both flags are set before make, because the constructor decides there and then whether the
    // manager is active.
    push().supported = GetParam().supported;
    push().available = GetParam().available;
    make(GetParam().setting);
    EXPECT_EQ(wr::EasyPushNotificationManager::INSTANCE, manager.get());
    EXPECT_FALSE(manager->active());
    EXPECT_TRUE(push().inits.empty());
    // Exactly one line is expected, so an inactive manager states its reason once and writes
    // nothing else.
    EXPECT_EQ(debug, Lines{GetParam().line});
    // The handler is called directly because the client was never started and so holds no
    // handlers. The link is of an allowed kind, so only the inactive state can keep it from
    // opening.
    manager->onResumed({"{}", "0", "t", {{"link", "https://a.example/"}}});
    EXPECT_TRUE(handler->handled.empty());
}

// Each case breaks one condition and leaves the others good: NoSender has a valid application id,
// and BadAppId has a valid sender, so the line expected can come from one cause only.
INSTANTIATE_TEST_SUITE_P(
    Cases, Inactive,
    ::testing::Values(
        InactiveCase{"Unsupported", false, true, "sender,123456789012", "Push is not supported or is turned off..."},
        InactiveCase{"SwitchedOff", true, false, "sender,123456789012", "Push is not supported or is turned off..."},
        InactiveCase{"NoSender", true, true, "appId,7c2e9a41-5d3b-4f60-8e17-2b94c0d6a853",
                     "Push is not configured: no 12-digit sender number in the setting psh"},
        InactiveCase{"BadAppId", true, true, "appId,not-a-uuid;sender,123456789012",
                     "Push is not configured: the application id is not a UUID"}),
    [](const auto& info) { return info.param.name; });

// Uses no fixture, so no fake client is installed and the platform's own client answers. No
// settings are loaded either, yet the line is the one about support, so that check comes before
// the configuration check.
TEST(PushOnThisPlatform, IsUnsupported) {
    std::vector<std::string> debug;
    const wr::DebugSink previous = wr::setDebugSink([&](const std::string& l) { debug.push_back(l); });
    {
        wr::EasyPushNotificationManager manager;
        EXPECT_FALSE(manager.active());
    }
    // The sink refers to a local vector, so it is replaced before that vector goes away.
    wr::setDebugSink(previous);
    EXPECT_EQ(debug, Lines{"Push is not supported or is turned off..."});
    // The inner scope has ended, and destroying the manager must clear the static pointer to it.
    EXPECT_EQ(wr::EasyPushNotificationManager::INSTANCE, nullptr);
}

}  // namespace

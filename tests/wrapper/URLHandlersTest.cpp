/*
 * Checks how a link string is split into a scheme and a rest, and which way each URL handler then
 * sends it: to the platform opener, to a store extension, or nowhere. The fixture puts recording
 * fakes in the roles and extensions the handlers call, so a test passes a parsed SimpleURL to
 * handleURL and compares what the fakes collected. Log and debug lines are captured as well, since
 * a refused link shows itself only there. The last test calls the AndroidOS facade directly, with
 * and without its extension.
 */
#include "runtime/Log.hpp"
#include "wrapper/fakes/PlatformFakes.hpp"
#include "wrapper/services/WrapperTools.hpp"
#include "wrapper/shell/AndroidOS.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace wr;
using fakes::FakeExtension;
using fakes::RecordingNookShop;
using fakes::RecordingOpener;
using fakes::RecordingStatistics;
using fakes::ScopedFakeExtension;

TEST(SimpleURL, SplitsAtTheFirstSchemeSeparator) {
    const struct {
        std::string in;
        std::optional<std::string> protocol;
        std::string rest;
    } cases[] = {
        {"nookdetails://123", "nookdetails", "123"},
        {"https://a.test/r?to=http://b.test/x", "https", "a.test/r?to=http://b.test/x"},
        {"mailto:someone@a.test", std::nullopt, "mailto:someone@a.test"},
        {"plain text", std::nullopt, "plain text"},
        {"", std::nullopt, ""},
        {"://x", "", "x"},
        {"a://", "a", ""},
    };
    for (const auto& c : cases) {
        const SimpleURL u = SimpleURL::parseString(c.in);
        EXPECT_EQ(u.protocol, c.protocol) << c.in;
        EXPECT_EQ(u.rest, c.rest) << c.in;
        // Rebuilding has to give back the input exactly. This is where nullopt and "" differ: the
        // first adds no separator, the second turns "x" back into "://x".
        EXPECT_EQ(u.rebuild(), c.in) << c.in;
    }
}

// Shared set-up for the handler tests. The scoped members install the fakes for the length of one
// test, and the accessors give back the same objects under their recording types.
class URLHandlersTest : public ::testing::Test {
protected:
    URLHandlersTest()
        : opener(std::make_shared<RecordingOpener>()),
          stats(std::make_shared<RecordingStatistics>()),
          nook(std::make_shared<RecordingNookShop>()),
          tools(WrapperTools::EXTENSION_ID),
          android(AndroidOS::EXTENSION_ID),
          logs([this](const std::string& l) { logLines.push_back(l); }) {
        // Members are built before this body runs, so both fake extensions are already registered
        // when the facades are reset.
        WrapperTools::resetForTests();
        AndroidOS::resetForTests();
        previousSink = setDebugSink([this](const std::string& l) { debug.push_back(l); });
    }
    ~URLHandlersTest() override {
        // The sink's lambda writes into this fixture, so the earlier sink goes back before the
        // members are destroyed.
        setDebugSink(std::move(previousSink));
        WrapperTools::resetForTests();
        AndroidOS::resetForTests();
    }

    // The casts are unchecked. They hold because the constructor filled these roles with the
    // recording types, so a test that puts another object into a role must not use these
    // accessors.
    RecordingOpener& opened() { return static_cast<RecordingOpener&>(*opener); }
    RecordingStatistics& sent() { return static_cast<RecordingStatistics&>(*stats); }
    RecordingNookShop& shop() { return static_cast<RecordingNookShop&>(*nook); }

    ScopedRole<IPlatformOpener> opener;
    ScopedRole<IStatistics> stats;
    ScopedRole<INookShop> nook;
    ScopedFakeExtension tools;
    ScopedFakeExtension android;
    rt::ScopedLogSink logs;
    std::vector<std::string> logLines;
    DebugSink previousSink;
    std::vector<std::string> debug;
};

TEST_F(URLHandlersTest, EveryHandlerCountsAndOpensAsItsStoreNeeds) {
    using Stats = std::vector<std::pair<int, std::string>>;
    using Texts = std::vector<std::string>;
    const struct Case {
        // A factory rather than an instance, so each row runs on a new handler and the different
        // handler types fit one table.
        std::function<std::shared_ptr<IURLHandler>()> make;
        std::string link;
        Stats stats;
        Texts opened;
        Texts nativeCalls;  // "extension.call(args)"
        Texts debug;
    } cases[] = {
        {[] { return std::make_shared<StandardURLHandler>(); }, "https://a.test/p?q=1", {{6, "a.test/p?q=1"}}, {"https://a.test/p?q=1"}, {}, {}},
        {[] { return std::make_shared<StandardURLHandler>(); }, "mailto:someone@a.test", {{6, "mailto:someone@a.test"}}, {"mailto:someone@a.test"}, {}, {}},
        {[] { return std::make_shared<StandardURLHandler>(); }, "appplace://app/1", {{6, "app/1"}}, {"appplace://app/1"}, {}, {}},
        {[] { return std::make_shared<StandardURLHandler>(); }, "nookdetails://123", {{6, "123"}}, {"nookdetails://123"}, {}, {}},
        {[] { return std::make_shared<NookURLHandler>(); }, "nookdetails://123", {{6, "123"}}, {}, {"nook.showProductDetails(123)"}, {}},
        {[] { return std::make_shared<NookURLHandler>(); }, "NOOKDETAILS://123", {{6, "123"}}, {"NOOKDETAILS://123"}, {}, {}},
        {[] { return std::make_shared<NookURLHandler>(); }, "https://n.test/", {{6, "n.test/"}}, {"https://n.test/"}, {}, {}},
        {[] { return std::make_shared<NabiURLHandler>(); }, "market://details?id=x", {{6, "details?id=x"}}, {"market://details?id=x"}, {}, {}},
        {[] { return std::make_shared<NabiURLHandler>(); }, "nabidetails://air.x", {{6, "air.x"}}, {}, {"tools.launchNabiStore([\"air.x\"])"}, {"opening package:air.x"}},
        {[] { return std::make_shared<SnappCloudURLHandler>(); }, "appplace://app/1", {}, {}, {"android.launchViewIntent([\"appplace://app/1\"])"}, {"appplace://app/1"}},
        {[] { return std::make_shared<SnappCloudURLHandler>(); }, "https://s.test/a://b", {}, {"https://s.test/a://b"}, {}, {}},
        {[] { return std::make_shared<iOSURLHandler>(); }, "https://i.test/", {}, {"https://i.test/"}, {}, {}},
        {[] { return std::make_shared<iOSURLHandler>(); }, "nabidetails://x", {}, {"nabidetails://x"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The fakes live as long as the fixture, so what the previous row recorded has to go
        // first.
        opened().opened.clear();
        sent().sent.clear();
        shop().shown.clear();
        tools->calls.clear();
        android->calls.clear();
        debug.clear();

        c.make()->handleURL(SimpleURL::parseString(c.link));

        EXPECT_EQ(sent().sent, c.stats);
        EXPECT_EQ(opened().opened, c.opened);
        Texts native;
        // Calls are gathered in the fixed order nook, tools, android, not in the order they
        // happened. Extension arguments are dumped as an array, hence launchNabiStore(["air.x"]),
        // while the shop's id is written bare.
        for (const auto& id : shop().shown) native.push_back("nook.showProductDetails(" + id + ")");
        for (const auto& call : tools->calls) native.push_back("tools." + call.name + "(" + ExtValue(call.args).dump() + ")");
        for (const auto& call : android->calls) native.push_back("android." + call.name + "(" + ExtValue(call.args).dump() + ")");
        EXPECT_EQ(native, c.nativeCalls);
        EXPECT_EQ(debug, c.debug);
    }
}

// Refused are schemes outside the set, links with no scheme, control characters even behind https,
// and the empty string. Each must leave one log line and nothing at the opener.
TEST_F(URLHandlersTest, LinksOutsideTheAllowedSetNeverReachThePlatform) {
    const char* refused[] = {
        "javascript:alert(1)", "file:///etc/passwd", "ftp://f.test/x", "data:text/html,hi", "relative/page.html",
        "https://a.test/\nx", "https://a.test/\x1b[2J", "https://a.test/\x7f", "-x://y", "",
    };
    StandardURLHandler handler;
    for (const char* link : refused) {
        logLines.clear();
        handler.handleURL(SimpleURL::parseString(link));
        EXPECT_EQ(logLines.size(), 1u) << link;
        // EXPECT_EQ lets the test go on after a failure, so the index below needs this guard. The
        // link with a line break in it must still be logged as a single line.
        if (!logLines.empty()) {
            EXPECT_EQ(logLines[0].find('\n'), std::string::npos);
        }
    }
    // The opener is not cleared inside the loop, so this one check covers all the refused links.
    EXPECT_TRUE(opened().opened.empty());
    // Schemes are compared without case for the allowed set.
    handler.handleURL(SimpleURL::parseString("HTTPS://A.test/"));
    EXPECT_EQ(opened().opened, std::vector<std::string>{"HTTPS://A.test/"});
}

TEST_F(URLHandlersTest, AFailingStatisticDoesNotStopTheLink) {
    // The recording statistics now throw when sent to. The handler has to contain that and still
    // pass the link to the opener.
    sent().throwOnSend = true;
    NabiURLHandler().handleURL(SimpleURL::parseString("https://a.test/"));
    EXPECT_EQ(opened().opened, std::vector<std::string>{"https://a.test/"});
}

TEST_F(URLHandlersTest, NativeStoreCallsFailSilently) {
    // Errors are keyed by function name. The failing calls are still recorded, which shows that
    // each was tried once, and the empty opener shows that there is no fallback to opening the
    // link.
    tools->errors["launchNabiStore"] = "no store";
    android->errors["launchViewIntent"] = "no intent";
    NabiURLHandler().handleURL(SimpleURL::parseString("nabidetails://x"));
    SnappCloudURLHandler().handleURL(SimpleURL::parseString("appplace://app/2"));
    EXPECT_EQ(tools->callNames(), std::vector<std::string>{"launchNabiStore"});
    EXPECT_EQ(android->callNames(), std::vector<std::string>{"launchViewIntent"});
    EXPECT_TRUE(opened().opened.empty());
}

TEST(AndroidOSFacade, EachOperationIsOneGuardedCallAndNothingWithoutTheExtension) {
    AndroidOS::resetForTests();
    AndroidOS::launchViewIntent("appplace://x");  // no extension: nothing, no error
    AndroidOS::makeToast("hi");
    EXPECT_EQ(AndroidOS::context(), nullptr);
    {
        ScopedFakeExtension ext(AndroidOS::EXTENSION_ID);
        // context() has already answered null above, so the facade is reset again once the fake is
        // registered and before the calls that must reach it.
        AndroidOS::resetForTests();
        // An error in the third of four calls must not escape or keep makeToast from being made.
        ext->errors["logError"] = "boom";
        AndroidOS::launchViewIntent("appplace://x");
        AndroidOS::logDebug("d");
        AndroidOS::logError("e");
        AndroidOS::makeToast("t");
        EXPECT_EQ(ext->contextType, "OSExtension");
        ASSERT_EQ(ext->calls.size(), 4u);
        EXPECT_EQ(ext->callNames(), (std::vector<std::string>{"launchViewIntent", "logDebug", "logError", "makeToast"}));
        EXPECT_EQ(ext->calls[0].args, std::vector<ExtValue>{"appplace://x"});
        EXPECT_EQ(ext->calls[3].args, std::vector<ExtValue>{"t"});
    }
    // The fake is gone with its scope, so the facade is reset once more before other tests use it.
    AndroidOS::resetForTests();
}

}  // namespace

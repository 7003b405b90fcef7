/*
 * Checks how a setting string becomes a store context, and what that context does with its store
 * links. A context is complete as soon as it is built, except for its links, which are read from
 * directLinks.xml in the install folder on a later turn of the clock. The tests therefore build a
 * context, turn the clock by hand and compare the collected debug lines exactly. Service addresses
 * are swapped for test hosts while the fixture lives, so expected URLs can be written out in full.
 */
#include "runtime/Clock.hpp"
#include "wrapper/fakes/PlatformFakes.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>
#include <typeindex>

namespace {

using wr::AppContext;
namespace PT = wr::PlatformType;

// Starts from the built-in set, so an address not replaced here keeps its normal value. The
// slashes matter: moreGames ends in one and is passed on unchanged, while adSelector has none and
// gets "/selector/ads/?d=" added.
wr::ServiceAddresses testAddresses() {
    wr::ServiceAddresses a = wr::ServiceAddresses::builtIn();
    a.moreGames = "https://more.test/";
    a.adSelector = "https://sel.test";
    a.amazonStore = "https://amazon.test";
    a.googlePlayStore = "https://play.test";
    a.operaStore = "https://opera.test";
    a.synapsyStore = "https://synapsy.test";
    return a;
}

// Gives each test its own install folder, hand-turned clock and debug capture. The address
// override is set up ahead of the constructor body, so it is in place before a test builds a
// context.
class AppContextTest : public ::testing::Test {
protected:
    AppContextTest() : addresses(testAddresses()) {
        previousSink = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
        // Process id and test name keep tests that run side by side out of each other's folder;
        // remove_all then clears what an aborted run with the same name may have left.
        dir = std::filesystem::temp_directory_path() / ("wr_ctx_" + std::to_string(::getpid()) + "_" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The environment points at the fixture's own clock, so time moves when a test calls
        // advance and not otherwise.
        env.clock = &clock;
        env.installDir = dir;
        env.applicationId = "com.example.lantern";
    }
    ~AppContextTest() override {
        // The installed sink captures this fixture, so the earlier one must be back before the
        // members go.
        wr::setDebugSink(std::move(previousSink));
        std::filesystem::remove_all(dir);
    }

    // Binary mode keeps the byte order mark and line ends as written. The temporary stream closes
    // at the end of the statement, so the file is complete before the next clock turn.
    void writeLinks(const std::string& text) { std::ofstream(dir / "directLinks.xml", std::ios::binary) << text; }

    wr::ScopedServiceAddresses addresses;
    wr::DebugSink previousSink;
    std::vector<std::string> debug;
    std::filesystem::path dir;
    rt::Clock clock;
    wr::ContextEnv env;
};

// Setting and platform are not one to one: "nookhub" gives nook, "appebee" gives googleplay, and
// "mobiroo" gives ark but with more games switched on. A missing, empty or differently cased value
// such as "Desktop" ends in the desktop context with testing on.
TEST_F(AppContextTest, EveryContextRow) {
    using Std = wr::StandardURLHandler;
    const std::string amazon = "https://amazon.test/gp/mas/dl/android?p=";
    const struct Row {
        std::optional<std::string> ctx;
        int platform;
        std::string name;
        // Holds the expected dynamic type of the handler; std::type_index can be copied and
        // compared, which a plain type_info cannot be copied for.
        std::type_index handler;
        std::string defaultLink;
        bool useMoreGames;
        bool testing;
        std::string debugLine;
    } rows[] = {
        {"nook", 0, "nook", typeid(wr::NookURLHandler), "NA", true, false, "Nook Context"},
        {"nookhub", 0, "nook", typeid(wr::NookURLHandler), "NA", true, false, "NookHub Context"},
        {"amazon", 1, "amazon", typeid(Std), amazon, true, false, "Amazon Context"},
        {"appworld", 4, "appworld", typeid(Std), "NA", true, false, "AppWorld Context"},
        {"nabi", 5, "nabi", typeid(wr::NabiURLHandler), "NA", true, false, "Nabi Context"},
        {"googleplay", 6, "googleplay", typeid(Std), "https://play.test/store/apps/details?id=", true, false, "Google Context"},
        {"appebee", 6, "googleplay", typeid(Std), "https://play.test/store/apps/details?id=", true, false, "appebee Context"},
        {"tstore", 12, "tstore", typeid(Std), "NA", true, false, "tStore Context"},
        {"ark", 7, "ark", typeid(Std), "NA", false, false, "Ark Context"},
        {"meep", 10, "meep", typeid(Std), "meepstore://details?id=", true, false, "Meep Context"},
        {"mobil8", 15, "mobile8", typeid(Std), "NA", false, false, "Mobil8 Context"},
        {"opera", 16, "opera", typeid(Std), "https://opera.test/en_ua/?package=", true, false, "Opera Context"},
        {"synapsy", 13, "synapsy", typeid(Std), "https://synapsy.test/znqmobile/apk/", true, false, "Synapsy"},
        {"mobiroo", 7, "ark", typeid(Std), "NA", true, false, "Ark Context"},
        {"samsung", 3, "samsung", typeid(Std), "samsungapps://ProductDetail/", true, false, "Samsung Context"},
        {"desktop", 2, "desktop", typeid(Std), amazon, true, true, "Desktop Context"},
        {"snappcloud", 8, "snappcloud", typeid(wr::SnappCloudURLHandler), "NA", true, false, "SnappCloud Context Created"},
        {"ios", 9, "ios", typeid(wr::iOSURLHandler), "NA", true, false, "iOS Context Created"},
        {std::nullopt, 2, "desktop", typeid(Std), amazon, true, true, "Unkown Context"},
        {"Desktop", 2, "desktop", typeid(Std), amazon, true, true, "Unkown Context"},
        {"", 2, "desktop", typeid(Std), amazon, true, true, "Unkown Context"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ctx.value_or("(missing)"));
        // Starts each row empty, so the comparison below proves that building the context writes
        // exactly one line.
        debug.clear();
        const auto c = AppContext::fromSetting(row.ctx, env);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->platform, row.platform);
        EXPECT_EQ(c->getPlatformName(), row.name);
        ASSERT_TRUE(c->urlHandler);
        // Compares the object's real type, not the pointer's declared one. The assertion above
        // must come first, since a null handler cannot be dereferenced.
        EXPECT_EQ(std::type_index(typeid(*c->urlHandler)), row.handler);
        EXPECT_EQ(c->defaultDirectLink, row.defaultLink);
        EXPECT_EQ(c->useMoreGames, row.useMoreGames);
        EXPECT_EQ(c->testing, row.testing);
        EXPECT_EQ(debug, std::vector<std::string>{row.debugLine});
        // Both addresses use the platform name, not the setting: "appebee" yields "?d=googleplay"
        // and "ads/adverts-googleplay.xml".
        EXPECT_EQ(c->inGameAdURL, "https://sel.test/selector/ads/?d=" + row.name);
        EXPECT_EQ(c->localAdURL, "ads/adverts-" + row.name + ".xml");
        EXPECT_EQ(c->moreGamesBaseURL, "https://more.test/");
        EXPECT_EQ(c->yOffset, 0);
        EXPECT_FALSE(c->wrapperTapToResume);
        EXPECT_FALSE(c->skipSplash);
        EXPECT_FALSE(c->developer);
        EXPECT_TRUE(c->directLinks.empty());  // not read before a loop turn
    }
}

// The names exist for every id tested here even where a context maps to another store: MOBIROO and
// APPEBEE have their own text, though their settings build ark and googleplay contexts. Ids
// outside the table, 17 and -1, give "unknown".
TEST(PlatformType, NamesAndUnknownIds) {
    EXPECT_EQ(PT::platformToString(PT::MOBIROO), "mobiroo");
    EXPECT_EQ(PT::platformToString(PT::APPEBEE), "appebee");
    EXPECT_EQ(PT::platformToString(PT::OPERA), "opera");
    EXPECT_EQ(PT::platformToString(17), "unknown");
    EXPECT_EQ(PT::platformToString(-1), "unknown");
}

// One file with the awkward cases together: a leading byte order mark, a repeated name, a link
// without a name, an element that is not a link, and a second googleplay element.
const char* kLinks =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<directLinks>\n"
    "  <amazon><link name=\"air.a\" uri=\"https://amazon.test/gp/mas/dl/android?p=air.a\"/></amazon>\n"
    "  <googleplay>\n"
    "    <link name=\"air.a\" uri=\"https://play.test/store/apps/details?id=air.a\"/>\n"
    "    <link name=\"a\" uri=\"market://details?id=air.a\"/>\n"
    "    <link name=\"air.a\" uri=\"https://second.test/\"/>\n"
    "    <link uri=\"https://nameless.test/\"/>\n"
    "    <other name=\"air.b\" uri=\"https://ignored.test/\"/>\n"
    "  </googleplay>\n"
    "  <googleplay><link name=\"air.c\" uri=\"https://play.test/c\"/></googleplay>\n"
    "</directLinks>\n";

TEST_F(AppContextTest, StoreLinksArriveOnALaterTurnInFileOrderWithTheReferrer) {
    writeLinks(kLinks);
    const auto c = AppContext::fromSetting("appebee", env);
    debug.clear();
    EXPECT_TRUE(c->directLinks.empty());
    EXPECT_EQ(c->findDirectLink("air.a"), nullptr);
    // Advancing by zero still runs one turn, which is enough for the pending link read.
    clock.advance(0);
    EXPECT_EQ(debug, std::vector<std::string>{"links loaded"});
    // The referrer carries the application id from the environment, with its equals sign
    // percent-encoded as %3D.
    const std::string ref = "&referrer=utm_source%3Dcom.example.lantern";
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& l : c->directLinks) got.emplace_back(l.packageName, l.url);
    // Both googleplay elements contribute in file order, the duplicate is kept, and a missing name
    // becomes an empty one. The <other> element leaves no trace.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"air.a", "https://play.test/store/apps/details?id=air.a" + ref},
        {"a", "market://details?id=air.a" + ref},
        {"air.a", "https://second.test/" + ref},
        {"", "https://nameless.test/" + ref},
        {"air.c", "https://play.test/c" + ref},
    };
    EXPECT_EQ(got, want);
    // The first of two entries wins, and names match exactly.
    ASSERT_TRUE(c->findDirectLink("air.a"));
    EXPECT_EQ(c->findDirectLink("air.a")->url, want[0].second);
    EXPECT_EQ(c->findDirectLink("a")->url, want[1].second);
    EXPECT_EQ(c->findDirectLink("air.b"), nullptr);
    EXPECT_EQ(c->findDirectLink("b"), nullptr);

    // Other stores read their own element, without a referrer.
    const auto amazon = AppContext::amazonContext(env);
    // Two contexts wait on the same clock, so the single turn below serves both and the debug text
    // shows two loads.
    const auto nook = AppContext::nookContext(env);
    debug.clear();
    clock.advance(0);
    ASSERT_EQ(amazon->directLinks.size(), 1u);
    EXPECT_EQ(amazon->directLinks[0].url, "https://amazon.test/gp/mas/dl/android?p=air.a");
    EXPECT_TRUE(nook->directLinks.empty());
    // The file has no nook element, so an empty list alone could mean "not read yet";
    // directLinksLoaded tells the two states apart.
    EXPECT_TRUE(nook->directLinksLoaded());
    EXPECT_EQ(debug, (std::vector<std::string>{"links loaded", "links loaded"}));
}

// "links loaded" reports that the file was read, not that it parsed. Broken or empty text
// therefore gives that line first and the parse error second, while an absent file gives just the
// loading error.
TEST_F(AppContextTest, BrokenOrMissingStoreLinksLeaveTheListEmpty) {
    const struct {
        std::optional<std::string> file;
        std::vector<std::string> lines;
    } cases[] = {
        {std::nullopt, {"Error loading direct link XML."}},
        {"<directLinks><amazon><link name=\"a\" uri=\"x\"></amazon>", {"links loaded", "Could not parse direct link xml data."}},
        {"", {"links loaded", "Could not parse direct link xml data."}},
        {"not xml at all", {"links loaded", "Could not parse direct link xml data."}},
    };
    for (const auto& c : cases) {
        // The file of the previous case would otherwise still be there for a case that wants none.
        std::filesystem::remove(dir / "directLinks.xml");
        if (c.file) writeLinks(*c.file);
        const auto ctx = AppContext::amazonContext(env);
        debug.clear();
        clock.advance(0);
        EXPECT_EQ(debug, c.lines) << c.file.value_or("(none)");
        EXPECT_TRUE(ctx->directLinks.empty());
        EXPECT_FALSE(ctx->openDirectLink("a"));
    }
}

// The links file is present, so a read would leave "links loaded" in the debug text. Silence shows
// that the pending turn does nothing once its context is destroyed.
TEST_F(AppContextTest, AContextGoneBeforeItsTurnReadsNothing) {
    writeLinks(kLinks);
    AppContext::amazonContext(env).reset();
    debug.clear();
    clock.advance(0);
    EXPECT_TRUE(debug.empty());
}

TEST_F(AppContextTest, AStoreLinkOpensThroughTheContextsOpener) {
    writeLinks(kLinks);
    wr::ScopedRole<wr::IPlatformOpener> opener(std::make_shared<wr::fakes::RecordingOpener>());
    wr::ScopedRole<wr::IStatistics> stats(std::make_shared<wr::fakes::RecordingStatistics>());
    const auto c = AppContext::fromSetting("googleplay", env);
    clock.advance(0);
    EXPECT_TRUE(c->openDirectLink("a"));
    // An unknown name returns false and opens nothing, which is why the record below holds a
    // single address.
    EXPECT_FALSE(c->openDirectLink("air.zzz"));
    auto& rec = static_cast<wr::fakes::RecordingOpener&>(*opener);
    EXPECT_EQ(rec.opened, std::vector<std::string>{"market://details?id=air.a&referrer=utm_source%3Dcom.example.lantern"});
}

TEST_F(AppContextTest, TheShippedStoreLinksCoverEveryStoreScheme) {
    // Must be set before the contexts are built. The fixture still deletes its own temporary
    // folder afterwards, not this one.
    env.installDir = std::filesystem::path(CM_CONTENT_DIR) / "wrapper";
    std::set<std::string> schemes;
    for (const char* ctx : {"amazon", "googleplay", "nook", "nabi", "snappcloud", "meep", "samsung", "desktop"}) {
        const auto c = AppContext::fromSetting(ctx, env);
        debug.clear();
        clock.advance(0);
        EXPECT_EQ(debug, std::vector<std::string>{"links loaded"}) << ctx;
        EXPECT_FALSE(c->directLinks.empty()) << ctx;
        for (const auto& l : c->directLinks) {
            const wr::SimpleURL u = wr::SimpleURL::parseString(l.url);
            // Schemes gather over all eight contexts, and an address without a protocol adds none.
            if (u.protocol) schemes.insert(*u.protocol);
        }
    }
    for (const char* s : {"https", "market", "nookdetails", "nabidetails", "appplace", "meepstore", "samsungapps"})
        EXPECT_TRUE(schemes.count(s)) << s;
}

TEST(ServiceAddresses, BuiltInsAreSecureAndATestCanReplaceThem) {
    const wr::ServiceAddresses built = wr::ServiceAddresses::builtIn();
    for (const std::string* a : {&built.gameData, &built.coins, &built.deviceSharedObject, &built.moreGames, &built.adSelector,
                                 &built.referralPartner, &built.amazonStore, &built.googlePlayStore, &built.operaStore,
                                 &built.synapsyStore})
        EXPECT_EQ(a->rfind("https://", 0), 0u) << *a;
    EXPECT_EQ(built.moreGames.back(), '/');
    EXPECT_EQ(built.deviceSharedObject.back(), '/');
    {
        wr::ServiceAddresses mine = built;
        // The override replaces the whole set for the inner block; when the block ends, the
        // previous addresses must be current again.
        mine.gameData = "http://127.0.0.1:1";
        wr::ScopedServiceAddresses scoped(mine);
        EXPECT_EQ(wr::ServiceAddresses::current().gameData, "http://127.0.0.1:1");
    }
    EXPECT_EQ(wr::ServiceAddresses::current().gameData, built.gameData);
}

}  // namespace

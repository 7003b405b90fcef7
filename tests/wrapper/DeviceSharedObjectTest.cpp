/*
 * Drives the device shared object against a loopback server that records its requests, and the
 * local store behind it against temporary folders. A typical test scripts a reply, calls prefetch,
 * pumps the HTTP client until no request is open, and then compares the requests, events, data and
 * stored file. Two kinds of time are at work: replies arrive in real time and are delivered by the
 * pump, while the fetch time-out runs on a clock that moves only when a test advances it. The
 * object, the debug sink and the storage directory are static state, so the fixture sets and
 * resets them around each test.
 */
#include "runtime/Clock.hpp"
#include "runtime/Log.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/LocalSharedObject.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/services/DeviceSharedObject.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include "fakes/ServiceServer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;
using wr::DeviceSharedObject;
using wr::fakes::ServiceServer;

// The DSO server's answer to anything not scripted: an empty object.
const wr::fakes::ScriptedReply kNoSubObjects{200, R"({"subObjects":{}})", false, "application/json"};
using Lines = std::vector<std::string>;

// The random number keeps parallel runs apart, and the removal clears what an earlier run with the
// same number may have left. The caller deletes the folder.
fs::path freshFolder(const std::string& name) {
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() / ("cm_" + name + "_" + std::to_string(rd()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

wr::ServiceAddresses pointedAt(const std::string& dsoUrl) {
    wr::ServiceAddresses a = wr::ServiceAddresses::builtIn();
    a.deviceSharedObject = dsoUrl;
    return a;
}

class DeviceSharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceSharedObject::resetForTests();
        wr::FileStorage::setStorageDirectory(m_storage);
        m_previousSink = wr::setDebugSink([this](const std::string& line) { debug.push_back(line); });
    }
    // The object is kept in static storage and works with this fixture's clock and client, so it
    // is reset while both still exist. The debug sink captures this and must be put back for the
    // same reason.
    void TearDown() override {
        DeviceSharedObject::resetForTests();
        wr::setDebugSink(std::move(m_previousSink));
        wr::FileStorage::setStorageDirectory(std::nullopt);
        fs::remove_all(m_storage);
    }

    // Makes the object and listens to it the way the start-up does: right
    // after prefetch returns.
    std::shared_ptr<DeviceSharedObject> prefetch(const std::string& id, const std::string& context = "googleplay") {
        auto dso = DeviceSharedObject::prefetch(clock, id, "air.com.example.moths", context, &client);
        // An event raised inside prefetch comes before these listeners and never reaches the
        // events list; with the desktop context a test must look at isOffline instead.
        dso->addEventListener(DeviceSharedObject::EVENT_SYNCED, [this](rt::Event&) { events.push_back("synced"); });
        dso->addEventListener(DeviceSharedObject::EVENT_OFFLINE, [this](rt::Event&) { events.push_back("offline"); });
        return dso;
    }

    // Pumps as the loop does until cond holds (false after 5 s).
    template <class Cond>
    bool pumpUntil(Cond cond) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            client.pump();
            client.waitForActivity(5);
        }
        return true;
    }
    // Covers the fetch and the pushes alike, and returns true at once when no request is open.
    // Assert on the result, since false means that the five seconds ran out.
    bool settle(const DeviceSharedObject& dso) {
        return pumpUntil([&] { return dso.openRequests() == 0; });
    }
    std::size_t debugCount(const std::string& prefix) const {
        return static_cast<std::size_t>(
            std::count_if(debug.begin(), debug.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    fs::path storeFile(const std::string& id) const {
        return m_storage / "localstores" / wr::LocalSharedObject::fileNameFor(id);
    }

    fs::path m_storage = freshFolder("dso");
    ServiceServer server{kNoSubObjects};
    // Built from the server's address, so server must be declared first; members are destroyed in
    // reverse order, which ends this override before the server goes.
    wr::ScopedServiceAddresses addresses{pointedAt(server.url("/"))};
    wr::HttpClient client;
    rt::Clock clock;
    Lines events;
    Lines debug;
    wr::DebugSink m_previousSink;
};

TEST_F(DeviceSharedObjectTest, RequestFormsAtTheServer) {
    auto dso = prefetch("dev\r\n42", "google\nplay");
    ASSERT_TRUE(settle(*dso));
    // Writing through data() sends nothing by itself. Both values wait for the push that
    // setProperty causes, which carries the other data too and not just the changed key; s.rate is
    // left out of it as a reserved key.
    dso->data()["coins"] = 10;
    dso->data()["s.rate"] = 5;
    // One at a time, so that the server sees them in this order.
    dso->setProperty("music", "off");
    ASSERT_TRUE(settle(*dso));
    dso->transmitEvent("levelDone");
    ASSERT_TRUE(settle(*dso));
    dso->transmitEvent("bought", Json{{"item", "lamp"}});
    ASSERT_TRUE(settle(*dso));

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& s : seen) {
        // One header each, line breaks dropped.
        EXPECT_EQ(s.header("dso-paxi"), "dev42");
        EXPECT_EQ(s.header("dso-package"), "air.com.example.moths");
        EXPECT_EQ(s.header("dso-ctx"), "googleplay");
    }
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].path, "/");
    EXPECT_EQ(seen[1].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(Json::parse(seen[1].body), (Json{{"coins", 10}, {"music", "off"}}));
    EXPECT_EQ(seen[2].path, "/event");
    EXPECT_EQ(Json::parse(seen[2].body), (Json{{"event", "levelDone"}, {"data", ""}}));
    EXPECT_EQ(Json::parse(seen[3].body), (Json{{"event", "bought"}, {"data", {{"item", "lamp"}}}}));

    // Each request is dumped to the debug text first.
    EXPECT_EQ(debugCount("| DUMPING DSO REQUEST"), 4u);
    const auto at = std::find(debug.begin(), debug.end(), "| DUMPING DSO REQUEST");
    ASSERT_NE(at, debug.end());
    EXPECT_EQ(Lines(at + 1, at + 4), (Lines{"| url: " + server.url("/"), "| method: GET", "| headers: 3"}));
}

TEST_F(DeviceSharedObjectTest, PushBodyLeavesOutOnlyReservedKeys) {
    auto dso = prefetch("pushes", "desktop");
    // Only the prefixes "s." and "s:" are reserved. The keys s, sx and sa.b come close but lack
    // the dot or colon right after the leading s, so they are pushed, while s.secret and
    // s:packageNames stay on the device.
    for (const char* key : {"s", "sx", "s.secret", "s:packageNames", "sa.b", "air.x_message"}) dso->data()[key] = key;
    // The key named here is not in the data, yet a push is sent; setDirty and flush each send one,
    // which makes the two requests counted below.
    dso->setDirty("anything");
    EXPECT_EQ(dso->flush(0), "flushed");
    ASSERT_TRUE(settle(*dso));
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 2u);  // no fetch with "desktop", but both pushes
    const Json expected = {{"s", "s"}, {"sx", "sx"}, {"sa.b", "sa.b"}, {"air.x_message", "air.x_message"}};
    for (const auto& s : seen) EXPECT_EQ(Json::parse(s.body), expected);
}

struct MergeCase {
    const char* name;
    int status;
    const char* reply;
    Lines events;
    bool synced;
    Json after;  // the data afterwards (it starts as the `before` object below)
};

TEST_F(DeviceSharedObjectTest, ReplyMergeTable) {
    const Json before = {{"keep", 1}, {"a", "old"}, {"s:packageNames", {"old.pkg"}}};
    // In the first case keep survives because a reply is merged into the data and does not replace
    // it. The setting rate is stored as s.rate, the package list is replaced as a whole, and the
    // number 7 in it becomes text. When packageNames has the wrong type, even the valid subObjects
    // are not applied, so that reply changes nothing. Valid JSON without subObjects raises no
    // event, unlike a reply that can't be parsed.
    const std::vector<MergeCase> cases = {
        {"full", 200,
         R"({"subObjects":{"a":"new","flag":true},"serverSettings":{"rate":5},"packageNames":["air.one",7]})",
         {"synced"}, true,
         {{"keep", 1}, {"a", "new"}, {"flag", true}, {"s.rate", 5}, {"s:packageNames", {"air.one", "7"}}}},
        {"empty subObjects empties the package list", 200, R"({"subObjects":{}})", {"synced"}, true,
         {{"keep", 1}, {"a", "old"}, {"s:packageNames", Json::array()}}},
        {"settings without subObjects merge nothing", 200, R"({"serverSettings":{"rate":5}})", {}, false, before},
        {"an array is no reply object", 200, R"([1,2])", {}, false, before},
        {"not JSON is offline", 200, "<html>busy</html>", {"offline"}, false, before},
        {"JSON null is offline", 200, "null", {"offline"}, false, before},
        {"an empty body is offline", 200, "", {"offline"}, false, before},
        {"wrong member types change nothing", 200, R"({"subObjects":{"a":"x"},"packageNames":"air.one"})",
         {"offline"}, false, before},
        {"a server error is offline", 500, R"({"subObjects":{"a":"x"}})", {"offline"}, false, before},
    };
    int n = 0;
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate id gives each case its own store file, so data merged in one case can't show
        // up in the next.
        const std::string id = "merge" + std::to_string(n++);
        // The device already holds data from an earlier launch.
        writeFile(storeFile(id), before.dump());
        server.queue("GET", "/", {c.status, c.reply, false});
        events.clear();
        auto dso = prefetch(id);
        ASSERT_TRUE(settle(*dso));
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(dso->synced(), c.synced);
        EXPECT_EQ(dso->data(), c.after);
        // The time-out was stopped by the reply (or by going offline).
        clock.advance(DeviceSharedObject::kFetchTimeoutMs);
        EXPECT_EQ(events, c.events);
        // A merged reply is on the device at once.
        if (c.synced) {
            EXPECT_EQ(Json::parse(readFile(storeFile(id))), c.after);
        }
    }
    // Replies that arrive with status 200 but can't be used also go offline, but without this
    // line; it is written for failed transfers and error statuses.
    EXPECT_EQ(debugCount("DSO: IO Error event:"), 1u);  // the 500
}

TEST_F(DeviceSharedObjectTest, ValuesAsTheStartUpReadsThem) {
    server.queue("GET", "/", {200, R"({"subObjects":{"t":"text","n":3,"o":{"x":1},"z":null},"serverSettings":{"k":"v"}})", false});
    auto dso = prefetch("values");
    ASSERT_TRUE(settle(*dso));
    // Strings come back without quotes and other values as their JSON text. A null looks the same
    // as a missing key.
    EXPECT_EQ(dso->getValue("t"), "text");
    EXPECT_EQ(dso->getValue("n"), "3");
    EXPECT_EQ(dso->getValue("o"), R"({"x":1})");
    EXPECT_EQ(dso->getValue("z"), std::nullopt);
    EXPECT_EQ(dso->getValue("missing"), std::nullopt);
    EXPECT_EQ(dso->getServerSetting("k"), Json("v"));
    // The key t is in the data, but server settings are looked up under the "s." prefix, so it is
    // not found.
    EXPECT_EQ(dso->getServerSetting("t"), std::nullopt);
    EXPECT_EQ(dso->getPackageNames(), std::vector<std::string>{});
    debug.clear();
    dso->dump();
    EXPECT_EQ(debug.front(), "Dump--------------");
    EXPECT_NE(std::find(debug.begin(), debug.end(), "n: 3"), debug.end());
    EXPECT_THROW(dso->connect("rtmp://x"), std::logic_error);
    try {
        dso->send();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "send() is unavailable for the DeviceSharedObject class");
    }
}

TEST_F(DeviceSharedObjectTest, TimeOutThenLateReply) {
    server.queue("GET", "/", {200, R"({"subObjects":{"late":true}})", true});
    auto dso = prefetch("slow");
    // The limit is 20000 ms: one millisecond earlier nothing may have happened, and the next one
    // raises the event. No real time has to pass.
    clock.advance(19999);
    client.pump();
    EXPECT_EQ(events, Lines{});
    clock.advance(1);
    EXPECT_EQ(events, Lines{"offline"});
    EXPECT_EQ(debugCount("Manual Timeout triggered.  DSO if offline."), 1u);
    // The reply that comes after the time-out is still merged.
    server.release();
    ASSERT_TRUE(settle(*dso));
    EXPECT_EQ(events, (Lines{"offline", "synced"}));
    EXPECT_TRUE(dso->synced());
    // Going offline is not undone by the late merge, so both flags are true, and code that reads
    // isOffline must not take it to mean that no data came.
    EXPECT_TRUE(dso->isOffline());
    EXPECT_EQ(dso->data()["late"], true);
}

TEST_F(DeviceSharedObjectTest, RefusedServerGoesOfflineOnce) {
    wr::ScopedServiceAddresses nobody(pointedAt(wr::fakes::refusedUrl()));
    Lines log;
    rt::ScopedLogSink sink([&](const std::string& l) { log.push_back(l); });
    auto dso = prefetch("refused");
    ASSERT_TRUE(settle(*dso));
    EXPECT_EQ(events, Lines{"offline"});
    EXPECT_EQ(log.size(), 1u);
    dso->setDirty("x");  // pushes are sent whatever the state; failing again is not news
    ASSERT_TRUE(settle(*dso));
    clock.advance(30000);
    EXPECT_EQ(events, Lines{"offline"});
    EXPECT_EQ(debugCount("DSO: IO Error event:"), 2u);
}

TEST_F(DeviceSharedObjectTest, BadRepliesAreOfflineOnceAndNeverSynced) {
    // One bad reply is queued for the fetch and one for the first push; the second push falls back
    // to the server's default, which is a valid reply.
    server.queue("GET", "/", {200, "not json", false});
    server.queue("POST", "/", {200, "null", false});
    auto dso = prefetch("bad");
    ASSERT_TRUE(settle(*dso));
    dso->setDirty("x");
    ASSERT_TRUE(settle(*dso));
    EXPECT_EQ(events, Lines{"offline"});
    EXPECT_FALSE(dso->synced());
    // A good reply later still syncs.
    dso->setDirty("x");
    ASSERT_TRUE(settle(*dso));
    EXPECT_EQ(events, (Lines{"offline", "synced"}));
}

TEST_F(DeviceSharedObjectTest, AHeldTransferEndsAtItsOwnTimeOut) {
    // The limit is static, so it is set before the request starts and set to 0 before the
    // assertion, which could otherwise leave the function with 150 still in force. The clock is
    // not advanced here, so the offline event can only come from the transfer itself.
    DeviceSharedObject::setTransferTimeoutMs(150);
    server.setDefault({200, R"({"subObjects":{}})", true});
    auto dso = prefetch("held");
    const bool ended = settle(*dso);
    DeviceSharedObject::setTransferTimeoutMs(0);
    ASSERT_TRUE(ended);
    EXPECT_EQ(events, Lines{"offline"});
    EXPECT_EQ(debugCount("DSO: IO Error event:"), 1u);
}

TEST_F(DeviceSharedObjectTest, DesktopGoesOfflineInsideItsCreation) {
    bool offlineAtReturn = false;
    auto dso = DeviceSharedObject::prefetch(clock, "desk", "air.x", "desktop", &client);
    offlineAtReturn = dso->isOffline();
    dso->addEventListener(DeviceSharedObject::EVENT_OFFLINE, [this](rt::Event&) { events.push_back("offline"); });
    EXPECT_TRUE(offlineAtReturn);
    // Longer than the 20 s fetch limit, to show that no time-out was left running to raise a
    // second offline event.
    clock.advance(60000);
    client.pump();
    EXPECT_EQ(events, Lines{});
    EXPECT_TRUE(server.seen().empty());
    dso->flush(0);
    ASSERT_TRUE(settle(*dso));
    ASSERT_EQ(server.seen().size(), 1u);
    EXPECT_EQ(server.seen()[0].header("dso-ctx"), "desktop");
}

TEST_F(DeviceSharedObjectTest, SecondObjectForTheSameDeviceSharesTheStore) {
    auto first = prefetch("twice");
    ASSERT_TRUE(settle(*first));
    // Not flushed, so the second object finding it below shows that both work on the same data in
    // memory.
    first->data()["mine"] = 1;
    server.setDefault({200, "", true});  // would stall, were it asked
    auto second = prefetch("twice");
    EXPECT_EQ(DeviceSharedObject::instance(), second.get());
    EXPECT_EQ(second->data()["mine"], 1);
    events.clear();
    clock.advance(60000);
    client.pump();
    EXPECT_EQ(events, Lines{});
    EXPECT_EQ(server.seen().size(), 1u);
}

TEST_F(DeviceSharedObjectTest, DataSurvivesARestart) {
    server.queue("GET", "/", {200, R"({"subObjects":{"fromServer":"yes"}})", false});
    {
        // The block drops this test's pointer, so that after the reset it no longer keeps the
        // first launch's object, and the data in its memory, alive.
        auto dso = prefetch("restart");
        ASSERT_TRUE(settle(*dso));
        dso->setValue("local", "written");
        EXPECT_EQ(dso->flush(0), "flushed");
        ASSERT_TRUE(settle(*dso));
    }
    DeviceSharedObject::resetForTests();  // the next launch, offline this time
    // The desktop context sends no fetch, so the values checked can come only from the stored
    // file.
    auto dso = prefetch("restart", "desktop");
    EXPECT_EQ(dso->getValue("fromServer"), "yes");
    EXPECT_EQ(dso->getValue("local"), "written");
    EXPECT_EQ(dso->getPackageNames(), std::vector<std::string>{});
}

TEST_F(DeviceSharedObjectTest, AStalledServerNeverStallsTheLoop) {
    server.setDefault({200, R"({"subObjects":{}})", true});
    auto dso = prefetch("stall");
    // Pushes are not merged: five calls open five requests, and with the fetch that makes the 6
    // counted below.
    for (int i = 0; i < 5; ++i) dso->setDirty("x");
    const auto start = std::chrono::steady_clock::now();
    auto slowest = std::chrono::steady_clock::duration::zero();
    // Thirty frames of 16 ms advance the clock by 480 ms, far below the fetch limit, so no offline
    // event mixes with the synced ones.
    for (int frame = 0; frame < 30; ++frame) {
        const auto t0 = std::chrono::steady_clock::now();
        client.pump();
        clock.advance(16);
        slowest = std::max(slowest, std::chrono::steady_clock::now() - t0);
    }
    // A pump that waited for the server would wait out the 30 s transfer
    // time-out; the bounds leave room for a loaded test machine.
    EXPECT_LT(slowest, 1s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(dso->openRequests(), 6u);
    server.release();
    ASSERT_TRUE(settle(*dso));
    EXPECT_EQ(events, (Lines{"synced", "synced", "synced", "synced", "synced", "synced"}));
}

TEST(LocalSharedObject, FileNamesAreSafeWhateverTheIdentifier) {
    // The length is given for the string with a zero byte because the plain constructor would stop
    // at that byte and leave just the letter a.
    const std::vector<std::string> hostile = {"", "..", "../../etc/passwd", "a/b", "a\\b", std::string("a\0b", 3),
                                              "C:\\x", "line\nbreak", std::string(5000, 'x'), "\xff\xfe", "~",
                                              "a.b"};
    std::set<std::string> names;
    for (const std::string& id : hostile) {
        const std::string name = wr::LocalSharedObject::fileNameFor(id);
        EXPECT_EQ(name.find_first_of(std::string("/\\:\n\0", 5)), std::string::npos) << name;
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
        EXPECT_LE(name.size(), 64u) << name;
        EXPECT_TRUE(name.size() > 5 && name.ends_with(".json")) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), hostile.size());  // no two collide
    EXPECT_EQ(wr::LocalSharedObject::fileNameFor("ab12-CD_34"), "ab12-CD_34.json");
    EXPECT_NE(wr::LocalSharedObject::fileNameFor(std::string(65, 'x')), std::string(65, 'x') + ".json");
}

TEST(LocalSharedObject, UnusableFilesAreSetAsideNeverOverwritten) {
    const fs::path dir = freshFolder("lso");
    const fs::path outside = dir / "outside.json";
    writeFile(outside, R"({"secret":1})");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // The third file is 8 bytes over the limit, as the braces, key, colon and quotes come on top
    // of kMaxFileBytes characters. It is valid JSON, so size alone makes it unusable.
    const std::vector<Case> cases = {
        {"not JSON", [](const fs::path& p) { writeFile(p, "{\"half\":"); }},
        {"not an object", [](const fs::path& p) { writeFile(p, "[1]"); }},
        {"too large", [](const fs::path& p) { writeFile(p, "{\"a\":\"" + std::string(wr::LocalSharedObject::kMaxFileBytes, 'x') + "\"}"); }},
        {"a link", [&](const fs::path& p) { fs::create_directories(p.parent_path()); fs::create_symlink(outside, p); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "store" + std::to_string(n++);
        const fs::path file = dir / wr::LocalSharedObject::fileNameFor(id);
        c.make(file);
        // Reading a link would give the bytes of its target, so its original is left empty and the
        // comparison below is skipped for it.
        const std::string original = fs::is_symlink(file) ? std::string() : readFile(file);
        rt::ScopedLogSink quiet([](const std::string&) {});
        auto store = wr::LocalSharedObject::open(dir, id);
        EXPECT_EQ(store->data(), Json::object());
        store->data()["fresh"] = true;
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(Json::parse(readFile(file)), (Json{{"fresh", true}}));
        // The old bytes are kept beside it.
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().rfind(file.filename().string() + ".corrupt-", 0) != 0) continue;
            ++aside;
            if (!original.empty()) {
                EXPECT_EQ(readFile(entry.path()), original);
            }
        }
        EXPECT_EQ(aside, 1);
    }
    EXPECT_EQ(readFile(outside), R"({"secret":1})");  // a link is never written through
    fs::remove_all(dir);
}

}  // namespace

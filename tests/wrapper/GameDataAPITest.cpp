#include "fakes/ServiceServer.hpp"

#include "runtime/Clock.hpp"
#include "runtime/Log.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/platform/UriEncoding.hpp"
#include "wrapper/services/KTGameDataAPI.hpp"
#include "wrapper/services/Statistics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using wr::KTGameDataAPI;
using wr::fakes::ScriptedReply;
using Params = std::map<std::string, std::string>;

// The game id, code and data of each statistic, sorted (requests run side
// by side, so their order at the server is not fixed).
std::vector<std::string> filed(wr::fakes::ServiceServer& server) {
    std::vector<std::string> out;
    for (const auto& s : server.seenAt("/api/logStat")) out.push_back(s.param("game_id") + " " + s.param("stat") + " " + s.param("data"));
    std::sort(out.begin(), out.end());
    return out;
}

class GameDataAPI : public ::testing::Test {
protected:
    GameDataAPI() : m_addresses(addresses(server.base())) {
        KTGameDataAPI::resetForTests();
        KTGameDataAPI::setHttpClient(&client);
        KTGameDataAPI::setClock(&clock);
    }
    ~GameDataAPI() override {
        KTGameDataAPI::resetForTests();
        wr::Role<wr::IStatistics>::install(nullptr);
    }

    static wr::ServiceAddresses addresses(const std::string& base) {
        wr::ServiceAddresses a = wr::ServiceAddresses::builtIn();
        a.gameData = base;
        return a;
    }

    // One outcome of one request: which callback ran, with what.
    struct Outcome {
        int successes = 0;
        int errors = 0;
        json value;
    };
    KTGameDataAPI::ReplyFn onSuccess(Outcome& o) {
        return [&o](const json& j) {
            ++o.successes;
            o.value = j;
        };
    }
    KTGameDataAPI::ReplyFn onError(Outcome& o) {
        return [&o](const json& j) {
            ++o.errors;
            o.value = j;
        };
    }
    Outcome logAndWait(int stat, const std::string& data = "") {
        Outcome o;
        KTGameDataAPI::logStat(stat, data, onSuccess(o), onError(o));
        EXPECT_TRUE(wr::fakes::pumpUntil(client, [&] { return o.successes + o.errors > 0; }));
        return o;
    }
    // Waits until every request has been answered.
    void settle() { EXPECT_TRUE(wr::fakes::pumpUntilIdle(client)); }
    void pumpFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            client.pump();
            client.waitForActivity(5);
        }
    }

    wr::fakes::ServiceServer server;
    wr::HttpClient client;
    rt::Clock clock;

private:
    wr::ScopedServiceAddresses m_addresses;
};

TEST_F(GameDataAPI, RequestFormAtTheServer) {
    server.reply("/api/logStat", {200, "{}"});
    server.reply("/api/subscribe", {200, "{}"});
    KTGameDataAPI::init("com.example.moths", "x0000000-00000000", "googleplay");
    const Params common = {{"game_id", "com.example.moths"}, {"device", "x0000000-00000000"}, {"context", "googleplay"}};
    auto with = [&](Params extra) {
        Params p = common;
        p.insert(extra.begin(), extra.end());
        return p;
    };

    const struct {
        std::function<void()> send;
        std::string path;
        Params params;
    } cases[] = {
        {[] { KTGameDataAPI::logStat(8); }, "/api/logStat", with({{"stat", "8"}})},
        {[] { KTGameDataAPI::logStat(7, ""); }, "/api/logStat", with({{"stat", "7"}})},
        {[] { KTGameDataAPI::logStat(6, "store://a b&c=d/é?x=%41+"); }, "/api/logStat",
         with({{"stat", "6"}, {"data", "store://a b&c=d/é?x=%41+"}})},
        {[] { KTGameDataAPI::logStat(-3, "0"); }, "/api/logStat", with({{"stat", "-3"}, {"data", "0"}})},
        {[] { KTGameDataAPI::subscribe("a+b@x.org"); }, "/api/subscribe", with({{"email", "a+b@x.org"}})},
        {[] { KTGameDataAPI::subscribe("a@x.org", "Zoë & co=1"); }, "/api/subscribe",
         with({{"email", "a@x.org"}, {"name", "Zoë & co=1"}})},
    };
    for (const auto& c : cases) {
        server.clearSeen();
        c.send();
        settle();
        const auto seen = server.seen();
        ASSERT_EQ(seen.size(), 1u) << c.path;
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_EQ(seen[0].path, c.path);
        EXPECT_EQ(seen[0].paramMap(), c.params);  // decoded once; absent keys absent
        EXPECT_EQ(seen[0].params.size(), c.params.size());  // nothing repeated
        EXPECT_EQ(seen[0].body, "");
        EXPECT_EQ(seen[0].headers.count("Content-Type"), 0u);
    }
}

TEST_F(GameDataAPI, EachRequestIsTracedWithItsAddress) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
    KTGameDataAPI::init("g", "d", "c");
    KTGameDataAPI::logStat(5, "ad 7");
    settle();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "[APICall]" + server.base() + "/api/logStat?game_id=g&device=d&context=c&stat=5&data=ad%207");
}

TEST_F(GameDataAPI, ReplyClassification) {
    KTGameDataAPI::init("g", "d", "c");
    KTGameDataAPI::setRequestTimeoutMs(300);
    const struct {
        const char* name;
        ScriptedReply reply;
        bool success;
        std::optional<json> passed;  // what the callback gets; nullopt: {"error": <some text>}
    } cases[] = {
        {"empty object", {200, "{}"}, true, json::object()},
        {"members", {200, R"({"ok":1,"n":[2]})"}, true, json{{"ok", 1}, {"n", {2}}}},
        {"error text", {200, R"({"error":"bad game"})"}, false, json{{"error", "bad game"}}},
        {"error null", {200, R"({"error":null,"ok":1})"}, false, json{{"error", nullptr}, {"ok", 1}}},
        {"error false", {200, R"({"error":false})"}, false, json{{"error", false}}},
        {"JSON null", {200, "null"}, false, std::nullopt},
        {"JSON list", {200, "[1]"}, false, std::nullopt},
        {"JSON true", {200, "true"}, false, std::nullopt},
        {"not JSON", {200, "<html>oops"}, false, std::nullopt},
        {"empty body", {200, ""}, false, std::nullopt},
        {"server error with an object", {500, R"({"ok":1})"}, false, std::nullopt},
        {"not found", {404, "{}"}, false, std::nullopt},
        {"held past the time-out", {200, "{}", true}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        server.reply("/api/logStat", c.reply);
        const Outcome o = logAndWait(9);
        EXPECT_EQ(o.successes, c.success ? 1 : 0) << c.name;
        EXPECT_EQ(o.errors, c.success ? 0 : 1) << c.name;
        if (c.passed) {
            EXPECT_EQ(o.value, *c.passed) << c.name;
        } else {
            ASSERT_TRUE(o.value.is_object()) << c.name;
            EXPECT_EQ(o.value.size(), 1u) << c.name;
            EXPECT_TRUE(o.value["error"].is_string() && !o.value["error"].get<std::string>().empty()) << c.name;
        }
        pumpFor(20ms);
        EXPECT_EQ(o.successes + o.errors, 1) << c.name << ": exactly one callback";
    }

    // No server at all.
    wr::ScopedServiceAddresses away(addresses(wr::fakes::refusedBase()));
    const Outcome refused = logAndWait(9);
    EXPECT_EQ(refused.errors, 1);
    EXPECT_TRUE(refused.value["error"].is_string());
}

TEST_F(GameDataAPI, CallbacksAreOptionalAndTheirFailuresStayInside) {
    KTGameDataAPI::init("g", "d", "c");
    server.reply("/api/logStat", {200, "{}"});
    KTGameDataAPI::logStat(1);  // no callbacks: the outcome is dropped
    int after = 0;
    KTGameDataAPI::logStat(1, "", [](const json&) { throw std::runtime_error("handler broke"); });
    KTGameDataAPI::logStat(1, "", [&](const json&) { ++after; });
    settle();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(server.seen().size(), 3u);
}

TEST_F(GameDataAPI, UseBeforeInitIsAnError) {
    const auto expectNotInitialized = [](const std::function<void()>& fn) {
        try {
            fn();
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "GameData API not initialized");
        }
    };
    expectNotInitialized([] { KTGameDataAPI::logStat(1); });
    expectNotInitialized([] { KTGameDataAPI::subscribe("a@x.org"); });
    wr::Role<wr::IStatistics>::install(std::make_shared<wr::GameDataStatistics>());
    expectNotInitialized([] { wr::statistics().logStat(6, "x"); });
    EXPECT_EQ(client.openCount(), 0u);
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(GameDataAPI, TheStatisticsRoleReachesTheService) {
    KTGameDataAPI::init("g", "d", "c");
    KTGameDataAPI::installAsStatistics();
    wr::statistics().logStat(KTGameDataAPI::STAT_HANDLE_URL, "market://details?id=x");
    wr::statistics().logStat(KTGameDataAPI::STAT_GAME_PLAY, "");
    settle();
    EXPECT_EQ(filed(server), (std::vector<std::string>{"g 6 market://details?id=x", "g 8 <absent>"}));
}

TEST_F(GameDataAPI, LauncherAccountingOnTheLoopClock) {
    KTGameDataAPI::init("launcher", "d", "c", true);
    clock.advance(5000);
    KTGameDataAPI::comboGameLoaded("moths");
    EXPECT_EQ(KTGameDataAPI::gameId(), "moths");
    KTGameDataAPI::logStat(KTGameDataAPI::STAT_GAME_PLAY);
    clock.advance(59999);
    KTGameDataAPI::unloadComboGame();
    EXPECT_EQ(KTGameDataAPI::gameId(), "launcher");
    KTGameDataAPI::unloadComboGame();  // nothing loaded: nothing sent
    KTGameDataAPI::comboGameLoaded("lantern");
    clock.advance(1000);
    KTGameDataAPI::unloadComboGame();
    settle();
    EXPECT_EQ(filed(server), (std::vector<std::string>{"launcher 31 lantern", "launcher 31 moths", "launcher 32 lantern,1",
                                                       "launcher 32 moths,59", "moths 8 <absent>"}));
}

TEST_F(GameDataAPI, LauncherGameSwitchWithoutUnload) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
    KTGameDataAPI::init("launcher", "d", "c", true);
    KTGameDataAPI::comboGameLoaded("a");
    clock.advance(30000);
    KTGameDataAPI::comboGameLoaded("b");  // the start time restarts here
    clock.advance(2500);
    KTGameDataAPI::unloadComboGame();
    settle();
    EXPECT_EQ(filed(server), (std::vector<std::string>{"a 31 b", "launcher 31 a", "launcher 32 b,2"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "[KTGameDataAPI] Bad game switch, no unload called for previous combo game."),
              1);
}

TEST_F(GameDataAPI, OneGameModeDoesNoLauncherAccounting) {
    KTGameDataAPI::init("com.example.moths", "d", "c");
    KTGameDataAPI::comboGameLoaded("com.example.moths");
    clock.advance(10000);
    KTGameDataAPI::unloadComboGame();
    EXPECT_EQ(KTGameDataAPI::gameId(), "com.example.moths");
    EXPECT_EQ(client.openCount(), 0u);
}

TEST_F(GameDataAPI, AStalledServerNeverStallsTheLoop) {
    KTGameDataAPI::init("g", "d", "c");
    server.reply("/api/logStat", {200, "{}", true});
    auto slowest = std::chrono::steady_clock::duration::zero();
    auto timed = [&](const std::function<void()>& fn) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
    };
    int errors = 0;
    for (int i = 0; i < 100; ++i)
        timed([&] { KTGameDataAPI::logStat(3, "", {}, [&](const json&) { ++errors; }); });
    for (int frame = 0; frame < 30; ++frame) {
        timed([&] { client.pump(); });
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(client.openCount(), 100u);
    EXPECT_EQ(errors, 0);
    // A call that waited for the server would wait out the 30 s transfer
    // time-out; the bound leaves room for a loaded test machine.
    EXPECT_LT(slowest, 1s);
}

}  // namespace

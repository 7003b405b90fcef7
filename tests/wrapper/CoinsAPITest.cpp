// The coin-account client against a loopback server: the login gate, the
// login replies, the order of grants and spends with their balance refresh,
// balance merging, the install grant and its wait for the apps list, the
// currency schemas, and the account's auth value kept out of every output.

#include "fakes/ServiceServer.hpp"

#include "runtime/Log.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/services/KTCoinsAPI.hpp"
#include "wrapper/shell/Debug.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using wr::KTCoinsAPI;
using wr::fakes::ScriptedReply;
using Lines = std::vector<std::string>;

// The plus, slash and equals sign change when percent-encoded, so the value has a raw and an
// encoded form, and the last test sends both.
constexpr const char* kAuth = "S3CR3T+/=auth";
// The device id differs from the ones the tests send, which shows whose id later requests carry.
const std::string kLogin =
    std::string(R"({"auth_hash":")") + kAuth + R"(","username":"moth","device_id":"srv-device-7"})";

// KTCoinsAPI keeps its state in static members, so the fixture resets it before and after each
// test. The replies scripted here answer the login and the two requests that a good login causes;
// a test replaces one by scripting the same path again.
class Coins : public ::testing::Test {
protected:
    Coins() : m_addresses(addresses(server.base())) {
        KTCoinsAPI::resetForTests();
        KTCoinsAPI::setHttpClient(&client);
        m_previousDebug = wr::setDebugSink([this](const std::string& l) { output.push_back(l); });
        server.reply("/api/loginFromDevice", {200, kLogin});
        server.reply("/api/balance", {200, R"([{"currency_id":1,"amount":50},{"currency_id":"gems","amount":3}])"});
        server.reply("/api/getInstalledApps", {200, R"([{"app_id":"com.other.app"}])"});
    }
    ~Coins() override {
        // Open requests go first, as their callbacks reach into the test. The reset follows while
        // client still exists, because the static API was given its address.
        client.cancelAll();
        KTCoinsAPI::resetForTests();
        wr::setDebugSink(std::move(m_previousDebug));
    }
    static wr::ServiceAddresses addresses(const std::string& base) {
        wr::ServiceAddresses a = wr::ServiceAddresses::builtIn();
        a.coins = base;
        return a;
    }
    // A failure here returns from settle() only; the calling test is marked failed but goes on.
    void settle() { ASSERT_TRUE(wr::fakes::pumpUntilIdle(client)); }
    // Leaves the account with a balance of 50 for currency 1 and 3 for gems, and an empty request
    // list, so the tests count only what they cause themselves.
    void login() {
        KTCoinsAPI::loginFromDevice("paxi-1", 99);
        settle();
        ASSERT_TRUE(KTCoinsAPI::loggedIn);
        server.clearSeen();
    }
    // Sorted, because the balance and apps requests of a login may reach the server in either
    // order.
    Lines paths() {
        Lines out;
        for (const auto& s : server.seen()) out.push_back(s.path);
        std::sort(out.begin(), out.end());
        return out;
    }
    bool said(const std::string& line) const { return std::count(output.begin(), output.end(), line) > 0; }

    // Declaration order matters: m_addresses is built from server.base(), and m_log, declared
    // after output, is removed before the list it writes to is destroyed.
    wr::fakes::ServiceServer server;
    wr::HttpClient client;
    Lines output;
    rt::ScopedLogSink m_log{[this](const std::string& l) { output.push_back(l); }};

private:
    wr::ScopedServiceAddresses m_addresses;
    wr::DebugSink m_previousDebug;
};

TEST_F(Coins, CallsThatNeedTheLoginDoNothingWhileLoggedOut) {
    int callbacks = 0;
    // Serves as both success and failure callback: a call refused for lack of a login reports
    // neither.
    auto count = [&callbacks](const json&) { ++callbacks; };
    KTCoinsAPI::grantCurrency("1", 5, "r", "t", count, count);
    KTCoinsAPI::spendCurrency("1", 5, "r", "t", count, count);
    KTCoinsAPI::requestBalance();
    KTCoinsAPI::getInstalledApps();
    KTCoinsAPI::grantAppInstall("com.app");
    // Checked before settle() pumps the client, when a request just opened would still count.
    EXPECT_EQ(client.openCount(), 0u);
    settle();
    EXPECT_TRUE(server.seen().empty());
    EXPECT_EQ(callbacks, 0);
}

TEST_F(Coins, AGoodLoginTakesTheAccountAndAsksForBalanceAndApps) {
    int auths = 0;
    KTCoinsAPI::onAuth = [&auths] { ++auths; };
    // The space and the ampersand must be encoded on the way out; sent raw, the ampersand would
    // split the value into two parameters.
    KTCoinsAPI::loginFromDevice("paxi 1&x", 99);
    settle();
    ASSERT_TRUE(KTCoinsAPI::loggedIn);
    EXPECT_EQ(auths, 1);
    EXPECT_EQ(KTCoinsAPI::auth, kAuth);
    EXPECT_EQ(KTCoinsAPI::username, "moth");
    EXPECT_EQ(KTCoinsAPI::deviceId, "srv-device-7");
    EXPECT_EQ(KTCoinsAPI::userObject["username"], "moth");
    EXPECT_EQ(paths(), (Lines{"/api/balance", "/api/getInstalledApps", "/api/loginFromDevice"}));
    const auto login = server.seenAt("/api/loginFromDevice").at(0);
    EXPECT_EQ(login.paramMap(), (std::map<std::string, std::string>{{"device", "paxi 1&x"}}));
    EXPECT_EQ(login.method, "GET");
    for (const char* path : {"/api/balance", "/api/getInstalledApps"}) {
        const auto seen = server.seenAt(path).at(0);
        // Requests after the login carry the device id from the reply, not the one the login was
        // sent with.
        EXPECT_EQ(seen.paramMap(), (std::map<std::string, std::string>{{"device", "srv-device-7"}, {"auth", kAuth}}))
            << path;
    }
    EXPECT_EQ(KTCoinsAPI::balance.at("1"), 50);
    EXPECT_EQ(KTCoinsAPI::apps, (std::vector<std::string>{"com.other.app"}));
    EXPECT_TRUE(said("[APICall]loginFromDevice"));
}

TEST_F(Coins, ALoginThatFailsLeavesTheClientLoggedOut) {
    struct Row {
        const char* name;
        ScriptedReply reply;
        bool refused;
        bool loggedIn;
    };
    // An error key holding null counts as success, while a 500 fails even with a perfect login
    // body. The last row scripts a good reply too, so its failure comes from the refused address
    // alone.
    const Row rows[] = {
        {"error null", {200, R"({"error":null,"auth_hash":"a","username":"u","device_id":"d"})"}, false, true},
        {"error", {200, R"({"error":"unknown device"})"}, false, false},
        {"status 500", {500, kLogin}, false, false},
        {"not json", {200, "<html>"}, false, false},
        {"refused", {200, kLogin}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KTCoinsAPI::resetForTests();
        KTCoinsAPI::setHttpClient(&client);
        int auths = 0;
        KTCoinsAPI::onAuth = [&auths] { ++auths; };
        server.reply("/api/loginFromDevice", row.reply);
        // Holds the refused address for one row; leaving the loop body brings back the fixture's.
        std::optional<wr::ScopedServiceAddresses> refused;
        if (row.refused) refused.emplace(addresses(wr::fakes::refusedBase()));
        KTCoinsAPI::loginFromDevice("paxi-1");
        settle();
        EXPECT_EQ(KTCoinsAPI::loggedIn, row.loggedIn);
        EXPECT_EQ(auths, row.loggedIn ? 1 : 0);
    }
    EXPECT_TRUE(said("[APICall] Error unknown device"));
    EXPECT_TRUE(said("[APICall] Error HTTP status 500"));
}

TEST_F(Coins, AGrantRefreshesTheBalanceBeforeItsCallbackRuns) {
    login();
    server.reply("/api/grantCurrency", {200, R"({"transfer":"ok"})"});
    // Scripted after login(), which already stored gems as 3; the refresh then brings 3 + 25 = 28.
    server.reply("/api/balance", {200, R"([{"currency_id":"gems","amount":28}])"});
    json got;
    std::size_t openAtCallback = 0;
    bool balanceSentAtCallback = false;
    KTCoinsAPI::grantCurrency(
        "gems", 25, "level won", "level_end",
        [&](const json& reply) {
            got = reply;
            // The one request open at this point is the balance refresh: it was sent before the
            // callback, and gems still reads 3 as its reply has not come.
            openAtCallback = client.openCount();
            balanceSentAtCallback = KTCoinsAPI::balance.at("gems") == 3;  // its reply is still to come
        },
        [](const json&) { ADD_FAILURE() << "failure callback"; });
    settle();
    EXPECT_EQ(got, json::parse(R"({"transfer":"ok"})"));
    EXPECT_EQ(openAtCallback, 1u);
    EXPECT_TRUE(balanceSentAtCallback);
    EXPECT_EQ(KTCoinsAPI::balance.at("gems"), 28);
    EXPECT_TRUE(said("Succesful Transfer"));
    const auto grant = server.seenAt("/api/grantCurrency").at(0);
    // The currency, amount, reason and trigger are the caller's; device, auth and game_id are
    // added by the client.
    EXPECT_EQ(grant.paramMap(), (std::map<std::string, std::string>{{"device", "srv-device-7"},
                                                                     {"auth", kAuth},
                                                                     {"currency", "gems"},
                                                                     {"amount", "25"},
                                                                     {"reason", "level won"},
                                                                     {"trigger", "level_end"},
                                                                     {"game_id", "1"}}));
    EXPECT_EQ(server.seenAt("/api/balance").size(), 1u);
}

TEST_F(Coins, AFailedSpendStillRefreshesTheBalanceThenReportsTheError) {
    struct Row {
        const char* name;
        ScriptedReply reply;
        const char* error;
    };
    const Row rows[] = {
        {"service error", {200, R"({"error":"not enough gems","code":4})"}, "not enough gems"},
        {"status 500", {500, "{}"}, "HTTP status 500"},
    };
    // One login serves both rows, since a failed transfer does not end the session.
    login();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the second row would count two balance requests.
        server.clearSeen();
        server.reply("/api/spendCurrency", row.reply);
        json failure;
        std::size_t openAtCallback = 0;
        KTCoinsAPI::spendCurrency(
            "gems", 100, "hint", "button", [](const json&) { ADD_FAILURE() << "success callback"; },
            [&](const json& error) {
                failure = error;
                openAtCallback = client.openCount();
            });
        settle();
        // A reply without an error text still gives the callback an error field, filled from the
        // status: HTTP status 500 for the second row.
        EXPECT_EQ(failure["error"], row.error);
        EXPECT_EQ(openAtCallback, 1u);
        EXPECT_EQ(server.seenAt("/api/balance").size(), 1u);
        EXPECT_TRUE(said(std::string("Transfer Error ") + row.error));
    }
}

TEST_F(Coins, BalanceRepliesMergeFromAListOrAnObject) {
    login();
    int changes = 0;
    KTCoinsAPI::onBalanceChange = [&changes] { ++changes; };
    // In the object form the keys, such as a, are ignored and each value is read as an entry; the
    // null under error is skipped.
    server.reply("/api/balance", {200, R"({"a":{"currency_id":"gems","amount":9},"error":null})"});
    KTCoinsAPI::requestBalance();
    settle();
    EXPECT_EQ(KTCoinsAPI::balance.at("gems"), 9);
    EXPECT_EQ(KTCoinsAPI::balance.at("1"), 50);  // not in the reply: kept
    // The numeric id 1 is stored under the string key 1. The bare string and the object without a
    // currency_id are skipped, so the size stays 2.
    server.reply("/api/balance", {200, R"([{"currency_id":1,"amount":75},"junk",{"amount":1}])"});
    KTCoinsAPI::requestBalance();
    settle();
    EXPECT_EQ(KTCoinsAPI::balance.at("1"), 75);
    EXPECT_EQ(KTCoinsAPI::balance.at("gems"), 9);
    EXPECT_EQ(KTCoinsAPI::balance.size(), 2u);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(said("gems : 9"));
    EXPECT_TRUE(said("1 : 75"));
}

TEST_F(Coins, TheLoginsInstallGrantWaitsForTheAppsList) {
    struct Row {
        const char* name;
        ScriptedReply apps;
        bool granted;
    };
    // The grant is sent unless the list names the app. A failed list counts as not naming it, so
    // the waiting grant is released and not held for good.
    const Row rows[] = {
        {"app not yet listed", {200, R"([{"app_id":"com.other.app"}])"}, true},
        {"app listed", {200, R"([{"app_id":"com.test.moths"}])"}, false},
        {"list failed", {500, ""}, true},
    };
    // The login's own balance reply may arrive before or after the grant's:
    // it names no currency of the grant's, so the order cannot matter.
    server.reply("/api/balance", {200, R"([{"currency_id":"gems","amount":3}])"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KTCoinsAPI::resetForTests();
        KTCoinsAPI::setHttpClient(&client);
        server.clearSeen();
        server.reply("/api/getInstalledApps", row.apps);
        server.reply("/api/grantAppInstall",
                     {200, R"({"apps":[{"app_id":"com.other.app"},{"app_id":"com.test.moths"}],)"
                           R"("balance":[{"currency_id":1,"amount":150}]})"});
        // As the host starts it: the grant handler runs inside the login's reply.
        KTCoinsAPI::onAuth = [] { KTCoinsAPI::grantAppInstall("com.test.moths"); };
        KTCoinsAPI::loginFromDevice("paxi-1");
        settle();
        const auto grants = server.seenAt("/api/grantAppInstall");
        ASSERT_EQ(grants.size(), row.granted ? 1u : 0u);
        if (!row.granted) continue;
        EXPECT_EQ(grants[0].param("app_id"), "com.test.moths");
        EXPECT_EQ(grants[0].param("game_id"), "1");
        EXPECT_EQ(grants[0].param("auth"), kAuth);
        EXPECT_EQ(KTCoinsAPI::apps, (std::vector<std::string>{"com.other.app", "com.test.moths"}));
        // The login gave gems only, so 150 for currency 1 can have come only from the grant's own
        // reply.
        EXPECT_EQ(KTCoinsAPI::balance.at("1"), 150);
        EXPECT_TRUE(said("App install!"));
        // Known now: a second grant for it sends nothing.
        server.clearSeen();
        KTCoinsAPI::grantAppInstall("com.test.moths");
        settle();
        EXPECT_TRUE(server.seen().empty());
    }
}

TEST_F(Coins, CurrencySchemasFormatAmounts) {
    server.reply("/api/getCurrencySchemas",
                 {200, R"([{"currency":"gold","prefix":"$","suffix":""},{"currency":"gems","suffix":" gems"}])"});
    KTCoinsAPI::getCurrencySchemas();  // needs no login
    settle();
    const auto seen = server.seenAt("/api/getCurrencySchemas");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].params.empty());
    // The amount stands between prefix and suffix; a part missing from the schema is empty, and an
    // unknown currency gives the bare amount.
    EXPECT_EQ(KTCoinsAPI::formatCurrency("gold", "12"), "$12");
    EXPECT_EQ(KTCoinsAPI::formatCurrency("gems", "3"), "3 gems");
    EXPECT_EQ(KTCoinsAPI::formatCurrency("silver", "7"), "7");
    // Each reply replaces the whole table.
    server.reply("/api/getCurrencySchemas", {200, R"({"x":{"currency":"silver","prefix":"~"}})"});
    KTCoinsAPI::getCurrencySchemas();
    settle();
    EXPECT_EQ(KTCoinsAPI::formatCurrency("silver", "7"), "~7");
    EXPECT_EQ(KTCoinsAPI::formatCurrency("gold", "12"), "12");
}

TEST_F(Coins, TheAuthValueReachesNoOutput) {
    login();
    // A service that echoes the request back in its errors.
    server.reply("/api/grantCurrency", {200, std::string(R"({"error":"bad auth )") + kAuth + R"("})"});
    // The encoded form must be hidden as well as the raw one. The balance reply below uses the
    // value as a currency id, which would otherwise appear in a line of the form id : amount.
    server.reply("/api/getInstalledApps", {200, std::string(R"({"error":"auth=S3CR3T%2B%2F%3Dauth"})")});
    server.reply("/api/balance", {200, std::string(R"([{"currency_id":")") + kAuth + R"(","amount":1}])"});
    KTCoinsAPI::grantCurrency("1", 1, "r", "t");
    KTCoinsAPI::getInstalledApps();
    settle();
    // The loop below would pass on an empty list, so there must be output to look through.
    ASSERT_FALSE(output.empty());
    EXPECT_TRUE(said("Transfer Error bad auth ***"));
    for (const std::string& line : output) {
        // This leading part has no character that encoding changes, so one search finds both
        // forms.
        EXPECT_EQ(line.find("S3CR3T"), std::string::npos) << line;
    }
}

}  // namespace

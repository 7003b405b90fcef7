// The game host with the real game services behind it: the game's coin
// calls through the host's direct calls against a loopback coin server, and
// the game's scores, achievements and states through the composite to its
// providers, with a failing provider caught and logged by the host.

#include "HostFixture.hpp"
#include "fakes/GameServiceFakes.hpp"
#include "fakes/ServiceServer.hpp"

#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/services/GameServicesManager.hpp"
#include "wrapper/services/GooglePlayGameService.hpp"
#include "wrapper/services/KTCoinsAPI.hpp"
#include "wrapper/shell/HostServiceAdapters.hpp"

#include <dlfcn.h>

#include <cstring>

namespace {

using host_test::HostFixture;
using host_test::List;
using host_test::Value;
using wr::KTCoinsAPI;

// Puts the static coins API behind the host's coins service, with a loopback server answering
// fixed replies per path. SetUp fills env, so a test must call makeController() afterwards for the
// host to be built with these services.
class CoinsThroughTheHost : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // KTCoinsAPI keeps its login, balance and client in static state. It is reset here and
        // again in TearDown, so that a login from one test doesn't show up in the next.
        KTCoinsAPI::resetForTests();
        KTCoinsAPI::setHttpClient(&client);
        // The built-in addresses are copied and just the coins entry is changed. The scoped
        // override sits in a member because it has to outlast SetUp.
        wr::ServiceAddresses a = wr::ServiceAddresses::builtIn();
        a.coins = server.base();
        m_addresses = std::make_unique<wr::ScopedServiceAddresses>(a);
        env.services.coins = wr::coinsServiceAdapter();
        // The tests find these values again later: "h4sh" as the auth parameter of a grant, "moth"
        // as the user name once logged in.
        server.reply("/api/loginFromDevice", {200, R"({"auth_hash":"h4sh","username":"moth","device_id":"d-9"})"});
        server.reply("/api/balance", {200, R"([{"currency_id":"gold","amount":10}])"});
        // The empty list leads the login on to grantAppInstall, which the tests expect to be
        // requested.
        server.reply("/api/getInstalledApps", {200, R"([])"});
        server.reply("/api/grantAppInstall", {200, R"({"apps":[{"app_id":"com.test.moths"}]})"});
        server.reply("/api/getCurrencySchemas", {200, R"([{"currency":"gold","prefix":"","suffix":" g"}])"});
        server.reply("/api/grantCurrency", {200, R"({"granted":5})"});
        // The refusal comes with status 200, so it is the error field in the body that sends this
        // reply to the failure callback.
        server.reply("/api/spendCurrency", {200, R"({"error":"not enough gold"})"});
    }
    void TearDown() override {
        // Requests are stopped before the API they report to is reset, and the address override
        // goes before the base fixture is taken down.
        client.cancelAll();
        KTCoinsAPI::resetForTests();
        m_addresses.reset();
        HostFixture::TearDown();
    }
    Value call(const std::string& name, List args = {}) { return host().hostObject()->invoke(name, args); }
    // A fatal assertion inside a helper leaves just the helper: if the requests don't come to
    // rest, the test is marked as failed but runs on.
    void settle() { ASSERT_TRUE(wr::fakes::pumpUntilIdle(client)); }
    // A function of the game that records what it is called with.
    Value recorder(std::vector<std::string>& into) {
        // The vector is captured by reference, so it must outlive the last call. A call without
        // arguments records "", and a first argument that has no text form records "?".
        return Value::function(
            [&into](const List& a) {
                into.push_back(a.empty() ? "" : a[0].toText().value_or("?"));
                return Value();
            },
            m_life);
    }

    // Members are destroyed in reverse order, so declaring the server first makes the client go
    // before the server it talks to.
    wr::fakes::ServiceServer server;
    wr::HttpClient client;

private:
    // One token shared by the recorders of a fixture. It lives as long as the fixture does, and
    // its value isn't read here.
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
    std::unique_ptr<wr::ScopedServiceAddresses> m_addresses;
};

TEST_F(CoinsThroughTheHost, TheGamesCoinCallsRunAgainstTheCoinServer) {
    makeController();
    EXPECT_EQ(call("coinsGetLoggedIn"), Value(false));
    EXPECT_EQ(call("coinsGetUsername"), Value("Guest"));
    // The same two vectors serve the grant before the login and the calls after it, so the exact
    // comparison at the end also shows that the early grant called neither function.
    std::vector<std::string> granted, failed;
    // Before the login: nothing is sent and nothing is called back.
    call("coinsGrant", {"gold", 5, "early", "t", recorder(granted), recorder(failed)});

    // The application id comes back in the grantAppInstall request that follows the login.
    call("coinsInit", {"com.test.moths", 3});
    settle();
    EXPECT_EQ(call("coinsGetLoggedIn"), Value(true));
    EXPECT_EQ(call("coinsGetUsername"), Value("moth"));
    const auto login = server.seenAt("/api/loginFromDevice");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].param("device"), "paxi-1");  // the partner's identifier
    ASSERT_EQ(server.seenAt("/api/grantAppInstall").size(), 1u);  // after the (empty) apps list
    EXPECT_EQ(server.seenAt("/api/grantAppInstall")[0].param("app_id"), "com.test.moths");
    EXPECT_EQ(server.seenAt("/api/getCurrencySchemas").size(), 1u);
    // The schema reply has an empty prefix and the suffix " g", so "4" becomes "4 g". This works
    // only once the schemas have arrived.
    EXPECT_EQ(KTCoinsAPI::formatCurrency("gold", "4"), "4 g");
    // The grant made before the login was dropped, not kept back to be sent once logged in.
    EXPECT_TRUE(server.seenAt("/api/grantCurrency").empty());

    // Amounts are brought to whole numbers on the way: 5.9 is sent as "5", and the text "20" in
    // the next call is accepted and sent as "20".
    call("coinsGrant", {"gold", 5.9, "level", "level_end", recorder(granted), recorder(failed)});
    call("coinsSpend", {"gold", "20", "hint", "button", recorder(granted), recorder(failed)});
    settle();
    EXPECT_EQ(granted, (std::vector<std::string>{R"({"granted":5})"}));
    EXPECT_EQ(failed, (std::vector<std::string>{R"({"error":"not enough gold"})"}));
    const auto grant = server.seenAt("/api/grantCurrency");
    ASSERT_EQ(grant.size(), 1u);
    EXPECT_EQ(grant[0].param("amount"), "5");
    EXPECT_EQ(grant[0].param("auth"), "h4sh");
    EXPECT_EQ(server.seenAt("/api/spendCurrency").at(0).param("amount"), "20");
    // Still the 10 of the balance reply after a grant of 5: the grant is not added up locally.
    EXPECT_EQ(KTCoinsAPI::balance.at("gold"), 10);
}

// The scripted test module's own class: what it recorded, and the bridge
// calls a test makes it do.
class ModuleScript {
public:
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so this must be
    // built after the host has loaded the module. The handle counts as a reference of its own,
    // which keeps the module mapped until the destructor closes it.
    explicit ModuleScript(const std::string& path) : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        if (!m_handle) return;
        void* symbol = dlsym(m_handle, CM_MODULE_ENTRY_SYMBOL);
        CmModuleEntryFunction fn = nullptr;
        // dlsym returns an object pointer. Copying its bytes avoids a cast to a function pointer,
        // which C++ supports only conditionally. A missing symbol leaves fn null and so m_class
        // null.
        std::memcpy(&fn, &symbol, sizeof symbol);
        m_class = fn ? fn()->findClass("cm.test.BridgeScript") : nullptr;
    }
    ~ModuleScript() {
        if (m_handle) dlclose(m_handle);
    }
    // A copy would close the one handle twice.
    ModuleScript(const ModuleScript&) = delete;
    ModuleScript& operator=(const ModuleScript&) = delete;

    // Must be true before run() or events() is called, as both use m_class without a check.
    bool loaded() const { return m_class != nullptr; }
    Value run(List args) { return m_class->call("run", args); }
    // Picks events by their beginning and returns the whole text: "spen" finds "spend
    // failed:{...}". The list is read from the module again on each call.
    std::vector<std::string> events(const std::string& prefix) const {
        std::vector<std::string> out;
        const Value events = m_class->get("events");
        for (const Value& e : events.asList())
            if (e.asText().rfind(prefix, 0) == 0) out.push_back(e.asText());
        return out;
    }

private:
    void* m_handle = nullptr;
    dararevir::ClassHandle* m_class = nullptr;
};

TEST_F(CoinsThroughTheHost, TheScriptedModulesCoinCallsCrossTheBridgeToTheServer) {
    // The module folder has to be in env before makeController() builds the host from it.
    env.modules = std::make_shared<wr::ModuleFolder>(CM_TEST_MODULE_DIR);
    makeController();
    host().loadGame("cm_bridge_test");
    frames(1);
    ASSERT_TRUE(host().apiProxy());
    // A second folder object over the same directory gives the path the host loaded from, which
    // the lookup without loading depends on.
    ModuleScript script(wr::ModuleFolder(CM_TEST_MODULE_DIR).pathFor("cm_bridge_test").string());
    ASSERT_TRUE(script.loaded());

    EXPECT_EQ(script.run({"coinsState"}), Value("out:Guest"));
    script.run({"coinsGrant", "gold", 1});  // logged out: nothing sent, no reply
    script.run({"coinsInit", "com.test.moths", 3});
    settle();
    EXPECT_EQ(script.run({"coinsState"}), Value("in:moth"));
    EXPECT_EQ(server.seenAt("/api/loginFromDevice").at(0).param("device"), "paxi-1");
    EXPECT_EQ(server.seenAt("/api/grantAppInstall").at(0).param("app_id"), "com.test.moths");

    script.run({"coinsGrant", "gold", 5});
    script.run({"coinsSpend", "gold", 50});
    settle();
    frames(1);
    // One entry, although two grants were made: the one before the login left no event.
    EXPECT_EQ(script.events("grant"), (std::vector<std::string>{R"(granted:{"granted":5})"}));
    EXPECT_EQ(script.events("spen"), (std::vector<std::string>{R"(spend failed:{"error":"not enough gold"})"}));
    const auto grant = server.seenAt("/api/grantCurrency");
    ASSERT_EQ(grant.size(), 1u);
    // run() was given just a currency and an amount, so the reason and the game id are filled in
    // on the way to the server.
    EXPECT_EQ(grant[0].param("reason"), "scripted");
    EXPECT_EQ(grant[0].param("game_id"), "1");
    host().shutdownGame();
    frames(1);
}

// Puts a real composite in the host with a fake Google Play games role beneath it, so tests can
// read which calls got through to the provider.
class ServicesThroughTheHost : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // Pairs of the game's own name and the service's id, split by semicolons: "board1" reaches
        // the service as "CgkI_board".
        settings({{"goo", "board1,CgkI_board;level_end,CgkI_level"}});
        makeController();
        // Set after makeController(), because there is no host to give it to before.
        host().gameServicesAPI = composite;
    }
    Value call(const std::string& name, List args = {}) { return host().hostObject()->invoke(name, args); }

    std::shared_ptr<wr::GameServicesManager> composite = std::make_shared<wr::GameServicesManager>();
    std::shared_ptr<wr::fakes::FakeGooglePlayGames> games = std::make_shared<wr::fakes::FakeGooglePlayGames>();
    // Declared after games, since its initializer reads that member.
    wr::ScopedRole<wr::IGooglePlayGames> role{games};
};

// A provider whose service fails on every state.
class FailingProvider final : public wr::IGameServicesAPI {
public:
    void initialize() override {}
    std::string getName() override { return "failing"; }
    void openOverlay() override {}
    void displayScoreboard(const std::string&) override {}
    void hideScoreboard() override {}
    void submitScore(const std::string&, double, const std::string&) override {}
    void displayAchievements() override {}
    void grantAchievement(const std::string&) override {}
    // Only this and receiveGameState throw. The other calls do nothing, so a test can mix failing
    // and ordinary calls.
    bool hasAchievement(const std::string&) override { throw std::runtime_error("service gone"); }
    void receiveGameState(const std::string&) override { throw std::runtime_error("service gone"); }
    bool disableAds() override { return false; }
};

TEST_F(ServicesThroughTheHost, ScoresAchievementsAndStatesReachTheProviders) {
    games->signedIn = true;
    wr::GameServiceEnv env;
    env.notifyGame = [this](const std::string& m) { host().notifyGame(m); };
    wr::GooglePlayGameService::create(env);
    // Drops what creating the service recorded, so the exact list below starts with the game's
    // first call.
    games->calls.clear();

    call("submitScore", {"board1", 420});
    call("grantAchievement", {" level _end"});  // the host drops white space
    // The host grants an achievement of the same name for this state, which gives the second
    // unlockAchievement in the list below.
    call("reportGameState", {"level_end"});
    call("displayScoreboard", {"board1"});
    call("showAchievements");
    EXPECT_EQ(call("getGameServicesName"), Value("Game Service Manager"));
    EXPECT_EQ(games->calls,
              (std::vector<std::string>{"submitScore(CgkI_board,420)", "unlockAchievement(CgkI_level)",
                                        "unlockAchievement(CgkI_level)", "showLeaderboard(CgkI_board)",
                                        "showAchievements"}));
    // The service's result goes to the game as a container message.
    EXPECT_NO_THROW(games->listener.scoreSubmitted());
}

TEST_F(ServicesThroughTheHost, AFailingProviderIsLoggedAndTheHostGoesOn) {
    games->signedIn = true;
    wr::GooglePlayGameService::create({});
    wr::GameServicesManager::addProvider(std::make_shared<FailingProvider>());
    games->calls.clear();

    call("reportGameState", {"level_end"});
    EXPECT_TRUE(logged("E:Game services receiveGameState failed: service gone"));
    // The exception turns into the plain answer false for the game.
    EXPECT_EQ(call("hasAchievement", {"x"}), Value(false));
    EXPECT_TRUE(logged("E:Game services hasAchievement failed: service gone"));
    call("submitScore", {"board1", 1});
    // The Google Play provider still gets its calls after two failures in its neighbour.
    EXPECT_EQ(games->calls, (std::vector<std::string>{"unlockAchievement(CgkI_level)", "submitScore(CgkI_board,1)"}));
}

}  // namespace

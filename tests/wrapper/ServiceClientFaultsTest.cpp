// Every client of an outside service against every fault of its endpoint,
// one case each: the client is driven as the wrapper drives it, on a loop
// whose clock follows real time, with short time-outs. Each case checks
// that the client takes its failure path (its success path for a normal
// answer), writes one log line per failed request (none where its callers
// get the failure instead), reports within its time-out on the loop's
// clock, leaves no request open, and that no turn of the loop waits on it.
//
// The newsfeed and the more-games page are loaded by web views, not by the
// HTTP client; their faults are met by the web-view tests.

#include "fakes/PlatformFakes.hpp"
#include "fakes/ServiceServer.hpp"

#include "runtime/Application.hpp"
#include "runtime/Log.hpp"
#include "wrapper/ads/InterstitialAdManager.hpp"
#include "wrapper/ads/RewardAdManager.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/promo/DailyLevelUpdater.hpp"
#include "wrapper/promo/InGameAd.hpp"
#include "wrapper/services/DeviceSharedObject.hpp"
#include "wrapper/services/KTCoinsAPI.hpp"
#include "wrapper/services/KTGameDataAPI.hpp"
#include "wrapper/services/ReferralExtension.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;
using wr::fakes::Endpoint;
using wr::fakes::Fault;
using Lines = std::vector<std::string>;

// Every client's time-out in these runs, and what "within it" allows on a
// loaded machine.
constexpr long kTimeoutMs = 1500;
constexpr double kSlackMs = 3000;
// A turn of the loop that takes longer than this has waited on something.
constexpr auto kLongestTurn = 250ms;

// What one case has at hand: the loop (an application whose clock is
// advanced by the real time each turn takes), the server, app storage.
struct ClientRun {
    std::unique_ptr<rt::Application> app;
    wr::fakes::ServiceServer* server = nullptr;
    std::filesystem::path scratch;
    std::filesystem::path install;
    std::unique_ptr<wr::AppContext> context;

    // The client under test and what it reported.
    std::shared_ptr<void> client;
    int successes = 0;
    int failures = 0;
};

struct ClientCase {
    const char* name;
    Endpoint endpoint;
    // Runs with the endpoint answering normally, before its fault (the
    // coins' login).
    std::function<void(ClientRun&)> prepare;
    // Starts the client's exchange the way the wrapper does.
    std::function<void(ClientRun&)> start;
    // The client has reported its outcome.
    std::function<bool(ClientRun&)> ended;
    // The outcome was the success path.
    std::function<bool(ClientRun&)> succeeded;
    // Faults its Part takes as a success (the referral partner takes any
    // text): by default only the normal answer.
    std::vector<Fault> successFaults = {Fault::Normal};
    // Refuses the endpoint alone where its host serves others too (by
    // default the whole host is refused).
    std::function<void(ClientRun&)> refuse;
    // Failed requests of one failed exchange.
    int failedRequests = 1;
    // Whether a failure is written to the log; else its callers get it.
    bool logsFailures = true;
};

bool isFailureLine(const std::string& line) {
    for (const char* word : {"fail", "error", "Error", "ERROR", "offline", "not loaded", "timed out", "Bad return",
                             "not a list", "not JSON"})
        if (line.find(word) != std::string::npos) return true;
    return false;
}

// The feed the advert selector answers: two pictures on the server.
void packagedFeed(ClientRun& r) {
    wr::fakes::writeFile(r.install / "ads" / "adverts-googleplay.xml",
                         "<adverts><advert id=\"9\" imageUrl=\"ads/local.png\" link=\"https://store.example/l\"/></adverts>");
    wr::fakes::writeFile(r.install / "ads" / "local.png",
                         wr::fakes::pngBytes(10, 10, 0x00FF00, r.scratch / "local_picture.png"));
}

wr::InGameAd& houseAdvert(ClientRun& r) {
    packagedFeed(r);
    r.context->useMoreGames = true;
    r.context->inGameAdURL = wr::ServiceAddresses::current().adSelector + "/selector/ads/?d=googleplay";
    wr::HouseAdvertEnv env;
    env.installDir = r.install;
    env.clock = &r.app->timers();
    auto ad = std::make_shared<wr::InGameAd>(r.app->stage(), *r.context, "com.test.moths", env);
    r.client = ad;
    ad->loadAndShowAd(0, 0);
    return *ad;
}
wr::InGameAd& adOf(ClientRun& r) { return *std::static_pointer_cast<wr::InGameAd>(r.client); }
bool picturesIn(wr::InGameAd& ad) {
    if (!ad.rotator() || ad.rotator()->count() == 0) return false;
    for (std::size_t i = 0; i < ad.rotator()->count(); ++i)
        if (!ad.rotator()->advertAt(i)->picture()) return false;
    return true;
}

std::filesystem::path dailyFile() { return wr::FileStorage::getStorageDirectory() / "daily_1.xml"; }
void startDailyUpdater(ClientRun& r) {
    wr::DailyUpdaterEnv env;
    env.installDir = CM_CONTENT_DIR "/wrapper";
    env.fileTimeoutMs = kTimeoutMs;
    env.manifestTimeoutMs = kTimeoutMs;
    r.client = std::make_shared<wr::DailyLevelUpdater>(r.app->stage(), "lnf", [&r] { ++r.successes; }, env);
}
wr::DailyLevelUpdater& updaterOf(ClientRun& r) { return *std::static_pointer_cast<wr::DailyLevelUpdater>(r.client); }

std::vector<ClientCase> clientCases() {
    const auto idle = [](ClientRun&) { return wr::HttpClient::instance().openCount() == 0; };
    std::vector<ClientCase> cases;

    // A statistic and a subscription with the game's callbacks, as the
    // game's direct calls send them: the outcome goes to the callbacks.
    cases.push_back({"Statistics", Endpoint::Statistics, {},
                     [](ClientRun& r) {
                         wr::KTGameDataAPI::init("com.test.moths", "ref-7", "googleplay");
                         const auto ok = [&r](const nlohmann::json&) { ++r.successes; };
                         const auto failed = [&r](const nlohmann::json& e) {
                             if (e.is_object() && e.contains("error")) ++r.failures;
                         };
                         wr::KTGameDataAPI::logStat(wr::KTGameDataAPI::STAT_APP_STARTED, "", ok, failed);
                         wr::KTGameDataAPI::subscribe("moth@example.com", "Moth", ok, failed);
                     },
                     [](ClientRun& r) { return r.successes + r.failures == 2; },
                     [](ClientRun& r) { return r.successes == 2; }, {Fault::Normal}, {}, 2, false});

    cases.push_back({"NetworkWeights", Endpoint::NetworkWeights, {},
                     [](ClientRun& r) {
                         wr::InterstitialAdEnv env;
                         env.platformName = "googleplay";
                         env.orientation = "landscape";
                         env.applicationId = "com.test.moths";
                         env.deviceId = [] { return std::string("paxi-42"); };
                         r.client = std::make_shared<wr::InterstitialAdManager>(std::move(env));
                     },
                     idle,
                     [](ClientRun& r) {
                         const auto& m = *std::static_pointer_cast<wr::InterstitialAdManager>(r.client);
                         return m.weightsReady() && m.networkMode() == "heyzap";
                     }});

    cases.push_back({"RewardedOrder", Endpoint::RewardedOrder, {},
                     [](ClientRun& r) {
                         wr::RewardAdManagerEnv env;
                         env.clock = &r.app->timers();
                         env.screenDir = CM_CONTENT_DIR "/wrapper";
                         env.notifyGame = [](const std::string&) {};
                         env.setGameInput = [](bool) {};
                         r.client = std::make_shared<wr::RewardAdManager>(std::move(env));
                     },
                     idle,
                     [](ClientRun& r) {
                         return std::static_pointer_cast<wr::RewardAdManager>(r.client)->serverOrder() ==
                                std::vector<std::string>{"hyprmx", "mediabrix"};
                     }});

    // The install report goes to both destinations; each case faults one.
    const auto report = [](ClientRun&) { wr::ReferralExtension::run("googleplay"); };
    cases.push_back({"InstallLog", Endpoint::InstallLog, {}, report, idle,
                     [](ClientRun&) { return wr::ReferralTransmitter::transmitted("znq"); }});
    // Any text counts as the partner's receipt.
    cases.push_back({"Referral", Endpoint::Referral, {}, report, idle,
                     [](ClientRun&) { return wr::ReferralTransmitter::transmitted("appebee"); },
                     {Fault::Normal, Fault::Garbage, Fault::Empty}});

    cases.push_back({"DeviceSharedObject", Endpoint::DeviceSharedObject, {},
                     [](ClientRun& r) {
                         auto dso = wr::DeviceSharedObject::prefetch(r.app->timers(), "paxi-42", "air.com.test.moths",
                                                                     "googleplay");
                         dso->addEventListener(wr::DeviceSharedObject::EVENT_SYNCED, [&r](rt::Event&) { ++r.successes; });
                         dso->addEventListener(wr::DeviceSharedObject::EVENT_OFFLINE, [&r](rt::Event&) { ++r.failures; });
                         r.client = dso;
                     },
                     [](ClientRun& r) { return r.successes + r.failures > 0 && wr::HttpClient::instance().openCount() == 0; },
                     [](ClientRun& r) {
                         const auto& dso = *std::static_pointer_cast<wr::DeviceSharedObject>(r.client);
                         return r.successes == 1 && r.failures == 0 && dso.synced() && !dso.isOffline();
                     }});

    // A grant after a login: the grant fails, and so does the balance
    // refresh that follows it either way.
    cases.push_back({"Coins", Endpoint::Coins,
                     [](ClientRun& r) {
                         wr::KTCoinsAPI::gameId = 7;
                         wr::KTCoinsAPI::loginFromDevice("paxi-42");
                         wr::fakes::pumpUntil(wr::HttpClient::instance(), [] {
                             return wr::KTCoinsAPI::loggedIn && wr::HttpClient::instance().openCount() == 0;
                         });
                         r.server->clearSeen();
                     },
                     [](ClientRun& r) {
                         ASSERT_TRUE(wr::KTCoinsAPI::loggedIn);
                         wr::KTCoinsAPI::grantCurrency(
                             "gold", 5, "level", "end", [&r](const nlohmann::json&) { ++r.successes; },
                             [&r](const nlohmann::json&) { ++r.failures; });
                     },
                     [](ClientRun& r) { return r.successes + r.failures > 0 && wr::HttpClient::instance().openCount() == 0; },
                     [](ClientRun& r) { return r.successes == 1 && r.failures == 0; }, {Fault::Normal}, {}, 2});

    cases.push_back({"AdSelector", Endpoint::AdSelector, {}, [](ClientRun& r) { houseAdvert(r); },
                     [](ClientRun& r) { return !adOf(r).loading() && wr::HttpClient::instance().openCount() == 0; },
                     [](ClientRun& r) {
                         // The selector's two adverts; the packaged one on failure.
                         wr::InGameAd& ad = adOf(r);
                         return ad.rotator() && ad.rotator()->count() == 2 && picturesIn(ad);
                     }});
    cases.push_back({"AdPictures", Endpoint::AdPictures, {}, [](ClientRun& r) { houseAdvert(r); },
                     [](ClientRun& r) { return !adOf(r).loading() && wr::HttpClient::instance().openCount() == 0; },
                     [](ClientRun& r) { return picturesIn(adOf(r)); }, {Fault::Normal},
                     // The feed names pictures where nothing listens.
                     [](ClientRun& r) {
                         std::string feed = "<adverts>";
                         for (const char* id : {"1", "2"})
                             feed += std::string("<advert id=\"") + id + "\" imageUrl=\"" +
                                     wr::fakes::refusedUrl("/ads/pics/" + std::string(id) + ".png") +
                                     "\" link=\"https://store.example/a\"/>";
                         r.server->reply("/ads/selector/ads/", {200, feed + "</adverts>", false, "text/xml"});
                     },
                     2});

    cases.push_back({"DailyManifest", Endpoint::DailyManifest, {}, startDailyUpdater,
                     [](ClientRun& r) { return r.successes > 0 && updaterOf(r).ended(); },
                     [](ClientRun&) { return wr::fakes::readFile(dailyFile()) == "<level id=\"daily\"/>"; }});
    cases.push_back({"DailyFiles", Endpoint::DailyFiles, {}, startDailyUpdater,
                     [](ClientRun& r) { return r.successes > 0 && updaterOf(r).ended(); },
                     [](ClientRun&) { return wr::fakes::readFile(dailyFile()) == "<level id=\"daily\"/>"; }});
    return cases;
}

const std::vector<ClientCase>& allCases() {
    static const std::vector<ClientCase> cases = clientCases();
    return cases;
}

class ServiceClientFaults : public ::testing::TestWithParam<std::tuple<std::size_t, Fault>> {
protected:
    void SetUp() override {
        run.server = &server;
        // App storage in memory where there is a memory file system: the
        // stores sync every write to the disk, which on a busy machine can
        // hold a turn for longer than any network wait this test looks for.
        static int n = 0;
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        run.scratch = base / ("client_faults_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        std::filesystem::remove_all(run.scratch);
        run.install = run.scratch / "install";
        std::filesystem::create_directories(run.install / "ads");
        wr::FileStorage::setStorageDirectory(run.scratch / "storage");
        wr::ALSettings::reset();
        resetClients();

        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        options.width = 1024;
        options.height = 600;
        run.app = std::make_unique<rt::Application>(options);
        run.app->stage().addChild(std::make_unique<rt::Sprite>());  // the game
        run.context = wr::AppContext::desktopContext(wr::ContextEnv{nullptr, run.install, "com.test.moths"});

        server.serveNormally(run.scratch, "lnf");
        // Every normal body takes longer than the time-out to drip.
        server.setDripInterval(std::chrono::milliseconds(kTimeoutMs * 2 / 3));
        wr::HttpClient::instance().setDefaultTimeoutMs(kTimeoutMs);
        wr::KTGameDataAPI::setRequestTimeoutMs(kTimeoutMs);
        wr::KTCoinsAPI::setRequestTimeoutMs(kTimeoutMs);
        wr::ReferralExtension::setRequestTimeoutMs(kTimeoutMs);
        wr::DeviceSharedObject::setTransferTimeoutMs(kTimeoutMs);
        referral->answers["getDeviceID"] = "ref-7";
        referral->answers["getPackageName"] = "air.com.test.moths";
        referral->answers["getReferralTag"] = "appebee";
        referral->answers["getReferral"] = wr::ExtValue::array({"raw_referrer", "utm_source=store"});
        m_addresses = std::make_unique<wr::ScopedServiceAddresses>(server.addresses());
    }
    void TearDown() override {
        run.client.reset();
        wr::HttpClient::instance().cancelAll();
        server.release();
        run.app.reset();
        resetClients();
        wr::HttpClient::instance().setDefaultTimeoutMs(0);
        wr::DeviceSharedObject::setTransferTimeoutMs(0);
        wr::DailyLevelUpdater::setLog(nullptr);
        m_addresses.reset();
        wr::ALSettings::reset();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        std::filesystem::remove_all(run.scratch);
    }
    static void resetClients() {
        wr::KTGameDataAPI::resetForTests();
        wr::KTCoinsAPI::resetForTests();
        wr::ReferralExtension::resetForTests();
        wr::DeviceSharedObject::resetForTests();
    }

    // One loop turn: the client, then the clock by the real time since the
    // last turn, with its timers and a frame. Its length, without the wait
    // for socket activity a real frame spends drawing.
    std::chrono::steady_clock::duration turn() {
        const auto begin = std::chrono::steady_clock::now();
        wr::HttpClient::instance().pump();
        const double ms = std::chrono::duration<double, std::milli>(begin - m_lastTurn).count();
        m_lastTurn = begin;
        run.app->advance(std::max(ms, 0.0));
        const auto took = std::chrono::steady_clock::now() - begin;
        wr::HttpClient::instance().waitForActivity(5);
        return took;
    }

    ClientRun run;
    wr::fakes::ServiceServer server;
    wr::fakes::ScopedFakeExtension referral{wr::ReferralExtension::EXTENSION_ID};
    std::chrono::steady_clock::time_point m_lastTurn = std::chrono::steady_clock::now();

private:
    std::unique_ptr<wr::ScopedServiceAddresses> m_addresses;
};

TEST_P(ServiceClientFaults, TheClientTakesItsPathOnceWithinItsTimeOut) {
    const ClientCase& c = allCases()[std::get<0>(GetParam())];
    const Fault fault = std::get<1>(GetParam());
    if (c.prepare) c.prepare(run);
    if (fault == Fault::Refused && c.refuse)
        c.refuse(run);
    else
        server.setFault(c.endpoint, fault);
    // A refused host is an address of its own.
    wr::ScopedServiceAddresses faulted(server.addresses());

    Lines trace, debug;
    rt::ScopedLogSink sink([&](const std::string& l) { trace.push_back(l); });
    const wr::DebugSink previous = wr::setDebugSink([&](const std::string& l) { debug.push_back(l); });
    wr::DailyLevelUpdater::setLog([&](const std::string& l) { trace.push_back(l); });

    m_lastTurn = std::chrono::steady_clock::now();
    const double startedAt = run.app->timers().now();
    c.start(run);
    std::chrono::steady_clock::duration slowest{};
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs) + 20s;
    while (!c.ended(run) && std::chrono::steady_clock::now() < limit) slowest = std::max(slowest, turn());
    const double tookMs = run.app->timers().now() - startedAt;
    // A few more turns: nothing more arrives, nothing more is written.
    for (int i = 0; i < 5; ++i) slowest = std::max(slowest, turn());
    wr::setDebugSink(previous);
    const std::string all = ::testing::PrintToString(trace) + "\ndebug: " + ::testing::PrintToString(debug);

    ASSERT_TRUE(c.ended(run)) << "no outcome; " << all;
    const bool success = std::find(c.successFaults.begin(), c.successFaults.end(), fault) != c.successFaults.end();
    EXPECT_EQ(c.succeeded(run), success) << all;
    EXPECT_LE(tookMs, kTimeoutMs + kSlackMs) << "the outcome came late on the loop's clock";
    EXPECT_EQ(wr::HttpClient::instance().openCount(), 0u);
    EXPECT_LT(slowest, kLongestTurn) << "a turn of the loop waited";

    // One line per failed request, none on success. The trace and the
    // debug text (the on-screen console) are read by different people: a
    // failure may show in both, but never twice in one, and never in neither.
    Lines traceFailures, debugFailures;
    for (const std::string& l : trace)
        if (isFailureLine(l)) traceFailures.push_back(l);
    for (const std::string& l : debug)
        if (isFailureLine(l)) debugFailures.push_back(l);
    const std::size_t expected = success || !c.logsFailures ? 0 : static_cast<std::size_t>(c.failedRequests);
    EXPECT_LE(traceFailures.size(), expected) << ::testing::PrintToString(traceFailures) << "\n" << all;
    EXPECT_LE(debugFailures.size(), expected) << ::testing::PrintToString(debugFailures) << "\n" << all;
    EXPECT_GE(traceFailures.size() + debugFailures.size(), expected) << all;

    // The client is gone: nothing of it stays open either.
    run.client.reset();
    EXPECT_EQ(wr::HttpClient::instance().openCount(), 0u);
}

std::vector<std::tuple<std::size_t, Fault>> everyCase() {
    std::vector<std::tuple<std::size_t, Fault>> out;
    for (std::size_t i = 0; i < allCases().size(); ++i)
        for (Fault f : wr::fakes::kAllFaults) out.emplace_back(i, f);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryEndpoint, ServiceClientFaults, ::testing::ValuesIn(everyCase()), [](const auto& info) {
    return std::string(allCases()[std::get<0>(info.param)].name) + "_" + wr::fakes::faultName(std::get<1>(info.param));
});

}  // namespace

// The desktop start-up with the real web services, against a loopback server.
#include "fakes/PlatformFakes.hpp"
#include "fakes/ServiceServer.hpp"

#include "runtime/Application.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/services/KTGameDataAPI.hpp"
#include "wrapper/services/PAXI.hpp"
#include "wrapper/services/ReferralExtension.hpp"
#include "wrapper/services/Statistics.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace std::chrono_literals;

// A software-rendered 480 by 800 stage. The tests move time themselves through app.timers().
rt::ApplicationOptions offscreen() {
    rt::ApplicationOptions o;
    o.backend = rt::ApplicationOptions::Backend::Software;
    o.width = 480;
    o.height = 800;
    o.frameRate = 0;
    return o;
}

// Runs the real start-up with real web service classes against a local server. The two partner
// extensions are fakes with fixed answers, and a test decides through start() which address the
// services talk to.
class WebServicesStartup : public ::testing::Test {
protected:
    // The process id and the test name make the directory unique, so test processes running side
    // by side do not share stored state. Leftovers under the same name are removed before use.
    WebServicesStartup()
        : m_dir(std::filesystem::temp_directory_path() / ("cm_websvc_" + std::to_string(::getpid()) + "_" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(m_dir);
        wr::FileStorage::setStorageDirectory(m_dir);
        // This comes before the set-up below, so it cannot undo the clients given to the services
        // next.
        resetServices();
        // The services receive a plain pointer to the fixture's client, so the client must live
        // for as long as they may use it.
        wr::KTGameDataAPI::setHttpClient(&client);
        wr::ReferralExtension::setHttpClient(&client);
        // These answers come back in the expected statistics: "paxi-42" as the data of statistic
        // 36 and "ref-7" as the device.
        paxi->answers["getPAXI"] = "paxi-42";
        paxi->answers["getPackageName"] = "air.com.example.moths";
        referral->answers["getDeviceID"] = "ref-7";
        referral->answers["getPackageName"] = "air.com.example.moths";
        // A name followed by its value. The install report carries the pair as the parameter
        // ref_raw_referrer with the value "utm_source=store".
        referral->answers["getReferral"] = wr::ExtValue::array({"raw_referrer", "utm_source=store"});
        server.reply("/api/logStat", {200, "{}"});
        server.reply("/api/logInstall", {200, "true"});
    }
    ~WebServicesStartup() override {
        // The wrapper leaves the stage first, while the services, the storage directory and the
        // addresses it was started with are still in place.
        app.stage().removeChildren();
        resetServices();
        wr::ALSettings::reset();
        wr::GameConfig::vars().clear();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        std::filesystem::remove_all(m_dir);
    }
    // Run before and after each test because this state is static and would otherwise pass from
    // one test to the next. The statistics role is emptied too, since the start-up fills it.
    static void resetServices() {
        wr::KTGameDataAPI::resetForTests();
        wr::TrackingManager::resetForTests();
        wr::PAXI::resetForTests();
        wr::ReferralExtension::resetForTests();
        wr::Role<wr::IStatistics>::install(nullptr);
    }

    // Points both the game data and the referral partner at one base address and puts the wrapper
    // on the stage. No request goes out yet: the caller has to advance the timers and then pump
    // the client.
    void start(const std::string& gameDataBase) {
        wr::ServiceAddresses a = wr::ServiceAddresses::builtIn();
        a.gameData = gameDataBase;
        a.referralPartner = gameDataBase;
        // Held by the fixture rather than by a local, because the requests are made after this
        // function has returned.
        m_addresses = std::make_unique<wr::ScopedServiceAddresses>(a);
        wr::WrapperEnvironment env;
        // The "ctx" text and the id are what the server later sees as context "googleplay" and
        // game_id "com.example.moths".
        env.descriptorText =
            R"(<application><id>com.example.moths</id><description><text lang="ctx">googleplay</text>)"
            R"(<text lang="dso">music,1</text></description></application>)";
        env.installDir = m_dir;
        // The wrapper's delays run on the application's timers, so advance(1000) passes them
        // without real waiting.
        env.clock = &app.timers();
        env.services = std::make_shared<wr::DesktopStartupServices>(app);
        env.trace = [](const std::string&) {};
        // The stage owns the wrapper, and the returned pointer is only for looking at it.
        wrapper = app.stage().add(std::make_unique<wr::KTGameWrapper>(std::move(env)));
    }

    // The code, data and device of every statistic at the server.
    std::set<std::string> statistics() {
        // A set, so the order of arrival does not matter and equal reports count as one. A
        // parameter that was not sent reads as "<absent>", as the data of statistic 1 does.
        std::set<std::string> out;
        for (const auto& s : server.seenAt("/api/logStat"))
            out.insert(s.param("stat") + "|" + s.param("data") + "|" + s.param("device") + "|" + s.param("context") + "|" +
                       s.param("game_id"));
        return out;
    }

    wr::fakes::ServiceServer server;
    wr::HttpClient client;
    wr::fakes::ScopedFakeExtension paxi{wr::PAXI::EXTENSION_ID};
    wr::fakes::ScopedFakeExtension referral{wr::ReferralExtension::EXTENSION_ID};
    // Declared after the server, the client and the fakes, so it is destroyed before them.
    rt::Application app{offscreen()};
    wr::KTGameWrapper* wrapper = nullptr;
    std::filesystem::path m_dir;

private:
    std::unique_ptr<wr::ScopedServiceAddresses> m_addresses;
};

TEST_F(WebServicesStartup, TheStartupFilesItsStatisticsAndTheInstallReport) {
    start(server.base());
    EXPECT_TRUE(server.seen().empty());  // everything web waits for the delayed start-up
    app.timers().advance(1000);
    ASSERT_TRUE(wrapper->delayedStartupDone());
    // Requests are answered asynchronously, so what the server saw is compared only after the
    // client has gone idle.
    ASSERT_TRUE(wr::fakes::pumpUntilIdle(client));
    EXPECT_EQ(statistics(), (std::set<std::string>{"1|<absent>|ref-7|googleplay|com.example.moths",
                                                   "36|paxi-42|ref-7|googleplay|com.example.moths"}));
    const auto install = server.seenAt("/api/logInstall");
    ASSERT_EQ(install.size(), 1u);
    EXPECT_EQ(install[0].param("context"), "googleplay");
    EXPECT_EQ(install[0].param("ref_raw_referrer"), "utm_source=store");
    // The partner counts as served once its report was answered with "true". With a refused
    // connection, as in the next test, this stays false.
    EXPECT_TRUE(wr::ReferralTransmitter::transmitted("znq"));

    // Link opening files its statistic through the role the start-up filled.
    server.clearSeen();
    wr::statistics().logStat(wr::KTGameDataAPI::STAT_HANDLE_URL, "market://details?id=x");
    ASSERT_TRUE(wr::fakes::pumpUntilIdle(client));
    EXPECT_EQ(statistics(), (std::set<std::string>{"6|market://details?id=x|ref-7|googleplay|com.example.moths"}));
}

// With no server to connect to, the start-up must still finish, must not block, and must log the
// failed install report exactly once.
TEST_F(WebServicesStartup, NothingAnsweringCostsOneLineAndNoWait) {
    std::vector<std::string> lines;
    // The trace lines of the calls and the debug lines are dropped, and the rest is kept for
    // counting.
    rt::ScopedLogSink sink([&](const std::string& l) {
        if (l.find("[APICall]") == std::string::npos && l.find("[DEBUG]") == std::string::npos) lines.push_back(l);
    });
    auto deviceLog = std::make_shared<wr::fakes::RecordingDeviceLog>();
    // Installed before start(), so the lines the start-up writes to the device log end up in this
    // recorder.
    wr::ScopedRole<wr::IDeviceLog> logRole(deviceLog);
    start(wr::fakes::refusedBase());
    // Real time, not timer time: the delayed start-up runs inside advance(), so a blocking wait
    // for the network there would show in this measurement.
    const auto before = std::chrono::steady_clock::now();
    app.timers().advance(1000);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 200ms);
    ASSERT_TRUE(wrapper->delayedStartupDone());
    ASSERT_TRUE(wr::fakes::pumpUntilIdle(client));
    const auto failed = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("[ReferralTransmitter] report to znq failed") != std::string::npos;
    });
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(wr::ReferralTransmitter::transmitted("znq"));
    // Reaching this line shows that the failed requests did not cut the start-up short.
    EXPECT_NE(std::find(deviceLog->lines.begin(), deviceLog->lines.end(), "KTGameWrapper|Fully Initialized."),
              deviceLog->lines.end());
}

TEST_F(WebServicesStartup, WithoutTheExtensionsTheirFallbacksAreFiled) {
    // As on this platform: neither partner extension is in the build.
    wr::ExtensionRegistry::unregisterFactory(wr::PAXI::EXTENSION_ID);
    // The fixture registered both fakes, so they are taken away again before start() looks for
    // them.
    wr::ExtensionRegistry::unregisterFactory(wr::ReferralExtension::EXTENSION_ID);
    start(server.base());
    app.timers().advance(1000);
    ASSERT_TRUE(wr::fakes::pumpUntilIdle(client));
    // Compared with the first test, "unknown" stands in for "paxi-42" and "x0000000-00000000" for
    // "ref-7". Both statistics are still sent.
    EXPECT_EQ(statistics(), (std::set<std::string>{"1|<absent>|x0000000-00000000|googleplay|com.example.moths",
                                                   "36|unknown|x0000000-00000000|googleplay|com.example.moths"}));
    EXPECT_TRUE(server.seenAt("/api/logInstall").empty());  // no report without the extension
}

}  // namespace

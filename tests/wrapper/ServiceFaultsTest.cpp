// The whole wrapper with every outside service failing the same way at once:
// the desktop start-up with the real web services and the real game module,
// all hosts pointed at one loopback server whose every endpoint answers with
// one fault. For each fault the wrapper reaches "Fully Initialized.", the
// game reaches its main menu and keeps running, every request ends within
// the clients' (short) time-outs, no failure is logged more than once, and a
// second launch on the same app storage does all of it again.

#include "HostFixture.hpp"
#include "fakes/AdSdkFakes.hpp"
#include "fakes/PlatformFakes.hpp"
#include "fakes/ServiceServer.hpp"

#include "runtime/Log.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/PlatformPump.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/services/DeviceSharedObject.hpp"
#include "wrapper/services/KTCoinsAPI.hpp"
#include "wrapper/services/KTGameDataAPI.hpp"
#include "wrapper/services/PAXI.hpp"
#include "wrapper/services/ReferralExtension.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <SDL.h>

#include <chrono>
#include <map>

namespace host_test {
namespace {

using namespace std::chrono_literals;
using wr::fakes::Fault;
using Lines = std::vector<std::string>;

// The clients' time-out in these runs, and what "within it" allows on a
// loaded machine.
constexpr long kTimeoutMs = 1500;
constexpr auto kSlack = 4s;

class ServiceFaults : public HostFixture, public ::testing::WithParamInterface<Fault> {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        m_storage = m_dataDir() / ("faults_" + std::string(wr::fakes::faultName(GetParam())));
        std::filesystem::remove_all(m_storage);
        wr::FileStorage::setStorageDirectory(m_storage);
        server.serveNormally(m_storage.parent_path(), "com.test.moths");
        server.setDripInterval(200ms);
        wr::HttpClient::instance().setDefaultTimeoutMs(kTimeoutMs);
        wr::DeviceSharedObject::setTransferTimeoutMs(kTimeoutMs);
        resetServices();
    }
    void TearDown() override {
        stop();
        server.release();
        wr::HttpClient::instance().setDefaultTimeoutMs(0);
        wr::DeviceSharedObject::setTransferTimeoutMs(0);
        HostFixture::TearDown();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        std::filesystem::remove_all(m_storage);
    }
    std::filesystem::path m_dataDir() const { return std::filesystem::temp_directory_path(); }

    static void resetServices() {
        wr::DeviceSharedObject::resetForTests();
        wr::KTGameDataAPI::resetForTests();
        wr::TrackingManager::resetForTests();
        wr::PAXI::resetForTests();
        wr::ReferralExtension::resetForTests();
        wr::KTCoinsAPI::resetForTests();
        wr::Role<wr::IStatistics>::install(nullptr);
    }

    void start() {
        // The services' own time-outs, short as the client's.
        wr::KTGameDataAPI::setRequestTimeoutMs(kTimeoutMs);
        wr::KTCoinsAPI::setRequestTimeoutMs(kTimeoutMs);
        wr::ReferralExtension::setRequestTimeoutMs(kTimeoutMs);
        m_addresses = std::make_unique<wr::ScopedServiceAddresses>(server.addresses());
        m_wrapper = startWholeWrapper(
            {{"ctx", "googleplay"}, {"dbg", "true"}, {"spl", "false"}, {"dso", "coins,10;music,on"}}, services, sdks.sdks(),
            [this](const std::string& line) { lines.push_back(line); });
    }
    void stop() {
        if (m_wrapper) m_wrapper->removeFromParent();
        m_wrapper = nullptr;
        services.reset();
        wr::KTGameWrapper::interstitialAdManager.reset();
        wr::KTGameWrapper::rewardAdManager.reset();
        // What a process exit would end.
        wr::HttpClient::instance().cancelAll();
        resetServices();
        wr::ALSettings::reset();
        wr::GameConfig::vars().clear();
        m_addresses.reset();
    }

    bool wrote(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    // Runs the loop until the game is bound and on its main menu (false after
    // a generous limit of real time).
    bool reachMainMenu() {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < end) {
            const auto& c = wr::KTGameWrapper::appController;
            if (c && c->gameWrapper->apiProxy() && wrote("Game state is:main_menu")) return true;
            frames(1);
            wr::pumpPlatform();
            SDL_Delay(1);
        }
        return false;
    }
    // Runs the loop until no request is open; the real time it took.
    std::chrono::milliseconds settle() {
        const auto begin = std::chrono::steady_clock::now();
        const auto end = begin + kSlack + std::chrono::milliseconds(4 * kTimeoutMs);
        while (wr::HttpClient::instance().openCount() > 0 && std::chrono::steady_clock::now() < end) {
            frames(1);
            wr::pumpPlatform();
            wr::HttpClient::instance().waitForActivity(5);
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
    }

    // One launch: start-up, menu, play on, every request ended.
    void launch(const std::string& which) {
        SCOPED_TRACE(which);
        const std::size_t from = lines.size();
        start();
        // The start-up's own steps never wait for a service.
        const auto before = std::chrono::steady_clock::now();
        app->timers().advance(1000);
        EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
        ASSERT_TRUE(wrote("Fully Initialized.")) << ::testing::PrintToString(Lines(lines.begin() + from, lines.end()));
        ASSERT_TRUE(reachMainMenu()) << ::testing::PrintToString(Lines(lines.begin() + from, lines.end()));
        // Play on a while (the game's own frames, its timers), then every
        // request the run made has ended within its time-out.
        frames(120);
        const auto waited = settle();
        EXPECT_EQ(wr::HttpClient::instance().openCount(), 0u);
        EXPECT_LT(waited, std::chrono::milliseconds(kTimeoutMs) + kSlack);
        // The game is still there and running.
        ASSERT_TRUE(wr::KTGameWrapper::appController);
        EXPECT_TRUE(wr::KTGameWrapper::appController->gameWrapper->apiProxy());
        frames(10);
    }

    wr::fakes::ServiceServer server;
    wr::fakes::FakeAdSdks sdks;
    wr::fakes::ScopedFakeExtension paxi{wr::PAXI::EXTENSION_ID};
    wr::fakes::ScopedFakeExtension referral{wr::ReferralExtension::EXTENSION_ID};
    std::shared_ptr<wr::DesktopStartupServices> services;
    Lines lines;

private:
    std::filesystem::path m_storage;
    wr::KTGameWrapper* m_wrapper = nullptr;
    std::unique_ptr<wr::ScopedServiceAddresses> m_addresses;
};

TEST_P(ServiceFaults, TheWrapperStartsPlaysAndStartsAgain) {
    paxi->answers["getPAXI"] = "paxi-42";
    paxi->answers["getPackageName"] = "air.com.test.moths";
    referral->answers["getDeviceID"] = "ref-7";
    referral->answers["getPackageName"] = "air.com.test.moths";
    referral->answers["getReferral"] = wr::ExtValue::array({"raw_referrer", "utm_source=store"});
    server.setFaultEverywhere(GetParam());
    Lines runtimeLog;
    rt::ScopedLogSink sink([&](const std::string& l) { runtimeLog.push_back(l); });

    launch("first launch");
    // Each endpoint the start-up called was reached (or refused).
    std::map<std::string, int> asked;
    for (const auto& r : server.seen()) ++asked[r.path];
    RecordProperty("paths", ::testing::PrintToString(asked));

    // No failure line twice: each failure is one line.
    std::map<std::string, int> counts;
    for (const auto& l : runtimeLog) ++counts[l];
    for (const auto& [line, n] : counts) {
        const bool failure = line.find("fail") != std::string::npos || line.find("error") != std::string::npos ||
                             line.find("Error") != std::string::npos || line.find("offline") != std::string::npos;
        if (failure) {
            EXPECT_EQ(n, 1) << line;
        }
    }

    stop();
    launch("second launch");
}

INSTANTIATE_TEST_SUITE_P(EveryEndpoint, ServiceFaults, ::testing::ValuesIn(wr::fakes::kAllFaults),
                         [](const auto& info) { return std::string(wr::fakes::faultName(info.param)); });

}  // namespace
}  // namespace host_test

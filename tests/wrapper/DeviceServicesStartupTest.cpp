// The wrapper's start-up with the real device services: the device shared
// object against a loopback server, and the notification poll services.
#include "runtime/Application.hpp"
#include "runtime/Log.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/PlatformPump.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/services/DeviceSharedObject.hpp"
#include "wrapper/services/KTNotifyExtension.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"

#include "fakes/PlatformFakes.hpp"
#include "fakes/ServiceServer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;
using Lines = std::vector<std::string>;
using wr::fakes::ServiceServer;

// The DSO server's answer to anything not scripted: an empty object.
const wr::fakes::ScriptedReply kNoSubObjects{200, R"({"subObjects":{}})", false, "application/json"};

// Each pair becomes one text element of the description, with the key as its lang attribute and
// the value as its content. Nothing is escaped, so keys and values must not hold characters that
// mean something in XML, such as an ampersand.
std::string descriptor(const std::vector<std::pair<std::string, std::string>>& settings) {
    std::string texts;
    for (const auto& [key, value] : settings) texts += "<text lang=\"" + key + "\">" + value + "</text>";
    return R"(<application xmlns="http://example.test/app/1.0"><id>com.example.moths</id>)"
           "<initialWindow><renderMode>direct</renderMode></initialWindow><description>" +
           texts + "</description></application>";
}

wr::ServiceAddresses pointedAt(const std::string& dsoUrl) {
    wr::ServiceAddresses a = wr::ServiceAddresses::builtIn();
    a.deviceSharedObject = dsoUrl;
    return a;
}

// The application owns the stage and the timers, and the services are built on a reference to it,
// so m_app is declared before m_services and outlives it.
class DeviceServicesStartup : public ::testing::Test {
protected:
    DeviceServicesStartup() {
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        m_app = std::make_unique<rt::Application>(options);
        m_services = std::make_shared<wr::DesktopStartupServices>(*m_app);
    }
    // A random folder name keeps the stored data of one run away from another, and both services
    // are reset so that no instance from an earlier test is found when the wrapper starts.
    void SetUp() override {
        std::random_device rd;
        m_storage = fs::temp_directory_path() / ("cm_dsostart_" + std::to_string(rd()));
        wr::FileStorage::setStorageDirectory(m_storage);
        wr::DeviceSharedObject::resetForTests();
        wr::KTNotifyExtension::resetForTests();
    }
    // The wrapper goes first, since it works with the services and the static state that are reset
    // after it. The storage folder is deleted last, once the storage directory no longer points at
    // it.
    void TearDown() override {
        m_app->stage().removeChildren();
        m_services.reset();
        wr::DeviceSharedObject::resetForTests();
        wr::KTNotifyExtension::resetForTests();
        wr::ALSettings::reset();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        fs::remove_all(m_storage);
    }

    // The wrapper's clock is the application's timers, so the delayed part of the start-up waits
    // until a test advances them. m_wrapper stays valid until the stage's children are removed.
    void start(const std::vector<std::pair<std::string, std::string>>& settings) {
        wr::WrapperEnvironment env;
        env.descriptorText = descriptor(settings);
        env.clock = &m_app->timers();
        env.services = m_services;
        m_wrapper = m_app->stage().add(std::make_unique<wr::KTGameWrapper>(std::move(env)));
    }
    // Loop turns (replies are pumped, no time passes) until cond holds.
    template <class Cond>
    bool pumpUntil(Cond cond) {
        // The limit is real time, since replies come over a real socket while the timers stand
        // still; a reply that never comes fails the test after five seconds instead of hanging it.
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            wr::pumpPlatform();
            wr::HttpClient::instance().waitForActivity(5);
        }
        return true;
    }
    bool called(const std::string& call) const {
        const auto& calls = m_services->calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    std::unique_ptr<rt::Application> m_app;
    std::shared_ptr<wr::DesktopStartupServices> m_services;
    wr::KTGameWrapper* m_wrapper = nullptr;
    fs::path m_storage;
};

TEST_F(DeviceServicesStartup, PrefetchesAndSyncsAgainstTheServer) {
    ServiceServer server{kNoSubObjects};
    wr::ScopedServiceAddresses addresses(pointedAt(server.url("/")));
    // Set before start, because the fetch goes out during the start-up and must find this answer.
    server.setDefault({200, R"({"subObjects":{"air.com.example.moths_message":"complete","music":"off"}})", false});
    start({{"ctx", "googleplay"}, {"dso", "coins,10;music,on"}});
    ASSERT_NE(wr::DeviceSharedObject::instance(), nullptr);
    // The fetch, then the synced handler's flush.
    ASSERT_TRUE(pumpUntil([&] { return server.seen().size() == 2; }));
    const auto seen = server.seen();
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].header("dso-ctx"), "googleplay");
    EXPECT_EQ(seen[1].method, "POST");
    // Both sources meet here: coins comes from the descriptor, as the text 10 and not a number,
    // while for music the server's off has replaced the descriptor's on.
    EXPECT_EQ(Json::parse(seen[1].body),
              (Json{{"air.com.example.moths_message", "complete"}, {"coins", "10"}, {"music", "off"}}));
    EXPECT_TRUE(wr::DeviceSharedObject::instance()->synced());
    // The location is the value the server sent under the message key, whose name contains the
    // application id from the descriptor.
    EXPECT_TRUE(called("checkOverlaysWithGameLocation(complete)"));
    // The start-up goes on as usual.
    m_app->timers().advance(1000);
    EXPECT_TRUE(m_wrapper->delayedStartupDone());
}

TEST_F(DeviceServicesStartup, RunsOfflineWithOneLineWhenNothingAnswers) {
    wr::ScopedServiceAddresses addresses(pointedAt(wr::fakes::refusedUrl()));
    Lines log;
    rt::ScopedLogSink sink([&](const std::string& l) { log.push_back(l); });
    start({{"ctx", "amazon"}, {"dso", "coins,10"}});
    // Nothing waits for the server: the delayed start-up runs on time.
    m_app->timers().advance(1000);
    EXPECT_TRUE(m_wrapper->delayedStartupDone());
    ASSERT_TRUE(pumpUntil([] { return wr::DeviceSharedObject::instance()->isOffline(); }));
    EXPECT_TRUE(called("notifyHostDSOFailed()"));
    EXPECT_FALSE(called("notifyHostDSOReady()"));
    // Only lines that mention DSO are counted, as the rest of the start-up may log too.
    const auto dsoLines = std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("DSO") != std::string::npos; });
    EXPECT_EQ(dsoLines, 1) << ::testing::PrintToString(log);
}

TEST_F(DeviceServicesStartup, DesktopAndPollServices) {
    ServiceServer server{kNoSubObjects};
    wr::ScopedServiceAddresses addresses(pointedAt(server.url("/")));
    // The fake has to be in place before start, because the extension is first called during the
    // start-up.
    wr::fakes::ScopedFakeExtension notify(wr::KTNotifyExtension::EXTENSION_ID);
    // With "logcat" the debug text goes to the device log only.
    auto deviceLog = std::make_shared<wr::fakes::RecordingDeviceLog>();
    wr::ScopedRole<wr::IDeviceLog> logRole(deviceLog);
    start({{"ctx", "desktop"}, {"dbg", "logcat"}, {"not", "news_1;bad channel"}});
    m_app->timers().advance(1000);
    // There is no reply to wait for, so a fixed number of pumps gives a stray request or event the
    // chance to appear before the checks that nothing happened.
    for (int i = 0; i < 20; ++i) wr::pumpPlatform();
    const auto has = [&](const std::string& line) {
        const Lines& log = deviceLog->lines;
        return std::find(log.begin(), log.end(), line) != log.end();
    };
    // Offline inside its creation: no request, and neither handler ran.
    EXPECT_TRUE(wr::DeviceSharedObject::instance()->isOffline());
    EXPECT_TRUE(server.seen().empty());
    EXPECT_FALSE(has("KTGameWrapper|DSO is offline.  Dumping values."));
    EXPECT_FALSE(called("notifyHostDSOFailed()"));

    // The setting names two channels split by a semicolon, but just one check reaches the
    // extension: the space in "bad channel" makes it fail earlier, with the error expected in the
    // log below.
    EXPECT_EQ(notify->callNames(), (Lines{"initExtension", "checkPollService"}));
    EXPECT_EQ(notify->calls[1].args, (std::vector<wr::ExtValue>{"news_1", "desktop"}));
    EXPECT_TRUE(has("KTGameWrapper|Error creating poll service:Channel must be alphanumeric, no spaces, periods, symbols, etc."));
    EXPECT_TRUE(has("KTGameWrapper|Fully Initialized."));
}

}  // namespace

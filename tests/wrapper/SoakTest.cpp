// Long runs of the wrapper with the real game, on the virtual clock: the
// figures that betray a leak (resident memory, live textures, open file
// descriptors, curl transfer handles) must come back to the same band,
// cycle after cycle. Each run prints its figures as "soak:" lines (the test
// script collects them for the log).
//
//   load-quit  fifty load-quit cycles of the game, for each way the wrapper
//              hosts games (one row of the mode table each);
//   hour       an hour of simulated play in the whole wrapper started from
//              the developer's descriptor, its services pointed at a
//              loopback server: every minute a house advert shows and goes,
//              a full-screen advert (the desktop's test message) shows and
//              closes, the game reports its pages (the overlays check their
//              locations) and statistics go out.

#include "HostFixture.hpp"
#include "SoakFigures.hpp"
#include "fakes/AdSdkFakes.hpp"
#include "fakes/ServiceServer.hpp"

#include "runtime/Texture.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/PlatformPump.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/promo/OverlayManager.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"
#include "wrapper/shell/RewardStartup.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace host_test {
namespace {

#ifdef __SANITIZE_ADDRESS__
// Each cycle is slow under the sanitizer.
constexpr int kCycles = 10;
constexpr int kMinutes = 10;
#else
constexpr int kCycles = 50;
constexpr int kMinutes = 60;
#endif

class SoakTest : public HostFixture {
public:
    void TearDown() override {
        if (m_wrapper) m_wrapper->removeFromParent();
        m_wrapper = nullptr;
        m_services.reset();
        wr::resetRewardAdapters();
        wr::OverlayManager::reset();
        HostFixture::TearDown();
    }

    // ------------------------------------------------ load-quit, per mode

    // One game: the single-game controller loads, binds and quits it.
    void prepareOneGame() { makeController(); }
    void oneGameCycle() {
        host().loadGame(wr::GameWrapper::GAME_URL);
        // The turn that opens, places and binds the module (the game's own
        // start runs inside the binding).
        const auto t0 = std::chrono::steady_clock::now();
        frames(1);
        m_slowestBindMs = std::max(
            m_slowestBindMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        frames(9);
        ASSERT_TRUE(host().apiProxy());
        host().shutdownGame();
        frames(1);
        ASSERT_FALSE(residentInProcess(gameModulePath()));
    }
    void finishOneGame() { controller.reset(); }

    // ------------------------------------------------ the whole wrapper

    void startWholeWrapper(const std::string& descriptor) {
        m_services =
            std::make_shared<wr::DesktopStartupServices>(*app, wr::DesktopPaths{CM_CONTENT_DIR, CM_GAME_MODULE_DIR});
        m_services->setAdNetworkSdks(m_sdks.sdks());
        wr::WrapperEnvironment wenv;
        wenv.descriptorText = descriptor;
        wenv.installDir = CM_CONTENT_DIR;
        wenv.clock = &app->timers();
        wenv.services = m_services;
        wenv.trace = [this](const std::string& line) { m_trace.push_back(line); };
        m_wrapper = app->stage().add(std::make_unique<wr::KTGameWrapper>(std::move(wenv)));
    }
    // One turn of the application's loop: the platform's pump, then a frame.
    void turn(double ms) {
        wr::pumpPlatform();
        app->advance(ms);
    }
    // Lets every request in flight finish (the loopback server answers at
    // once); true when none is left.
    bool drainRequests() {
        auto& http = wr::HttpClient::instance();
        for (int i = 0; i < 2000 && http.openCount() > 0; ++i) {
            wr::pumpPlatform();
            http.waitForActivity(5);
        }
        wr::pumpPlatform();
        return http.openCount() == 0;
    }
    wr::GameWrapper* gameHost() const {
        const auto& c = wr::KTGameWrapper::appController;
        return c && c->gameWrapper && c->gameWrapper->apiProxy() ? c->gameWrapper.get() : nullptr;
    }
    std::size_t traced(const std::string& text, std::size_t from = 0) const {
        return static_cast<std::size_t>(std::count_if(m_trace.begin() + static_cast<std::ptrdiff_t>(from), m_trace.end(),
                                                      [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    // One simulated minute of play: the game's pages and adverts as the
    // game asks for them, frames of half a second in between.
    void playAMinute(wr::GameWrapper& gw) {
        gw.onGameApiEvent(wr::GameWrapper::CMD_SHOW_AD, "", {Value(150), Value(250)});
        for (int i = 0; i < 20; ++i) turn(500);
        gw.reportGameState("level_select");
        gw.showAdvertisement("level_end");
        for (int i = 0; i < 20; ++i) turn(500);
        wr::OverlayManager::closeOverlay("message");
        gw.onGameApiEvent(wr::GameWrapper::CMD_REMOVE_AD, "", {});
        gw.reportGameState("main_menu");
        for (int i = 0; i < 20; ++i) turn(500);
        wr::OverlayManager::closeOverlay("message");
    }

    double m_slowestBindMs = 0;
    std::vector<std::string> m_trace;

private:
    wr::fakes::FakeAdSdks m_sdks;
    std::shared_ptr<wr::DesktopStartupServices> m_services;
    wr::KTGameWrapper* m_wrapper = nullptr;
};

// The ways the wrapper hosts games, one row each: how the row's controller
// is made, one load-quit cycle under it, and what ends the row.
struct CycleMode {
    const char* name;
    void (SoakTest::*prepare)();
    void (SoakTest::*cycle)();
    void (SoakTest::*finish)();
};

TEST_F(SoakTest, FiftyLoadQuitCyclesStayFlat) {
    const CycleMode modes[] = {
        {"one-game", &SoakTest::prepareOneGame, &SoakTest::oneGameCycle, &SoakTest::finishOneGame},
    };
    constexpr int kWarmUp = 5, kBaseline = 10;
    for (const CycleMode& mode : modes) {
        SCOPED_TRACE(mode.name);
        m_slowestBindMs = 0;
        (this->*mode.prepare)();
        Band band;
        for (int i = 1; i <= kCycles; ++i) {
            (this->*mode.cycle)();
            if (HasFatalFailure()) return;
            const Figures f = Figures::now();
            printRow(std::string("load-quit ") + mode.name, "cycle " + std::to_string(i), f);
            if (i <= kWarmUp) continue;
            if (i <= kWarmUp + kBaseline || kCycles <= kWarmUp + kBaseline || band.fontCacheGrew(f))
                band.widen(f);
            else
                band.expectWithin(f, "cycle " + std::to_string(i), 16 * 1024);
        }
        char bind[64];
        std::snprintf(bind, sizeof bind, "slowest load and bind %.1f ms", m_slowestBindMs);
        printRow(std::string("load-quit ") + mode.name, "band", band.most, bind);
        band.expectMemorySettled(16 * 1024);
        (this->*mode.finish)();
    }
}

TEST_F(SoakTest, AnHourOfPlayWithAdvertsOverlaysAndStatisticsStaysInItsBand) {
    wr::fakes::ServiceServer server;
    wr::ServiceAddresses addresses = wr::ServiceAddresses::current();
    addresses.gameData = server.url("");
    addresses.coins = addresses.gameData;
    addresses.deviceSharedObject = server.url("/");
    addresses.moreGames = server.url("/");
    addresses.adSelector = addresses.gameData;
    addresses.referralPartner = addresses.gameData;
    wr::ScopedServiceAddresses scoped(addresses);

    std::ifstream file(std::string(CM_CONTENT_DIR) + "/wrapper/application-dev.xml");
    std::stringstream descriptor;
    descriptor << file.rdbuf();
    ASSERT_FALSE(descriptor.str().empty());
    startWholeWrapper(descriptor.str());
    for (int i = 0; i < 3000 && !gameHost(); ++i) turn(1000.0 / 60.0);
    wr::GameWrapper* gw = gameHost();
    ASSERT_NE(gw, nullptr) << "the game never bound";
    ASSERT_TRUE(drainRequests());
    const std::size_t seenAtStart = server.seen().size();

    Band band;
    constexpr int kRowMinutes = 5, kWarmUpRows = 1, kBaselineRows = 2;
    const std::size_t from = m_trace.size();
    for (int minute = 1; minute <= kMinutes; ++minute) {
        playAMinute(*gw);
        if (minute % kRowMinutes != 0) continue;
        ASSERT_TRUE(drainRequests()) << "requests still open after minute " << minute;
        const Figures f = Figures::now();
        const int row = minute / kRowMinutes;
        const std::string requests = std::to_string(server.seen().size() - seenAtStart) + " requests served";
        printRow("hour", "minute " + std::to_string(minute), f, requests);
        if (row <= kWarmUpRows) continue;
        if (row <= kWarmUpRows + kBaselineRows || band.fontCacheGrew(f))
            band.widen(f);
        else
            band.expectWithin(f, "minute " + std::to_string(minute), 16 * 1024);
    }
    printRow("hour", "band", band.most);
    band.expectMemorySettled(16 * 1024);
    // Everything fired as often as it was asked for.
    EXPECT_GE(traced("Loading Ad InGameAd:", from), static_cast<std::size_t>(kMinutes));
    EXPECT_GE(traced("show advertisement:level_end", from), static_cast<std::size_t>(kMinutes));
    EXPECT_GE(traced("Check overlay with location of:main_menu", from), static_cast<std::size_t>(kMinutes));
    EXPECT_GE(server.seen().size() - seenAtStart, static_cast<std::size_t>(kMinutes)) << "no statistics went out";
    EXPECT_EQ(wr::HttpClient::liveCurlHandles(), 0u);
}

}  // namespace
}  // namespace host_test

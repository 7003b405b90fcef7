// What hosting costs the game, on the software renderer at 480 x 800:
//
//   level frame  the processor time of one frame of the same running level,
//                the game on a plain stage against the game module inside
//                the wrapper's host; both run in this one process, in
//                alternating blocks of frames, so that load from other
//                processes hits both alike (and a frame of each is compared,
//                to be sure both show that level);
//   start        from creating the wrapper's root to its splash's first
//                drawn frame;
//   load + bind  from asking the host for the game (the splash skipped) to
//                the module's bridge being bound, the game's own start
//                included;
//   cycles       fifty load-quit cycles of the module: resident memory and
//                live textures before, after a few warm-up cycles and at the
//                end;
//   statistics   the wrapper's frame (the hosted level's frame plus the
//                platform pump the loop runs before it) idle against with
//                200 statistics in flight to a loopback server that holds
//                every reply, in alternating blocks as above; judged by the
//                best block of each (the cost of the waiting requests is a
//                few hundredths of a millisecond, which a busy machine's
//                stretching of whole blocks would drown), the medians'
//                ratio printed beside it.
//
// Both games are driven to the level the same way: the events the menu
// pages send their root when the player picks training mode and a level,
// dispatched from inside each game's display tree (the module's classes are
// its own, so nothing of it is reached by type). Prints one table; exits 1
// when a goal is missed (with --check). --rounds=N and --frames=N set the
// blocks; --frames-only leaves out the cycles and the statistics (for a profiler's run);
// --save-frames=DIR writes both games' level frame there as PNG.

#include "../../tests/game/GameHarness.hpp"
#include "../../tests/support/Clicks.hpp"
#include "../../tests/support/Process.hpp"

#include "hidden_objects/Root.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "runtime/Application.hpp"
#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Log.hpp"
#include "runtime/Texture.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/PlatformPump.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/services/KTGameDataAPI.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/GameModuleLibrary.hpp"
#include "wrapper/shell/GameWrapper.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/RewardStartup.hpp"
#include "wrapper/promo/OverlayManager.hpp"

#include <SDL.h>
#include <httplib.h>
#include <fcntl.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 480, kHeight = 800;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kFrameRatioGoal = 1.05;
constexpr double kLoadGoalMs = 100;
constexpr int kLevel = 1;  // the level's index, as the level page sends it
constexpr int kCycles = 50, kWarmUpCycles = 5;
constexpr int kStatsInFlight = 200;
constexpr double kStatsRatioGoal = 1.1;

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The thread's own processor time: the frames' work without the time other
// processes take the processor away mid-block.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

using test_support::residentKb;

// The deepest object under `from`: inside the current page, so an event
// that bubbles from it reaches the game's root whatever the page is.
rt::DisplayObject* deepestUnder(rt::DisplayObject* from) {
    rt::DisplayObject* best = from;
    int bestDepth = 0;
    std::function<void(rt::DisplayObject*, int)> walk = [&](rt::DisplayObject* o, int depth) {
        if (depth > bestDepth) {
            best = o;
            bestDepth = depth;
        }
        if (auto* c = dynamic_cast<rt::DisplayObjectContainer*>(o))
            for (const auto& child : c->children()) walk(child.get(), depth + 1);
    };
    walk(from, 0);
    return best;
}

// The same steps for both games: time for the start (its loader works a
// slice per frame), then training mode, then the level, then time for the
// level's pictures and its entrance.
void settle(rt::Application& app) {
    for (int i = 0; i < 90; ++i) app.advance(kFrameMs);
    for (int i = 0; i < 10; ++i) app.advance(200);
}
void tap(rt::Application& app, int x, int y) { test_support::clickAt(app, x, y); }
void driveToLevel(rt::Application& app, rt::DisplayObject* gameTree) {
    settle(app);
    deepestUnder(gameTree)->dispatchEventWith("playGame", true, true);
    settle(app);
    deepestUnder(gameTree)->dispatchEventWith("gameLevelSelected", true, kLevel);
    settle(app);
    // A fresh save shows the first level's help: closed by its corner
    // button, as a player closes it, so the frames are of the play itself.
    tap(app, kWidth - 32, 34);
    settle(app);
}

// The part of two frames that differs, as a check that both show one level.
double differingShare(rt::Application& a, rt::Application& b) {
    rt::SurfacePtr fa = test::currentFrame(a), fb = test::currentFrame(b);
    if (!fa || !fb || fa->w != fb->w || fa->h != fb->h) return 1;
    const int n = test::differingPixels(*fa, *fb, rt::Rectangle{0, 0, float(fa->w), float(fa->h)});
    return double(n) / (double(fa->w) * fa->h);
}

// The desktop platform as far as the host asks it.
class QuietPlatform final : public wr::IAppPlatform {
public:
    void quitApplication() override {}
    void setKeepAwake(bool) override {}
    void defaultBackAction() override {}
    void setFrameRate(double) override {}
};

// The wrapper's host on its own application, hosting the real module.
struct Hosted {
    Hosted() {
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        options.width = kWidth;
        options.height = kHeight;
        app = std::make_unique<rt::Application>(options);
        context.platform = wr::PlatformType::GOOGLEPLAY;
        context.skipSplash = true;
        wr::HostEnv env;
        env.clock = &app->timers();
        env.installDir = CM_CONTENT_DIR;
        env.modules = std::make_shared<wr::ModuleFolder>(CM_GAME_MODULE_DIR);
        env.watchSdlFocus = false;
        env.services.platform = std::make_shared<QuietPlatform>();
        controller = std::make_unique<wr::SingleAppController>(
            app->stage(), rt::Rectangle{0, 0, float(kWidth), float(kHeight)}, context, std::move(env));
        controller->log = [](const std::string&, int) {};
        host().log = controller->log;
    }
    ~Hosted() {
        if (controller && host().hasGameLoader()) {
            host().shutdownGame();
            app->advance(kFrameMs);
        }
        controller.reset();
        app.reset();
    }
    wr::GameWrapper& host() { return *controller->gameWrapper; }

    std::unique_ptr<rt::Application> app;
    wr::AppContext context;
    std::unique_ptr<wr::SingleAppController> controller;
};

bool g_missed = false;

void verdict(bool ok) {
    g_missed |= !ok;
    std::printf("%s\n", ok ? "" : "  MISSED");
}

// Frames of the running level, standalone and hosted in turns.
void measureLevelFrame(int rounds, int framesPerBlock, const std::string& saveFramesTo) {
    test::GameHarness game(kWidth, kHeight, {}, CM_CONTENT_DIR, 240);
    game.startStandalone();
    driveToLevel(*game.app, &game.app->stage());
    auto* level = ho::Root::inst ? dynamic_cast<ho::Game*>(ho::Root::inst->currentScreen) : nullptr;
    if (!level || !level->levelStarted()) {
        std::printf("  the standalone level never started\n");
        g_missed = true;
        return;
    }

    Hosted hosted;
    hosted.host().loadGame(wr::GameWrapper::GAME_URL);
    hosted.app->advance(kFrameMs);
    if (!hosted.host().apiProxy() || !hosted.host().gameLoader()) {
        std::printf("  the module was not bound\n");
        g_missed = true;
        return;
    }
    driveToLevel(*hosted.app, hosted.host().gameLoader());
    const double differing = differingShare(*game.app, *hosted.app);
    if (!saveFramesTo.empty()) {
        game.app->saveFramePng(saveFramesTo + "/standalone.png");
        hosted.app->saveFramePng(saveFramesTo + "/hosted.png");
    }

    std::vector<double> alone, inside;
    auto block = [&](rt::Application& app, std::vector<double>& into) {
        const double t0 = cpuMs();
        for (int i = 0; i < framesPerBlock; ++i) app.advance(kFrameMs);
        into.push_back((cpuMs() - t0) / framesPerBlock);
    };
    block(*game.app, alone);  // warm both before counting
    block(*hosted.app, inside);
    alone.clear();
    inside.clear();
    for (int r = 0; r < rounds; ++r) {
        // Which goes first alternates too, so neither always follows the other.
        if (r % 2 == 0) {
            block(*game.app, alone);
            block(*hosted.app, inside);
        } else {
            block(*hosted.app, inside);
            block(*game.app, alone);
        }
    }
    const double a = median(alone), w = median(inside);
    const double ratio = a > 0 ? w / a : 0;
    std::printf("  level %d frame (cpu)  standalone %6.3f ms   hosted %6.3f ms   ratio %5.3f  (goal %.2f)", kLevel + 1,
                a, w, ratio, kFrameRatioGoal);
    verdict(ratio <= kFrameRatioGoal);
    // The level's items are drawn at random: their list differs, the scene not.
    std::printf("  (%d blocks of %d frames each; the two frames differ in %.1f%% of their pixels)", rounds,
                framesPerBlock, 100 * differing);
    verdict(differing < 0.1);
}

// Load and bind times, then the cycles' resident memory and textures.
void measureCycles() {
    const int texturesAtStart = rt::Texture::liveCount();
    const long rssAtStart = residentKb();
    Hosted hosted;
    std::vector<double> binds, bindsCpu;
    int textures = 0, texturesLoaded = 0;
    long rss = 0;
    for (int i = 0; i < kCycles; ++i) {
        if (i == kWarmUpCycles) {
            textures = rt::Texture::liveCount();
            rss = residentKb();
        }
        const double t0 = nowMs(), c0 = cpuMs();
        hosted.host().loadGame(wr::GameWrapper::GAME_URL);
        while (!hosted.host().apiProxy() && nowMs() - t0 < 5000) hosted.app->advance(kFrameMs);
        binds.push_back(nowMs() - t0);
        bindsCpu.push_back(cpuMs() - c0);
        if (!hosted.host().apiProxy()) {
            std::printf("  cycle %d: the module was not bound\n", i + 1);
            g_missed = true;
            return;
        }
        for (int f = 0; f < 9; ++f) hosted.app->advance(kFrameMs);
        texturesLoaded = rt::Texture::liveCount();
        hosted.host().shutdownGame();
        hosted.app->advance(kFrameMs);
    }
    const double first = binds.front(), slowest = *std::max_element(binds.begin() + 1, binds.end());
    std::printf("  load + bind           first %6.1f ms   median %6.1f ms (cpu %5.1f)   slowest after it %6.1f ms"
                "  (goal < %.0f)",
                first, median(binds), median(bindsCpu), slowest, kLoadGoalMs);
    // The median is the figure: one slow turn is as often another process.
    verdict(median(binds) < kLoadGoalMs);
    const int texturesEnd = rt::Texture::liveCount();
    const long rssEnd = residentKb();
    std::printf("  %d load-quit cycles   live textures %d at start, %d after %d cycles, %d at the end (%d while "
                "loaded)\n",
                kCycles, texturesAtStart, textures, kWarmUpCycles, texturesEnd, texturesLoaded);
    std::printf("                        resident %ld kB at start, %ld kB after %d cycles, %ld kB at the end (%+ld kB)",
                rssAtStart, rss, kWarmUpCycles, rssEnd, rssEnd - rss);
    verdict(texturesEnd == textures && rssEnd - rss < 16 * 1024);
}


// A loopback game-data server whose statistics handler holds every reply
// until release(); one handler thread per held request, so all of them are
// really waiting at once (not queued behind a small pool).
class HoldingServer final {
public:
    HoldingServer() {
        m_server.new_task_queue = [] { return new httplib::ThreadPool(kStatsInFlight + 8); };
        m_server.set_tcp_nodelay(true);
        // One request per connection: nothing kept alive holds stop().
        m_server.set_keep_alive_max_count(1);
        m_server.Get("/api/logStat", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            ++m_held;
            m_cv.notify_all();
            m_cv.wait_for(lock, std::chrono::seconds(20), [this] { return m_released; });
            --m_held;
            m_cv.notify_all();
            res.set_content("{}", "application/json");
        });
        m_server.set_socket_options([this](socket_t sock) {
            httplib::default_socket_options(sock);
            m_socket = sock;
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // The library listens with a backlog of 5: 200 connections at once
        // would overflow it and the dropped ones retry only a second later.
        // Listening again on the bound socket widens the queue.
        if (m_socket != socket_t(-1)) ::listen(m_socket, 2 * kStatsInFlight);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HoldingServer() {
        release();
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int held() {
        std::lock_guard lock(m_mutex);
        return m_held;
    }
    void hold() {
        std::lock_guard lock(m_mutex);
        m_released = false;
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

private:
    httplib::Server m_server;
    socket_t m_socket = socket_t(-1);
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_held = 0;
    bool m_released = false;
};

// Pumps the shared client as the loop does until done() holds (false after
// limitMs); the waiting between pumps is the test-only one, outside any block.
template <class Done>
bool pumpUntil(Done done, double limitMs) {
    const double end = nowMs() + limitMs;
    while (!done()) {
        if (nowMs() > end) return false;
        wr::pumpPlatform();
        wr::HttpClient::instance().waitForActivity(2);
    }
    return true;
}

// The wrapper's frame with nothing in flight and with the statistics held.
void measureStatisticsInFlight(int rounds, int framesPerBlock) {
    HoldingServer server;
    wr::HttpClient::setLoopbackOnly(true);
    wr::ServiceAddresses addresses = wr::ServiceAddresses::current();
    addresses.gameData = server.url();
    const wr::ScopedServiceAddresses scoped(addresses);
    wr::KTGameDataAPI::resetForTests();
    wr::KTGameDataAPI::init("bench", "bench-device", "bench");

    {
        Hosted hosted;
        hosted.host().loadGame(wr::GameWrapper::GAME_URL);
        hosted.app->advance(kFrameMs);
        if (!hosted.host().gameLoader()) {
            std::printf("  the module was not bound\n");
            g_missed = true;
            return;
        }
        driveToLevel(*hosted.app, hosted.host().gameLoader());
        // Whatever the start-up itself sent is answered before counting.
        server.release();
        pumpUntil([] { return wr::HttpClient::instance().openCount() == 0; }, 5000);

        int answered = 0;
        bool stuck = false;
        std::vector<double> idle, busy;
        auto block = [&](std::vector<double>& into) {
            const double t0 = cpuMs();
            for (int i = 0; i < framesPerBlock; ++i) {
                wr::pumpPlatform();
                hosted.app->advance(kFrameMs);
            }
            into.push_back((cpuMs() - t0) / framesPerBlock);
        };
        // Sends the statistics and waits until the server holds every one;
        // after the block, lets them go and waits until all are answered.
        auto heldBlock = [&](std::vector<double>& into) {
            server.hold();
            for (int i = 0; i < kStatsInFlight; ++i)
                wr::KTGameDataAPI::logStat(wr::KTGameDataAPI::STAT_GAME_PLAY, std::to_string(i),
                                           [&](const nlohmann::json&) { ++answered; });
            stuck |= !pumpUntil([&] { return server.held() == kStatsInFlight; }, 5000);
            block(into);
            stuck |= wr::HttpClient::instance().openCount() != std::size_t(kStatsInFlight);
            server.release();
            stuck |= !pumpUntil([] { return wr::HttpClient::instance().openCount() == 0; }, 5000);
        };
        block(idle);  // warm both before counting
        heldBlock(busy);
        idle.clear();
        busy.clear();
        for (int r = 0; r < rounds && !stuck; ++r) {
            if (r % 2 == 0) {
                block(idle);
                heldBlock(busy);
            } else {
                heldBlock(busy);
                block(idle);
            }
        }
        const double bestIdle = idle.empty() ? 0 : *std::min_element(idle.begin(), idle.end());
        const double bestBusy = busy.empty() ? 0 : *std::min_element(busy.begin(), busy.end());
        const double ratio = bestIdle > 0 ? bestBusy / bestIdle : 0;
        const double a = median(idle), b = median(busy);
        std::printf("  statistics in flight: idle %.3f ms, %d held %.3f ms, ratio %.3f  (goal %.2f; medians %.3f)",
                    bestIdle, kStatsInFlight, bestBusy, ratio, kStatsRatioGoal, a > 0 ? b / a : 0);
        verdict(!stuck && ratio <= kStatsRatioGoal);
        std::printf("  (%d blocks of %d frames each; %d of %d statistics answered once released%s)", rounds,
                    framesPerBlock, answered, (rounds + 1) * kStatsInFlight, stuck ? "; the server never held them all" : "");
        verdict(!stuck && answered == (rounds + 1) * kStatsInFlight);
    }
    // Curl lets go of its connections before the server stops.
    wr::HttpClient::instance().cancelAll();
    wr::HttpClient::instance().pump();
    wr::KTGameDataAPI::resetForTests();
}

}  // namespace

// From creating the wrapper's root (its whole start-up from the player's
// descriptor: settings, services, ad managers, the controller) to the end of
// the first frame that draws the splash. Frames run as fast as they go on
// the virtual clock, so the start-up's own delays (the delayed start-up)
// cost only the frames they take; the virtual time is printed beside it.
void measureStartToSplash(int runs) {
    std::ifstream file(std::string(CM_CONTENT_DIR) + "/wrapper/application.xml");
    std::stringstream descriptor;
    descriptor << file.rdbuf();
    std::vector<double> wall, cpu;
    double virtualMs = 0;
    // The start-up's device log goes to standard error; the table stays
    // readable without it.
    std::fflush(stderr);
    const int savedErr = ::dup(STDERR_FILENO);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
    const auto restoreErr = [&] {
        std::fflush(stderr);
        if (savedErr >= 0) ::dup2(savedErr, STDERR_FILENO);
        if (savedErr >= 0) ::close(savedErr);
        if (devNull >= 0) ::close(devNull);
    };
    for (int i = 0; i < runs; ++i) {
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        options.width = kWidth;
        options.height = kHeight;
        auto app = std::make_unique<rt::Application>(options);
        auto services =
            std::make_shared<wr::DesktopStartupServices>(*app, wr::DesktopPaths{CM_CONTENT_DIR, CM_GAME_MODULE_DIR});
        wr::WrapperEnvironment wenv;
        wenv.descriptorText = descriptor.str();
        wenv.installDir = CM_CONTENT_DIR;
        wenv.clock = &app->timers();
        wenv.services = services;
        wenv.trace = [](const std::string&) {};
        const double t0 = nowMs(), c0 = cpuMs(), v0 = app->timers().now();
        app->stage().add(std::make_unique<wr::KTGameWrapper>(std::move(wenv)));
        const auto splashUp = [] {
            const auto& c = wr::KTGameWrapper::appController;
            return c && c->gameWrapper && c->gameWrapper->splashPicture() && c->gameWrapper->splashPicture()->stage();
        };
        bool shown = false;
        while (!shown && nowMs() - t0 < 20000) {
            wr::pumpPlatform();
            shown = splashUp();
            app->advance(kFrameMs);
        }
        if (!shown) {
            restoreErr();
            std::printf("  the splash never showed\n");
            g_missed = true;
            return;
        }
        wall.push_back(nowMs() - t0);
        cpu.push_back(cpuMs() - c0);
        virtualMs = app->timers().now() - v0;
        app->stage().removeChildren();
        wr::HttpClient::instance().cancelAll();
        services.reset();
        wr::resetRewardAdapters();
        wr::OverlayManager::reset();
    }
    restoreErr();
    std::printf("  start to splash       first %6.1f ms   median %6.1f ms (cpu %5.1f)   (%.0f ms of virtual time)\n",
                wall.front(), median(wall), median(cpu), virtualMs);
}

int main(int argc, char** argv) {
    bool check = false;
    bool cycles = true;
    std::string saveFramesTo;
    int rounds = 15, framesPerBlock = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) check = true;
        if (std::strcmp(argv[i], "--frames-only") == 0) cycles = false;
        if (std::strncmp(argv[i], "--save-frames=", 14) == 0) saveFramesTo = argv[i] + 14;
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
        if (std::strncmp(argv[i], "--frames=", 9) == 0) framesPerBlock = std::max(1, std::atoi(argv[i] + 9));
    }
    // The module's save goes to a throwaway folder, never the user's.
    const test::TempDir data("bench-wrapper");
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    rt::setLogSink([](const std::string&) {});
    // The start-up's services ask the real servers' addresses: a bench
    // reaches nothing past this machine.
    wr::HttpClient::setLoopbackOnly(true);
    std::printf("wrapper timings (software renderer, %dx%d; medians)\n", kWidth, kHeight);
    const double t0 = nowMs();
    measureLevelFrame(rounds, framesPerBlock, saveFramesTo);
    const double t1 = nowMs();
    if (cycles) measureStartToSplash(3);
    if (cycles) measureCycles();
    const double t2 = nowMs();
    if (cycles) measureStatisticsInFlight(rounds, framesPerBlock);
    std::printf("  (ran %.1f s: %.1f s the frames, %.1f s the cycles, %.1f s the statistics)\n", (nowMs() - t0) / 1000,
                (t1 - t0) / 1000, (t2 - t1) / 1000, (nowMs() - t2) / 1000);
    return check && g_missed ? 1 : 0;
}

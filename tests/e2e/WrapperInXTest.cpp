// The wrapper executable in a real X window (the test runs under Xvfb): it
// starts with the developer's descriptor, shows the splash and the game's
// main menu, and is driven by synthetic taps through xdotool, as a player's
// pointer would: the start-up's test message and the notify panel close,
// the more-games page opens and closes, and a level is started through the
// game's pages until it runs. The window's pixels are read from the X
// server and held to simple expectations (the splash picture in the middle
// of a black frame, the message's panel, the menu's buttons drawn), and the
// debug text holds the start-up in its order up to "Fully Initialized.".
//
// Where to tap comes from the game itself: run with CM_REPORT_TAP_TARGETS=1
// it logs its buttons and the objects still to find as stage pixels
// (hidden_objects/utils/TapTargets.hpp); the window is as large as the stage.

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib defines macros (None, Bool, Status) that clash with the rest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1024, kHeight = 600;
// Generous: the machine may be busy with builds.
constexpr auto kStartLimit = std::chrono::seconds(60);
constexpr auto kStepLimit = std::chrono::seconds(30);

// Runs a program with an argument vector (no shell) and waits for it.
int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The wrapper as a child process; its output (stdout and stderr) is read
// line by line from a pipe.
class WrapperProcess final {
public:
    WrapperProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& extraEnv) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (!extraEnv.count(name)) env.push_back(entry);
        }
        for (const auto& [name, value] : extraEnv) env.push_back(name + "=" + value);
        std::vector<char*> envp, argv;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argsCopy = args;
        for (std::string& a : argsCopy) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_fd = fds[0];
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~WrapperProcess() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGTERM);
            const auto end = Clock::now() + std::chrono::seconds(10);
            while (!exited() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!m_exited) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
        }
        if (m_fd >= 0) close(m_fd);
    }
    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // Reads what has arrived; true while the process runs.
    bool pump() {
        char buf[8192];
        for (;;) {
            const ssize_t n = read(m_fd, buf, sizeof buf);
            if (n <= 0) break;
            m_partial.append(buf, static_cast<std::size_t>(n));
        }
        std::size_t nl;
        while ((nl = m_partial.find('\n')) != std::string::npos) {
            m_lines.push_back(m_partial.substr(0, nl));
            m_lineTimes.push_back(Clock::now());
            m_partial.erase(0, nl + 1);
        }
        return !exited();
    }
    bool exited() {
        if (m_exited) return true;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            m_status = status;
        }
        return m_exited;
    }
    int exitStatus() const { return m_status; }
    const std::vector<std::string>& lines() const { return m_lines; }
    // The output without the device log's copies and repeated lines.
    std::string transcript() const {
        std::string all, previous;
        for (const std::string& l : m_lines) {
            if (l == previous || l.rfind("[device]", 0) == 0) continue;
            all += l + "\n";
            previous = l;
        }
        return all;
    }
    // The index of the first line at or after `from` that holds `text`.
    std::optional<std::size_t> find(const std::string& text, std::size_t from = 0) const {
        for (std::size_t i = from; i < m_lines.size(); ++i)
            if (m_lines[i].find(text) != std::string::npos) return i;
        return std::nullopt;
    }
    // Waits until a line at or after `from` holds `text`.
    std::optional<std::size_t> waitFor(const std::string& text, std::size_t from = 0,
                                       Clock::duration limit = kStepLimit) {
        const auto end = Clock::now() + limit;
        for (;;) {
            const bool running = pump();
            if (auto at = find(text, from)) return at;
            if (!running || Clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The newest tap-target report once no newer one has come for a while
    // (buttons that slide in report every frame until they rest).
    std::optional<std::string> settledTapTargets(Clock::duration limit = kStepLimit) {
        static const std::string prefix = "[tap-targets] ";
        const auto end = Clock::now() + limit;
        for (;;) {
            const bool running = pump();
            for (std::size_t i = m_lines.size(); i-- > 0;) {
                const auto at = m_lines[i].find(prefix);
                if (at == std::string::npos) continue;
                if (Clock::now() - m_lineTimes[i] > std::chrono::milliseconds(600))
                    return m_lines[i].substr(at + prefix.size());
                break;
            }
            if (!running || Clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_exited = false;
    int m_status = 0;
    std::string m_partial;
    std::vector<std::string> m_lines;
    std::vector<Clock::time_point> m_lineTimes;
};

struct Target {
    std::string name;
    int x = 0, y = 0;
};

std::vector<Target> parseTargets(const std::string& report) {
    std::vector<Target> out;
    std::size_t start = 0;
    while (start <= report.size()) {
        const std::size_t end = std::min(report.find('|', start), report.size());
        const std::string entry = report.substr(start, end - start);
        const std::size_t atSign = entry.rfind('@'), comma = entry.rfind(',');
        if (atSign != std::string::npos && comma != std::string::npos && comma > atSign)
            out.push_back({entry.substr(0, atSign), std::atoi(entry.c_str() + atSign + 1),
                           std::atoi(entry.c_str() + comma + 1)});
        start = end + 1;
    }
    return out;
}

std::optional<Target> targetNamed(const std::vector<Target>& targets, const std::string& name) {
    for (const Target& t : targets)
        if (t.name == name) return t;
    return std::nullopt;
}

// A picture of the window, read from the X server.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

struct RegionStats {
    double r = 0, g = 0, b = 0;  // means
    double spread = 0;           // the mean of the channels' standard deviations
};

RegionStats stats(const Frame& f, int x0, int y0, int w, int h) {
    double sum[3] = {}, sq[3] = {};
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(f.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(f.width, x0 + w); ++x) {
            const std::uint32_t p = f.at(x, y);
            const double c[3] = {double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)};
            for (int k = 0; k < 3; ++k) {
                sum[k] += c[k];
                sq[k] += c[k] * c[k];
            }
            ++n;
        }
    RegionStats s;
    if (n == 0) return s;
    s.r = sum[0] / n;
    s.g = sum[1] / n;
    s.b = sum[2] / n;
    for (int k = 0; k < 3; ++k) s.spread += std::sqrt(std::max(0.0, sq[k] / n - (sum[k] / n) * (sum[k] / n))) / 3;
    return s;
}

double colourDistance(const RegionStats& a, const RegionStats& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class XServer final {
public:
    XServer() : m_display(XOpenDisplay(nullptr)) {
        // The program's windows come and go while the tree is walked (the
        // start-up opens the console, web views reparent theirs): a window
        // gone between listing and asking is no reason to end the test,
        // which Xlib's own handler would do.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XServer() {
        if (m_display) XCloseDisplay(m_display);
    }
    bool open() const { return m_display != nullptr; }

    // The top-level window with this title (there is no window manager
    // under Xvfb: top-level windows are the root's children).
    std::optional<Window> windowTitled(const std::string& title) {
        Window root = DefaultRootWindow(m_display), parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::optional<Window> found;
        if (!XQueryTree(m_display, root, &root, &parent, &children, &count)) return std::nullopt;
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes{};
            if (XFetchName(m_display, children[i], &name) && name) {
                if (title == name && XGetWindowAttributes(m_display, children[i], &attributes) &&
                    attributes.map_state == IsViewable)
                    found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }

    // Above the test console's window, which the desktop build opens over
    // it (there is no window manager to stack them).
    void raise(Window w) {
        XRaiseWindow(m_display, w);
        XSync(m_display, False);
    }

    std::optional<Frame> capture(Window w) {
        raise(w);
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_display, w, &attributes)) return std::nullopt;
        // Read from the root at the window's place: what the server shows
        // there, whichever way the program draws into its window.
        Window root = DefaultRootWindow(m_display), child = 0;
        int rx = 0, ry = 0;
        if (!XTranslateCoordinates(m_display, w, root, 0, 0, &rx, &ry, &child)) return std::nullopt;
        XImage* image = XGetImage(m_display, root, rx, ry, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image) return std::nullopt;
        Frame f;
        f.width = attributes.width;
        f.height = attributes.height;
        f.rgb.resize(static_cast<std::size_t>(f.width) * f.height);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                f.rgb[static_cast<std::size_t>(y) * f.width + x] = XGetPixel(image, x, y) & 0xFFFFFFu;
        XDestroyImage(image);
        return f;
    }

private:
    Display* m_display;
};

// A packaged picture's own colours, for comparing with the window.
RegionStats pictureStats(const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    Frame f;
    f.width = s->w;
    f.height = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            f.rgb.push_back(static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFFu);
    SDL_FreeSurface(s);
    return stats(f, 0, 0, f.width, f.height);
}

class WrapperInX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE(x.open());
        home = fs::temp_directory_path() / ("cm-e2e-" + std::to_string(getpid()));
        fs::create_directories(home);
        wrapper = std::make_unique<WrapperProcess>(
            std::vector<std::string>{CM_WRAPPER_EXECUTABLE, "--dev", "--size", "1024x600"},
            std::map<std::string, std::string>{{"SDL_VIDEODRIVER", "x11"},
                                               {"SDL_AUDIODRIVER", "dummy"},
                                               {"CM_WRAPPER_LOOPBACK_ONLY", "1"},
                                               {"CM_REPORT_TAP_TARGETS", "1"},
                                               {"XDG_DATA_HOME", home.string()}});
        ASSERT_TRUE(wrapper->started());
    }
    void TearDown() override {
        if (HasFailure() && wrapper) {
            const std::string all = wrapper->transcript();
            std::printf("--- the wrapper's last output ---\n%s\n",
                        all.substr(all.size() > 20000 ? all.size() - 20000 : 0).c_str());
        }
        wrapper.reset();
        std::error_code ec;
        fs::remove_all(home, ec);
    }

    Window window() {
        const auto end = Clock::now() + kStartLimit;
        while (Clock::now() < end) {
            wrapper->pump();
            if (auto w = x.windowTitled("Copper Moths")) return *w;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "no window titled Copper Moths";
        return 0;
    }
    Frame capture() {
        std::optional<Frame> f = x.capture(m_window);
        if (!f) {
            ADD_FAILURE() << "the window could not be read";
            return Frame{};
        }
        return *f;
    }
    // With CM_E2E_FRAMES naming a folder, the frame is kept there as a PNG
    // picture, for a person to look at.
    void keepFrame(const Frame& f, const std::string& name) {
        const char* folder = std::getenv("CM_E2E_FRAMES");
        if (!folder || !*folder || f.width == 0) return;
        std::vector<std::uint32_t> pixels(f.rgb);
        for (std::uint32_t& p : pixels) p |= 0xFF000000u;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), f.width, f.height, 32, f.width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        IMG_SavePNG(s, (fs::path(folder) / (name + ".png")).c_str());
        SDL_FreeSurface(s);
    }
    // The developer's console (600 x 600 px at the top left, opaque, over
    // the game) takes the taps that land on it: each trims its text and the
    // last hides it. It is cleared so, as a developer would, before a tap
    // meant for what lies under it; any new debug line shows it again.
    static constexpr int kConsoleSize = 600;
    bool consoleShows() {
        // Left of the centred messages and below the rewards button: the
        // console's white, or the black stage beside the game.
        const RegionStats s = stats(capture(), 0, 120, 230, 480);
        return s.r + s.g + s.b > 3 * 150;
    }
    void clearConsole() {
        for (int i = 0; i < 300 && consoleShows(); ++i) {
            press(20, kConsoleSize - 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        EXPECT_FALSE(consoleShows()) << "the debug console stays";
    }
    void tap(int px, int py) {
        if (px < kConsoleSize && py < kConsoleSize) clearConsole();
        press(px, py);
    }
    void press(int px, int py) {
        x.raise(m_window);
        EXPECT_EQ(run({"xdotool", "mousemove", "--window", std::to_string(m_window), std::to_string(px),
                       std::to_string(py), "click", "1"}),
                  0);
    }
    void key(const std::string& name) {
        EXPECT_EQ(run({"xdotool", "windowfocus", std::to_string(m_window)}), 0);
        EXPECT_EQ(run({"xdotool", "key", name}), 0);
    }
    // The desktop build's test message (its panel's colour in the middle of
    // the window) is closed by its OK button and is gone from the frame.
    void closeTestMessage() {
        const RegionStats panelColour{0x1E, 0x2A, 0x3A, 0};
        const auto panel = [&] { return stats(capture(), 280, 200, 40, 40); };
        auto end = Clock::now() + kStepLimit;
        while (colourDistance(panel(), panelColour) >= 8 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_LT(colourDistance(panel(), panelColour), 8) << "the test message's panel";
        // The 560 x 320 panel is centred; its OK button spans 205-355 x
        // 252-304 of it.
        tap((kWidth - 560) / 2 + 280, (kHeight - 320) / 2 + 278);
        end = Clock::now() + kStepLimit;
        while (colourDistance(panel(), panelColour) < 8 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_GE(colourDistance(panel(), panelColour), 8) << "the test message still shows";
    }
    // The notify panel (450 x 135, black at 80 %, at the top right) closes
    // by its cross and is gone from the frame.
    void closeNotifyPanel() {
        const auto shade = [&] {
            const RegionStats s = stats(capture(), kWidth - 400, 90, 120, 30);
            return s.r + s.g + s.b;
        };
        const double before = shade();
        tap(kWidth - 450 + 411, 25);
        const auto end = Clock::now() + kStepLimit;
        while (std::abs(shade() - before) < 30 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_GE(std::abs(shade() - before), 30) << "the notify panel still shows";
    }
    // Waits for a settled report that names `name`, and taps it.
    bool tapTarget(const std::string& name) {
        const auto end = Clock::now() + kStepLimit;
        while (Clock::now() < end) {
            const auto report = wrapper->settledTapTargets();
            if (!report) break;
            if (auto t = targetNamed(parseTargets(*report), name)) {
                tap(t->x, t->y);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "no tap target " << name;
        return false;
    }

    // The level, played as a player plays it: the help over the scene is
    // closed by its cross, then each object still to find is tapped where
    // the game reports it, until the level ends. The host hears the score
    // (the desktop shows it as a test message) and the result page shows,
    // with the house advert the page asks for and the full-screen advert
    // (a test message too) over it.
    void playLevelToItsResult() {
        const std::size_t start = wrapper->lines().size();
        std::string last;
        int taps = 0;
        for (int step = 0; step < 80 && !wrapper->find("Game complete 1", start); ++step) {
            const auto report = wrapper->settledTapTargets();
            ASSERT_TRUE(report);
            const auto t = parseTargets(*report);
            std::optional<Target> next = targetNamed(t, "close_glyph");
            for (const Target& c : t)
                if (!next && c.name.rfind("find:", 0) == 0) next = c;
            if (!next) break;
            if (step == 1) keepFrame(capture(), "level");
            tap(next->x, next->y);
            ++taps;
            last = *report;
            // The report changes as the help goes or the object is found.
            const auto end = Clock::now() + kStepLimit;
            while (wrapper->settledTapTargets() == report && !wrapper->find("Game complete 1", start) &&
                   Clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(wrapper->waitFor("Game complete 1", start)) << "the level did not end won after " << taps
                                                                << " taps; last report " << last;

        // The result page: its buttons reported, and drawn where reported.
        std::optional<Target> nextLevel, mainMenu;
        const auto end = Clock::now() + kStepLimit;
        while ((!nextLevel || !mainMenu) && Clock::now() < end) {
            const auto report = wrapper->settledTapTargets();
            ASSERT_TRUE(report);
            const auto t = parseTargets(*report);
            nextLevel = targetNamed(t, "Next Level");
            mainMenu = targetNamed(t, "Main Menu");
            if (!nextLevel || !mainMenu) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ASSERT_TRUE(nextLevel && mainMenu) << "no result page";
        // The score's message and the full-screen advert's come over the
        // page (one message panel, refilled); it closes by its OK.
        ASSERT_TRUE(wrapper->waitFor("[DEBUG]show advertisement:level_end", start)) << "no full-screen advert";
        closeTestMessage();
        // The house advert the result page asks the host for: offline, one
        // of the packaged pictures (300 x 250), where the page asked for it
        // (x 150 of the game, y 250 of the screen; the game sits at 0, 0).
        ASSERT_TRUE(wrapper->waitFor("[DEBUG]Loading Ad InGameAd:", start)) << "no house advert";
        clearConsole();
        {
            double nearest = 1e9;
            RegionStats shown;
            const auto end = Clock::now() + kStepLimit;
            while (nearest >= 12 && Clock::now() < end) {
                shown = stats(capture(), 150, 250, 300, 250);
                for (const char* name : {"advert_attictales", "advert_clockworkcellar", "advert_lanternhunt"})
                    nearest = std::min(nearest, colourDistance(shown, pictureStats(std::string(CM_CONTENT_DIR) +
                                                                                   "/wrapper/ads/" + name + ".png")));
                if (nearest >= 12) std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            EXPECT_LT(nearest, 12) << "no packaged advert in the frame: " << shown.r << "," << shown.g << ","
                                   << shown.b;
        }
        // The first result shows how coins work, over the page, until its
        // cross closes it.
        if (const auto report = wrapper->settledTapTargets()) {
            if (auto cross = targetNamed(parseTargets(*report), "close_glyph")) {
                tap(cross->x, cross->y);
                const auto end = Clock::now() + kStepLimit;
                while (wrapper->settledTapTargets() == report && Clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        clearConsole();
        const Frame f = capture();
        keepFrame(f, "result");
        for (const Target& button : {*nextLevel, *mainMenu}) {
            const RegionStats drawn = stats(f, button.x - 60, button.y - 15, 120, 30);
            EXPECT_GT(drawn.spread, 15) << button.name << " not drawn at " << button.x << "," << button.y;
        }
    }

    XServer x;
    fs::path home;
    std::unique_ptr<WrapperProcess> wrapper;
    Window m_window = 0;
};

TEST_F(WrapperInX, StartsShowsItsPagesAndStartsALevelByTaps) {
    m_window = window();
    ASSERT_NE(m_window, 0u);

    // The splash: its picture (320 x 200) in the middle, black around it,
    // until the splash's time is over.
    const auto loading = wrapper->waitFor("[DEBUG]Loading game:hidden_objects", 0, kStartLimit);
    ASSERT_TRUE(loading) << "the host never asked for the game";
    const RegionStats picture = pictureStats(std::string(CM_CONTENT_DIR) + "/wrapper/ktSplashAnim.png");
    bool splashSeen = false;
    RegionStats middle, corner;
    while (!splashSeen) {
        const bool over = wrapper->find("GameWrapper::onSplashComplete::").has_value();
        const Frame f = capture();
        if (f.width != kWidth || f.height != kHeight) break;
        middle = stats(f, kWidth / 2 - 160, kHeight / 2 - 100, 320, 200);
        corner = stats(f, 0, kHeight - 100, 200, 100);
        splashSeen = colourDistance(middle, picture) < 12 && corner.r + corner.g + corner.b < 10;
        if (over || !wrapper->pump()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_TRUE(splashSeen) << "middle " << middle.r << "," << middle.g << "," << middle.b << " (picture "
                            << picture.r << "," << picture.g << "," << picture.b << "), corner " << corner.r << ","
                            << corner.g << "," << corner.b;

    // The start-up's order in the debug text, up to "Fully Initialized.",
    // and the game after it.
    ASSERT_TRUE(wrapper->waitFor("[DEBUG]Fully Initialized.", 0, kStartLimit));
    const std::vector<std::string> order = {
        "[DEBUG]1024 x 600",         "[DEBUG]Orientation:landscape", "[DEBUG]Starting DSO with context:desktop",
        "[DEBUG]Found var values",   "[DEBUG]Tap to resume:",        "[DEBUG]registering overlay:notifyDynamic",
        "[DEBUG]Creating QuickLaunchManager", "[DEBUG]Single.",     "[DEBUG]Game Wrapper Created.",
        "[DEBUG]Notifications enabled:", "[DEBUG]Fully Initialized.", "[DEBUG]Loading game:hidden_objects"};
    std::size_t from = 0;
    for (const std::string& step : order) {
        const auto at = wrapper->find(step, from);
        ASSERT_TRUE(at) << step << " missing or out of order";
        from = *at + 1;
    }

    // The main menu, with the start-up's test message over it (the
    // automatic advert of the menu, which the desktop shows as a message).
    ASSERT_TRUE(wrapper->waitFor("[DEBUG]Game state is:main_menu", 0, kStartLimit));
    ASSERT_TRUE(wrapper->waitFor("[DEBUG]message Showing Menu root"));
    auto report = wrapper->settledTapTargets();
    ASSERT_TRUE(report);
    const auto targets = parseTargets(*report);
    const auto play = targetNamed(targets, "play");
    const auto moreGames = targetNamed(targets, "more_games");
    ASSERT_TRUE(play && moreGames) << *report;
    closeTestMessage();
    {
        // The menu's buttons are drawn where the game says they are: a row
        // of pictures and lettering, not a flat colour.
        clearConsole();
        const Frame f = capture();
        const RegionStats menu = stats(f, play->x - 60, play->y - 20, 120, 40);
        EXPECT_GT(menu.spread, 15) << "the menu's Play button";
        keepFrame(f, "menu");
    }

    // The more-games page opens from the menu and closes with Back.
    std::size_t mark = wrapper->lines().size();
    ASSERT_TRUE(tapTarget("more_games"));
    ASSERT_TRUE(wrapper->waitFor("on container message:ktwMoreGamesShowing", mark)) << "the page did not open";
    mark = wrapper->lines().size();
    key("Escape");
    ASSERT_TRUE(wrapper->waitFor("on container message:ktwMoreGamesDismissed", mark)) << "the page did not close";
    // Back on the menu, whose automatic advert shows the message again.
    closeTestMessage();

    // The notify panel at the top right covers the menu's upper buttons
    // until its cross closes it.
    closeNotifyPanel();

    // A level: Play, then the pages' first choices (the chooser pages'
    // buttons have pictures, no labels) and the story's Continue, until the
    // level runs and the game reports its objects to find.
    mark = wrapper->lines().size();
    ASSERT_TRUE(tapTarget("play"));
    ASSERT_TRUE(wrapper->waitFor("MENU BUTTON TRIGGERED play", mark));
    bool levelRuns = false;
    for (int step = 0; step < 12 && !levelRuns; ++step) {
        const auto report = wrapper->settledTapTargets();
        ASSERT_TRUE(report);
        const auto t = parseTargets(*report);
        levelRuns = std::any_of(t.begin(), t.end(), [](const Target& c) { return c.name.rfind("find:", 0) == 0; });
        if (levelRuns) break;
        std::optional<Target> next;
        for (const char* name : {"Continue", "button"})
            if (!next) next = targetNamed(t, name);
        ASSERT_TRUE(next) << "no way on from " << *report;
        tap(next->x, next->y);
        // The next page's report, not this one's again.
        const auto end = Clock::now() + kStepLimit;
        while (wrapper->settledTapTargets() == report && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(levelRuns) << "the level never reported its objects";
    ASSERT_TRUE(wrapper->waitFor("[DEBUG]Game state is:playing", mark)) << "the host never heard of the level";
    playLevelToItsResult();
}

}  // namespace

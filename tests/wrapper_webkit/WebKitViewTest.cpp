// The WebKitGTK web views in a real X11 window (run under Xvfb): pages from a
// loopback server, navigations offered and cancelled before they load, load
// errors, and handlers that destroy their view.

#include "wrapper/fakes/ServiceServer.hpp"
#include "wrapper/platform/WebView.hpp"
#include "wrapper/platform/webkit/WebKitViews.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <SDL.h>
// Xlib's macros (None, Status, ...) would break the two above: last.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// HTML pages by path on the loopback; every request is recorded.
class PageServer final {
public:
    explicit PageServer(const std::map<std::string, std::string>& pages)
        : m_server(wr::fakes::ScriptedReply{404, "", false, "text/plain"}) {
        for (const auto& [path, html] : pages) m_server.reply(path, html, 200, "text/html");
    }
    std::string url(const std::string& path) const { return m_server.url(path); }
    bool saw(const std::string& path) { return !m_server.seenAt(path).empty(); }

private:
    wr::fakes::ServiceServer m_server;
};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// What a page's handlers saw; every navigation is cancelled and handed to
// the recording URL handler, as the pages of the wrapper do.
struct Recorder {
    std::vector<std::pair<std::string, std::string>> completed;
    std::vector<std::string> errors;
    std::vector<std::string> offered;
    std::vector<std::string> handedOn;

    void attach(wr::IWebView& view) {
        const auto urlHandler = [this](const std::string& url) { handedOn.push_back(url); };
        view.onComplete = [this](const std::string& t, const std::string& l) { completed.emplace_back(t, l); };
        view.onError = [this](const std::string& e) { errors.push_back(e); };
        view.onLocationChanging = [this, urlHandler](wr::WebViewLocationChange& change) {
            offered.push_back(change.location);
            change.preventDefault();
            urlHandler(change.location);
        };
    }
    bool wasOffered(const std::string& location) const {
        return std::find(offered.begin(), offered.end(), location) != offered.end();
    }
};

// An SDL window on the X server, with its renderer fitting an 800x600 stage
// into a 400x300 window (half size), and the WebKit factory installed.
class WebKitViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!std::getenv("DISPLAY") || (driver && std::string(driver) != "x11"))
            GTEST_SKIP() << "needs an X display and SDL_VIDEODRIVER=x11 (run under xvfb-run)";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_window = SDL_CreateWindow("web views", 0, 0, 400, 300, SDL_WINDOW_SHOWN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(m_renderer, nullptr) << SDL_GetError();
        SDL_RenderSetLogicalSize(m_renderer, 800, 600);
        ASSERT_TRUE(wr::installWebKitWebViews(m_window, m_renderer));
    }
    void TearDown() override {
        wr::uninstallWebKitWebViews();
        // The views' widgets go on the pump's next turns.
        for (int i = 0; i < 3; ++i) wr::pumpWebViews();
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The loop's turns (SDL events, the web views' pump) until cond holds.
    template <class Cond>
    bool pumpUntil(Cond cond, std::chrono::milliseconds limit = 30s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            SDL_Event e;
            while (SDL_PollEvent(&e)) m_events.push_back(e);
            wr::pumpWebViews();
            SDL_Delay(2);
        }
        return true;
    }

    ::Window sdlXWindow() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_GetWindowWMInfo(m_window, &info);
        return info.info.x11.window;
    }

    bool sawWindowEvent(Uint8 kind) const {
        return std::any_of(m_events.begin(), m_events.end(), [&](const SDL_Event& e) {
            return e.type == SDL_WINDOWEVENT && e.window.event == kind;
        });
    }

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::vector<SDL_Event> m_events;
};

const std::map<std::string, std::string> kSite = {
    {"/", "<!DOCTYPE html><html><head><title>First page</title></head><body style='margin:0'>"
          "<a id='out' href='/second'>out</a> <a id='blank' href='/third' target='_blank'>new window</a>"
          "<iframe src='/frame' width='50' height='50'></iframe></body></html>"},
    {"/second", "<!DOCTYPE html><html><head><title>Second page</title></head><body>second</body></html>"},
    {"/third", "<!DOCTYPE html><html><head><title>Third page</title></head><body>third</body></html>"},
    {"/frame", "<!DOCTYPE html><html><body>frame</body></html>"},
};

TEST_F(WebKitViewTest, LinksAreOfferedCancelledAndHandedOnBeforeTheyLoad) {
    PageServer server(kSite);
    Recorder rec;
    auto view = wr::makeWebView({100, 100, 400, 200});
    rec.attach(*view);
    view->loadURL(server.url("/"));
    view->show();
    ASSERT_TRUE(pumpUntil([&] { return !rec.completed.empty() || !rec.errors.empty(); }));
    ASSERT_TRUE(rec.errors.empty()) << rec.errors.front();
    EXPECT_EQ(rec.completed.front(), std::make_pair(std::string("First page"), server.url("/")));
    // The view's own load and the page's sub-frame are not offered; the
    // sub-frame loaded.
    EXPECT_TRUE(rec.offered.empty()) << rec.offered.front();
    EXPECT_TRUE(server.saw("/frame"));

    // The view sits in the game's window at the stage rectangle, halved.
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    const ::Window xid = wr::webkit_testing::nativeWindow(*view);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(dpy, xid, &root, &parent, &children, &count));
    if (children) XFree(children);
    EXPECT_EQ(parent, sdlXWindow());
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    ASSERT_TRUE(pumpUntil([&] {
        XGetGeometry(dpy, xid, &root, &x, &y, &w, &h, &border, &depth);
        return x == 50 && y == 50 && w == 200 && h == 100;
    }, 10s)) << x << "," << y << " " << w << "x" << h;
    XWindowAttributes attributes{};
    XGetWindowAttributes(dpy, xid, &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable);

    // A link followed by script.
    ASSERT_TRUE(wr::webkit_testing::runScript(*view, "document.getElementById('out').click()"));
    ASSERT_TRUE(pumpUntil([&] { return rec.wasOffered(server.url("/second")); }));
    // A link asking for a new window.
    ASSERT_TRUE(wr::webkit_testing::runScript(*view, "document.getElementById('blank').click()"));
    ASSERT_TRUE(pumpUntil([&] { return rec.wasOffered(server.url("/third")); }));
    // The closing address, in capitals.
    ASSERT_TRUE(wr::webkit_testing::runScript(*view, "location.href = 'WRAPPER://CLOSE/'"));
    ASSERT_TRUE(pumpUntil([&] { return rec.offered.size() >= 3; }));
    ASSERT_EQ(rec.offered.size(), 3u);
    EXPECT_EQ(lower(rec.offered[2]), "wrapper://close/");
    EXPECT_EQ(rec.handedOn, rec.offered);

    // Nothing of the cancelled pages was ever asked for; the view stays on
    // the first page.
    EXPECT_FALSE(server.saw("/second"));
    EXPECT_FALSE(server.saw("/third"));
    EXPECT_EQ(rec.completed.size(), 1u);
    EXPECT_EQ(wr::webkit_testing::currentLocation(*view), server.url("/"));

    view->hide();
    XSync(dpy, False);
    ASSERT_TRUE(pumpUntil([&] {
        XGetWindowAttributes(dpy, xid, &attributes);
        return attributes.map_state != IsViewable;
    }, 10s));
    XCloseDisplay(dpy);
}

TEST_F(WebKitViewTest, AllowedNavigationsLoadInTheSameView) {
    PageServer server(kSite);
    Recorder rec;
    auto view = wr::makeWebView({0, 0, 800, 600});
    rec.attach(*view);
    // Let everything through this time.
    view->onLocationChanging = [&](wr::WebViewLocationChange& change) { rec.offered.push_back(change.location); };
    view->loadURL(server.url("/"));
    ASSERT_TRUE(pumpUntil([&] { return rec.completed.size() == 1; }));
    ASSERT_TRUE(wr::webkit_testing::runScript(*view, "document.getElementById('blank').click()"));
    ASSERT_TRUE(pumpUntil([&] { return rec.completed.size() == 2 || !rec.errors.empty(); }));
    EXPECT_EQ(rec.completed.back(), std::make_pair(std::string("Third page"), server.url("/third")));
    // Offered once, as the request for a new window.
    EXPECT_EQ(rec.offered, std::vector<std::string>{server.url("/third")});
}

TEST_F(WebKitViewTest, ARefusedAddressReportsALoadError) {
    Recorder rec;
    auto view = wr::makeWebView({0, 0, 800, 600});
    rec.attach(*view);
    view->loadURL(wr::fakes::refusedBase() + "/");
    ASSERT_TRUE(pumpUntil([&] { return !rec.errors.empty() || !rec.completed.empty(); }));
    EXPECT_EQ(rec.errors.size(), 1u);
    EXPECT_TRUE(rec.completed.empty());
}

TEST_F(WebKitViewTest, HandlersMayDestroyOrDisposeTheirView) {
    PageServer server(kSite);
    // Destroyed from inside the navigation it was offered.
    std::unique_ptr<wr::IWebView> first = wr::makeWebView({0, 0, 800, 600});
    bool firstLoaded = false;
    first->onComplete = [&](const std::string&, const std::string&) { firstLoaded = true; };
    first->onLocationChanging = [&](wr::WebViewLocationChange& change) {
        change.preventDefault();
        first.reset();
    };
    first->loadURL(server.url("/"));
    ASSERT_TRUE(pumpUntil([&] { return firstLoaded; }));
    ASSERT_TRUE(wr::webkit_testing::runScript(*first, "document.getElementById('out').click()"));
    ASSERT_TRUE(pumpUntil([&] { return first == nullptr; }));

    // Destroyed from inside its completion; disposed views deliver nothing.
    std::unique_ptr<wr::IWebView> second = wr::makeWebView({0, 0, 800, 600});
    second->onComplete = [&](const std::string&, const std::string&) { second.reset(); };
    second->loadURL(server.url("/"));
    auto third = wr::makeWebView({0, 0, 800, 600});
    int thirdEvents = 0;
    third->onComplete = [&](const std::string&, const std::string&) { ++thirdEvents; };
    third->onError = [&](const std::string&) { ++thirdEvents; };
    third->loadURL(server.url("/second"));
    third->show();
    third->dispose();
    EXPECT_FALSE(third->isShowing());
    ASSERT_TRUE(pumpUntil([&] { return second == nullptr; }));
    // A later, full load on a live view bounds how long the disposed one had.
    Recorder rec;
    auto fourth = wr::makeWebView({0, 0, 800, 600});
    rec.attach(*fourth);
    fourth->loadURL(server.url("/third"));
    ASSERT_TRUE(pumpUntil([&] { return !rec.completed.empty(); }));
    EXPECT_EQ(thirdEvents, 0);
}

// Focus moving into the page is no loss of the game window's focus.
TEST_F(WebKitViewTest, AClickIntoThePageKeepsTheGameWindowFocused) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool";
    PageServer server(kSite);
    Recorder rec;
    auto view = wr::makeWebView({400, 300, 400, 300});
    rec.attach(*view);
    view->loadURL(server.url("/"));
    view->show();
    ASSERT_TRUE(pumpUntil([&] { return !rec.completed.empty(); }));
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    XSetInputFocus(dpy, sdlXWindow(), RevertToParent, CurrentTime);
    XSync(dpy, False);
    ASSERT_TRUE(pumpUntil([&] { return SDL_GetKeyboardFocus() == m_window; }, 10s));
    const ::Window xid = wr::webkit_testing::nativeWindow(*view);
    // Blank page space, away from the links.
    const std::string click = "xdotool mousemove --window " + std::to_string(xid) + " 150 120 click 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    ::Window focus = 0;
    int revert = 0;
    ASSERT_TRUE(pumpUntil([&] {
        XGetInputFocus(dpy, &focus, &revert);
        return focus == xid;
    }, 10s));
    // The server tells SDL of the move after the focus change: once SDL has
    // seen the move, it has seen all the focus change meant to it.
    m_events.clear();
    XMoveWindow(dpy, sdlXWindow(), 20, 20);
    XSync(dpy, False);
    ASSERT_TRUE(pumpUntil([&] { return sawWindowEvent(SDL_WINDOWEVENT_MOVED); }, 10s));
    EXPECT_FALSE(sawWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(SDL_GetKeyboardFocus(), m_window);
    EXPECT_TRUE(rec.offered.empty());
    XCloseDisplay(dpy);
}

// Without an X11 window no factory is installed: views are offline.
TEST(WebKitViewsWithoutX11, InstallNothingAndViewsReportALoadError) {
    // The dummy driver is only there when asked for by name.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string before = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_VideoInit("dummy"), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("dummy", 0, 0, 100, 100, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(wr::installWebKitWebViews(window, nullptr));
    auto view = wr::makeWebView({0, 0, 100, 100});
    std::string error;
    view->onError = [&](const std::string& e) { error = e; };
    view->loadURL("http://127.0.0.1/");
    wr::pumpWebViews();
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(wr::webkit_testing::nativeWindow(*view), 0u);
    SDL_DestroyWindow(window);
    SDL_VideoQuit();
    if (before.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", before.c_str(), 1);
}

}  // namespace

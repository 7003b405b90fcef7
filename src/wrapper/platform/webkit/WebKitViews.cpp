#include "wrapper/platform/webkit/WebKitViews.hpp"

#include "runtime/Log.hpp"
#include "wrapper/platform/WebViewPlacement.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace wr {

namespace {

// The window the views live in, and the engine's shared pieces.
struct Host {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ::Window parent = 0;
    WebKitWebContext* context = nullptr;
};

Host& host() {
    static Host h;
    return h;
}

bool& gtkStarted() {
    static bool started = false;
    return started;
}

Display* gtkXDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

void setIfUnset(const char* name, const char* value) {
    if (!std::getenv(name)) setenv(name, value, 0);
}

// The loopback never goes through a proxy: added to whatever list is set.
void keepLoopbackOffProxy(const char* name) {
    const char* current = std::getenv(name);
    std::string list = current ? current : "";
    for (const char* host : {"127.0.0.1", "localhost", "::1"}) {
        if (list.find(host) != std::string::npos) continue;
        if (!list.empty()) list += ",";
        list += host;
    }
    setenv(name, list.c_str(), 1);
}

class WebKitView;
std::set<WebKitView*>& liveViews() {
    static std::set<WebKitView*> views;
    return views;
}

class WebKitView final : public IWebView {
public:
    explicit WebKitView(const rt::Rectangle& viewport) : m_viewport(viewport), m_alive(std::make_shared<bool>(true)) {
        m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        g_object_ref_sink(m_window);
        gtk_window_set_decorated(GTK_WINDOW(m_window), FALSE);
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(m_window), TRUE);
        gtk_window_set_skip_pager_hint(GTK_WINDOW(m_window), TRUE);
        // No window manager places or frames it: it is a child of the game's window.
        m_view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(host().context));
        WebKitSettings* settings = webkit_web_view_get_settings(m_view);
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));

        g_signal_connect(m_view, "decide-policy", G_CALLBACK(&WebKitView::onDecidePolicy), this);
        g_signal_connect(m_view, "load-changed", G_CALLBACK(&WebKitView::onLoadChanged), this);
        g_signal_connect(m_view, "load-failed", G_CALLBACK(&WebKitView::onLoadFailed), this);
        g_signal_connect(m_view, "create", G_CALLBACK(&WebKitView::onCreate), this);
        g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(&WebKitView::onProcessEnded), this);
        g_signal_connect(m_view, "button-press-event", G_CALLBACK(&WebKitView::onButtonPress), this);

        place();
        gtk_widget_realize(m_window);
        // Into the game's window before it is ever mapped, so the window
        // system sees a child window, never a top-level of its own.
        m_xid = gdk_x11_window_get_xid(gtk_widget_get_window(m_window));
        XReparentWindow(gtkXDisplay(), m_xid, host().parent, m_placed.x, m_placed.y);
        XSync(gtkXDisplay(), False);
        liveViews().insert(this);
    }

    ~WebKitView() override {
        liveViews().erase(this);
        *m_alive = false;
        g_signal_handlers_disconnect_by_data(m_view, this);
        gtk_widget_hide(m_window);
        webkit_web_view_stop_loading(m_view);
        // Back to the root window: the game's window may go first, and must
        // not take the GTK window's X window with it while GTK holds it.
        Display* dpy = gtkXDisplay();
        XReparentWindow(dpy, m_xid, DefaultRootWindow(dpy), 0, 0);
        XFlush(dpy);
        // The engine may still be inside this view's work on this turn: the
        // widgets go on a later one.
        GtkWidget* window = m_window;
        postToWebViewPump([window] {
            gtk_widget_destroy(window);
            g_object_unref(window);
        });
    }

    void setViewport(const rt::Rectangle& viewport) override {
        m_viewport = viewport;
        place();
    }

    void loadURL(const std::string& url) override {
        if (m_disposed) return;
        // The load asked for here is not offered as a navigation of the page.
        m_ownLoad = true;
        webkit_web_view_load_uri(m_view, url.c_str());
    }

    void show() override {
        if (m_disposed || m_showing) return;
        m_showing = true;
        place();
        gtk_widget_show_all(m_window);
        XFlush(gtkXDisplay());
    }

    void hide() override {
        if (!m_showing) return;
        m_showing = false;
        gtk_widget_hide(m_window);
        XFlush(gtkXDisplay());
    }

    bool isShowing() const override { return m_showing; }

    void dispose() override {
        if (m_disposed) return;
        hide();
        m_disposed = true;
        webkit_web_view_stop_loading(m_view);
    }

    // Follows the window's size and the stage's fit; run every loop turn.
    void place() {
        const WindowRect r = stageToWindow(m_viewport, stageFitOf(host().window, host().renderer));
        if (r == m_placed && m_placedOnce) return;
        m_placed = r;
        m_placedOnce = true;
        gtk_widget_set_size_request(m_window, r.width, r.height);
        gtk_window_resize(GTK_WINDOW(m_window), r.width, r.height);
        gtk_window_move(GTK_WINDOW(m_window), r.x, r.y);
        if (m_xid) {
            XMoveResizeWindow(gtkXDisplay(), m_xid, r.x, r.y, static_cast<unsigned>(r.width),
                              static_cast<unsigned>(r.height));
            XFlush(gtkXDisplay());
        }
    }

    bool runScript(const std::string& script) {
        webkit_web_view_evaluate_javascript(m_view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
        return true;
    }
    ::Window xid() const { return m_xid; }
    std::string location() const {
        const char* uri = webkit_web_view_get_uri(m_view);
        return uri ? uri : "";
    }

private:
    // Engine events reach the handlers from the pump's queue, outside any
    // GTK signal, so a handler may dispose or destroy the view.
    void deliver(std::function<void()> event) {
        std::weak_ptr<bool> alive = m_alive;
        postToWebViewPump([this, alive, event = std::move(event)] {
            const auto a = alive.lock();
            if (!a || !*a || m_disposed) return;
            event();
        });
    }

    // Offers a navigation; the decision stays open until the handler has
    // answered on the pump's turn.
    void offer(WebKitPolicyDecision* decision, std::string location, bool newWindow) {
        g_object_ref(decision);
        std::weak_ptr<bool> alive = m_alive;
        postToWebViewPump([this, alive, decision, location = std::move(location), newWindow] {
            bool go = false;
            if (const auto a = alive.lock(); a && *a && !m_disposed) {
                WebViewLocationChange change{location};
                if (onLocationChanging) onLocationChanging(change);
                go = !change.cancelled;
                // Destroyed by the handler: nothing more of it runs.
                if (!*a) {
                    webkit_policy_decision_ignore(decision);
                    g_object_unref(decision);
                    return;
                }
                if (go && newWindow && !m_disposed) {
                    // Never a window of its own: the page loads here.
                    m_ownLoad = true;
                    webkit_web_view_load_uri(m_view, location.c_str());
                }
            }
            if (go && !newWindow)
                webkit_policy_decision_use(decision);
            else
                webkit_policy_decision_ignore(decision);
            g_object_unref(decision);
        });
    }

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) {
        auto* view = static_cast<WebKitView*>(self);
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return FALSE;  // responses: the engine's own choice
        auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        std::string location = uri ? uri : "";
        if (view->m_disposed) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        const bool plain = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER &&
                           !webkit_navigation_action_is_redirect(action);
        if (!newWindow && plain && view->m_ownLoad) {
            view->m_ownLoad = false;
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        // The engine tells no frame with a navigation decision. A load that
        // no one asked for by hand while the page itself is still loading is
        // one of the page's frames being filled (an iframe's address), not
        // the page going elsewhere; those load without being offered.
        if (!newWindow && plain && view->m_pageLoading && !webkit_navigation_action_is_user_gesture(action)) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        view->offer(decision, std::move(location), newWindow);
        return TRUE;
    }

    static void onLoadChanged(WebKitWebView* wv, WebKitLoadEvent event, gpointer self) {
        auto* view = static_cast<WebKitView*>(self);
        if (event == WEBKIT_LOAD_STARTED) {
            view->m_failed = false;
            view->m_pageLoading = true;
        }
        if (event != WEBKIT_LOAD_FINISHED) return;
        view->m_pageLoading = false;
        if (view->m_failed) return;
        const char* uri = webkit_web_view_get_uri(wv);
        // The engine may tell the title after the end of the load: the
        // page itself is asked, behind everything it has done so far.
        auto query = std::make_unique<TitleQuery>(TitleQuery{view, view->m_alive, uri ? uri : ""});
        webkit_web_view_evaluate_javascript(wv, "document.title", -1, nullptr, nullptr, nullptr,
                                            &WebKitView::onTitle, query.release());
    }

    struct TitleQuery {
        WebKitView* view;
        std::weak_ptr<bool> alive;
        std::string location;
    };

    static void onTitle(GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<TitleQuery> query(static_cast<TitleQuery*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        std::string title;
        if (value && jsc_value_is_string(value)) {
            char* text = jsc_value_to_string(value);
            title = text ? text : "";
            g_free(text);
        } else if (const char* known = webkit_web_view_get_title(WEBKIT_WEB_VIEW(source))) {
            title = known;
        }
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
        const auto alive = query->alive.lock();
        if (!alive || !*alive) return;
        WebKitView* view = query->view;
        view->deliver([view, title, location = query->location] {
            if (view->onComplete) view->onComplete(title, location);
        });
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
        auto* view = static_cast<WebKitView*>(self);
        // A load that a cancelled navigation or stop() interrupted is no error.
        if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
            return TRUE;
        view->m_failed = true;
        std::string message = std::string(error && error->message ? error->message : "load failed");
        rt::log("[webview] could not load " + std::string(uri ? uri : "") + ": " + message);
        view->deliver([view, message] {
            if (view->onError) view->onError(message);
        });
        return TRUE;  // no engine error page
    }

    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

    static void onProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
        auto* view = static_cast<WebKitView*>(self);
        rt::log("[webview] the page's web process ended");
        view->deliver([view] {
            if (view->onError) view->onError("the page's web process ended");
        });
    }

    // A click gives the page the keyboard. The view is a child of the game's
    // window, so the game's window sees the focus go to an inferior window,
    // which SDL does not report as lost focus.
    static gboolean onButtonPress(GtkWidget*, GdkEvent*, gpointer self) {
        auto* view = static_cast<WebKitView*>(self);
        if (view->m_xid) XSetInputFocus(gtkXDisplay(), view->m_xid, RevertToParent, CurrentTime);
        return FALSE;
    }

    rt::Rectangle m_viewport;
    std::shared_ptr<bool> m_alive;
    GtkWidget* m_window = nullptr;
    WebKitWebView* m_view = nullptr;
    ::Window m_xid = 0;
    WindowRect m_placed;
    bool m_placedOnce = false;
    bool m_showing = false;
    bool m_disposed = false;
    bool m_ownLoad = false;
    bool m_failed = false;
    bool m_pageLoading = false;
};

// Navigations to the wrapper's own scheme (the more-games site closes its
// page with one) must reach the navigation decision like any address; one
// that is let through gets an empty page.
void answerWrapperScheme(WebKitURISchemeRequest* request, gpointer) {
    static const char kEmpty[] = "<!DOCTYPE html><html><head><title></title></head><body></body></html>";
    GInputStream* stream = g_memory_input_stream_new_from_data(kEmpty, static_cast<gssize>(std::strlen(kEmpty)), nullptr);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(std::strlen(kEmpty)), "text/html");
    g_object_unref(stream);
}

void pumpEngine() {
    // Bounded: a page that keeps the engine busy cannot hold the frame.
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    for (WebKitView* view : liveViews()) view->place();
}

}  // namespace

void prepareWebKitEnvironment() {
    // Software drawing: under Xvfb (and on many desktops without working GL
    // for a second process) the accelerated path shows nothing.
    setIfUnset("WEBKIT_DISABLE_COMPOSITING_MODE", "1");
    keepLoopbackOffProxy("no_proxy");
    keepLoopbackOffProxy("NO_PROXY");
    // The web process's bubblewrap sandbox wants unprivileged user
    // namespaces, which many CI containers running as root do not allow
    // (the engine leaves the sandbox out by itself only where it recognises
    // the container). The sandbox goes only for root: a user's session
    // keeps it.
    if (geteuid() == 0) setIfUnset("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1");
}

bool installWebKitWebViews(SDL_Window* window, SDL_Renderer* renderer) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0) {
        rt::log(std::string("[webview] no web engine: the window is not an X11 window (video driver ") +
                (driver ? driver : "none") + ")");
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        rt::log("[webview] no web engine: the window system of the window is not X11");
        return false;
    }
    if (!gtkStarted()) {
        prepareWebKitEnvironment();
        gdk_set_allowed_backends("x11");
        if (!gtk_init_check(nullptr, nullptr)) {
            rt::log("[webview] no web engine: GTK cannot open the display");
            return false;
        }
        gtkStarted() = true;
        Host& h = host();
        h.context = webkit_web_context_new_ephemeral();
        webkit_web_context_set_cache_model(h.context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        webkit_web_context_register_uri_scheme(h.context, "wrapper", &answerWrapperScheme, nullptr, nullptr);
    }
    Host& h = host();
    h.window = window;
    h.renderer = renderer;
    h.parent = info.info.x11.window;
    setWebViewEnginePump(&pumpEngine);
    setWebViewFactory([](const rt::Rectangle& viewport) -> std::unique_ptr<IWebView> {
        return std::make_unique<WebKitView>(viewport);
    });
    rt::log("[webview] web pages shown by WebKitGTK " + std::to_string(webkit_get_major_version()) + "." +
            std::to_string(webkit_get_minor_version()) + "." + std::to_string(webkit_get_micro_version()));
    return true;
}

void uninstallWebKitWebViews() {
    setWebViewFactory({});
    // The engine keeps being pumped while views made before are still around.
    if (liveViews().empty()) setWebViewEnginePump({});
}

namespace webkit_testing {

bool runScript(IWebView& view, const std::string& script) {
    auto* v = dynamic_cast<WebKitView*>(&view);
    return v && v->runScript(script);
}

unsigned long nativeWindow(IWebView& view) {
    auto* v = dynamic_cast<WebKitView*>(&view);
    return v ? v->xid() : 0;
}

std::string currentLocation(IWebView& view) {
    auto* v = dynamic_cast<WebKitView*>(&view);
    return v ? v->location() : std::string();
}

}  // namespace webkit_testing

}  // namespace wr

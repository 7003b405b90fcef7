#pragma once
// An embedded web page in a rectangle of the stage. The more-games page and
// the launcher's newsfeed use it; every navigation the page starts is offered
// to onLocationChanging first, which can cancel it before anything loads.
//
// Events arrive from the loop (pumpWebViews, called by pumpPlatform), never
// from inside a call on the view, so a handler may dispose of the view or
// destroy it; the view delivers nothing after dispose().

#include "runtime/Geometry.hpp"

#include <functional>
#include <memory>
#include <string>

namespace wr {

struct WebViewLocationChange {
    std::string location;
    bool cancelled = false;
    void preventDefault() { cancelled = true; }
};

class IWebView {
public:
    virtual ~IWebView() = default;

    // The page finished loading: its title and address.
    std::function<void(const std::string& title, const std::string& location)> onComplete;
    // The page could not be loaded (no display, no network, a refused address).
    std::function<void(const std::string& error)> onError;
    // A main-frame navigation (a tapped link, a script, a redirect, a new
    // window asked for) is about to start; preventDefault() cancels it.
    std::function<void(WebViewLocationChange&)> onLocationChanging;

    // The rectangle, in stage coordinates, that the view covers when shown.
    virtual void setViewport(const rt::Rectangle& viewport) = 0;
    virtual void loadURL(const std::string& url) = 0;
    // On and off the screen; a view starts off it.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isShowing() const = 0;
    // Off the screen for good; no event reaches the handlers afterwards.
    virtual void dispose() = 0;
};

using WebViewFactory = std::function<std::unique_ptr<IWebView>(const rt::Rectangle& viewport)>;

// The process's web views come from this factory. Without one (no display,
// or a build without a web engine) every view reports a load error on the
// next loop turn, which takes the pages' offline paths.
void setWebViewFactory(WebViewFactory factory);
std::unique_ptr<IWebView> makeWebView(const rt::Rectangle& viewport);

// Work the web views have queued (deferred events, the web engine's own
// main-context iterations); called once per loop turn.
void pumpWebViews();
// Something to run on the next pumpWebViews(); how views without a web
// engine defer their events.
void postToWebViewPump(std::function<void()> task);
// The web engine's share of a loop turn (a bounded run of its own event
// sources), run by pumpWebViews() after the queued tasks; empty: none.
void setWebViewEnginePump(std::function<void()> pump);

}  // namespace wr

#pragma once
// Web views on WebKitGTK, laid into the wrapper's own window. GTK runs on X11
// beside SDL: each view is a GTK window reparented into the SDL window at the
// view's rectangle, so it moves, stacks and hides with the game's window, and
// the engine's GLib main context is iterated from the loop's web-view pump
// (never a second thread or a nested main loop).
//
// Navigations are decided before anything loads: main-frame navigations and
// requests for a new window are offered to onLocationChanging (a new window
// is never opened; allowed, it loads in the same view); sub-frame and
// resource loads are not offered, nor is the load loadURL() itself starts.

#include "wrapper/platform/WebView.hpp"

#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace wr {

// Sets what the engine needs in this process's environment, each only when
// it is not set already. Runs before the engine starts (installWebKitWebViews
// calls it).
void prepareWebKitEnvironment();

// Installs the WebKit factory for views over this window. Installs nothing
// (and answers false, with a log line) when the window is not an X11 window
// or GTK cannot open the display; views are then the offline view.
bool installWebKitWebViews(SDL_Window* window, SDL_Renderer* renderer);
// Back to no factory; views already made keep working until destroyed.
void uninstallWebKitWebViews();

namespace webkit_testing {
// Runs a script in a WebKit view's page (false: not a WebKit view).
bool runScript(IWebView& view, const std::string& script);
// The X window of a WebKit view's GTK window (0: none).
unsigned long nativeWindow(IWebView& view);
// The address the page is on ("" when none, or not a WebKit view).
std::string currentLocation(IWebView& view);
}  // namespace webkit_testing

}  // namespace wr

#pragma once
// A scripted web view: it records what it was asked, and a test plays the
// page's side (loaded, failed, a navigation) through it. The recorder is a
// factory that keeps every view it made, so a test can reach the view a
// page made for itself.

#include "wrapper/platform/WebView.hpp"

#include <memory>
#include <string>
#include <vector>

namespace wr::fakes {

class ScriptedWebView final : public IWebView {
public:
    explicit ScriptedWebView(const rt::Rectangle& viewport) : viewport(viewport) {}

    void setViewport(const rt::Rectangle& r) override { viewport = r; }
    void loadURL(const std::string& url) override { loaded.push_back(url); }
    void show() override {
        if (!disposed) showing = true;
    }
    void hide() override { showing = false; }
    bool isShowing() const override { return showing; }
    void dispose() override {
        disposed = true;
        showing = false;
    }

    // The page's side. Nothing reaches a disposed view's handlers.
    void complete(const std::string& title = "Page", const std::string& location = "") {
        if (!disposed && onComplete) onComplete(title, location.empty() && !loaded.empty() ? loaded.back() : location);
    }
    void fail(const std::string& error = "refused") {
        if (!disposed && onError) onError(error);
    }
    // Answers whether the handler cancelled the navigation.
    bool navigate(const std::string& location) {
        WebViewLocationChange change{location};
        if (!disposed && onLocationChanging) onLocationChanging(change);
        return change.cancelled;
    }

    rt::Rectangle viewport;
    std::vector<std::string> loaded;
    bool showing = false;
    bool disposed = false;
};

// Installs itself as the process's web-view factory for its lifetime.
class WebViewRecorder final {
public:
    WebViewRecorder() {
        setWebViewFactory([this](const rt::Rectangle& viewport) -> std::unique_ptr<IWebView> {
            auto view = std::make_unique<ScriptedWebView>(viewport);
            views.push_back(view.get());
            return view;
        });
    }
    ~WebViewRecorder() { setWebViewFactory({}); }
    WebViewRecorder(const WebViewRecorder&) = delete;
    WebViewRecorder& operator=(const WebViewRecorder&) = delete;

    ScriptedWebView* last() const { return views.empty() ? nullptr : views.back(); }
    // Views stay owned by whoever asked for them; these pointers are only
    // valid while that owner keeps them.
    std::vector<ScriptedWebView*> views;
};

}  // namespace wr::fakes

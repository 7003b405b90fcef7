/*
 * Creates web views through an installed factory and runs their deferred work once per turn. A
 * view's events go through postToWebViewPump() into a shared queue, which pumpWebViews() drains
 * before it gives the engine its turn. Factory, queue and engine pump are function-local statics
 * without a lock, so all calls belong on one thread.
 */
#include "wrapper/platform/WebView.hpp"

#include "runtime/Log.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace wr {

namespace {

WebViewFactory& factorySlot() {
    static WebViewFactory factory;
    return factory;
}

std::function<void()>& enginePumpSlot() {
    static std::function<void()> pump;
    return pump;
}

std::vector<std::function<void()>>& pending() {
    static std::vector<std::function<void()>> tasks;
    return tasks;
}

// A view with no web engine behind it: every load fails on the next turn.
class OfflineWebView final : public IWebView {
public:
    OfflineWebView() : m_alive(std::make_shared<bool>(true)) {}
    ~OfflineWebView() override { *m_alive = false; }

    void setViewport(const rt::Rectangle&) override {}
    void loadURL(const std::string&) override {
        // The task can outlive the view, so it holds only a weak reference to the flag.
        std::weak_ptr<bool> alive = m_alive;
        postToWebViewPump([this, alive] {
            const auto a = alive.lock();
            // The flag must be tested first: once the view is destroyed, reading m_disposed or
            // onError would touch freed memory.
            if (!a || !*a || m_disposed || !onError) return;
            onError("no web engine on this display");
        });
    }
    void show() override {}
    void hide() override {}
    bool isShowing() const override { return false; }
    void dispose() override { m_disposed = true; }

private:
    std::shared_ptr<bool> m_alive;
    bool m_disposed = false;
};

}  // namespace

void setWebViewFactory(WebViewFactory factory) { factorySlot() = std::move(factory); }

std::unique_ptr<IWebView> makeWebView(const rt::Rectangle& viewport) {
    if (factorySlot()) {
        try {
            // A factory that returns null falls through to the offline view just like one that
            // throws, so callers get a view either way.
            if (auto view = factorySlot()(viewport)) return view;
        } catch (const std::exception& e) {
            rt::log(std::string("[webview] could not make a web view: ") + e.what());
        }
    }
    auto view = std::make_unique<OfflineWebView>();
    view->setViewport(viewport);
    return view;
}

void postToWebViewPump(std::function<void()> task) { pending().push_back(std::move(task)); }

void setWebViewEnginePump(std::function<void()> pump) { enginePumpSlot() = std::move(pump); }

void pumpWebViews() {
    // Tasks posted while these run wait for the next turn.
    std::vector<std::function<void()>> tasks;
    // Swapping also keeps the loop valid, since a task that posts another would otherwise grow the
    // vector being iterated.
    tasks.swap(pending());
    for (auto& t : tasks) {
        // Caught per task, so one failing handler does not lose the events queued behind it.
        try {
            t();
        } catch (const std::exception& e) {
            rt::log(std::string("[webview] error in a web view event: ") + e.what());
        }
    }
    if (enginePumpSlot()) {
        try {
            enginePumpSlot()();
        } catch (const std::exception& e) {
            rt::log(std::string("[webview] error in the web engine's turn: ") + e.what());
        }
    }
}

}  // namespace wr

#pragma once
// The launcher's newsfeed: a page of the game-data service in a rectangle
// of the picker. The view starts loading at once, comes on the screen when
// the page has loaded (unless the launcher has hidden it meanwhile), and
// hands every link the page follows to the store context's URL handler,
// cancelled inside the view, so the newsfeed itself never leaves its page.

#include "runtime/Geometry.hpp"

#include <functional>
#include <memory>
#include <string>

namespace rt {
class Stage;
}

namespace wr {

class IURLHandler;
class IWebView;
struct WebViewLocationChange;

class WebViewReviews final {
public:
    WebViewReviews(rt::Stage& stage, const rt::Rectangle& rect, std::shared_ptr<IURLHandler> urlHandler,
                   std::string remoteURL);
    ~WebViewReviews();
    WebViewReviews(const WebViewReviews&) = delete;
    WebViewReviews& operator=(const WebViewReviews&) = delete;

    // Off the screen until show().
    void hide();
    // On the screen once the page has loaded (at once when it has).
    void show();

    const std::string& remoteURL() const { return m_remoteURL; }
    const rt::Rectangle& viewport() const { return m_rect; }
    bool webViewLoaded() const { return m_loaded; }
    bool hidden() const { return m_hidden; }
    bool onScreen() const;

    // Trace lines ("load error."); the runtime log unless set.
    std::function<void(const std::string&)> log;

private:
    void onComplete();
    void onLocationChanging(WebViewLocationChange& change);

    rt::Stage& m_stage;
    rt::Rectangle m_rect;
    std::shared_ptr<IURLHandler> m_urlHandler;
    std::string m_remoteURL;
    std::unique_ptr<IWebView> m_view;
    bool m_loaded = false;
    bool m_failed = false;
    bool m_hidden = false;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

}  // namespace wr

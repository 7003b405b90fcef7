#include "wrapper/promo/WebViewReviews.hpp"

#include "runtime/Log.hpp"
#include "wrapper/platform/WebView.hpp"
#include "wrapper/shell/URLHandlers.hpp"

namespace wr {

WebViewReviews::WebViewReviews(rt::Stage& stage, const rt::Rectangle& rect, std::shared_ptr<IURLHandler> urlHandler,
                               std::string remoteURL)
    : m_stage(stage), m_rect(rect), m_urlHandler(std::move(urlHandler)), m_remoteURL(std::move(remoteURL)) {
    log = [](const std::string& line) { rt::log(line); };
    m_view = makeWebView(m_rect);
    m_view->setViewport(m_rect);
    // The view delivers its events from the loop, never from inside a call
    // on it; the token keeps a late event from reaching a dropped newsfeed.
    std::weak_ptr<const int> life = m_life;
    m_view->onComplete = [this, life](const std::string&, const std::string&) {
        if (!life.expired()) onComplete();
    };
    m_view->onError = [this, life](const std::string&) {
        if (life.expired()) return;
        m_failed = true;
        log("load error.");
    };
    m_view->onLocationChanging = [this, life](WebViewLocationChange& change) {
        if (!life.expired()) onLocationChanging(change);
    };
    m_view->loadURL(m_remoteURL);
}

WebViewReviews::~WebViewReviews() {
    if (m_view) m_view->dispose();
}

void WebViewReviews::onComplete() {
    // Only the first completion counts: later ones (the page's own reloads)
    // change nothing about where the view is.
    if (m_loaded || m_failed) return;
    m_loaded = true;
    if (!m_hidden) m_view->show();
}

void WebViewReviews::onLocationChanging(WebViewLocationChange& change) {
    if (change.location == m_remoteURL) return;  // the newsfeed itself loads inside
    change.preventDefault();
    if (m_urlHandler) m_urlHandler->handleURL(SimpleURL::parseString(change.location));
}

void WebViewReviews::hide() {
    m_hidden = true;
    m_view->hide();
}

void WebViewReviews::show() {
    m_hidden = false;
    if (m_loaded) m_view->show();
}

bool WebViewReviews::onScreen() const { return m_view && m_view->isShowing(); }

}  // namespace wr

/*
 * Shows the "more games" page, as a web view or as a packaged picture, and leaves through the
 * close command it was given. The constructor prepares background, address, view and status text;
 * the first arrival on the stage picks the mode and starts it. From then on the view's callbacks
 * decide whether the view is shown, the offline text appears or an address is passed to the URL
 * handler. Closing only runs the command, while dispose() does the cleanup on removal from the
 * stage or on destruction. m_disposed makes late events and repeated cleanup harmless no-ops.
 */
#include "wrapper/promo/MoreGamesShim.hpp"

#include "runtime/Fonts.hpp"
#include "runtime/Image.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Services.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "wrapper/platform/WebView.hpp"
#include "wrapper/promo/PromoFiles.hpp"
#include "wrapper/services/KTGameDataAPI.hpp"
#include "wrapper/services/Statistics.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <algorithm>
#include <cctype>
#include <exception>

namespace wr {
namespace {

constexpr std::size_t kMaxPictureBytes = 8u * 1024u * 1024u;
constexpr float kDesignLong = 1024.0f, kDesignShort = 600.0f;
constexpr float kTextMargin = 20.0f;

std::string lowerCased(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Addresses from the page end up in log lines; keep them short.
std::string forLog(const std::string& url) { return url.size() > 200 ? url.substr(0, 200) + "..." : url; }

void log(const std::string& text) { rt::log("[MoreGames] " + text); }

}  // namespace

MoreGamesShim::MoreGamesShim(const rt::Rectangle& rect, std::shared_ptr<ICommand> closeCmd, const AppContext& context,
                             std::string gameId, const std::string& newBaseUrl, std::filesystem::path installDir)
    : m_area(rect),
      m_closeCmd(std::move(closeCmd)),
      m_context(context),
      m_gameId(std::move(gameId)),
      m_installDir(std::move(installDir)) {
    // On the GPU the game sits between two bands of yOffset; the page keeps
    // clear of both.
    if (KTGameWrapper::renderMode == "gpu") {
        // With a yOffset of 50, an area at y 0 and 600 high becomes one at y 50 and 500 high; a
        // band larger than the area gives height 0, not a negative one.
        const auto offset = static_cast<float>(m_context.yOffset);
        m_area.y += offset;
        m_area.height = std::max(0.0f, m_area.height - 2.0f * offset);
    }
    setName("moreGames");
    setPosition(m_area.x, m_area.y);
    // Added first, so the background lies beneath the status text and the picture. Children use
    // coordinates relative to the page, whereas the web view is given m_area itself.
    addChild(std::make_unique<rt::Quad>(std::max(0.0f, m_area.width), std::max(0.0f, m_area.height),
                                        BACKGROUND_COLOUR));

    m_remoteURL = buildURL(m_context, m_gameId, newBaseUrl);
    m_view = makeWebView(m_area);

    auto status = std::make_unique<rt::TextField>(std::max(0.0f, m_area.width - 2.0f * kTextMargin),
                                                  std::max(0.0f, m_area.height - 2.0f * kTextMargin), "",
                                                  rt::Fonts::path("Arial", true), 14.0f, 0x000000, true);
    status->setWordWrap(true);
    status->setHAlign(rt::HAlign::Center);
    status->setVAlign(rt::VAlign::Center);
    status->setPosition(kTextMargin, kTextMargin);
    status->setTouchable(false);
    m_status = add(std::move(status));

    // The last argument names this page as the listeners' owner, which lets dispose() remove them
    // together.
    addEventListener(rt::EventType::ADDED_TO_STAGE, [this](rt::Event&) { onAddedToStage(); }, 0, this);
    addEventListener(rt::EventType::REMOVED_FROM_STAGE, [this](rt::Event&) { dispose(); }, 0, this);
    // After a load error a click anywhere on the page closes it.
    addClickListener(*this, [this](rt::Event&) {
        if (m_hadError && !m_disposed) close();
    }, this);
}

// Covers a page that is destroyed without a removal event; after an earlier dispose() the call
// does nothing.
MoreGamesShim::~MoreGamesShim() { dispose(); }

// For platform P, game G and developer D the path is /v/2/P/G/D/; without a developer, or with
// "default", it is /v/2/P/G/. The base should not end in a slash, or the address gets two in a
// row.
std::string MoreGamesShim::buildURL(const AppContext& context, const std::string& gameId,
                                    const std::string& newBaseUrl) {
    std::string url = newBaseUrl.empty() ? context.moreGamesBaseURL : newBaseUrl;
    url += "/v/2/" + context.getPlatformName() + "/" + gameId;
    if (context.developer && *context.developer != "default") url += "/" + *context.developer;
    url += "/";
    textDebug("MoreGames URL: " + url);
    return url;
}

// Only the incoming address is lowered, so the constants must be lower case to match. One trailing
// slash is accepted after CLOSE_URL but not after WRAPPER_CLOSE_URL.
bool MoreGamesShim::isCloseURL(const std::string& url) {
    const std::string lower = lowerCased(url);
    return lower == CLOSE_URL || lower == std::string(CLOSE_URL) + "/" || lower == WRAPPER_CLOSE_URL;
}

void MoreGamesShim::onAddedToStage() {
    // A page is shown once; being moved about on the stage starts nothing.
    if (m_started || m_disposed) return;
    m_started = true;
    // The picture replaces the web page when the context turns more games off or when the "loc"
    // setting is "true".
    m_pictureMode = !m_context.useMoreGames || ALSettings::getSetting("loc").value_or("") == "true";
    if (m_pictureMode)
        showPicture();
    else
        loadPage();
    // Logged only after the page has started, so a statistic that throws cannot keep the page from
    // showing.
    try {
        statistics().logStat(KTGameDataAPI::STAT_MOREGAMES_OPEN, "");
    } catch (const std::exception& e) {
        log(std::string("statistic not sent: ") + e.what());
    }
}

void MoreGamesShim::showPicture() {
    const bool landscape = KTGameWrapper::ORIENTATION == "landscape";
    rt::Stage* onStage = stage();
    if (ALSettings::getSetting("stg").value_or("") == "noScaleForced" && onStage) {
        // Each axis is scaled on its own, so proportions may change: a landscape stage of 1280 x
        // 720 gives 1.25 across and 1.2 down. In portrait the two design sides swap.
        setScaleX(static_cast<float>(onStage->stageWidth()) / (landscape ? kDesignLong : kDesignShort));
        setScaleY(static_cast<float>(onStage->stageHeight()) / (landscape ? kDesignShort : kDesignLong));
    }
    const std::string name = landscape ? LANDSCAPE_PICTURE : PORTRAIT_PICTURE;
    const auto file = packagedDataFile(m_installDir, name);
    // This text is what gets logged when packagedDataFile() gives no path, since then neither the
    // reader nor the decoder runs to report an error of its own.
    std::string error = "refused name";
    const auto bytes = file ? readDataFile(*file, kMaxPictureBytes, &error) : std::nullopt;
    const rt::Services* services = onStage ? rt::servicesOf(onStage) : nullptr;
    rt::TexturePtr texture = bytes ? decodePicture(services ? services->renderer : nullptr, *bytes, &error) : nullptr;
    if (!texture) {
        // The empty area stays; the back key still closes the page.
        log("picture " + name + " not shown: " + error);
        return;
    }
    m_picture = add(std::make_unique<rt::Image>(texture));
    // The picture needs its own listener because the page's click listener acts only after a load
    // error. It sits on another object, so dispose() removes it separately.
    addClickListener(*m_picture, [this](rt::Event&) {
        if (!m_disposed) close();
    }, this);
}

void MoreGamesShim::loadPage() {
    m_status->setText(LOADING_TEXT);
    if (!m_view) return;
    // The callbacks are set before loadURL(), so an event raised during the load already finds
    // them.
    m_view->onComplete = [this](const std::string& title, const std::string& location) { onComplete(title, location); };
    m_view->onError = [this](const std::string& error) { onError(error); };
    m_view->onLocationChanging = [this](WebViewLocationChange& change) { onLocationChanging(change); };
    m_view->loadURL(m_remoteURL);
}

void MoreGamesShim::onComplete(const std::string& title, const std::string& location) {
    textDebug("more games page title: " + forLog(title));
    textDebug("more games page location: " + forLog(location));
    if (m_disposed || !isOnStage() || !m_view) return;
    // Some failed loads may still report completion; the view then stays hidden so that it does
    // not cover the offline text.
    if (!m_hadError) m_view->show();
}

void MoreGamesShim::onError(const std::string& error) {
    if (m_disposed) return;
    // Nothing resets this flag: from here on the view is not shown again and a click on the page
    // closes it.
    m_hadError = true;
    textDebug("load error on more games page.");
    log("the page could not be loaded: " + forLog(error));
    m_status->setText(OFFLINE_TEXT);
    if (m_view) m_view->hide();
}

void MoreGamesShim::onLocationChanging(WebViewLocationChange& change) {
    if (m_disposed) return;
    const std::string location = change.location;
    if (isCloseURL(location)) {
        // The navigation is refused before close(), because the command may dispose of the page
        // and its view.
        change.preventDefault();
        close();
        return;
    }
    // An exact comparison: an address that differs from m_remoteURL even by a slash or a letter's
    // case is kept out of the view and goes to the URL handler.
    if (location == m_remoteURL) return;  // the page itself loads in the view
    change.preventDefault();
    if (!m_context.urlHandler) {
        log("no URL handler for " + forLog(location));
        return;
    }
    try {
        m_context.urlHandler->handleURL(SimpleURL::parseString(location));
    } catch (const std::exception& e) {
        log("could not open " + forLog(location) + ": " + e.what());
    }
}

// The local shared_ptr keeps the command alive while it executes, even if that destroys the page
// along with m_closeCmd.
void MoreGamesShim::close() {
    // The command usually removes the page from the stage (and so disposes
    // of it); nothing here may touch the page after it returns.
    const std::shared_ptr<ICommand> command = m_closeCmd;
    if (!command) return;
    try {
        command->execute();
    } catch (const std::exception& e) {
        rt::log(std::string("[MoreGames] the close command failed: ") + e.what());
    }
}

void MoreGamesShim::dispose() {
    if (m_disposed) return;
    // Set before the rest, so that a callback arriving while the view is hidden or disposed
    // returns early, and the destructor's later call ends at the check above.
    m_disposed = true;
    removeEventListenersOwnedBy(this);
    if (m_picture) m_picture->removeEventListenersOwnedBy(this);
    if (!m_view) return;
    m_view->hide();
    m_view->dispose();
    // The close may come from inside one of the view's own events: the view
    // is destroyed on the next pump, after that event has returned.
    std::shared_ptr<IWebView> retired(std::move(m_view));
    // The function is empty on purpose: its capture holds the view until the pump has run it and
    // let it go.
    postToWebViewPump([retired] {});
}

// The returned function keeps its own copy of installDir and copies it again for each page, so it
// can be called repeatedly.
MoreGamesPageFactory MoreGamesShim::factory(std::filesystem::path installDir) {
    return [installDir = std::move(installDir)](const MoreGamesPageRequest& r) -> std::unique_ptr<rt::DisplayObject> {
        if (!r.context) return nullptr;
        // The request is only a reference, so the callback is copied out of it; the command runs
        // long after the request may be gone.
        auto close = r.close;
        auto command = std::make_shared<InlineCommand>("Close", [close](const InlineCommand::Args&) {
            if (close) close();
        });
        return std::make_unique<MoreGamesShim>(rt::Rectangle{r.x, r.y, r.width, r.height}, std::move(command),
                                               *r.context, r.gameId, r.baseUrl, installDir);
    };
}

}  // namespace wr

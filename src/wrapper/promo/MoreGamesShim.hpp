#pragma once
// The more-games page: a full-screen panel that shows the maker's other
// games. Normally a web view on the maker's more-games site, addressed by
// store platform and game; on stores without the site (and under the
// setting "loc" "true") a packaged picture instead.
//
// The site closes the page by navigating to a closing address. Every other
// address the page navigates to is cancelled and handed to the store
// context's URL handler, which opens it the store's way and refuses schemes
// the wrapper does not open; only the page's own address loads in the view.
//
// The controller makes a new page for every showing, puts it on the stage
// (which starts the loading) and removes it through the close command; the
// page disposes of its web view when it leaves the stage.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Geometry.hpp"
#include "wrapper/shell/HostSeams.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace rt {
class Image;
class Quad;
class TextField;
}  // namespace rt

namespace wr {

class AppContext;
class ICommand;
class IWebView;
struct WebViewLocationChange;

class MoreGamesShim final : public rt::Sprite {
public:
    // The host the maker's more-games site navigates to when the player
    // closes the page. ".invalid" never resolves, so a navigation to it can
    // only ever mean "close"; the site must use exactly this address.
    static constexpr const char* CLOSE_URL = "http://close.moregames.invalid";
    // The wrapper's own closing address, for pages that do not use the web
    // scheme to close.
    static constexpr const char* WRAPPER_CLOSE_URL = "wrapper://close/";

    static constexpr std::uint32_t BACKGROUND_COLOUR = 0xF3F3F3;
    static constexpr const char* LOADING_TEXT = "Loading...";
    static constexpr const char* OFFLINE_TEXT =
        "This feature requires an internet connection.\nPlease use your back button to return to the game.";
    static constexpr const char* LANDSCAPE_PICTURE = "moregamesL.jpg";
    static constexpr const char* PORTRAIT_PICTURE = "moregamesP.jpg";

    // Builds the page for `rect` (stage coordinates); nothing loads until the
    // page is put on the stage. `installDir` holds the packaged pictures.
    // An empty newBaseUrl takes the context's more-games root.
    MoreGamesShim(const rt::Rectangle& rect, std::shared_ptr<ICommand> closeCmd, const AppContext& context,
                  std::string gameId, const std::string& newBaseUrl, std::filesystem::path installDir = {});
    ~MoreGamesShim() override;
    MoreGamesShim(const MoreGamesShim&) = delete;
    MoreGamesShim& operator=(const MoreGamesShim&) = delete;

    // Takes the web view off the screen, releases it and drops the page's
    // listeners; runs when the page leaves the stage. Nothing happens on the
    // page afterwards.
    void dispose();

    // The page address for a base (empty: the context's root) and game.
    static std::string buildURL(const AppContext& context, const std::string& gameId, const std::string& newBaseUrl);
    // True for the closing addresses, in any capitals.
    static bool isCloseURL(const std::string& url);

    // The factory the host's services take: a page for the request, with the
    // request's close action as its "Close" command.
    static MoreGamesPageFactory factory(std::filesystem::path installDir);

    // For inspection.
    const std::string& remoteURL() const { return m_remoteURL; }
    const rt::Rectangle& area() const { return m_area; }
    rt::TextField* statusText() const { return m_status; }
    // The page's web view; null once disposed.
    IWebView* webView() const { return m_view.get(); }
    // The packaged picture once it is in; null otherwise.
    rt::Image* picture() const { return m_picture; }
    bool pictureMode() const { return m_pictureMode; }
    bool hadError() const { return m_hadError; }
    bool disposed() const { return m_disposed; }

    std::string qualifiedClassName() const override { return "wr::MoreGamesShim"; }

private:
    void onAddedToStage();
    void showPicture();
    void loadPage();
    void onComplete(const std::string& title, const std::string& location);
    void onError(const std::string& error);
    void onLocationChanging(WebViewLocationChange& change);
    // Runs the close command; the page may be gone when it returns.
    void close();

    rt::Rectangle m_area;
    std::shared_ptr<ICommand> m_closeCmd;
    const AppContext& m_context;
    std::string m_gameId;
    std::filesystem::path m_installDir;
    std::string m_remoteURL;
    std::unique_ptr<IWebView> m_view;
    rt::TextField* m_status = nullptr;
    rt::Image* m_picture = nullptr;
    bool m_started = false;
    bool m_pictureMode = false;
    bool m_hadError = false;
    bool m_disposed = false;
};

}  // namespace wr

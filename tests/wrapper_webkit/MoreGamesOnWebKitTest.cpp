// The more-games page on the real web engine in a real X11 window (run
// under Xvfb): the page loads from a loopback site, a link on it leaves
// through the store's URL handler without loading, and the site's closing
// address closes the page.

#include "wrapper/fakes/ServiceServer.hpp"

#include "runtime/Application.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/platform/WebView.hpp"
#include "wrapper/platform/webkit/WebKitViews.hpp"
#include "wrapper/promo/MoreGamesShim.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Stands in for the store's opener: each address is kept as rebuilt text, so a link handed on can
// be compared as a plain string and nothing is opened. The test and the context share one
// instance, which lets the test read the list while the page is running.
class RecordingURLHandler final : public wr::IURLHandler {
public:
    void handleURL(const wr::SimpleURL& url) override { links.push_back(url.rebuild()); }
    std::vector<std::string> links;
};

TEST(MoreGamesOnWebKit, ALinkLeavesThroughTheURLHandlerAndTheCloseAddressClosesThePage) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // An unset driver passes; only one named as something other than x11 skips. The skip returns
    // before the process-wide orientation below is touched.
    if (!std::getenv("DISPLAY") || (driver && std::string(driver) != "x11"))
        GTEST_SKIP() << "needs an X display and SDL_VIDEODRIVER=x11 (run under xvfb-run)";

    // The orientation is static and outlives this test, so the old value is kept for the last line
    // to put back.
    const std::string orientation = wr::KTGameWrapper::ORIENTATION;
    wr::KTGameWrapper::ORIENTATION = "landscape";
    {
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Window;
        options.width = 1024;
        options.height = 600;
        rt::Application app(options);
        // Installed before the page is built, so that a view the page asks for comes from this
        // factory.
        ASSERT_TRUE(wr::installWebKitWebViews(app.window(), app.sdlRenderer()));

        // Paths without a scripted reply answer 404, so the page below is the one address here
        // with content.
        wr::fakes::ServiceServer site(wr::fakes::ScriptedReply{404, "", false, "text/plain"});
        const std::string pagePath = "/site/v/2/googleplay/com.test.moths/";
        site.reply(pagePath,
                   "<!DOCTYPE html><html><head><title>More games</title></head><body>"
                   "<a id='game' href='/games/lantern-hunt'>Lantern Hunt</a> "
                   "<a id='close' href='wrapper://close/'>Back to the game</a></body></html>",
                   200, "text/html");

        auto handler = std::make_shared<RecordingURLHandler>();
        wr::AppContext context;
        context.platform = wr::PlatformType::GOOGLEPLAY;
        context.moreGamesBaseURL = site.url("/site");
        context.urlHandler = handler;

        int closes = 0;
        std::unique_ptr<rt::DisplayObject> removed;
        wr::MoreGamesShim* page = nullptr;
        auto close = std::make_shared<wr::InlineCommand>("Close", [&](const wr::InlineCommand::Args&) {
            ++closes;
            // Taking the page off the stage hands over its ownership. Holding it here keeps the
            // page alive after this callback returns, so its state can still be read below. A
            // repeated close would find no parent and only add to the count.
            if (page && page->parent()) removed = page->removeFromParent();
        });
        auto owned = std::make_unique<wr::MoreGamesShim>(rt::Rectangle{0, 0, 1024, 600}, close, context,
                                                         "com.test.moths", "", CM_CONTENT_DIR "/wrapper");
        // The raw pointer is taken before ownership moves to the stage.
        page = owned.get();
        ASSERT_EQ(page->remoteURL(), site.url(pagePath));
        app.stage().addChild(std::move(owned));

        // The condition is tested before the deadline and before each turn, so one that already
        // holds returns at once. A timeout gives false, which fails the assertion at the call.
        const auto pumpUntil = [&](auto cond) {
            const auto end = std::chrono::steady_clock::now() + 30s;
            while (!cond()) {
                if (std::chrono::steady_clock::now() > end) return false;
                SDL_Event e;
                while (SDL_PollEvent(&e)) app.handleEvent(e);
                wr::pumpWebViews();
                app.advance(5);
                SDL_Delay(2);
            }
            return true;
        };

        // Waiting for either outcome ends a failed load early instead of using up the 30 seconds;
        // the next line tells which one came.
        ASSERT_TRUE(pumpUntil([&] { return page->hadError() || (page->webView() && page->webView()->isShowing()); }));
        ASSERT_FALSE(page->hadError());

        ASSERT_TRUE(wr::webkit_testing::runScript(*page->webView(), "document.getElementById('game').click()"));
        ASSERT_TRUE(pumpUntil([&] { return !handler->links.empty(); }));
        EXPECT_EQ(handler->links, std::vector<std::string>{site.url("/games/lantern-hunt")});
        EXPECT_TRUE(site.seenAt("/games/lantern-hunt").empty());
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(wr::webkit_testing::currentLocation(*page->webView()), site.url(pagePath));

        ASSERT_TRUE(wr::webkit_testing::runScript(*page->webView(), "document.getElementById('close').click()"));
        ASSERT_TRUE(pumpUntil([&] { return closes > 0; }));
        EXPECT_EQ(closes, 1);
        // Still one link: the closing address was not passed to the URL handler.
        EXPECT_EQ(handler->links.size(), 1u);
        EXPECT_TRUE(page->disposed());

        // The page goes first, while the factory and the window still exist. The pump's turns then
        // let the views' widgets go before the application is destroyed at the end of this block.
        removed.reset();
        wr::uninstallWebKitWebViews();
        for (int i = 0; i < 3; ++i) wr::pumpWebViews();
    }
    wr::KTGameWrapper::ORIENTATION = orientation;
}

}  // namespace

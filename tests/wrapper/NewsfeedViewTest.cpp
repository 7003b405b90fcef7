// The launcher's newsfeed view on a scripted web view: shown only once the
// page has loaded and while not hidden, every other address handed to the
// URL handler with the view left on the newsfeed, and a failed load kept
// off the screen.

#include "fakes/WebViewFakes.hpp"

#include "runtime/Stage.hpp"
#include "wrapper/promo/WebViewReviews.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class RecordingHandler final : public wr::IURLHandler {
public:
    void handleURL(const wr::SimpleURL& url) override { links.push_back(url.protocol.value_or("none") + "|" + url.rest); }
    Lines links;
};

class Newsfeed : public ::testing::Test {
protected:
    std::unique_ptr<wr::WebViewReviews> make() {
        // The view loads from its constructor, so the log callback is attached only after the load
        // has been asked for. The callback captures the fixture; tests keep the view in a local
        // variable, which dies before the fixture's members do.
        auto view = std::make_unique<wr::WebViewReviews>(stage, rt::Rectangle{10, 20, 300, 250}, handler, kAddress);
        view->log = [this](const std::string& line) { logLines.push_back(line); };
        return view;
    }
    static constexpr const char* kAddress = "https://news.test/newsfeed/googleplay/launcher";
    rt::Stage stage{1024, 600};
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    // Stands ready before make() builds a view, and last() then gives the test the scripted view
    // behind the newest one.
    wr::fakes::WebViewRecorder views;
    Lines logLines;
};

TEST_F(Newsfeed, LoadsAtOnceAndShowsOnlyWhenLoadedAndNotHidden) {
    auto feed = make();
    wr::fakes::ScriptedWebView* view = views.last();
    ASSERT_TRUE(view);
    // Nothing was called between make() and this check, so building the view is enough to start
    // the load.
    EXPECT_EQ(view->loaded, Lines{kAddress});
    EXPECT_EQ(view->viewport, (rt::Rectangle{10, 20, 300, 250}));

    // Hidden before the load: the loaded page stays off until shown.
    feed->hide();
    view->complete();
    EXPECT_TRUE(feed->webViewLoaded());
    EXPECT_FALSE(view->showing);
    feed->show();
    EXPECT_TRUE(view->showing);
    feed->hide();
    EXPECT_FALSE(view->showing);
}

TEST_F(Newsfeed, ShownBeforeTheLoadComesOnTheScreenWhenThePageHasLoaded) {
    auto feed = make();
    wr::fakes::ScriptedWebView* view = views.last();
    feed->show();
    EXPECT_FALSE(view->showing);
    view->complete();
    EXPECT_TRUE(view->showing);
}

TEST_F(Newsfeed, LinksGoToTheURLHandlerAndTheViewStaysOnTheNewsfeed) {
    auto feed = make();
    wr::fakes::ScriptedWebView* view = views.last();
    view->complete();
    // The result of navigate() tells whether the link was taken away from the page: false lets the
    // newsfeed address through, true means the handler got it.
    EXPECT_FALSE(view->navigate(kAddress)) << "the newsfeed itself loads inside";
    EXPECT_TRUE(view->navigate("https://play.example/details?id=air.example.lantern"));
    EXPECT_TRUE(view->navigate("market://details?id=x"));
    EXPECT_TRUE(view->navigate("no-scheme"));
    EXPECT_EQ(handler->links,
              (Lines{"https|play.example/details?id=air.example.lantern", "market|details?id=x", "none|no-scheme"}));
    EXPECT_TRUE(view->showing);
    // Still the single load from the start: none of the three links replaced the page.
    EXPECT_EQ(view->loaded, Lines{kAddress});
}

TEST_F(Newsfeed, AFailedLoadWritesLoadErrorAndNeverShows) {
    auto feed = make();
    wr::fakes::ScriptedWebView* view = views.last();
    feed->show();
    view->fail();
    EXPECT_EQ(logLines, Lines{"load error."});
    // A completion arriving after the failure, followed by another show(), must not bring the view
    // back.
    view->complete();
    feed->show();
    EXPECT_FALSE(view->showing);
}

TEST(NewsfeedOffline, WithoutAWebEngineTheLoadFailsOnTheNextTurn) {
    rt::Stage stage{1024, 600};
    Lines lines;
    wr::WebViewReviews feed(stage, rt::Rectangle{0, 0, 300, 250}, nullptr, "https://news.test/newsfeed/desktop/x");
    // Attached after construction and still in time, because the failure is reported by
    // pumpWebViews() and not by the constructor.
    feed.log = [&lines](const std::string& l) { lines.push_back(l); };
    EXPECT_TRUE(lines.empty());
    wr::pumpWebViews();
    EXPECT_EQ(lines, Lines{"load error."});
    EXPECT_FALSE(feed.onScreen());
}

}  // namespace

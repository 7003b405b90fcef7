// The more-games page on a scripted web view: its address, the closing
// addresses and the links it hands on, loading, completion and the offline
// message, the packaged pictures, its statistic and its placement; and the
// page as the controller opens and closes it for the game.

#include "FakeModule.hpp"
#include "fakes/PlatformFakes.hpp"
#include "fakes/WebViewFakes.hpp"

#include "runtime/Application.hpp"
#include "runtime/Image.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "wrapper/promo/MoreGamesShim.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using wr::MoreGamesShim;
using wr::fakes::ScriptedWebView;

class RecordingURLHandler final : public wr::IURLHandler {
public:
    void handleURL(const wr::SimpleURL& url) override { links.push_back(url.protocol.value_or("<none>") + " | " + url.rest); }
    Lines links;
};

// The controller's part: the close command takes the page off the stage.
class RemovingClose final : public wr::ICommand {
public:
    std::string getLabel() const override { return "Close"; }
    // The page is taken off the stage but kept in removed, because this runs from inside the
    // page's own tap or navigation handling and destroying it there would pull the object from
    // under its caller. A page that has no parent only raises the count.
    void execute() override {
        ++runs;
        if (page && page->parent()) removed = page->removeFromParent();
    }
    rt::DisplayObject* page = nullptr;
    std::unique_ptr<rt::DisplayObject> removed;
    int runs = 0;
};

// Runs the page on a software-rendered stage with a recorded web view, URL handler, statistics
// role and debug output. Everything static that a test may change is saved or reset here, since
// the orientation, render mode and settings outlive a single test.
class MoreGamesPage : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = std::filesystem::temp_directory_path() / ("more_games_" + std::to_string(::getpid()));
        // A run that was killed may have left a directory under the same process id, so it is
        // emptied before use.
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch / "storage");
        // Serves as an install directory without pictures, for the tests where the packaged one
        // must not be found.
        std::filesystem::create_directories(scratch / "empty");
        wr::FileStorage::setStorageDirectory(scratch / "storage");
        wr::ALSettings::reset();
        m_orientation = wr::KTGameWrapper::ORIENTATION;
        m_renderMode = wr::KTGameWrapper::renderMode;
        wr::KTGameWrapper::ORIENTATION = "landscape";
        wr::KTGameWrapper::renderMode = "cpu";
        // The sink captures this fixture, so the previous one has to be put back before the
        // fixture goes away.
        m_previousDebug = wr::setDebugSink([this](const std::string& l) { debugLines.push_back(l); });
        makeApp(1024, 600);

        context = std::make_unique<wr::AppContext>();
        context->platform = wr::PlatformType::GOOGLEPLAY;
        context->moreGamesBaseURL = "https://more.test/site";
        context->urlHandler = handler;
    }
    void TearDown() override {
        // The order matters: the closed page goes first, then its command, a page never shown, the
        // router, and the application with any page still on its stage. Only then can
        // pumpWebViews() deal with the views those pages retired. The debug sink is restored after
        // that, so lines written during the clean-up still have a place to go.
        dropClosedPage();
        close.reset();
        page = nullptr;
        owned.reset();
        clicks.reset();
        app.reset();
        wr::pumpWebViews();  // retired views
        wr::setDebugSink(m_previousDebug);
        wr::KTGameWrapper::ORIENTATION = m_orientation;
        wr::KTGameWrapper::renderMode = m_renderMode;
        wr::ALSettings::reset();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        std::filesystem::remove_all(scratch);
    }

    void makeApp(int width, int height) {
        // The router is built on the stage of the current application, so it is released before
        // that application. Replacing the application also destroys a page still on its stage,
        // after which the page pointer must not be used.
        clicks.reset();
        app.reset();
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        options.width = width;
        options.height = height;
        app = std::make_unique<rt::Application>(options);
        clicks = std::make_unique<wr::ClickRouter>(app->stage());
    }

    // Each pair becomes a text element in the description: {"loc", "true"} gives <text
    // lang="loc">true</text>. Nothing is escaped, so keys and values must not contain XML
    // characters. Each call loads a complete new descriptor.
    void settings(std::initializer_list<std::pair<std::string, std::string>> kv) {
        std::string xml = "<application><id>com.test.moths</id><description>";
        for (const auto& [k, v] : kv) xml += "<text lang=\"" + k + "\">" + v + "</text>";
        wr::ALSettings::loadXML(xml + "</description></application>");
    }

    // A page for the whole stage, kept off it.
    MoreGamesShim& make(const std::string& baseUrl = "", std::filesystem::path installDir = CM_CONTENT_DIR "/wrapper") {
        // This must come before the command is replaced, as the old command is the way to reach
        // the page it holds.
        dropClosedPage();
        // A new command for every page, so runs starts at 0 and a test can expect 1 after each
        // closing, even in a loop.
        close = std::make_shared<RemovingClose>();
        owned = std::make_unique<MoreGamesShim>(
            rt::Rectangle{0, 0, static_cast<float>(app->stage().stageWidth()), static_cast<float>(app->stage().stageHeight())},
            close, *context, "com.test.moths", baseUrl, std::move(installDir));
        page = owned.get();
        // The page needs the command when it is constructed, so the command can learn about the
        // page only afterwards.
        close->page = page;
        return *page;
    }
    MoreGamesShim& show(const std::string& baseUrl = "", std::filesystem::path installDir = CM_CONTENT_DIR "/wrapper") {
        make(baseUrl, std::move(installDir));
        // Ownership moves to the stage and owned becomes empty. The page pointer stays usable,
        // because the object itself does not move.
        app->stage().addChild(std::move(owned));
        return *page;
    }
    // A closed page holds its command, which holds the page.
    void dropClosedPage() {
        // Destroying the page breaks the circle in which each keeps the other alive. The command
        // itself stays, so its run count can still be read.
        if (close) close->removed.reset();
    }
    // The view most recently created, which is the one of the newest page. It may be called only
    // after a page has made a view, since the pointer is not checked. A test that needs a view
    // after closing or replacing its page takes the reference first.
    ScriptedWebView& view() { return *recorder.last(); }
    bool onStage() const { return page && page->parent() == &app->stage(); }

    void click(int x, int y) { host_test::clickAt(*app, x, y); }
    // Counts only sends whose text is empty; the same number sent with a text would not match.
    int statsSent(int stat) const {
        return static_cast<int>(std::count(stats->sent.begin(), stats->sent.end(), std::make_pair(stat, std::string())));
    }
    bool debugged(const std::string& line) const {
        return std::find(debugLines.begin(), debugLines.end(), line) != debugLines.end();
    }

    std::filesystem::path scratch;
    std::unique_ptr<rt::Application> app;
    std::unique_ptr<wr::ClickRouter> clicks;
    std::unique_ptr<wr::AppContext> context;
    std::shared_ptr<RecordingURLHandler> handler = std::make_shared<RecordingURLHandler>();
    std::shared_ptr<wr::fakes::RecordingStatistics> stats = std::make_shared<wr::fakes::RecordingStatistics>();
    wr::ScopedRole<wr::IStatistics> statsRole{stats};
    wr::fakes::WebViewRecorder recorder;
    std::shared_ptr<RemovingClose> close;
    std::unique_ptr<MoreGamesShim> owned;
    // Does not own the page. The owner changes from owned to the stage and then to close->removed,
    // and the pointer stays good through all three.
    MoreGamesShim* page = nullptr;
    Lines debugLines;

private:
    std::string m_orientation, m_renderMode;
    wr::DebugSink m_previousDebug;
};

// ---------------------------------------------------------------- the address

TEST_F(MoreGamesPage, TheAddressIsBuiltFromBasePlatformGameAndDeveloper) {
    struct Row {
        std::string contextBase;
        std::string callerBase;
        std::optional<std::string> dev;
        int platform;
        std::string expected;
    };
    // The address is base + "/v/2/" + platform + "/" + application id + "/", followed by developer
    // + "/" when a developer counts. No developer and "default" add nothing, "quellon" adds
    // "quellon/", and an empty but present developer still adds its "/", which gives the double
    // slash at the end.
    const std::vector<Row> rows = {
        {"https://more.test/site", "", std::nullopt, wr::PlatformType::GOOGLEPLAY,
         "https://more.test/site/v/2/googleplay/com.test.moths/"},
        // No "/" is added or removed between the base and the rest.
        {"https://more.test/site/", "", std::nullopt, wr::PlatformType::GOOGLEPLAY,
         "https://more.test/site//v/2/googleplay/com.test.moths/"},
        {"https://more.test/site", "", std::string("default"), wr::PlatformType::GOOGLEPLAY,
         "https://more.test/site/v/2/googleplay/com.test.moths/"},
        {"https://more.test/site", "", std::string("quellon"), wr::PlatformType::AMAZON,
         "https://more.test/site/v/2/amazon/com.test.moths/quellon/"},
        {"https://more.test/site", "", std::string(""), wr::PlatformType::GOOGLEPLAY,
         "https://more.test/site/v/2/googleplay/com.test.moths//"},
        // The caller's base wins over the context's.
        {"https://more.test/site", "https://rewards.test/more", std::nullopt, wr::PlatformType::MOBILE8,
         "https://rewards.test/more/v/2/mobile8/com.test.moths/"},
        {"https://more.test/site", "https://rewards.test/more/", std::string("quellon"), wr::PlatformType::GOOGLEPLAY,
         "https://rewards.test/more//v/2/googleplay/com.test.moths/quellon/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        // The context is filled before make(), because the address is built and logged while the
        // page is being constructed.
        context->moreGamesBaseURL = row.contextBase;
        context->developer = row.dev;
        context->platform = row.platform;
        debugLines.clear();
        MoreGamesShim& p = make(row.callerBase);
        EXPECT_EQ(p.remoteURL(), row.expected);
        // The whole list is compared, so construction must log the address once and nothing else.
        EXPECT_EQ(debugLines, Lines{"MoreGames URL: " + row.expected});
        EXPECT_TRUE(view().loaded.empty()) << "nothing loads before the page is on the stage";
    }
}

// ---------------------------------------------------------------- navigations

TEST_F(MoreGamesPage, TheClosingAddressesCloseInAnyCapitals) {
    for (const std::string address : {"http://close.moregames.invalid", "http://close.moregames.invalid/",
                                      "HTTP://CLOSE.MOREGAMES.INVALID/", "Http://Close.MoreGames.Invalid",
                                      "wrapper://close/", "WRAPPER://CLOSE/"}) {
        SCOPED_TRACE(address);
        show();
        // Taken before navigating, as the view is examined after the page has let go of it.
        ScriptedWebView& v = view();
        // True means that the view must not follow the address itself.
        EXPECT_TRUE(v.navigate(address)) << "the navigation is cancelled";
        EXPECT_EQ(close->runs, 1);
        EXPECT_FALSE(onStage());
        EXPECT_TRUE(v.disposed) << "a page that leaves the stage lets go of its view";
        EXPECT_TRUE(handler->links.empty());
    }
}

TEST_F(MoreGamesPage, EveryOtherAddressIsCancelledAndHandedToTheURLHandler) {
    MoreGamesShim& p = show();
    // The page's own address in capitals. Unlike the closing addresses it is compared exactly, so
    // this spelling counts as a foreign link and goes to the handler with its capitals unchanged.
    std::string upper = p.remoteURL();
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    struct Row {
        std::string address;
        std::string handedOn;
    };
    // These are near misses as well as plain links: a longer version of the page's address, and
    // closing addresses with the final slash missing or a path added. The handler gets the part
    // before "://" as the protocol; without that separator the whole text is the rest.
    const std::vector<Row> rows = {
        {"https://play.test/store/apps/details?id=air.com.other", "https | play.test/store/apps/details?id=air.com.other"},
        {"market://details?id=air.com.other", "market | details?id=air.com.other"},
        {upper, "HTTPS | MORE.TEST/SITE/V/2/GOOGLEPLAY/COM.TEST.MOTHS/"},
        {p.remoteURL() + "next", "https | more.test/site/v/2/googleplay/com.test.moths/next"},
        {"wrapper://close", "wrapper | close"},  // not one of the closing addresses
        {"http://close.moregames.invalid/x", "http | close.moregames.invalid/x"},
        {"no-scheme-at-all", "<none> | no-scheme-at-all"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        handler->links.clear();
        EXPECT_TRUE(view().navigate(row.address));
        EXPECT_EQ(handler->links, Lines{row.handedOn});
    }
    // Checked once after the loop, so it covers all the rows: none of them ran the close command,
    // and the same page handled them all.
    EXPECT_EQ(close->runs, 0);
    EXPECT_TRUE(onStage());

    handler->links.clear();
    EXPECT_FALSE(view().navigate(p.remoteURL())) << "the page's own address loads in the view";
    EXPECT_TRUE(handler->links.empty());
}

TEST_F(MoreGamesPage, WithoutAURLHandlerALinkIsOnlyCancelled) {
    // The page must cope with an absent handler: the link is still cancelled, so the view does not
    // wander off to it, and the page stays open.
    context->urlHandler.reset();
    show();
    EXPECT_TRUE(view().navigate("https://play.test/app"));
    EXPECT_TRUE(onStage());
}

// ---------------------------------------------------------------- loading

TEST_F(MoreGamesPage, LoadingShowsTheStatusUntilCompletionPutsTheViewOnTheScreen) {
    MoreGamesShim& p = make();
    // The view already exists after construction, but loading waits until the page is added to the
    // stage. That lets the test look at the page before and after that step.
    ScriptedWebView& v = view();
    EXPECT_EQ(p.statusText()->text(), "") << "empty until the page is on the stage";
    app->stage().addChild(std::move(owned));
    EXPECT_EQ(v.loaded, Lines{p.remoteURL()});
    EXPECT_EQ(p.statusText()->text(), "Loading...");
    // The view stays hidden while loading, because the status text is what the player should see
    // until completion.
    EXPECT_FALSE(v.showing);
    EXPECT_EQ(p.statusText()->bold(), true);
    EXPECT_FLOAT_EQ(p.statusText()->fontSize(), 14.0f);

    // Completion reports a title and an address, and both have to appear in the debug output.
    v.complete("More from us", p.remoteURL());
    EXPECT_TRUE(v.showing);
    EXPECT_TRUE(debugged("more games page title: More from us"));
    EXPECT_TRUE(debugged("more games page location: " + p.remoteURL()));

    // Shown once per page: moving it on the stage loads nothing again.
    app->stage().setChildIndex(page, 0);
    EXPECT_EQ(v.loaded.size(), 1u);
}

TEST_F(MoreGamesPage, APageRemovedBeforeItsCompletionNeverShowsItsView) {
    show();
    ScriptedWebView& v = view();
    // Closing while the load is still running leaves a completion that can arrive late. The
    // disposed view must ignore it and must not appear over the game.
    close->execute();  // the back key, before the site answered
    EXPECT_TRUE(v.disposed);
    v.complete();
    EXPECT_FALSE(v.showing);
    EXPECT_TRUE(v.navigate("wrapper://close/") == false) << "a disposed view hands nothing to the page";
    // Still the one run from the direct execute() above; the closing address sent to the disposed
    // view did not add a second.
    EXPECT_EQ(close->runs, 1);
}

TEST_F(MoreGamesPage, ALoadErrorShowsTheOfflineMessageThenATapAnywhereCloses) {
    MoreGamesShim& p = show();
    ScriptedWebView& v = view();
    // The same kind of tap that closes the page after an error must have no effect yet, so the
    // closing tap depends on the error and not on the page being shown.
    click(512, 300);
    EXPECT_EQ(close->runs, 0) << "while loading a tap does nothing";

    v.fail("could not resolve host");
    EXPECT_TRUE(p.hadError());
    EXPECT_EQ(p.statusText()->text(),
              "This feature requires an internet connection.\nPlease use your back button to return to the game.");
    EXPECT_TRUE(debugged("load error on more games page."));
    // The error is final for this page. A completion that follows it must not cover the message
    // with the view.
    v.complete();
    EXPECT_FALSE(v.showing) << "a completion after the error does not show the view";

    // The stage is 1024 by 600, so this lies near the bottom right corner. After an error the
    // whole stage takes the tap, not only the message.
    click(1000, 590);  // a corner, far from the text
    EXPECT_EQ(close->runs, 1);
    EXPECT_FALSE(onStage());
}

TEST_F(MoreGamesPage, WithoutAWebEngineTheOfflinePathRuns) {
    // An empty factory means that no web engine is available. It is set before show(), since the
    // page creates its view during construction.
    wr::setWebViewFactory({});
    MoreGamesShim& p = show();
    EXPECT_FALSE(p.hadError()) << "the error arrives from the loop, not from inside the load";
    // The missing engine is reported as a load error on the next loop turn. By then the page is
    // fully on the stage, and it follows the same offline path as a failed load, including the
    // closing tap.
    wr::pumpWebViews();
    EXPECT_TRUE(p.hadError());
    click(20, 20);
    EXPECT_EQ(close->runs, 1);
}

// ---------------------------------------------------------------- statistic

TEST_F(MoreGamesPage, EveryShowingSendsStatisticThreeInBothModes) {
    make();
    EXPECT_EQ(statsSent(3), 0) << "not before it is on the stage";
    app->stage().addChild(std::move(owned));
    // The full list is compared: one entry with number 3 and an empty text. Adding the page to the
    // stage is what sends it; constructing the page does not.
    EXPECT_EQ(stats->sent, (std::vector<std::pair<int, std::string>>{{3, ""}}));
    close->execute();
    // A second page, so the total rises to 2. The recorder lives as long as the test and is not
    // cleared between showings.
    show();
    EXPECT_EQ(statsSent(3), 2);
    close->execute();
    context->useMoreGames = false;
    show();
    EXPECT_EQ(statsSent(3), 3) << "picture mode counts too";
    close->execute();

    // The statistics role now throws from its send. The page has to contain that, because the load
    // is expected to start all the same.
    stats->throwOnSend = true;
    context->useMoreGames = true;
    show();
    EXPECT_EQ(view().loaded.size(), 1u) << "a statistic that fails does not stop the page";
}

// ---------------------------------------------------------------- picture mode

TEST_F(MoreGamesPage, PictureModeShowsThePackagedPictureAndATapOnItCloses) {
    struct Row {
        const char* why;
        bool useMoreGames;
        std::string loc;
    };
    // Two independent ways into picture mode: the context says the store has no site, or the "loc"
    // setting is "true" although the site is available.
    for (const Row& row : {Row{"a store without the site", false, ""}, Row{"loc true", true, "true"}}) {
        SCOPED_TRACE(row.why);
        context->useMoreGames = row.useMoreGames;
        if (row.loc.empty())
            wr::ALSettings::reset();
        else
            settings({{"loc", row.loc}});
        MoreGamesShim& p = show();
        EXPECT_TRUE(p.pictureMode());
        ASSERT_NE(p.picture(), nullptr);
        // The landscape picture measures 1024 by 600 and the stage has the same size, so the tap
        // below is sure to hit it.
        EXPECT_FLOAT_EQ(p.picture()->width(), 1024.0f);
        EXPECT_FLOAT_EQ(p.picture()->height(), 600.0f);
        // The page still creates a view in this mode, but gives it no address.
        EXPECT_TRUE(view().loaded.empty()) << "no web page in picture mode";
        EXPECT_EQ(p.statusText()->text(), "");
        click(300, 200);
        EXPECT_EQ(close->runs, 1);
        EXPECT_FALSE(onStage());
    }

    // The value is compared exactly, capitals included, so "TRUE" leaves the page in web mode.
    settings({{"loc", "TRUE"}});
    context->useMoreGames = true;
    EXPECT_FALSE(show().pictureMode()) << "only \"true\" asks for the picture";
}

TEST_F(MoreGamesPage, PortraitShowsThePortraitPicture) {
    wr::KTGameWrapper::ORIENTATION = "portrait";
    // The set-up made a landscape stage, so a portrait one replaces it. The orientation setting
    // picks the picture, and the stage size is only made to agree with it.
    makeApp(600, 1024);
    context->useMoreGames = false;
    MoreGamesShim& p = show();
    ASSERT_NE(p.picture(), nullptr);
    EXPECT_FLOAT_EQ(p.picture()->width(), 600.0f);
    EXPECT_FLOAT_EQ(p.picture()->height(), 1024.0f);
}

TEST_F(MoreGamesPage, AMissingPictureLeavesTheEmptyAreaThatATapDoesNotClose) {
    context->useMoreGames = false;
    // The install directory is empty and nothing was downloaded, so there is no picture to find
    // and the page has to manage without one.
    MoreGamesShim& p = show("", scratch / "empty");
    EXPECT_EQ(p.picture(), nullptr);
    click(300, 200);
    // In picture mode the picture itself takes the closing tap, so without it a tap does nothing
    // and the page stays until something else closes it. The showing is still counted.
    EXPECT_EQ(close->runs, 0);
    EXPECT_TRUE(onStage());
    EXPECT_EQ(statsSent(3), 1);
}

TEST_F(MoreGamesPage, ADownloadedPictureTakesThePlaceOfThePackagedOne) {
    // The packaged portrait picture stored under the landscape name.
    std::filesystem::copy_file(CM_CONTENT_DIR "/wrapper/moregamesP.jpg", scratch / "storage" / "moregamesL.jpg");
    context->useMoreGames = false;
    // The install directory is empty, so a picture can only come from storage. Its width of 600
    // identifies the portrait file copied there, as the packaged landscape picture is 1024 wide.
    MoreGamesShim& p = show("", scratch / "empty");
    ASSERT_NE(p.picture(), nullptr);
    EXPECT_FLOAT_EQ(p.picture()->width(), 600.0f);
}

// ---------------------------------------------------------------- placement

TEST_F(MoreGamesPage, NoScaleForcedScalesThePictureToTheStage) {
    struct Row {
        std::string orientation;
        int width, height;
        bool forced;
        float scaleX, scaleY;
    };
    // Each axis is scaled on its own, from the picture's size to the stage's. In landscape that is
    // 1280 / 1024 = 1.25 across and 720 / 600 = 1.2 down; in portrait the two factors change
    // places. Without the setting the picture keeps its natural size on the larger stage.
    const std::vector<Row> rows = {
        {"landscape", 1280, 720, true, 1280.0f / 1024.0f, 720.0f / 600.0f},
        {"portrait", 720, 1280, true, 720.0f / 600.0f, 1280.0f / 1024.0f},
        {"landscape", 1280, 720, false, 1.0f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.orientation + (row.forced ? " forced" : " not forced"));
        wr::KTGameWrapper::ORIENTATION = row.orientation;
        // The orientation is set first and the application rebuilt for every row, because the
        // stage size belongs to the application.
        makeApp(row.width, row.height);
        if (row.forced)
            settings({{"stg", "noScaleForced"}});
        else
            wr::ALSettings::reset();
        context->useMoreGames = false;
        MoreGamesShim& p = show();
        EXPECT_FLOAT_EQ(p.scaleX(), row.scaleX);
        EXPECT_FLOAT_EQ(p.scaleY(), row.scaleY);
        // The page is still on the stage and is destroyed with it by the next makeApp(), so the
        // pointer is cleared before it can dangle.
        page = nullptr;
    }

    // The web page is never scaled.
    context->useMoreGames = true;
    // The setting is the one that scaled the picture above, so only the mode makes the difference
    // here.
    settings({{"stg", "noScaleForced"}});
    MoreGamesShim& web = show();
    EXPECT_FLOAT_EQ(web.scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(web.scaleY(), 1.0f);
}

TEST_F(MoreGamesPage, OnTheGpuThePageKeepsClearOfTheOffsetBands) {
    // The offset is present for both pages, and with "cpu" it has to be ignored: the area starts
    // at 0 and keeps the full 600.
    context->yOffset = 30;
    MoreGamesShim& cpu = make();
    EXPECT_FLOAT_EQ(cpu.area().y, 0.0f);
    EXPECT_FLOAT_EQ(cpu.area().height, 600.0f);

    wr::KTGameWrapper::renderMode = "gpu";
    // Made anew because the area is worked out at construction. This also destroys the first page,
    // so the cpu reference must not be used from here on.
    MoreGamesShim& gpu = make();
    EXPECT_FLOAT_EQ(gpu.area().x, 0.0f);
    EXPECT_FLOAT_EQ(gpu.area().y, 30.0f);
    EXPECT_FLOAT_EQ(gpu.area().width, 1024.0f);
    // The band is left free at the top and at the bottom: 600 - 2 * 30 = 540, starting at 30.
    EXPECT_FLOAT_EQ(gpu.area().height, 540.0f);
    // The page itself is moved down by the offset as well. The viewport below is given in stage
    // coordinates, so it has to carry the same 30.
    EXPECT_FLOAT_EQ(gpu.y(), 30.0f);
    EXPECT_FLOAT_EQ(view().viewport.y, 30.0f) << "the web view covers the same area";
    EXPECT_FLOAT_EQ(view().viewport.height, 540.0f);
}

}  // namespace

// ---------------------------------------------------------------- through the controller

namespace host_test {
namespace {

// The recorder and the statistics role are members, so they are in place before the base fixture's
// set-up runs. The controller creates the page itself here, unlike in the tests above.
class MoreGamesThroughController : public FakeModuleFixture {
protected:
    wr::fakes::WebViewRecorder recorder;
    std::shared_ptr<wr::fakes::RecordingStatistics> stats = std::make_shared<wr::fakes::RecordingStatistics>();
    wr::ScopedRole<wr::IStatistics> statsRole{stats};
};

TEST_F(MoreGamesThroughController, TheGamesRequestOpensThePageAndItsCloseAddressReturnsToTheGame) {
    auto& c = boundGame();
    // The game's own request starts the showing, so the route from the bridge to the controller is
    // covered as well as the page.
    fake.bridge.callback("ktRequestShowMoreGames", "g", {});
    auto* page = dynamic_cast<wr::MoreGamesShim*>(c.moreGamesPage());
    ASSERT_NE(page, nullptr);
    // The last child is drawn on top, so the page has to be above the game and everything else on
    // the stage.
    EXPECT_EQ(app->stage().getChildAt(app->stage().numChildren() - 1), page);
    ASSERT_NE(recorder.last(), nullptr);
    wr::fakes::ScriptedWebView& view = *recorder.last();
    EXPECT_EQ(view.loaded, Lines{context->moreGamesBaseURL + "/v/2/googleplay/" + wr::ALSettings::applicationId() + "/"});
    // Only lines that begin with "game<" are compared, so the game must be told about the showing
    // exactly once, whatever else the journal holds.
    EXPECT_EQ(journal.starting("game<"), Lines{"game<ktwMoreGamesShowing"});
    EXPECT_TRUE(journal.has("overlays.checkOverlaysWithGameLocation(more_games)"));
    EXPECT_EQ(stats->sent, (std::vector<std::pair<int, std::string>>{{3, ""}}));

    view.complete();
    EXPECT_TRUE(view.showing);
    // Cleared so that the next checks see only what the closing causes.
    journal.lines.clear();
    // Mixed capitals again, this time through the controller's real close command. The game is
    // told once, the overlays are checked for the main menu, and the controller no longer reports
    // a page.
    EXPECT_TRUE(view.navigate("Wrapper://Close/"));
    EXPECT_FALSE(c.isShowingMoreGames());
    EXPECT_EQ(c.moreGamesPage(), nullptr);
    EXPECT_FALSE(view.showing);
    EXPECT_EQ(journal.starting("game<"), Lines{"game<ktwMoreGamesDismissed"});
    EXPECT_TRUE(journal.has("overlays.checkOverlaysWithGameLocation(main_menu)"));
    // A frame and a web view turn pass before the page is opened again, so the second showing
    // starts after the first has been worked off.
    frames(1);
    wr::pumpWebViews();

    // A new page for the next showing.
    c.showMoreGames();
    // Two views and two statistics in total: the second showing builds a new page with its own
    // view and is counted again.
    EXPECT_EQ(recorder.views.size(), 2u);
    EXPECT_EQ(stats->sent.size(), 2u);
}

}  // namespace
}  // namespace host_test

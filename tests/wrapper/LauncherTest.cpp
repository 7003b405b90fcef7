// The launcher on the virtual clock: the picker's child-name grammar, pages
// with their advert slots and newsfeed, the player's name, the picker's
// placement, the back key, and real games hosted one after another.

#include "FakeModule.hpp"
#include "SoakFigures.hpp"
#include "fakes/WebViewFakes.hpp"

#include "runtime/Input.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/Texture.hpp"
#include "wrapper/promo/WebViewReviews.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/MultiAppController.hpp"
#include "wrapper/shell/ScreenDocument.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <fstream>

namespace host_test {
namespace {

using Lines = std::vector<std::string>;

// The event starts zeroed and only the key symbol is filled in, so scancode, modifiers and repeat
// count are all 0. A handler that began to look at those would need them set here too.
SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}
// SDL keeps typed text in a fixed array inside the event. SDL_strlcpy cuts longer text to fit and
// still ends it with a zero, so keep each event's text short; the callers send one character at a
// time.
SDL_Event typed(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
    return e;
}

// Writes each call into the journal under the number its slot got at creation. The number is what
// lets a test tell a call on the old slot from one on its replacement, and see that the old one
// was shut down before the new one was made.
class RecSlot final : public wr::IHouseAdvert, Recorded {
public:
    RecSlot(Journal& j, int n) : Recorded(j), m_n(std::to_string(n)) {}
    void loadAndShowAd(int x, int y) override {
        rec("slot" + m_n + ".loadAndShowAd(" + std::to_string(x) + "," + std::to_string(y) + ")");
    }
    void showNextAd() override { rec("slot" + m_n + ".showNextAd()"); }
    void shutdownAd() override { rec("slot" + m_n + ".shutdownAd()"); }
    void hideAd() override { rec("slot" + m_n + ".hideAd()"); }
    void showAd() override { rec("slot" + m_n + ".showAd()"); }

private:
    std::string m_n;
};

// Records the address as the launcher split it, protocol and rest, with "none" for an absent
// protocol. An https link to play.example/details is recorded as url(https|play.example/details).
class RecURLHandler final : public wr::IURLHandler, Recorded {
public:
    using Recorded::Recorded;
    void handleURL(const wr::SimpleURL& url) override {
        rec("url(" + url.protocol.value_or("none") + "|" + url.rest + ")");
    }
};

// Runs one launcher against a temporary folder, a recorded stage mode and recorded advert slots. A
// test sets up settings and links first, then calls picker() to write the document, then launch()
// to read it; the helpers after that reach into the running launcher by part name.
class Launcher : public FakeModuleFixture {
protected:
    void SetUp() override {
        FakeModuleFixture::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Removing the folder first matters because an id can come round again, and a
        // stored player name left in it would change what the tests read.
        m_dir = std::filesystem::temp_directory_path() / ("cm-launcher-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "storage");
        wr::FileStorage::setStorageDirectory(m_dir / "storage");
        launcherEnv.pickerDir = m_dir;
        launcherEnv.orientation = "landscape";
        launcherEnv.storeFolder = m_dir / "stores";
        launcherEnv.newsfeedHost = "https://news.test";
        // The stage mode is a plain string here. The launcher's changes go through the setter and
        // are journaled, while a test that assigns scaleMode directly, as a game changing the
        // stage would, leaves no journal line.
        launcherEnv.stageScaleMode = [this] { return scaleMode; };
        launcherEnv.setStageScaleMode = [this](const std::string& m) {
            scaleMode = m;
            journal.add("stage.scaleMode(" + m + ")");
        };
        // The counter goes up before it is used, so the first slot of each test is slot1, and the
        // journal line and the slot itself share the number. Since a slot is numbered when it is
        // made, "slot3" in an expectation also says that two were made before it.
        env.services.makeHouseAdvert = [this](rt::Stage&, const wr::AppContext&, const std::string& id,
                                              std::function<void(const std::string&, int)>) {
            journal.add("slot" + std::to_string(++m_slots) + ".new(" + id + ")");
            return std::make_unique<RecSlot>(journal, m_slots);
        };
        context->urlHandler = std::make_shared<RecURLHandler>(journal);
        app->stage().setStageSize(1024, 600);
    }
    void TearDown() override {
        // The launcher goes first, because it was built on the stage, context and environment that
        // the base fixture then tears down.
        launcher.reset();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        FakeModuleFixture::TearDown();
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not turn a passed test into a failed one.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // A picker of these children (the landscape document, 1024 x 600).
    void picker(const std::string& children, const std::string& file = "combopicker-l.xml", int w = 1024,
                int h = 600) {
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and launch() reads it complete. The children go in as they are, with no escaping, which
        // lets a test write a document that is not well formed.
        std::ofstream(m_dir / file) << "<screen width=\"" << w << "\" height=\"" << h << "\">" << children
                                    << "</screen>";
    }
    // Starts a launcher and brings it to the point where its picker has been loaded. The new
    // launcher is built before the assignment destroys the old one, so a test that launches twice
    // calls launcher.reset() in between; otherwise two would briefly share the stage and the
    // stores.
    wr::MultiAppController& launch(rt::Rectangle start = {0, 0, 1024, 600}) {
        launcher = std::make_unique<wr::MultiAppController>(app->stage(), start, *context, env, launcherEnv);
        // Set before start(), so that lines logged while starting are caught. Levels from 2 up get
        // the "E:" mark, which is how errors() later finds them.
        launcher->log = [this](const std::string& t, int level) { logLines.push_back((level >= 2 ? "E:" : "") + t); };
        game().log = launcher->log;
        launcher->start();
        // The launcher does its loading after a delay on the virtual clock. Advancing by exactly
        // that delay makes it happen here without real waiting.
        app->timers().advance(wr::MultiAppController::START_DELAY);
        return *launcher;
    }
    wr::GameWrapper& game() { return *launcher->gameWrapper; }
    // A missing picker or a misspelt name throws with the name in the message, so the test fails
    // there and not on a null pointer further on.
    rt::DisplayObject& part(const std::string& name) {
        rt::DisplayObject* p = launcher->comboPicker() ? launcher->comboPicker()->findPart(name) : nullptr;
        if (!p) throw std::runtime_error("no part " + name);
        return *p;
    }
    // The click goes straight to the named part, wherever it lies and whether or not its page is
    // visible. Tests use this to press a button on a hidden page.
    void click(const std::string& name) { wr::dispatchClick(part(name)); }
    // Picks the entries that start with "E:" and returns them without the mark, in the order they
    // were logged.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& l : logLines)
            if (l.rfind("E:", 0) == 0) out.push_back(l.substr(2));
        return out;
    }
    // Returns the first binding of that child. An unbound child gives the empty string, so an
    // empty expectation in a table means "not bound".
    std::string label(const std::string& child) const {
        for (const auto& [name, l] : launcher->bindings())
            if (name == child) return l;
        return "";
    }

    wr::LauncherEnv launcherEnv;
    std::unique_ptr<wr::MultiAppController> launcher;
    std::string scaleMode = "showAll";
    wr::fakes::WebViewRecorder webViews;
    std::filesystem::path m_dir;

private:
    int m_slots = 0;
};

// ---------------------------------------------------------------- the grammar

TEST_F(Launcher, EveryChildNameGivesItsBindingOrItsExactErrorLine) {
    struct Case {
        std::string child;
        std::string binding;  // the command label, or empty
        std::string error;    // the line after "Error: " + child, or empty
    };
    // The names are split at underscores. In "btn_loadgame_cm-bridge-test_rest" the third piece
    // names the module, its dashes become underscores, giving cm_bridge_test, and "rest" is
    // dropped. Rows with neither binding nor error are names the launcher passes over in silence.
    // The order of the rows counts, since the errors are compared as one list.
    const std::vector<Case> cases = {
        {"btn_showpage_2", "showPageNumber", ""},
        {"btn_showNextAd", "showNextAd", ""},
        {"btn_moregamescategory_puzzle", "showMoreGamesCategory", ""},
        {"btn_moregames", "showMoreGames", ""},
        {"btn_moregames_ignored_too", "showMoreGames", ""},
        {"btn_quit", "onGameQuit", ""},
        {"btn_openapppurchasepage_air.example.maker.lanternhunt", "openAppPurchasePage", ""},
        {"btn_loadgame_cm-bridge-test_rest", "StartGameCommand: cm_bridge_test", ""},
        {"btn_loadgame_hidden-objects", "StartGameCommand: hidden_objects", ""},
        {"btn_somethingElse_1", "", ""},
        {"content_other_1", "", ""},
        {"event_other_x", "", ""},
        {"event", "", ""},
        {"event_reportGameState", "", ""},
        {"content_ad300x250", "",
         " is an game ad but does not have all the needed information.  Format should be content_ad300x250_{type}"},
        {"content_webview", "",
         " is a newsfeed but does not have the newsfeed name.  Format should be content_webview_[name]"},
        {"content", "", " is a content type but does not have additional parameters"},
        {"btn_showpage", "",
         " is btn of type showpage but does not have a page number.  Format should be btn_showpage_[pageNum]"},
        {"btn_moregamescategory", "",
         " is btn of type moregamescategory but does not have the category name.  Format should be "
         "btn_moregamescategory_[categoryname]"},
        {"btn_openapppurchasepage", "",
         " is btn of type openAppPurchasePage but does not have the app name.  Format should be "
         "btn_openapppurchasepage_[appname]"},
        {"btn_loadgame", "",
         " is btn of type loadgame but does not have the game name.  Format should be btn_loadgame_[modulename] "
         "(the module's base name without its file extension)"},
        {"btn", "", " is a btn type but does not have additional parameters"},
        {"btn_loadgame_..", "", " names a game module that is refused (letters, digits and '-' only)"},
    };
    std::string children = "<clip name=\"first\"/>";
    for (const Case& c : cases) children += "<clip name=\"" + c.child + "\"/>";
    // Not of the needed kind: a text is no button.
    children += "<text name=\"btn_quit\"/>";
    picker(children);
    auto& l = launch();
    ASSERT_TRUE(l.comboPicker());
    Lines expectedErrors;
    for (const Case& c : cases) {
        EXPECT_EQ(label(c.child), c.binding) << c.child;
        if (!c.error.empty()) expectedErrors.push_back("Error: " + c.child + c.error);
    }
    // Comparing the whole list also catches an error logged for a row that expects none, and
    // errors that come in another order than the children.
    EXPECT_EQ(errors(), expectedErrors);
    // Nine rows of the table name a command. The count is needed besides label(), which would find
    // the clip's btn_quit binding first and never notice a tenth one made for the text.
    EXPECT_EQ(l.bindings().size(), 9u) << "the text named btn_quit is skipped";
}

// Only the piece after "reportGameState" is passed on: "level_select" arrives as "level".
// "mainMenu" arrives as "main_menu", while "shop" stays as it is. The reports are made at launch,
// in document order, without a click.
TEST_F(Launcher, StateReportsPassTheStateBeforeAnyFurtherUnderscore) {
    picker("<clip name=\"event_reportGameState_mainMenu\"/><clip name=\"event_reportGameState_level_select\"/>"
           "<clip name=\"event_reportGameState_shop\"/>");
    launch();
    EXPECT_EQ(journal.starting("overlays."),
              (Lines{"overlays.checkOverlaysWithGameLocation(main_menu)", "overlays.checkOverlaysWithGameLocation(level)",
                     "overlays.checkOverlaysWithGameLocation(shop)"}));
}

// The name is checked when the picker is bound, not when the button is pressed. A refused button
// therefore gets an error line and no binding at all.
TEST_F(Launcher, AMaliciousModuleNameIsRefusedAndNothingOpens) {
    picker("<clip name=\"btn_loadgame_../../tmp/evil\"/><clip name=\"btn_loadgame_evil;rm\"/>");
    auto& l = launch();
    EXPECT_TRUE(l.bindings().empty());
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(errors()[0], "Error: btn_loadgame_../../tmp/evil names a game module that is refused (letters, digits and "
                           "'-' only)");
    // The part is still on the stage, so it can be clicked. The two frames give a load that was
    // merely put off the time to show up in the journal before its absence is checked.
    wr::dispatchClick(part("btn_loadgame_evil;rm"));
    frames(2);
    EXPECT_TRUE(journal.starting("library.open").empty());
    EXPECT_TRUE(l.pickerOnStage());
}

// The text after "btn_openapppurchasepage_" is looked up among the context's direct links. One
// button has a link and one has none, so the counts below show that the second opened nothing and
// sent no statistic.
TEST_F(Launcher, StorePagesOpenTheirDirectLinkWithStatisticSevenOrLogOneLine) {
    context->directLinks.emplace_back("air.example.lantern", "https://play.example/details?id=air.example.lantern");
    picker("<clip name=\"btn_openapppurchasepage_air.example.lantern\"/><clip name=\"btn_openapppurchasepage_nope\"/>");
    launch();
    click("btn_openapppurchasepage_air.example.lantern");
    click("btn_openapppurchasepage_nope");
    EXPECT_EQ(journal.starting("url("), Lines{"url(https|play.example/details?id=air.example.lantern)"});
    EXPECT_TRUE(journal.has("gamedata.logStat(7,air.example.lantern,null,null)"));
    EXPECT_EQ(journal.starting("gamedata.logStat(7,").size(), 1u);
    EXPECT_TRUE(logged("Unable to determine link URL when trying to open app purchase page for: nope"));
}

TEST_F(Launcher, APickerThatCannotBeReadLeavesTheStageWithoutOne) {
    // Inside the wrapping that picker() adds, this leaves a tag cut off in the middle, so the
    // document cannot be parsed. The stage must then have no children at all, not even an empty
    // loader.
    picker("<screen><clip");  // broken
    auto& l = launch();
    EXPECT_FALSE(l.comboPicker());
    EXPECT_EQ(app->stage().numChildren(), 0);
}

// ---------------------------------------------------------------- pages, slots, newsfeed

TEST_F(Launcher, PagesSlotsAndTheNewsfeedActOnlyInVisibleContainers) {
    picker(R"(
      <clip name="hiddenFirst" visible="false">
        <clip name="content_ad300x250_buried"/><clip name="btn_moregames"/>
      </clip>
      <clip name="page_1" x="0" y="0">
        <clip name="inner" visible="false"><clip name="content_ad300x250_inner"/></clip>
        <clip name="content_ad300x250_one" x="680.6" y="40.2"/>
        <clip name="content_ad300x250_again" x="10" y="20"/>
        <clip name="content_webview_x/../y" x="100" y="300"><text width="300" height="250"/></clip>
        <clip name="btn_showpage_2"/><clip name="btn_showpage_9"/>
      </clip>
      <clip name="page_2" visible="false">
        <clip name="event_reportGameState_second"/>
        <clip name="content_ad300x250_two" x="5" y="6"/>
        <clip name="btn_showpage_1"/>
      </clip>)");
    auto& l = launch();
    EXPECT_EQ(label("btn_moregames"), "showMoreGames") << "a hidden first child is still searched for buttons";
    // Page 1 holds two slots but one is open at a time: "one" opens at 680.6, 40.2, rounded to
    // 681, 40, and is shut down before "again" is made. The slots under hiddenFirst, inner and
    // page_2 are missing from the list because a container above them is hidden.
    EXPECT_EQ(journal.starting("slot"),
              (Lines{"slot1.new(one)", "slot1.loadAndShowAd(681,40)", "slot1.shutdownAd()", "slot2.new(again)",
                     "slot2.loadAndShowAd(10,20)"}))
        << "the slot made before is shut down; hidden containers open none";
    // hiddenFirst comes earlier in the document, yet page_1 is the current page.
    EXPECT_EQ(l.currentPage(), &part("page_1"));
    ASSERT_EQ(webViews.views.size(), 1u);
    wr::fakes::ScriptedWebView* view = webViews.last();
    // The slashes in the name are encoded as %2F, so "x/../y" stays one path segment of the
    // address and cannot climb out of the newsfeed folder.
    EXPECT_EQ(view->loaded, Lines{"https://news.test/newsfeed/googleplay/x%2F..%2Fy"});
    // The position comes from the clip, 100 and 300, and the size from the text inside it, 300 by
    // 250.
    EXPECT_EQ(view->viewport, (rt::Rectangle{100, 300, 300, 250}));
    EXPECT_TRUE(logged("Opening newsfeed to https://news.test/newsfeed/googleplay/x%2F..%2Fy"));
    // The view was created and given its address at launch; it is expected to be showing once the
    // page has finished loading.
    view->complete();
    EXPECT_TRUE(view->showing);
    EXPECT_TRUE(journal.starting("overlays.").empty()) << "page 2's report waits for the page";

    // Cleared so that the list below holds what this one page change did and nothing from the
    // launch.
    journal.lines.clear();
    click("btn_showpage_2");
    EXPECT_FALSE(part("page_1").visible());
    EXPECT_TRUE(part("page_2").visible());
    EXPECT_EQ(l.currentPage(), &part("page_2"));
    EXPECT_FALSE(view->showing);
    EXPECT_FALSE(l.showingReview());
    // The old page's slot is shut down before anything of the new page acts. Page 2's state
    // report, held back at launch because the page was hidden, is sent now.
    EXPECT_EQ(journal.lines, (Lines{"slot2.shutdownAd()", "overlays.checkOverlaysWithGameLocation(second)",
                                    "slot3.new(two)", "slot3.loadAndShowAd(5,6)"}));

    // A page the picker does not have changes nothing.
    journal.lines.clear();
    // This button sits on page 1, which is hidden by now; the click reaches it by name all the
    // same. The missing page must be noticed before the current one is touched: slot 3 is not shut
    // down and page 2 stays.
    click("btn_showpage_9");
    EXPECT_EQ(errors().back(), "Error: the game picker has no page page_9");
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(l.currentPage(), &part("page_2"));

    // Back to page 1: its buttons keep their one binding, its slots and
    // newsfeed act again, on the same view.
    const std::size_t bound = l.bindings().size();
    // Opening a page runs over its children again, so the binding count is compared with the one
    // before: a second binding would make one press act twice.
    click("btn_showpage_1");
    EXPECT_EQ(l.bindings().size(), bound);
    EXPECT_EQ(journal.starting("slot").front(), "slot3.shutdownAd()");
    // Slots are made anew on each visit: slot 3 belonged to page 2, slot 4 is "one" again and slot
    // 5 is "again". The web view, in contrast, is kept, so the recorder still has one.
    EXPECT_TRUE(journal.has("slot5.new(again)"));
    EXPECT_EQ(webViews.views.size(), 1u);
    EXPECT_TRUE(view->showing);
    EXPECT_TRUE(l.showingReview());
}

TEST_F(Launcher, TheMoreGamesPageHidesTheNewsfeedAndItsCloseBringsItBack) {
    picker(R"(<clip name="page_1"><clip name="content_webview_news"/><clip name="btn_moregames"/></clip>)");
    auto& l = launch();
    wr::fakes::ScriptedWebView* view = webViews.last();
    view->complete();
    click("btn_moregames");
    EXPECT_TRUE(l.isShowingMoreGames());
    EXPECT_FALSE(view->showing);
    // showingReview() stays true although the view is hidden: the page still has its newsfeed, it
    // is merely covered. Going to another page turns it false.
    EXPECT_TRUE(l.showingReview());
    app->handleEvent(key(SDLK_ESCAPE));
    EXPECT_FALSE(l.isShowingMoreGames());
    EXPECT_TRUE(view->showing);
    // The launcher used up the key to close the more-games page, so it must not reach the platform
    // as well.
    EXPECT_FALSE(journal.has("platform.defaultBackAction()"));
}

// ---------------------------------------------------------------- the player's name

TEST_F(Launcher, ThePlayerNameIsStoredAndTheDeveloperCodeShowsTheDeviceIdInAnyCase) {
    picker(R"(<clip name="page_1"><text name="txt_playerName" width="300" height="40"/>
              <text name="txt_deviceId" width="300" height="40"/></clip>)");
    auto& l = launch();
    rt::TextField* name = l.playerNameField();
    rt::TextField* device = l.deviceIdField();
    ASSERT_TRUE(name && device);
    // The field shows "Welcome " before the name while it is not being edited; the stored name is
    // the bare "Player".
    EXPECT_EQ(name->text(), "Welcome Player");
    EXPECT_FALSE(device->visible());
    EXPECT_EQ(device->text(), "paxi-1");
    EXPECT_TRUE(std::filesystem::exists(launcherEnv.storeFolder / "sel_name.json")) << "the default is written at once";

    // Focus swaps the greeting for the bare name, which is then deleted and typed over key by key,
    // as a player would. The limit of 64 ends the loop if backspace stops working. Text is sent
    // byte by byte, so it must be ASCII: a longer UTF-8 character would be broken into pieces.
    auto edit = [&](const std::string& text) {
        app->input().setFocus(name);
        EXPECT_EQ(name->text(), l.playerName()) << "the bare name for editing";
        for (int i = 0; i < 64 && !name->text().empty(); ++i) app->handleEvent(key(SDLK_BACKSPACE));
        for (const char c : text) app->handleEvent(typed(std::string(1, c)));
    };
    struct Case {
        std::string typed;
        bool shows;
    };
    // The code must match whole and in any case, so there is one entry a character short and one a
    // character long. Typing "pex.wun477" passes through the full code, which shows the field, and
    // the last 7 must hide it again. The cases run on one launcher, so each also starts from what
    // the one before left.
    for (const Case& c : std::vector<Case>{{"pex.wun47", true},
                                            {"PEX.WUN47", true},
                                            {"Pex.Wun47", true},
                                            {"pex.wun4", false},
                                            {"pex.wun477", false},
                                            {"Moth", false}}) {
        edit(c.typed);
        EXPECT_EQ(device->visible(), c.shows) << "while typing " << c.typed;
        // Losing focus is what stores the typed name and puts the greeting back.
        app->input().setFocus(nullptr);
        EXPECT_EQ(name->text(), "Welcome " + c.typed);
        EXPECT_EQ(device->visible(), c.shows) << "after " << c.typed;
        EXPECT_EQ(l.playerName(), c.typed);
    }
    edit("");
    app->input().setFocus(nullptr);
    EXPECT_EQ(name->text(), "Welcome Player");
    // An empty name is not kept; the default takes its place.
    EXPECT_EQ(l.playerName(), "Player");

    // The name lasts across runs; the device id starts hidden every run.
    edit("PEX.wun47");
    app->input().setFocus(nullptr);
    // The first launcher is gone before the second starts, so the name can only come from the file
    // in storeFolder. The stored name is the code itself, but reading it back does not count as
    // typing it, and the device id stays hidden.
    launcher.reset();
    auto& again = launch();
    EXPECT_EQ(again.playerNameField()->text(), "Welcome PEX.wun47");
    EXPECT_FALSE(again.deviceIdField()->visible());
}

// The code comes from the "dvc" setting, which has to be loaded before the launch. It is compared
// without regard to case here too: "moth-KEY" matches "Moth-Key".
TEST_F(Launcher, TheDeveloperCodeIsADescriptorSetting) {
    settings({{"dvc", "Moth-Key"}});
    picker(R"(<text name="txt_deviceId"/><text name="txt_playerName"/>)");
    auto& l = launch();
    app->input().setFocus(l.playerNameField());
    for (const char c : std::string("moth-KEY")) app->handleEvent(typed(std::string(1, c)));
    // The field still held "Player" when typing began, so it now reads "Playermoth-KEY", and the
    // code at its end is not enough.
    EXPECT_FALSE(l.deviceIdField()->visible()) << "appended to the stored name";
    for (int i = 0; i < 64 && !l.playerNameField()->text().empty(); ++i) app->handleEvent(key(SDLK_BACKSPACE));
    for (const char c : std::string("moth-KEY")) app->handleEvent(typed(std::string(1, c)));
    EXPECT_TRUE(l.deviceIdField()->visible());
    // Return ends the editing and stores the name, just as losing focus does.
    app->handleEvent(key(SDLK_RETURN));
    EXPECT_EQ(l.playerName(), "moth-KEY");
}

// ---------------------------------------------------------------- placement

TEST_F(Launcher, ThePickerIsPlacedByTheStageSizeAndTheStageMode) {
    // A row gives the stage size, the size at start and the settings, then the expected position,
    // scale, vertical offset and stage mode of the picker.
    struct Case {
        std::string what;
        int w, h;
        rt::Rectangle start;
        std::vector<std::pair<std::string, std::string>> settings;
        float x, y, scaleX, scaleY;
        int yOffset;
        std::string mode;
    };
    // A stage a little lower than at its start is centred without scaling: (590 - 600) / 2 = -5
    // and (1010 - 1024) / 2 = -7. At 800x480 the scales are 800 / 1024 = 0.78125 and 480 / 600 =
    // 0.8. With noScaleForced and csc the scales are also taken against 1024 and 600, on the
    // portrait stage as well; without csc, cox and coy are the scales.
    const std::vector<Case> cases = {
        {"1024x590 started at 1024x600", 1024, 590, {0, 0, 1024, 600}, {}, 0, -5, 1, 1, -5, "showAll"},
        {"portrait 600x1010 started at 600x1024", 600, 1010, {0, 0, 600, 1024}, {}, 0, -7, 1, 1, -7, "showAll"},
        {"800x480", 800, 480, {0, 0, 1024, 600}, {}, 0, 0, 800.f / 1024, 480.f / 600, 0, "exactFit"},
        {"noScaleForced at 2048x1200", 2048, 1200, {0, 0, 1024, 600}, {{"stg", "noScaleForced"}, {"csc", "true"}},
         0, 0, 2, 2, 0, "showAll"},
        {"noScaleForced on a portrait stage", 1200, 2048, {0, 0, 1200, 2048}, {{"stg", "noScaleForced"}, {"csc", "true"}},
         0, 0, 1200.f / 1024, 2048.f / 600, 0, "showAll"},
        {"noScaleForced without csc keeps cox and coy", 2048, 1200, {0, 0, 1024, 600},
         {{"stg", "noScaleForced"}, {"cox", "0.5"}, {"coy", "1.5"}}, 0, 0, 0.5, 1.5, 0, "showAll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string xml = "<application><id>com.test.moths</id><description>";
        // Each row loads a descriptor of its own. The last row depends on it: csc from the row
        // before must be gone, or cox and coy would not be used.
        for (const auto& [k, v] : c.settings) xml += "<text lang=\"" + k + "\">" + v + "</text>";
        wr::ALSettings::loadXML(xml + "</description></application>");
        // The launcher writes both the stage mode and the context's offset, and they outlive it in
        // the fixture. Without these resets, one row's -7 or "exactFit" would leak into the next.
        scaleMode = "showAll";
        context->yOffset = 0;
        app->stage().setStageSize(c.w, c.h);
        // The orientation decides which document the launcher reads, so it, the file name and the
        // document's size have to change together.
        launcherEnv.orientation = c.w > c.h ? "landscape" : "portrait";
        picker("<clip name=\"page_1\"/>", c.w > c.h ? "combopicker-l.xml" : "combopicker-p.xml", c.w > c.h ? 1024 : 600,
               c.w > c.h ? 600 : 1024);
        debugLines.clear();
        auto& l = launch(c.start);
        ASSERT_TRUE(l.pickerLoader());
        EXPECT_EQ(l.pickerLoader()->x(), c.x);
        EXPECT_EQ(l.pickerLoader()->y(), c.y);
        EXPECT_FLOAT_EQ(l.pickerLoader()->scaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(l.pickerLoader()->scaleY(), c.scaleY);
        EXPECT_EQ(context->yOffset, c.yOffset);
        EXPECT_EQ(scaleMode, c.mode);
        EXPECT_EQ(l.combiPickerStageState(), c.mode);
        if (c.yOffset != 0) {
            EXPECT_TRUE(debugged("Y offset to center content:" + std::to_string(c.yOffset)));
        }
        // Child 0 is drawn first, so whatever is added later lies over the picker.
        EXPECT_EQ(app->stage().getChildAt(0), l.pickerLoader()) << "under every other wrapper element";
        launcher.reset();
    }
}

// ---------------------------------------------------------------- the back key

TEST_F(Launcher, TheBackKeyClosesMoreGamesReachesTheGameOrReturnsToThePicker) {
    picker(R"(<clip name="page_1"><clip name="btn_loadgame_fake"/><clip name="btn_moregames"/>
              <clip name="content_ad300x250_one"/></clip>)");
    auto& l = launch();
    // The journal is emptied before each press, so an exact comparison afterwards also proves that
    // the key did nothing else.
    auto back = [&] {
        journal.lines.clear();
        app->handleEvent(key(SDLK_ESCAPE));
    };

    // The picker alone: the platform's own back.
    back();
    EXPECT_EQ(journal.lines, Lines{"platform.defaultBackAction()"});

    // The more-games page shows: it closes, and the key stops there.
    click("btn_moregames");
    back();
    EXPECT_FALSE(l.isShowingMoreGames());
    EXPECT_FALSE(journal.has("platform.defaultBackAction()"));

    // A game that handles the key gets it.
    fake.bridge.handlesBack = true;
    click("btn_loadgame_fake");
    // The picker leaves the stage at the click itself, while the game is bound a frame later.
    EXPECT_FALSE(l.pickerOnStage());
    frames(1);
    ASSERT_TRUE(game().apiProxy());
    back();
    // The press reaches the game and stops there: no line for the platform and none for unloading.
    EXPECT_EQ(journal.lines, Lines{"game<ktUserPressedBackButton"});
    EXPECT_TRUE(logged("its set to true.  We tell the game back was pressed and stop propigation."));

    // A game whose bridge has no flag: the key goes on to the platform.
    fake.bridge.hasBackFlag = false;
    back();
    EXPECT_EQ(journal.lines, Lines{"platform.defaultBackAction()"});
    // Without the flag the launcher cannot tell whether the game wants the key, so it passes it on
    // and leaves the game running.
    EXPECT_TRUE(game().apiProxy());

    // A game that does not handle it is left like one that quits.
    fake.bridge.hasBackFlag = true;
    fake.bridge.handlesBack = false;
    back();
    // The flag is there and false, so the launcher itself ends the game within the same press and
    // brings the picker back.
    EXPECT_FALSE(game().apiProxy());
    EXPECT_TRUE(l.pickerOnStage());
    EXPECT_EQ(journal.count("gamedata.unloadComboGame()"), 1u);
    EXPECT_FALSE(journal.has("platform.defaultBackAction()"));
    // The picker's slot from before the game is used again, moved on to its next advert and then
    // shown. A slot2 would mean that the page had been opened afresh.
    EXPECT_EQ(journal.starting("slot1."), (Lines{"slot1.showNextAd()", "slot1.showAd()"}));

    // No game bound while the picker is off the stage (a splash): back to it.
    context->skipSplash = false;
    // With the splash on, the click takes the picker away but no game is bound yet. Back must
    // abandon the start and return to the picker, not fall through to the platform, which is what
    // it does when the picker is on the stage.
    click("btn_loadgame_fake");
    EXPECT_TRUE(game().showingSplash());
    back();
    EXPECT_FALSE(game().showingSplash());
    EXPECT_TRUE(l.pickerOnStage());
    EXPECT_FALSE(journal.has("platform.defaultBackAction()"));
}

// ---------------------------------------------------------------- real games in turn

class LauncherWithGames : public Launcher {
protected:
    // Builds on the plain launcher but loads the two real modules and the picker document from the
    // test data. The folder is made under m_dir, so the base TearDown clears it away.
    void SetUp() override {
        Launcher::SetUp();
        // One module folder with both games, as an install has it.
        const auto modules = m_dir / "modules";
        std::filesystem::create_directories(modules);
        const wr::ModuleFolder game(CM_GAME_MODULE_DIR), scripted(CM_TEST_MODULE_DIR);
        // Links spare copying the modules, and removing the folder later deletes the links and not
        // the modules they point to. The link names have to be those that ModuleFolder makes from
        // a module's base name, or the launcher would not find them.
        std::filesystem::create_symlink(game.pathFor("hidden_objects"), modules / "libhidden_objects_module.so");
        std::filesystem::create_symlink(scripted.pathFor("cm_bridge_test"), modules / "libcm_bridge_test_module.so");
        // A second object on the same folder, kept for path(), so that the checks for a loaded
        // module ask about the very path the launcher opened.
        m_modules = std::make_unique<wr::ModuleFolder>(modules);
        env.modules = std::make_shared<wr::ModuleFolder>(modules);
        std::filesystem::copy_file(std::string(CM_TEST_DATA_DIR) + "/launcher/combopicker-l.xml",
                                   m_dir / "combopicker-l.xml");
    }
    std::string path(const std::string& name) const { return m_modules->pathFor(name).string(); }
    // Frames until the host has bound its game.
    void untilBound() {
        // A real module needs an unknown number of frames to load, so this steps until it is bound
        // and gives up after 600. A failed ASSERT returns from this helper alone; the caller
        // carries on unless it checks for the failure.
        for (int i = 0; i < 600 && !game().apiProxy(); ++i) frames(1);
        ASSERT_TRUE(game().apiProxy()) << ::testing::PrintToString(logLines);
    }

    std::unique_ptr<wr::ModuleFolder> m_modules;
};

TEST_F(LauncherWithGames, TwoGamesRunInTurnAndEachReturnsToThePicker) {
    auto& l = launch();
    ASSERT_EQ(l.bindings().size(), 2u);

    // Game A, the scripted module, quits by its own request on Back.
    click("btn_loadgame_cm-bridge-test");
    untilBound();
    scaleMode = "noScale";  // the game's time changed the stage
    // The scripted module answers the key by asking to quit, so this goes through the game's own
    // request and not through the launcher's fallback.
    app->handleEvent(key(SDLK_ESCAPE));
    EXPECT_TRUE(l.pickerOnStage());
    EXPECT_EQ(scaleMode, "showAll") << "the picker's mode restored";
    // The picker is back at once, but the library is let go on a later frame. Checking before this
    // frame could still find it in the process.
    frames(1);
    EXPECT_FALSE(residentInProcess(path("cm_bridge_test")));

    // Game B, the hidden-object game, is left by Back (it does not take it).
    click("btn_loadgame_hidden-objects");
    untilBound();
    EXPECT_FALSE(l.pickerOnStage());
    // Written straight into the game's API class, so that the launcher finds a flag saying the
    // game does not take the key and leaves it on Back.
    game().apiProxy()->apiClass->set(dararevir::member::GAME_HANDLES_BACK_BUTTON, Value(false));
    scaleMode = "exactFit";
    app->handleEvent(key(SDLK_ESCAPE));
    EXPECT_TRUE(l.pickerOnStage());
    EXPECT_EQ(scaleMode, "showAll");
    frames(1);
    EXPECT_FALSE(residentInProcess(path("hidden_objects")));

    // The second entry is looked up in the journal itself, so it checks the start of the id and
    // not its full text. The comparison still proves that there were two loads, the scripted
    // module's first; at(0) throws if the other game never reported one.
    EXPECT_EQ(journal.starting("gamedata.comboGameLoaded("),
              (Lines{"gamedata.comboGameLoaded(air.test.module)",
                     journal.starting("gamedata.comboGameLoaded(air.com").at(0)}));
    EXPECT_EQ(journal.count("gamedata.unloadComboGame()"), 2u) << "statistic 32 once for each game";
    EXPECT_TRUE(logged("hiding picker"));
    EXPECT_TRUE(logged("showing picker"));
    EXPECT_EQ(l.playerNameField()->text(), "Welcome Player");
}

#ifdef __SANITIZE_ADDRESS__
// The phases below are fractions of this number. Ten switches give two to settle, four to set the
// band and four to be checked; fifty give ten, twenty and twenty. Keep it even, since the loop
// plays the games in pairs, and a multiple of five, so that the fractions come out whole.
constexpr int kSwitches = 10;
#else
constexpr int kSwitches = 50;
#endif

// Fifty switches between the two games through the picker: the figures
// that betray a leak come back to the same band after every switch
// (printed as the launcher's soak rows).
TEST_F(LauncherWithGames, FiftySwitchesBetweenGamesStayFlat) {
    launch();
    int switches = 0;
    Band band;
    // One full round: start a game, let it run, quit it and take the figures. They are read when
    // the module has left the process and the picker is back, so samples from different rounds
    // describe the same state and can be compared.
    auto play = [&](const std::string& button, const std::string& module) {
        click(button);
        untilBound();
        frames(9);
        // The game's own quit request, as its menu sends it.
        game().onGameApiEvent(wr::GameWrapper::CMD_QUIT_GAME, "", {});
        frames(1);
        ASSERT_FALSE(residentInProcess(path(module)));
        ASSERT_TRUE(launcher->pickerOnStage());
        ++switches;
        const Figures f = Figures::now();
        printRow("load-quit launcher", "switch " + std::to_string(switches), f);
        // Ten switches to settle, then the most of the next twenty as the
        // band (the machine may take pages back at any moment, and the
        // allocator grows its arenas in steps); a leak still grows past it
        // over the twenty after.
        if (switches <= kSwitches / 5) return;
        // A font cache that grew is no leak, so such a sample widens the band even in the checking
        // phase.
        if (switches <= 3 * kSwitches / 5 || band.fontCacheGrew(f))
            band.widen(f);
        else
            band.expectWithin(f, "switch " + std::to_string(switches), 16 * 1024);
    };
    // An ASSERT inside play() leaves just the lambda, so the fatal failure is asked for here and
    // between the two games. Otherwise the next game would be started on top of one that never
    // unloaded.
    while (switches < kSwitches && !HasFatalFailure()) {
        play("btn_loadgame_hidden-objects", "hidden_objects");
        if (HasFatalFailure()) break;
        play("btn_loadgame_cm-bridge-test", "cm_bridge_test");
    }
    printRow("load-quit launcher", "band", band.most);
    band.expectMemorySettled(16 * 1024);
    // Each switch must have unloaded its game exactly once; a missed or doubled unload shifts the
    // total.
    EXPECT_EQ(journal.count("gamedata.unloadComboGame()"), static_cast<std::size_t>(switches));
}

}  // namespace
}  // namespace host_test

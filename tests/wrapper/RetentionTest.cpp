// The newsletter sign-up: when it is on and when the full-screen screen may
// show, where the main-menu button stands and how it scales, the mail link
// to the letter, the screen shown once with the game's input blocked and
// given back, its binding by name, and the interstitial's eighth request.

#include "AdTestSupport.hpp"
#include "fakes/PlatformFakes.hpp"

#include "runtime/Stage.hpp"
#include "wrapper/ads/InterstitialAdManager.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/promo/RetentionManager.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/FileStorage.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/ScreenDocument.hpp"
#include "wrapper/shell/URLHandlers.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ad_test::Settings;
using Lines = std::vector<std::string>;
using wr::RetentionManager;

// CM_CONTENT_DIR has to be a string literal, because it is joined to "/wrapper" by literal
// concatenation before the path is built.
const fs::path kShipped = CM_CONTENT_DIR "/wrapper";
// The smallest setting that turns everything on. Fields are parted by semicolons and a field's key
// from its value by a comma; list becomes the mail's recipient and name ends up in its subject.
const Settings kOn = {{"eml", "list,news@lists.example;name,Copper Moths"}};

// Binary mode keeps the bytes exactly as given. The stream is a temporary, so the file is flushed
// and closed before the function returns and a manager built next reads it whole.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Runs a manager against a real stage but with recording callbacks, so a test compares plain
// lists: what was logged, how input was switched, what was tracked and which links were opened.
class Retention : public ::testing::Test {
protected:
    Retention() {
        m_sink = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
        // Tests in one process share the same directory name, so leftovers of an earlier test are
        // cleared. A stored sign-up document would otherwise win over the shipped one in the next
        // test.
        fs::remove_all(dir);
        fs::create_directories(dir / "storage");
        wr::FileStorage::setStorageDirectory(dir / "storage");
        wr::ALSettings::reset();
    }
    ~Retention() override {
        // The manager has to go first. Its callbacks write to input, tracked and links, which are
        // declared after it and would by member order be destroyed before it.
        manager.reset();
        wr::FileStorage::setStorageDirectory(std::nullopt);
        // Puts back the sink that was in force before the test; the one set in the constructor
        // captures this and must not outlive the fixture.
        wr::setDebugSink(std::move(m_sink));
        wr::ALSettings::reset();
        fs::remove_all(dir);
    }

    // Builds a manager from the given settings and returns a reference that holds until the next
    // make() or reset. Settings are loaded before the construction, since the screen and the
    // on/off decision are already checked right after it.
    RetentionManager& make(const Settings& settings, const std::string& orientation = "landscape",
                           const fs::path& data = kShipped) {
        ad_test::loadSettings(settings);
        wr::RetentionEnv env;
        env.stage = stage.get();
        env.orientation = orientation;
        env.dataDir = data;
        env.setGameInput = [this](bool on) { input.push_back(on ? "on" : "off"); };
        env.track = [this](const std::string& e) { tracked.push_back(e); };
        env.openLink = [this](const std::string& l) { links.push_back(l); };
        // Ends the old manager before the new one is constructed. With the assignment alone both
        // would be alive for a moment, sharing one stage and the same recording lists.
        manager.reset();
        manager = std::make_unique<RetentionManager>(std::move(env));
        return *manager;
    }
    bool logged(const std::string& line) const { return std::find(debug.begin(), debug.end(), line) != debug.end(); }
    // Counts by pointer among the stage's direct children, so a result of 2 would reveal an object
    // added twice, which a plain yes-or-no check would hide.
    int onStageCount(const rt::DisplayObject* o) const {
        int n = 0;
        for (int i = 0; i < stage->numChildren(); ++i) n += stage->getChildAt(i) == o ? 1 : 0;
        return n;
    }
    // The last child is drawn over the others. The count is tested first because an empty stage
    // would give the index -1.
    bool onTop(const rt::DisplayObject* o) const {
        return stage->numChildren() > 0 && stage->getChildAt(stage->numChildren() - 1) == o;
    }
    // Needs a loaded sign-up screen, as the pointer is used unchecked. A missing part fails the
    // test, but the assertion leaves only this helper and the caller runs on.
    void click(const char* part) {
        rt::DisplayObject* p = manager->signUpScreen()->findPart(part);
        ASSERT_NE(p, nullptr) << part;
        wr::dispatchClick(*p);
    }

    // The process id keeps test processes running side by side out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("cm-retention-" + std::to_string(::getpid()));
    // Held by pointer so that a test can swap in a stage of another size. That must happen before
    // make(), which hands the raw pointer to the manager.
    std::unique_ptr<rt::Stage> stage = std::make_unique<rt::Stage>(1024, 600);
    std::unique_ptr<RetentionManager> manager;
    Lines debug, input, tracked, links;

private:
    wr::DebugSink m_sink;
};

// One row of the table. useEmail and showsScreen are separate because the menu button can work
// while the screen is switched off or could not be read; no row has the screen without the button.
struct ConditionCase {
    const char* name;
    Settings settings;
    bool screenFiles;   // the sign-up documents can be read
    bool useEmail;      // the sign-up is on at all (the menu button works)
    bool showsScreen;   // showEmailSignUpAd answers true
    const char* line;   // a debug line the case writes
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of a dump of its bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class NewsletterConditions : public Retention, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(NewsletterConditions, DecideButtonAndScreen) {
    const ConditionCase& c = GetParam();
    // The directory "empty" is never created, so neither the documents nor the button picture can
    // be found there.
    RetentionManager& m = make(c.settings, "landscape", c.screenFiles ? kShipped : dir / "empty");
    EXPECT_EQ(m.useEmail(), c.useEmail);
    EXPECT_EQ(m.showEmailSignUpAd(), c.showsScreen);
    EXPECT_EQ(m.screenOnStage(), c.showsScreen);
    // Input is switched off exactly when the screen really goes up. A refused showing must leave
    // the list empty, or the game would stay blocked with nothing on show to close.
    EXPECT_EQ(input, c.showsScreen ? Lines{"off"} : Lines{});
    m.receiveGameState("main_menu");
    // Holds for the ScreenNotLoaded row too: without its picture file the button still exists and
    // is put on the stage.
    EXPECT_EQ(m.buttonOnStage(), c.useEmail);
    // An empty text means that the row expects no particular debug line.
    if (*c.line) {
        EXPECT_TRUE(logged(c.line)) << c.line;
    }
    if (!c.useEmail) {
        // Off: nothing was built and nothing is ever sent.
        EXPECT_EQ(m.emailButton(), nullptr);
        EXPECT_EQ(m.signUpScreen(), nullptr);
        m.sendEmail("fromMenu");
        EXPECT_TRUE(links.empty());
    }
}

// After the name and settings, each row gives screenFiles, useEmail, showsScreen and the line. The
// "?" and "&" rows matter because the link is the list address followed by
// "?subject=...&body=...": either character in the address would begin or extend that query, so
// the whole sign-up goes off.
INSTANTIATE_TEST_SUITE_P(
    Table, NewsletterConditions,
    ::testing::Values(
        ConditionCase{"NoSetting", {}, true, false, false, ""},
        ConditionCase{"On", kOn, true, true, true, "RetentiondManager: showEmailSignUpAd"},
        ConditionCase{"ScreenSwitchedOff",
                      {{"eml", "list,news@lists.example;name,Copper Moths;showEmailAd,false"}}, true, true, false,
                      "RetentiondManager: Email Ad Disabled"},
        // Only the exact text switches it off.
        ConditionCase{"ScreenOffIsExact",
                      {{"eml", "list,news@lists.example;name,Copper Moths;showEmailAd,False"}}, true, true, true, ""},
        ConditionCase{"ScreenExplicitlyOn",
                      {{"eml", "list,news@lists.example;name,Copper Moths;showEmailAd,true"}}, true, true, true, ""},
        ConditionCase{"ScreenNotLoaded", kOn, false, true, false, "RetentionManager: Error loading overlay"},
        ConditionCase{"ListWithQuestionMark", {{"eml", "list,news@lists.example?cc=x@y.example;name,Moths"}}, true,
                      false, false,
                      "RetentionManager: the list address of eml holds \"?\" or \"&\"; the newsletter sign-up is off"},
        ConditionCase{"ListWithAmpersand", {{"eml", "list,news@lists.example&bcc=x@y.example;name,Moths"}}, true,
                      false, false,
                      "RetentionManager: the list address of eml holds \"?\" or \"&\"; the newsletter sign-up is off"},
        ConditionCase{"NoListAddress", {{"eml", "name,Moths"}}, true, false, false,
                      "RetentionManager: the setting eml names no list address; the newsletter sign-up is off"},
        // Without a source the mail goes out with an empty name.
        ConditionCase{"NoSource", {{"eml", "list,news@lists.example"}}, true, true, true,
                      "RetentionManager: the setting eml names no sign-up source"}),
    [](const auto& info) { return std::string(info.param.name); });

// The menu is entered, left and entered again, so both the adding and the removing path are run
// with the sign-up off. The child count is compared with the one taken after construction.
TEST_F(Retention, OffGameStatesChangeNothing) {
    make({});
    const int before = stage->numChildren();
    for (const char* s : {"main_menu", "playing", "main_menu"}) manager->receiveGameState(s);
    EXPECT_EQ(stage->numChildren(), before);
    EXPECT_FALSE(logged("RetentionManager: Showing Email Button"));
}

// Stage size and settings go in; y, scaleX and scaleY are the expected button values in stage
// coordinates.
struct PlacementCase {
    const char* name;
    const char* stg;  // "" for none
    int width, height;
    const char* orientation;
    const char* yLocation;  // "" for none
    float y, scaleX, scaleY;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class ButtonPlacement : public Retention, public ::testing::WithParamInterface<PlacementCase> {};

// Under noScaleForced the factors are stage size over design size, which is 1024x600 in landscape
// and 600x1024 in portrait, and y is multiplied by scaleY. In the other modes the factors stay 1
// and y is taken as it is.
TEST_P(ButtonPlacement, ScalesOnlyUnderNoScaleForced) {
    const PlacementCase& c = GetParam();
    // The fixture's 1024x600 stage is replaced while no manager exists yet, so nothing holds a
    // pointer to the old one.
    stage = std::make_unique<rt::Stage>(c.width, c.height);
    std::string eml = "list,news@lists.example;name,Moths";
    // With an empty yLocation the key is left out altogether, which tests the default and not an
    // empty value.
    if (*c.yLocation) eml += std::string(";yLocation,") + c.yLocation;
    Settings settings = {{"eml", eml}};
    if (*c.stg) settings.emplace_back("stg", c.stg);
    RetentionManager& m = make(settings, c.orientation);
    m.receiveGameState("main_menu");
    rt::DisplayObject* button = m.emailButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(logged("RetentionManager: Showing Email Button"));
    EXPECT_FLOAT_EQ(button->x(), 0);
    EXPECT_FLOAT_EQ(button->y(), c.y);
    EXPECT_FLOAT_EQ(button->scaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(button->scaleY(), c.scaleY);
    EXPECT_GT(button->width(), 0) << "the shipped picture is in the button";
    // The screen takes the same factors, and keeps its own size otherwise.
    ASSERT_TRUE(m.showEmailSignUpAd());
    EXPECT_FLOAT_EQ(m.signUpScreen()->scaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(m.signUpScreen()->scaleY(), c.scaleY);
    // The design width belongs to the document, not to the stage: in ForcedPortrait it stays 600,
    // and 600 * 1.25 covers the stage's 750.
    EXPECT_FLOAT_EQ(m.signUpScreen()->designWidth(), std::string(c.orientation) == "landscape" ? 1024 : 600);
}

// ForcedLandscape: 1280 / 1024 = 1.25, 900 / 600 = 1.5 and y = 40 * 1.5 = 60. Without yLocation
// the default 50 is used, giving 50 * 1.5 = 75 when forced and 50 otherwise. A value that is not a
// number, "high", falls back to 50 as well.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonPlacement,
    ::testing::Values(PlacementCase{"ForcedLandscape", "noScaleForced", 1280, 900, "landscape", "40", 60, 1.25f, 1.5f},
                      PlacementCase{"ForcedPortrait", "noScaleForced", 750, 1536, "portrait", "40", 60, 1.25f, 1.5f},
                      PlacementCase{"ForcedDefaultY", "noScaleForced", 1280, 900, "landscape", "", 75, 1.25f, 1.5f},
                      PlacementCase{"NoScaleLandscape", "noScale", 1280, 900, "landscape", "40", 40, 1, 1},
                      PlacementCase{"NoModePortrait", "", 750, 1536, "portrait", "40", 40, 1, 1},
                      PlacementCase{"ExactDefaultY", "exactFit", 1280, 900, "landscape", "", 50, 1, 1},
                      PlacementCase{"BrokenYLocation", "", 1024, 600, "landscape", "high", 50, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Retention, TheButtonStandsExactlyWhileTheMenuShows) {
    RetentionManager& m = make(kOn);
    m.receiveGameState("main_menu");
    stage->add(std::make_unique<rt::Sprite>());  // the game draws over it
    // Reporting the same state again lifts the button back over the new sprite, and it must move
    // the one button, not add a second.
    m.receiveGameState("main_menu");
    EXPECT_EQ(onStageCount(m.emailButton()), 1);
    EXPECT_TRUE(onTop(m.emailButton()));
    // Another state than main_menu takes the button off. The "playing" that follows finds it
    // already gone and must leave it so.
    m.receiveGameState("level_select");
    EXPECT_FALSE(m.buttonOnStage());
    EXPECT_EQ(onStageCount(m.emailButton()), 0);
    m.receiveGameState("playing");
    EXPECT_FALSE(m.buttonOnStage());
    m.receiveGameState("main_menu");
    EXPECT_TRUE(m.buttonOnStage());
}

// The letter as the mail application receives it, to the letter.
const std::string kBody =
    "With%20this%20Android%20newsletter%2C%20you'll%20be%20first%20to%20learn%20about%20our%20new%20games%20and%20"
    "will%20be%20able%20to%20take%20advantage%20of%20special%20promotions%20available%20exclusively%20for%20"
    "subscribers!"
    "%0A%0A"
    "You%20can%20unsubscribe%20at%20any%20time%20through%20a%20link%20in%20every%20email."
    "%0A%0A"
    "By%20sending%20this%20email%2C%20you%20agree%20to%20receive%20our%20Hidden%20Object%20newsletter."
    "%0A%0A"
    "We%20respect%20your%20privacy%2C%20and%20will%20never%20share%20your%20information.%20%20Read%20our%20"
    "Privacy%20Policy%3A%0Ahttps%3A%2F%2Fwww.publisher.example%2Fprivacypolicy.php";
// Built from kBody, which therefore has to stay defined above it: globals of one source file are
// initialised in the order they are written.
const std::string kFromMenu =
    "mailto:news@lists.example?subject=Newsletter%20Sign%20Up%20From%20-%20Copper%20Moths&body=" + kBody;
// Differs from the menu's link in one mark of the subject, an encoded colon (%3A) where the menu
// has a hyphen.
const std::string kFromAd =
    "mailto:news@lists.example?subject=Newsletter%20Sign%20Up%20From%20%3A%20Copper%20Moths&body=" + kBody;

// Starts from the built-in addresses and changes just publisherWeb, the base of the privacy policy
// link that closes the expected letter.
wr::ServiceAddresses publisher() {
    wr::ServiceAddresses a = wr::ServiceAddresses::builtIn();
    a.publisherWeb = "https://www.publisher.example";
    return a;
}

TEST_F(Retention, TheMenuButtonOpensTheExactMail) {
    wr::ScopedServiceAddresses addresses(publisher());
    RetentionManager& m = make(kOn);
    m.receiveGameState("main_menu");
    // Drops the lines of construction and of the menu state, so that the click's own two lines can
    // be compared as a complete list.
    debug.clear();
    wr::dispatchClick(*m.emailButton());
    EXPECT_EQ(tracked, Lines{"EmailOpenedFromMenu"});
    EXPECT_EQ(links, Lines{kFromMenu});
    EXPECT_EQ(debug, (Lines{"RetentionManager: Opening Email", "RetentionManager: Email should have opened"}));
    // subject() returns plain text; the percent-encoding seen in the link is applied when the mail
    // link is put together.
    EXPECT_EQ(m.subject("fromMenu"), "Newsletter Sign Up From - Copper Moths");
    EXPECT_EQ(m.subject("fromAd"), "Newsletter Sign Up From : Copper Moths");
}

// make() is not used here because it would set openLink to a recorder, and the wrapper's default
// route is the very thing under test.
TEST_F(Retention, TheMailGoesThroughTheStoreContextsHandlerToTheOpener) {
    wr::ScopedServiceAddresses addresses(publisher());
    wr::ScopedRole<wr::IPlatformOpener> opener(std::make_shared<wr::fakes::RecordingOpener>());
    wr::ScopedRole<wr::IStatistics> stats(std::make_shared<wr::fakes::RecordingStatistics>());
    ad_test::loadSettings(kOn);
    wr::RetentionEnv env;  // the wrapper's own link opening
    env.stage = stage.get();
    env.orientation = "landscape";
    env.dataDir = kShipped;
    manager = std::make_unique<RetentionManager>(std::move(env));
    // The store context is chosen after the manager exists.
    wr::KTGameWrapper::ctx = std::make_unique<wr::AppContext>();
    // The manager must look the handler up when it sends. Had it kept the context found at
    // construction, this handler would never be reached.
    wr::KTGameWrapper::ctx->urlHandler = std::make_shared<wr::StandardURLHandler>();
    manager->sendEmail("fromAd");
    // ctx belongs to the class, not to this test, so it is cleared before later tests can meet it.
    wr::KTGameWrapper::ctx.reset();
    // The role is held by its interface; the cast is valid because the recorder installed above is
    // what it holds.
    const auto& opened = static_cast<wr::fakes::RecordingOpener&>(*opener).opened;
    EXPECT_EQ(opened, Lines{kFromAd});
}

TEST_F(Retention, TheScreenShowsOnceBlocksInputAndGivesItBack) {
    wr::ScopedServiceAddresses addresses(publisher());
    RetentionManager& m = make(kOn);
    ASSERT_TRUE(m.showEmailSignUpAd());
    stage->add(std::make_unique<rt::Sprite>());
    // Asked again while it is up: still true, not added or blocked twice.
    ASSERT_TRUE(m.showEmailSignUpAd());
    EXPECT_EQ(onStageCount(m.signUpScreen()), 1);
    EXPECT_EQ(input, Lines{"off"});

    // Signing up does four things: it tracks the event, opens the link, takes the screen down and
    // gives input back.
    click("btn_signUp");
    EXPECT_EQ(tracked, Lines{"EmailOpenedFromAd"});
    EXPECT_EQ(links, Lines{kFromAd});
    EXPECT_FALSE(m.screenOnStage());
    EXPECT_EQ(input, (Lines{"off", "on"}));

    // A second showing (the mediation never asks for one) ends with the refusal.
    ASSERT_TRUE(m.showEmailSignUpAd());
    // The sprite added earlier is still on the stage, so being on top shows that the screen was
    // added anew above it.
    EXPECT_TRUE(onTop(m.signUpScreen()));
    click("btn_noThanks");
    EXPECT_EQ(tracked, (Lines{"EmailOpenedFromAd", "EmailCancelledFromAd"}));
    // Refusing tracks its own event and opens no mail: the one link is from the first showing.
    EXPECT_EQ(links.size(), 1u);
    EXPECT_FALSE(m.screenOnStage());
    EXPECT_EQ(input, (Lines{"off", "on", "off", "on"}));
}

// setGameInput is left unset, so the default acts on the wrapper's engine root. With usesGpuEngine
// the root stops taking touches while the screen is up; without it the root is left alone.
TEST_F(Retention, InputIsBlockedOnTheGpuEngineRootOnly) {
    for (const bool gpu : {true, false}) {
        SCOPED_TRACE(gpu);
        auto root = std::make_unique<wr::KTGameWrapper>();  // not on a stage: no start-up
        // Set again after the wrapper is built, so the recorder is the sink in force from here on.
        // The returned sink is dropped, as the fixture already keeps the one to restore.
        wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
        rt::Sprite engine;
        root->usesGpuEngine = gpu;
        root->gpuEngineRoot = &engine;
        ad_test::loadSettings(kOn);
        wr::RetentionEnv env;  // the wrapper's own input switch
        env.stage = stage.get();
        env.orientation = "portrait";
        env.dataDir = kShipped;
        env.track = [](const std::string&) {};
        manager = std::make_unique<RetentionManager>(std::move(env));
        ASSERT_TRUE(manager->showEmailSignUpAd());
        EXPECT_EQ(engine.touchable(), !gpu);
        EXPECT_FLOAT_EQ(manager->signUpScreen()->designWidth(), 600);
        click("btn_noThanks");
        EXPECT_TRUE(engine.touchable());
        // Manager and wrapper are ended by hand while engine still exists. engine is declared
        // after root and would otherwise be destroyed first, leaving gpuEngineRoot pointing at a
        // dead object.
        manager.reset();
        root.reset();
    }
}

// The search goes from the screen to its first child a, then to b, then to btn_signUp, and binds
// buttons found along that line. The stored document is used although the shipped directory has
// one for the same orientation.
TEST_F(Retention, BindingFollowsTheChainOfFirstChildrenAndADownloadedScreenWins) {
    // btn_signUp two levels down the first children is bound; the one in
    // the second child is not; a picture named like a button is no button.
    ASSERT_TRUE(wr::FileStorage::storeFile("newsletterSignUp-l.xml", R"(<screen width="1024" height="600">
      <clip name="a"><clip name="b"><clip name="btn_signUp"/></clip><picture name="btn_noThanks"/></clip>
      <clip name="second"><clip name="btn_noThanks"/></clip>
    </screen>)"));
    RetentionManager& m = make(kOn);
    ASSERT_NE(m.signUpScreen(), nullptr);
    // Finding just one of the two buttons does not make the screen count as failed.
    EXPECT_FALSE(logged("RetentionManager: Error loading overlay"));
    wr::ScreenClip* s = m.signUpScreen();
    EXPECT_TRUE(s->findPart("btn_signUp")->hasEventListener(wr::ClickEventType::CLICK));
    EXPECT_FALSE(s->findPart("second")->hasEventListener(wr::ClickEventType::CLICK));
    auto* second = dynamic_cast<rt::DisplayObjectContainer*>(s->findPart("second"));
    // The inner clip is reached by index because two parts are named btn_noThanks, and a search by
    // name could return the picture.
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->getChildAt(0)->hasEventListener(wr::ClickEventType::CLICK));
}

TEST_F(Retention, ABrokenScreenLeavesTheButtonWorking) {
    // The clip is never closed, so the XML does not parse. The suffix is -p for portrait and -l
    // for landscape.
    write(dir / "data" / "newsletterSignUp-p.xml", "<screen><clip></screen>");
    // The picture is supplied so that the screen is the one thing broken. write() above has
    // already created the directory this copy needs.
    fs::copy_file(kShipped / RetentionManager::BUTTON_PICTURE, dir / "data" / RetentionManager::BUTTON_PICTURE);
    RetentionManager& m = make(kOn, "portrait", dir / "data");
    EXPECT_TRUE(logged("RetentionManager: Error loading overlay"));
    EXPECT_FALSE(m.showEmailSignUpAd());
    // With no screen to close, input must not have been switched off.
    EXPECT_TRUE(input.empty());
    m.receiveGameState("main_menu");
    wr::dispatchClick(*m.emailButton());
    EXPECT_EQ(links.size(), 1u);
}

TEST_F(Retention, EveryShippedScreenHasBothButtons) {
    for (const char* o : {"landscape", "portrait"}) {
        SCOPED_TRACE(o);
        // Cleared for each orientation, so a "not loaded" line found below belongs to the
        // documents of this round.
        debug.clear();
        RetentionManager& m = make(kOn, o);
        ASSERT_NE(m.signUpScreen(), nullptr);
        for (const char* b : {"btn_signUp", "btn_noThanks"})
            EXPECT_TRUE(m.signUpScreen()->findPart(b)->hasEventListener(wr::ClickEventType::CLICK)) << b;
        for (const std::string& l : debug) EXPECT_EQ(l.find("not loaded"), std::string::npos) << l;
    }
}

// The own mediation asks the wrapper's manager on its eighth counted request.
class EighthRequest : public Retention {
protected:
    // Returns a copy of the lines written by one request. The start is kept as an index because
    // the vector may reallocate while it grows. Each call counts as a request, so a test must call
    // it once per request it means to make.
    Lines requestLines(wr::InterstitialAdManager& ads) {
        const std::size_t from = debug.size();
        ads.showAd("level_end");
        return Lines(debug.begin() + static_cast<std::ptrdiff_t>(from), debug.end());
    }
    bool has(const Lines& lines, const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); }
    wr::HttpClient client;
};

TEST_F(EighthRequest, ShowsTheSignUpInPlaceOfTheAdUnlessSwitchedOff) {
    for (const bool screenOn : {true, false}) {
        SCOPED_TRACE(screenOn);
        make(screenOn ? kOn : Settings{{"eml", "list,news@lists.example;name,Moths;showEmailAd,false"}});
        // The ad manager is not handed the retention manager; it has to reach it through the
        // wrapper's defaults.
        wr::InterstitialAdEnv env = wr::InterstitialAdEnv::fromWrapper();
        env.http = &client;
        env.trace = [](const std::string&) {};
        wr::InterstitialAdManager ads(std::move(env));
        // Requests 1 to 7 must not even ask about the sign-up; the eighth, made after the loop,
        // does.
        for (int i = 1; i < 8; ++i) {
            EXPECT_FALSE(has(requestLines(ads), "IntersitialAdManager: Checking for email opt-in")) << i;
            EXPECT_FALSE(manager->screenOnStage());
        }
        const Lines eighth = requestLines(ads);
        EXPECT_TRUE(has(eighth, "IntersitialAdManager: Checking for email opt-in"));
        EXPECT_EQ(has(eighth, "IntersitialAdManager: Skipping ad because we are showing email sign up."), screenOn);
        // When the sign-up takes the place of the ad, the line numbering the eighth request is not
        // written; when the screen is switched off, the request carries on as an ordinary one.
        EXPECT_EQ(has(eighth, "ShowAd Request. Ad Number:8"), !screenOn);
        EXPECT_EQ(manager->screenOnStage(), screenOn);
        // Transfers still under way are dropped while ads exists, because it is destroyed at the
        // end of this round and the client lives on.
        client.cancelAll();
    }
}

// make() is never called here, so no retention manager exists and the eighth request has to fall
// through to the ad.
TEST_F(EighthRequest, WithoutAManagerTheAdShows) {
    wr::InterstitialAdEnv env = wr::InterstitialAdEnv::fromWrapper();
    env.http = &client;
    env.trace = [](const std::string&) {};
    wr::InterstitialAdManager ads(std::move(env));
    for (int i = 1; i < 8; ++i) ads.showAd("level_end");
    EXPECT_TRUE(has(requestLines(ads), "ShowAd Request. Ad Number:8"));
    client.cancelAll();
}

}  // namespace

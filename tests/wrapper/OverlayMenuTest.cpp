/*
 * Builds overlay menus from a small XML document and checks the items, their look and the actions
 * they send. The fixture packs two pictures into a bundle on disk, loads it, and registers
 * recording handlers, so a test reads its results from the recorded calls and the captured log.
 * Mouse events enter through the input router, reach the buttons on the stage, and come out as
 * action strings that either land in a handler or switch the menu. The action table, asset library
 * and game variables are global, so the fixture resets them around every test.
 */
#include "runtime/Canvas.hpp"
#include "runtime/Input.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/OffscreenTarget.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TouchEvent.hpp"
#include "wrapper/promo/ActionManager.hpp"
#include "wrapper/promo/AssetBundle.hpp"
#include "wrapper/promo/AssetLibrary.hpp"
#include "wrapper/promo/MenuScreenManager.hpp"
#include "wrapper/promo/OverlayPicture.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <variant>

namespace {

namespace fs = std::filesystem;
using wr::ActionManager;
using wr::CustomButton;
using wr::MenuItem;
using wr::MenuItemBase;
using wr::MenuScreenManager;

// One small document with every medium and attribute the items know.
constexpr const char* kDocument = R"(<promotion>
  <config visibleOn="main_menu" width="450" height="135"/>
  <menu id="101" name="toggleYes">
    <item type="static" medium="rectFilled" name="panelFill" width="450" height="135" color="0x336699" alpha="0.8"/>
    <item type="static" medium="bitmap" name="happy" source="smallHappy.png" x="350" y="12.5" scaleX="2" scaleY="0.5"/>
    <item type="static" medium="bitmap" name="lost" source="nothingByThatName.png"/>
    <item type="static" medium="text" name="question" x="10" y="5" width="330" height="66" fontsize="16"
          color="16777215" font="{font1}" align="center" bold="true" leading="2"
          text="Receive notifications when we\nrelease new {channelName} games?"/>
    <item type="static" medium="text" name="refLine" width="330" height="66" text="first&#10;second"/>
    <item type="static" medium="text" name="short" width="200" height="66" text="Hi"/>
    <item type="static" medium="text" name="plain" width="200" height="40"/>
    <item type="static" medium="text" name="hidden" visible="false" text="x"/>
    <item type="static" medium="text" name="shown" visible="true" text="x"/>
    <item type="static" medium="text" name="inert" mouseEnabled="false" text="x"/>
    <item type="static" medium="text" name="picky" selectable="true" text="x" width="50" height="20"/>
    <item type="static" medium="circle" name="oddMedium" x="7"/>
    <item type="spinner" medium="text" name="oddType" x="9" y="3"/>
    <item type="static" medium="rect" name="staticArea" width="30" height="30" action="neverRun"/>
    <item type="button" medium="text" name="yes" x="20" y="150" width="100" height="40" color="0x00FF00" text="Yes!">
      <filter type="dropShadow" distance="2" color="0xFF00FF" blurX="3">
        <rollover distance="6" color="0x222222"/>
      </filter>
      <filter type="glow"/>
    </item>
    <item type="button" medium="text" name="tinted" x="200" y="150" width="50" height="20" rollover="0x0000FF" text="t"/>
    <item type="button" medium="rect" name="panel" width="450" height="135"
          action="showMenu,102;setVar,{notifyChannel},false"/>
    <item type="button" medium="bitmap" name="close" source="closeButton.png" x="400" y="0"
          action="closeOverlay,notifyTest"/>
    <enterAction action="showMenu,102"/>
    <enterAction action="probe,{channelName}"/>
  </menu>
  <menu id="102" name="toggleNo">
    <item type="button" medium="rect" name="panel" width="450" height="135"
          action="showMenu,101;setVar,{notifyChannel},true"/>
    <item type="button" medium="rect" name="broken" x="500" width="50" height="50"
          action="closeOverlay;setVar,after,error"/>
    <item type="button" medium="rect" name="nothing" x="600" width="50" height="50"/>
  </menu>
</promotion>)";

// SDL_Event is a union, so the coordinates must go into the member that matches the type. Whatever
// is not a motion is filled in as a single click of the left button, which suits both the press
// and the release.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.clicks = 1;
    }
    return e;
}

// Gets PNG bytes by way of a temporary file, since the canvas saves to a path. The process id in
// the name keeps test programs running side by side from overwriting each other's file. The flat
// 0xFF8800 fill is the colour the drawing test later looks for.
std::string png(int w, int h) {
    rt::Canvas c(w, h);
    c.clear(0xFF8800, 1.0);
    const fs::path tmp = fs::temp_directory_path() / ("wr_menu_png_" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(c.savePng(tmp.string()));
    std::ifstream in(tmp, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(tmp);
    return bytes;
}

class OverlayMenuTest : public ::testing::Test {
protected:
    // Clears what an earlier test may have left in the global tables before adding its own
    // entries. The bundle has to be on disk, and the environment pointed at its directory, before
    // the load is asked for by bare file name.
    OverlayMenuTest() : sink([this](const std::string& l) { logLines.push_back(l); }) {
        ActionManager::clear();
        wr::AssetLibrary::reset();
        dir = fs::temp_directory_path() / ("wr_menu_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the bundle is complete when it is loaded below.
        std::ofstream(dir / "pictures.tar", std::ios::binary)
            << wr::writeBundle({{"smallHappy.png", png(20, 10)}, {"closeButton.png", png(50, 35)}});
        wr::AssetLibrary::setEnvironment({nullptr, dir});
        wr::AssetLibrary::loadAssetBundle("pictures.tar", [] {});
        wr::GameConfig::set("channelName", "hidden object");
        wr::GameConfig::set("notifyChannel", "notifyTest");
        document->load_string(kDocument);
        // Only these three verbs get a handler here. A plain "showMenu" has none, which the enter
        // action test relies on.
        record("probe", 1);
        record("setVar", 2);
        record("closeOverlay", 1);
    }
    ~OverlayMenuTest() override {
        // The recorded handlers capture this fixture, so they must leave the global table before
        // its members are destroyed.
        ActionManager::clear();
        wr::AssetLibrary::reset();
        wr::GameConfig::vars().erase("channelName");
        wr::GameConfig::vars().erase("notifyChannel");
        fs::remove_all(dir);
    }

    void record(const std::string& verb, std::size_t arity) {
        // Writes a call as the verb and its arguments joined by "|": setVar with notifyTest and
        // false is kept as "setVar|notifyTest|false". The arity is the argument count the handler
        // accepts; a call with another count fails and is not recorded.
        ActionManager::registerAction(verb, ActionManager::handler(arity, [this, verb](const wr::ActionArgs& a) {
                                          std::string line = verb;
                                          for (const auto& s : a) line += "|" + s;
                                          calls.push_back(line);
                                      }));
    }
    MenuScreenManager& showManager(const std::string& menu) {
        // The stage owns the manager and the fixture keeps a plain pointer. The name "notifyTest"
        // also becomes part of the manager's own verb, "showMenunotifyTest".
        manager = stage.add(std::make_unique<MenuScreenManager>(document, "notifyTest"));
        manager->renderMenu(menu);
        return *manager;
    }
    // Searches only the menu shown at the moment and returns the first match or null. Look an item
    // up again after a menu switch, as the result belongs to the menu it was found in. A menu must
    // have been rendered first.
    MenuItem* item(const std::string& name) const {
        for (MenuItem* i : manager->currentMenu()->menuList())
            if (i->name() == name) return i;
        return nullptr;
    }
    // Null has two meanings here: there is no such item, or the item exists but built no element,
    // as with "oddType".
    MenuItemBase* element(const std::string& name) const {
        MenuItem* i = item(name);
        return i ? i->myItem() : nullptr;
    }
    bool logged(const std::string& line) const {
        // Compares the whole line, so a message with a variable tail needs a search of its own.
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }

    rt::ScopedLogSink sink;
    std::vector<std::string> logLines;
    std::vector<std::string> calls;
    fs::path dir;
    std::shared_ptr<pugi::xml_document> document = std::make_shared<pugi::xml_document>();
    rt::Stage stage{1024, 600};
    // Bound to the stage, so it has to be declared after it.
    rt::InputRouter input{stage};
    MenuScreenManager* manager = nullptr;
};

TEST_F(OverlayMenuTest, EveryItemIsBuiltFromItsAttributes) {
    showManager("101");
    ASSERT_NE(manager->currentMenu(), nullptr);
    // Items that cannot be fully built count too: "oddType" has no element and "lost" has no
    // picture, yet both are among the 18. The two enter actions are not items.
    EXPECT_EQ(manager->currentMenu()->menuList().size(), 18u);
    // Later items lie over earlier ones: document order is drawing order.
    EXPECT_LT(manager->currentMenu()->getChildIndex(item("panel")), manager->currentMenu()->getChildIndex(item("close")));

    struct Case {
        const char* name;
        // The element is passed as a pointer because null is the expected result for one of the
        // cases.
        std::function<void(MenuItem&, MenuItemBase*)> check;
    };
    const Case cases[] = {
        {"panelFill",
         [](MenuItem& i, MenuItemBase* e) {
             ASSERT_TRUE(e && e->picture());
             EXPECT_EQ(e->picture()->contentWidth(), 450);
             EXPECT_EQ(e->picture()->contentHeight(), 135);
             // The pixel itself is opaque. The 0.8 from the document is applied as the element's
             // alpha, checked next, and not baked into the picture.
             EXPECT_EQ(*static_cast<const Uint32*>(e->picture()->content()->pixels), 0xFF336699u);
             EXPECT_FLOAT_EQ(e->alpha(), 0.8f);
             EXPECT_EQ(i.position(), rt::Point(0, 0));
             // An item without an action attribute carries this word as its action, and a button
             // will really dispatch it when tapped.
             EXPECT_EQ(e->myAction(), "undefined");
         }},
        {"happy",
         [](MenuItem& i, MenuItemBase* e) {
             ASSERT_TRUE(e && e->picture());
             EXPECT_EQ(e->picture()->contentWidth(), 20);  // the picture's own size
             EXPECT_FLOAT_EQ(e->scaleX(), 2);
             EXPECT_FLOAT_EQ(e->scaleY(), 0.5f);
             EXPECT_EQ(i.position(), rt::Point(350, 12.5f));  // fractions stay
         }},
        {"lost", [](MenuItem&, MenuItemBase* e) { ASSERT_TRUE(e); EXPECT_EQ(e->picture(), nullptr); }},
        {"question",
         [](MenuItem& i, MenuItemBase* e) {
             ASSERT_TRUE(e && e->picture());
             ASSERT_EQ(e->textLines().size(), 2u);
             // In the raw string literal the "\n" of this text stays a backslash and an n, and
             // building the item turns it into a line break. "refLine" covers the other spelling,
             // a character reference that the XML parser resolves itself.
             EXPECT_EQ(e->textLines()[0], "Receive notifications when we");
             EXPECT_EQ(e->textLines()[1], "release new hidden object games?");
             // The document writes this colour in decimal, 16777215, so both decimal and 0x
             // notation are read.
             EXPECT_EQ(e->textColor(), 0xFFFFFFu);
             EXPECT_EQ(e->picture()->contentWidth(), 330);
             EXPECT_TRUE(e->touchGroup());  // the field itself takes no taps
             EXPECT_EQ(i.position(), rt::Point(10, 5));
         }},
        {"refLine",
         [](MenuItem&, MenuItemBase* e) {
             ASSERT_TRUE(e);
             EXPECT_EQ(e->textLines(), (std::vector<std::string>{"first", "second"}));
         }},
        {"plain", [](MenuItem&, MenuItemBase* e) { ASSERT_TRUE(e); EXPECT_EQ(e->lastText(), "default text"); }},
        {"hidden", [](MenuItem& i, MenuItemBase* e) { EXPECT_TRUE(e); EXPECT_FALSE(i.visible()); }},
        {"shown", [](MenuItem& i, MenuItemBase*) { EXPECT_TRUE(i.visible()); }},
        {"question", [](MenuItem& i, MenuItemBase*) { EXPECT_TRUE(i.visible()); }},
        {"inert", [](MenuItem& i, MenuItemBase*) { EXPECT_FALSE(i.touchable()); }},
        {"picky", [](MenuItem&, MenuItemBase* e) { ASSERT_TRUE(e); EXPECT_FALSE(e->touchGroup()); }},
        {"oddMedium",
         [](MenuItem& i, MenuItemBase* e) {
             ASSERT_TRUE(e);
             EXPECT_EQ(e->picture(), nullptr);
             EXPECT_EQ(e->hitArea(), nullptr);
             EXPECT_EQ(i.x(), 7);  // the other attributes still apply
         }},
        {"oddType", [](MenuItem& i, MenuItemBase* e) { EXPECT_EQ(e, nullptr); EXPECT_EQ(i.position(), rt::Point(9, 3)); }},
        {"staticArea",
         [](MenuItem&, MenuItemBase* e) {
             ASSERT_TRUE(e && e->hitArea());
             // A rect draws nothing: its area has alpha 0 and exists to be hit. Being static, the
             // item gets neither a button nor a hand cursor, although it has an action attribute.
             EXPECT_EQ(e->hitArea()->alpha(), 0);
             EXPECT_EQ(e->hitArea()->width(), 30);
             EXPECT_EQ(dynamic_cast<CustomButton*>(e), nullptr);
             EXPECT_FALSE(e->handCursor());
         }},
        {"yes",
         [](MenuItem&, MenuItemBase* e) {
             ASSERT_TRUE(e && e->picture());
             EXPECT_NE(dynamic_cast<CustomButton*>(e), nullptr);
             EXPECT_TRUE(e->handCursor());
             // The glow is of no known type: only the shadow, with the defaults beneath.
             ASSERT_EQ(e->picture()->filters().size(), 1u);
             // The document sets only distance, color and blurX; the remaining values checked
             // below are the defaults of the filter. std::get throws if the entry holds another
             // filter type.
             const auto& s = std::get<rt::DropShadowFilter>(e->picture()->filters()[0]);
             EXPECT_EQ(s.distance, 2);
             EXPECT_EQ(s.color, 0xFF00FFu);
             EXPECT_EQ(s.blurX, 3);
             EXPECT_EQ(s.blurY, 5);
             EXPECT_EQ(s.angle, 45);
             EXPECT_EQ(s.strength, 2);
             EXPECT_EQ(s.quality, 3);
             EXPECT_FALSE(s.inner || s.knockout || s.hideObject);
         }},
        {"panel",
         [](MenuItem&, MenuItemBase* e) {
             ASSERT_TRUE(e && e->hitArea());
             EXPECT_EQ(e->myAction(), "showMenu,102;setVar,{notifyChannel},false");
         }},
        {"close", [](MenuItem& i, MenuItemBase*) { EXPECT_EQ(i.position(), rt::Point(400, 0)); }},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message. An ASSERT inside a check only leaves that lambda,
        // so the later cases still run, while a missing item ends the whole test.
        SCOPED_TRACE(c.name);
        MenuItem* i = item(c.name);
        ASSERT_NE(i, nullptr);
        c.check(*i, i->myItem());
    }
    EXPECT_TRUE(logged("Overlay notifyTest: no picture named nothingByThatName.png"));
}

TEST_F(OverlayMenuTest, TextStandsCentredVerticallyOneUnitHigh) {
    showManager("101");
    for (const char* name : {"short", "question"}) {
        MenuItemBase* e = element(name);
        ASSERT_TRUE(e && e->picture());
        ASSERT_GT(e->textHeight(), 0);
        // Both fields are 66 high, so the middle is 33 and the text's own middle must be at 32. A
        // text 20 high would have its picture at y 22. One line and two lines are both tried, so
        // the position must follow the measured height.
        EXPECT_FLOAT_EQ(e->picture()->y() + static_cast<float>(e->textHeight()) / 2, 33 - 1) << name;
    }
}

TEST_F(OverlayMenuTest, EnterActionsGoOutAsWrittenAfterTheItems) {
    showManager("101");
    // An enter action is dispatched without the manager's name added, so the plain verb finds no
    // handler. That does not stop the next enter action from running.
    EXPECT_TRUE(logged("Unhandled action: showMenu"));
    // The placeholder arrives unreplaced, whereas a button's action has its placeholders filled in
    // before it is sent.
    EXPECT_EQ(calls, (std::vector<std::string>{"probe|{channelName}"}));
    EXPECT_EQ(manager->currentMenu()->renderData().attribute("id").as_string(), std::string("101"));
    // A menu id nobody carries shows an empty menu.
    manager->renderMenu("999");
    ASSERT_NE(manager->currentMenu(), nullptr);
    EXPECT_TRUE(manager->currentMenu()->menuList().empty());
    EXPECT_EQ(manager->currentMenu()->numChildren(), 0);
}

TEST_F(OverlayMenuTest, RolloverChangesTheTextColourAndTheFilters) {
    showManager("101");
    auto* yes = dynamic_cast<CustomButton*>(element("yes"));
    ASSERT_NE(yes, nullptr);
    // Moving the overlay proves that hits are worked out in the menu's own coordinates. "Yes!" now
    // covers x 120 to 220 and y 200 to 240 on the stage, so the pointer at (140, 220) is inside
    // it.
    manager->setPosition(100, 50);
    input.handle(mouse(SDL_MOUSEMOTION, 140, 220));  // over "Yes!" at (20, 150) in the menu
    EXPECT_TRUE(yes->mouseIsOver());
    EXPECT_TRUE(input.handCursorShown());
    EXPECT_EQ(yes->textColor(), 0xFF0000u);  // no rollover attribute: red
    auto shadow = std::get<rt::DropShadowFilter>(yes->picture()->filters()[0]);
    EXPECT_EQ(shadow.distance, 6);
    EXPECT_EQ(shadow.color, 0x222222u);
    EXPECT_EQ(shadow.blurX, 3);  // what the rollover leaves out stays

    input.handle(mouse(SDL_MOUSEMOTION, 1000, 590));  // off the overlay
    EXPECT_FALSE(yes->mouseIsOver());
    EXPECT_FALSE(input.handCursorShown());
    // Leaving the button must bring back both the written colour and the original filter values,
    // so neither may be lost while the hover is applied.
    EXPECT_EQ(yes->textColor(), 0x00FF00u);
    shadow = std::get<rt::DropShadowFilter>(yes->picture()->filters()[0]);
    EXPECT_EQ(shadow.distance, 2);
    EXPECT_EQ(shadow.color, 0xFF00FFu);

    // A written rollover colour replaces the red; moving from one button
    // straight onto another hands the hover over.
    auto* tinted = dynamic_cast<CustomButton*>(element("tinted"));
    ASSERT_NE(tinted, nullptr);
    input.handle(mouse(SDL_MOUSEMOTION, 140, 220));
    // "tinted" covers x 300 to 350 and y 200 to 220 on the stage. The pointer jumps into it with
    // no motion over empty ground between, so the first button has to be left in the same step.
    input.handle(mouse(SDL_MOUSEMOTION, 310, 210));
    EXPECT_FALSE(yes->mouseIsOver());
    EXPECT_TRUE(tinted->mouseIsOver());
    EXPECT_EQ(tinted->textColor(), 0x0000FFu);
    EXPECT_EQ(yes->textColor(), 0x00FF00u);
}

TEST_F(OverlayMenuTest, TheButtonOnTopTakesTheTapAndStopsIt) {
    showManager("101");
    // Showing menu 101 has already recorded its "probe" enter action, which would spoil the
    // comparisons below.
    calls.clear();
    int stageEnds = 0, stageReleases = 0;
    // These two listeners count what still arrives at the stage, and so show whether a button let
    // its tap travel on.
    stage.addEventListener(rt::EventType::TOUCH, [&](rt::Event& e) {
        auto& te = static_cast<rt::TouchEvent&>(e);
        for (const auto& t : te.touches()) stageEnds += t.phase() == rt::TouchPhase::Ended ? 1 : 0;
    });
    stage.addEventListener(rt::EventType::RELEASE, [&](rt::Event&) { ++stageReleases; });

    // The cross lies over the full-panel button and gets the tap alone.
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 420, 10));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 420, 10));
    EXPECT_EQ(calls, (std::vector<std::string>{"closeOverlay|notifyTest"}));
    // "closeOverlay" is only recorded in this fixture, so the menu is still there. Had the panel
    // below been tapped as well, this would be 102.
    EXPECT_EQ(manager->currentMenu()->renderData().attribute("id").as_string(), std::string("101"));
    EXPECT_EQ(stageEnds, 0);
    EXPECT_EQ(stageReleases, 0);

    // A tap elsewhere on the panel flips the menu, then stores the variable.
    calls.clear();
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 200, 120));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 200, 120));
    EXPECT_EQ(manager->currentMenu()->renderData().attribute("id").as_string(), std::string("102"));
    // The rest of the button's list still runs after its first action has replaced the menu the
    // button belongs to. Unlike in an enter action, the plain "showMenu" written on a button does
    // reach this manager.
    EXPECT_EQ(calls, (std::vector<std::string>{"setVar|notifyTest|false"}));
    EXPECT_EQ(stageReleases, 0);

    // A press that began off the overlay and ends over a button counts too.
    calls.clear();
    // The point (900, 500) is outside the 450 by 135 panel, and (100, 100) is inside it. The
    // button therefore acts on where the release happens, without having seen the press.
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 900, 500));
    input.handle(mouse(SDL_MOUSEMOTION, 100, 100));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 100, 100));
    EXPECT_EQ(manager->currentMenu()->renderData().attribute("id").as_string(), std::string("101"));
    // Menu 101's enter actions ran while the button's list was going on.
    EXPECT_EQ(calls, (std::vector<std::string>{"probe|{channelName}", "setVar|notifyTest|true"}));
    EXPECT_EQ(stageEnds, 1);  // that press's own end went where it began

    // A wrong argument count ends the list there; a button without action
    // dispatches "undefined".
    manager->renderMenu("102");
    calls.clear();
    logLines.clear();
    // Hits "broken", which spans x 500 to 550. Its "closeOverlay" comes without the one argument
    // the handler needs, so the "setVar" behind it must not run either.
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 510, 10));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 510, 10));
    // Hits "nothing", which spans x 600 to 650 and has no action attribute.
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 610, 10));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 610, 10));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(logged("Unhandled action: undefined"));
    // Counted by prefix, since the text after it varies. Exactly one failure shows that the
    // unknown "undefined" is reported as unhandled and not as a failed action.
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& l) { return l.rfind("Overlay action failed:", 0) == 0; }),
              1);
}

TEST_F(OverlayMenuTest, TheMenuDrawsItsPicturesTextAndShadows) {
    showManager("101");
    rt::testing::OffscreenTarget target(1024, 600);
    target.renderer().renderStage(stage);
    // Setting this variable to a path saves the rendered frame there for looking at. It is done
    // before the checks, so the picture is written even when they fail.
    if (const char* out = std::getenv("CM_OVERLAY_FRAME")) {
        rt::Canvas frame(1024, 600);
        SDL_RenderReadPixels(target.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, frame.surface()->pixels,
                             frame.surface()->pitch);
        frame.savePng(out);
    }
    // Each channel is 0.8 of the panel colour 0x336699: 51 becomes 41 (0x29), 102 becomes 82
    // (0x52) and 153 becomes 122 (0x7A). The tolerance of 4 leaves room for rounding in the blend.
    EXPECT_TRUE(target.near(5, 130, 0x29527A, 4));    // the panel at 80 % over the black stage
    EXPECT_TRUE(target.near(420, 20, 0xFF8800));      // the cross, over the panel
    // The 20 by 10 picture at (350, 12.5) is drawn 40 wide and 5 high, so it covers x 350 to 390
    // and y 12.5 to 17.5. Unscaled, it would end at x 370 and miss 385, but reach down to y 22.5
    // and cover (360, 20).
    EXPECT_TRUE(target.near(360, 16, 0xFF8800));      // the picture at twice its width...
    EXPECT_TRUE(target.near(385, 16, 0xFF8800));
    EXPECT_FALSE(target.near(360, 20, 0xFF8800));     // ...and half its height
    // Glyph shapes depend on the font, so text and shadow are judged by the number of matching
    // pixels and not by single positions. The first scan covers exactly the question's 330 by 66
    // box.
    int white = 0, shadow = 0;
    for (int y = 5; y < 71; ++y)
        for (int x = 10; x < 340; ++x) white += target.near(x, y, 0xFFFFFF, 10) ? 1 : 0;
    for (int y = 150; y < 200; ++y)
        for (int x = 20; x < 130; ++x) {
            const rt::testing::Rgba p = target.pixel(x, y);
            // Picks out magenta, the shadow's 0xFF00FF, even when blurred and darkened: (128, 0,
            // 128) counts, while the green letters and the black stage do not. The scan runs 10
            // units past the button's right and lower edges, as the shadow is offset and blurred.
            shadow += p.r > 40 && p.b > 40 && p.g < p.r / 2 ? 1 : 0;
        }
    EXPECT_GT(white, 200);  // the question's glyphs
    EXPECT_GT(shadow, 20);  // the shadow of "Yes!"
}

TEST_F(OverlayMenuTest, TheManagerOwnsItsShowMenuVerbWhileItLives) {
    showManager("102");
    // The verb is "showMenu" with the manager's name attached, which lets code outside the overlay
    // address this one manager.
    ActionManager::doAction("showMenunotifyTest,101");
    EXPECT_EQ(manager->currentMenu()->renderData().attribute("id").as_string(), std::string("101"));
    manager->removeFromParent();
    // The pointer does not own the manager and must not be used once it has left the stage.
    manager = nullptr;
    logLines.clear();
    ActionManager::doAction("showMenunotifyTest,102");  // nothing left to call, nothing crashes
    // The late call passes silently, without even the line an unknown verb would produce.
    EXPECT_FALSE(logged("Unhandled action: showMenunotifyTest"));
}

// Enter actions that switch menus for ever (a menu that shows itself, two
// that show each other) stop after a bounded nesting, with the last menu
// built still shown and one log line per refused switch.
TEST_F(OverlayMenuTest, EnterActionsThatKeepSwitchingMenusStop) {
    const struct {
        const char* name;
        const char* document;
    } cases[] = {
        {"itself", R"(<promotion><menu id="a"><enterAction action="showMenunotifyTest,a"/></menu></promotion>)"},
        {"a ring", R"(<promotion><menu id="a"><enterAction action="showMenunotifyTest,b"/></menu>
                      <menu id="b"><enterAction action="showMenunotifyTest,a"/></menu></promotion>)"},
    };
    for (const auto& c : cases) {
        // Loading replaces the whole tree that the manager and its menus read from. That is why
        // each pass removes its manager at the end, before the next document is loaded.
        document->load_string(c.document);
        logLines.clear();
        showManager("a");
        ASSERT_NE(manager->currentMenu(), nullptr) << c.name;
        EXPECT_TRUE(manager->currentMenu()->active()) << c.name;
        // Each menu has a single enter action, so the nesting is one straight chain and is refused
        // once, at its deepest point.
        EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                                [](const std::string& l) { return l.find("shown from enter actions") != std::string::npos; }),
                  1)
            << c.name;
        // Still usable: a later switch from outside builds again.
        ActionManager::doAction("showMenunotifyTest,b");
        // In the first document no menu has the id "b", so an empty menu is shown. In the second
        // the ring starts afresh and is stopped again. Either way there must be a current menu.
        EXPECT_NE(manager->currentMenu(), nullptr) << c.name;
        manager->removeFromParent();
        manager = nullptr;
    }
}

}  // namespace

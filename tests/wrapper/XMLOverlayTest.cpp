/*
 * Drives XMLOverlay from a bundle on disk to a menu on the stage. A test writes a promotion
 * document into a tar, builds an overlay for it, advances the clock so the asset library loads it,
 * and then reports locations through checkOverlay. The overlay decides from its config whether to
 * show, at which layer and with which menu. A location reported before the document is there stays
 * pending until the load. The action manager, asset library and debug sink are global, so the
 * fixture sets them up and clears them around each test.
 */
#include "runtime/Clock.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Stage.hpp"
#include "wrapper/promo/ActionManager.hpp"
#include "wrapper/promo/AssetBundle.hpp"
#include "wrapper/promo/AssetLibrary.hpp"
#include "wrapper/promo/MenuScreenManager.hpp"
#include "wrapper/promo/XMLOverlay.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using wr::XMLOverlay;

// A device store held in a map. Tests write to values directly, and an unknown name gives nullopt
// rather than an empty string.
class FakeDso final : public wr::IDeviceSharedObject {
public:
    std::optional<std::string> getValue(const std::string& name) const override {
        auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void setValue(const std::string& name, const std::string& value) override { values[name] = value; }
    void dump() override {}
    void flush() override {}
    std::map<std::string, std::string> values;
};

// The config argument has to close the start tag itself and may go on with child elements, so even
// an empty config is passed as ">". The leading bytes are a UTF-8 byte order mark, which means
// documents built here also check that the parser gets past one.
std::string doc(const std::string& config, const std::string& menus = R"(<menu id="root"/>)") {
    return "\xEF\xBB\xBF<promotion><config type=\"overlay\" " + config + "</config>" + menus + "</promotion>";
}

// Gives each test its own clock, a 1024 by 600 stage, a device store and a bundle directory. Log
// lines and debug lines go into the same list.
class XMLOverlayTest : public ::testing::Test {
protected:
    XMLOverlayTest() : sink([this](const std::string& l) { debug.push_back(l); }) {
        previous = wr::setDebugSink([this](const std::string& l) { debug.push_back(l); });
        wr::ActionManager::clear();
        wr::AssetLibrary::reset();
        dir = fs::temp_directory_path() / ("wr_overlay_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The library works with this fixture's clock and directory, which is why bundles load
        // when a test advances the clock.
        wr::AssetLibrary::setEnvironment({&clock, dir});
        // The game at index 0 and the console at index 1 are the base for the layer numbers
        // checked below.
        stage.add(std::make_unique<rt::Quad>(10, 10))->setName("game");
        stage.add(std::make_unique<rt::Quad>(10, 10))->setName("console");
    }
    ~XMLOverlayTest() override {
        // Overlays go first, while the library, the stage and the clock they were built on still
        // exist.
        overlays.clear();
        wr::ActionManager::clear();
        wr::AssetLibrary::reset();
        wr::setDebugSink(previous);
        fs::remove_all(dir);
    }

    // Writes the bundle under the overlay's own name, builds the overlay and, unless load is
    // false, advances the clock by 0 to let the load finish. The returned reference stays good
    // when more overlays are added, because the list holds pointers.
    XMLOverlay& make(const std::string& name, const std::string& document, bool load = true) {
        std::ofstream(dir / (name + ".tar"), std::ios::binary) << wr::writeBundle({{name + ".xml", document}});
        overlays.push_back(std::make_unique<XMLOverlay>(name, host));
        if (load) clock.advance(0);
        return *overlays.back();
    }
    // Gives "-" when there is no manager, no current menu or a menu without data, so tests can
    // compare all of these as one value.
    std::string menuOf(XMLOverlay& o) const {
        auto* m = o.menuManager() ? o.menuManager()->currentMenu() : nullptr;
        return m && m->renderData() ? m->renderData().attribute("id").value() : "-";
    }
    int layerOf(XMLOverlay& o) const { return stage.getChildIndex(o.rootDisplay()); }

    rt::ScopedLogSink sink;
    wr::DebugSink previous;
    std::vector<std::string> debug;
    rt::Clock clock;
    fs::path dir;
    rt::Stage stage{1024, 600};
    FakeDso dso;
    // Tests change these fields before building the overlay that is meant to see them.
    wr::OverlayHost host{&stage, &dso, "landscape", std::nullopt};
    std::vector<std::unique_ptr<XMLOverlay>> overlays;
};

// Positions follow from the 1024 by 600 design size. A 450 by 135 menu gets x = 1024 - 450 = 574
// on the right, (1024 - 450) / 2 = 287 in the centre, and y = 600 - 135 = 465 at the bottom.
// Portrait swaps the sides, so right becomes 600 - 450 = 150.
TEST_F(XMLOverlayTest, AlignmentPlacesTheMenuInDesignUnits) {
    struct Case {
        std::string config;
        std::string orientation;
        // An alignment given in code through setAlign. The row that uses it has none in its config
        // and still lands at 574, 465.
        std::pair<std::string, std::string> registered;  // x, y; empty: none
        float x, y;
    };
    const Case cases[] = {
        {R"(width="450" height="135" alignX="right" alignY="top">)", "landscape", {}, 574, 0},
        {R"(width="450" height="135" alignX="center" alignY="center">)", "landscape", {}, 287, 232.5f},
        {R"(width="450" height="135" alignX="left" alignY="bottom">)", "landscape", {}, 0, 465},
        {R"(width="450" height="135">)", "landscape", {"right", "bottom"}, 574, 465},
        {R"(width="450" height="135" alignX="right">)", "portrait", {}, 150, 0},
        {R"(alignX="right" alignY="bottom">)", "landscape", {}, 1024, 600},  // no size: 0
        {R"(width="1e308" alignX="right">)", "landscape", {}, 1024 - 100000, 0},  // bounded
    };
    int n = 0;
    for (const Case& c : cases) {
        host.orientation = c.orientation;
        // A new name per row, so no row finds the bundle of an earlier one.
        const std::string name = "place" + std::to_string(n++);
        std::ofstream(dir / (name + ".tar"), std::ios::binary) << wr::writeBundle({{name + ".xml", doc(c.config)}});
        auto o = std::make_unique<XMLOverlay>(name, host);
        // Has to come before the clock advance below, because loading the document is what places
        // the menu.
        if (!c.registered.first.empty()) o->setAlign(c.registered.first, c.registered.second);
        clock.advance(0);
        ASSERT_TRUE(o->documentLoaded()) << c.config;
        EXPECT_EQ(o->menuX(), c.x) << c.config;
        EXPECT_EQ(o->menuY(), c.y) << c.config;
        EXPECT_EQ(o->menuManager()->position(), rt::Point(c.x, c.y)) << c.config;
    }
}

TEST_F(XMLOverlayTest, LayerPositionAndTheForcedScale) {
    auto& top = make("top", doc(R"(visibleOn="main_menu" layerPosition="5">)"));
    auto& low = make("low", doc(R"(visibleOn="main_menu">)"));
    top.checkOverlay("main_menu");
    EXPECT_EQ(layerOf(top), 2);  // beyond the children: on top
    low.checkOverlay("main_menu");
    EXPECT_EQ(layerOf(low), 1);  // just above the game, under everything else
    // Putting low at index 1 moved the console and top up by one, and the game keeps the bottom
    // place.
    EXPECT_EQ(stage.getChildAt(0)->name(), "game");
    EXPECT_FLOAT_EQ(top.rootDisplay()->scaleX(), 1);  // other stage modes: no scale of its own

    host.stageMode = "noScaleForced";
    stage.setStageSize(768, 480);
    auto& scaled = make("scaled", doc(R"(visibleOn="main_menu" layerPosition="-3">)"));
    scaled.checkOverlay("main_menu");
    // The forced scale is the stage size over the design size, each axis on its own: 768 / 1024 =
    // 0.75 and 480 / 600 = 0.8.
    EXPECT_FLOAT_EQ(scaled.rootDisplay()->scaleX(), 0.75f);
    EXPECT_FLOAT_EQ(scaled.rootDisplay()->scaleY(), 0.8f);
    // A negative layer position ends at index 0, which is below the game.
    EXPECT_EQ(layerOf(scaled), 0);
}

TEST_F(XMLOverlayTest, VisibleOnAutoHideAndTheUserClosedRule) {
    // The list is split at commas without trimming, so the space makes the second entry differ
    // from the location name.
    auto& blank = make("blank", doc(R"(visibleOn="game_end, main_menu">)"));
    blank.checkOverlay("game_end");
    EXPECT_TRUE(blank.onStage());
    blank.checkOverlay("main_menu");  // " main_menu" is not "main_menu"
    EXPECT_FALSE(blank.onStage());
    EXPECT_NE(std::find(debug.begin(), debug.end(), "blank Check Overlay false"), debug.end());

    auto& sticky = make("sticky", doc(R"(visibleOn="main_menu" autoHide="false">)"));
    // With autoHide="false", a location outside the list leaves the overlay where it is, and
    // close() still takes it away.
    sticky.checkOverlay("main_menu");
    sticky.checkOverlay("playing");
    sticky.checkOverlay("game_end");
    EXPECT_TRUE(sticky.onStage());
    sticky.close();
    EXPECT_FALSE(sticky.onStage());

    // A config without visibleOn names no location, so the overlay never shows.
    auto& nowhere = make("nowhere", doc(">"));
    nowhere.checkOverlay("main_menu");
    EXPECT_FALSE(nowhere.onStage());

    auto& dynamic = make("notifyDynamic", doc(R"(visibleOn="main_menu,game_end">)"));
    auto& other = make("other", doc(R"(visibleOn="main_menu,game_end">)"));
    // Both overlays have the same config and go through the same steps. Their names alone make the
    // difference in the results.
    for (XMLOverlay* o : {&dynamic, &other}) {
        o->checkOverlay("main_menu");
        o->close();
        // Set by hand after close(). The next checkOverlay reads this mark to decide whether the
        // overlay may come back.
        o->closedByUser = true;
        o->checkOverlay("game_end");
    }
    EXPECT_FALSE(dynamic.onStage());  // away for the rest of the run
    EXPECT_TRUE(other.onStage());     // shows again at its next location
}

// Only the last location counts once the document arrives. "main_menu" alone would have shown the
// overlay, while "playing" after it keeps it off the stage.
TEST_F(XMLOverlayTest, LocationsBeforeTheDocumentLeaveOnePendingCheckWithTheLastOne) {
    auto& o = make("early", doc(R"(visibleOn="main_menu">)"), false);
    o.checkOverlay("main_menu");
    o.checkOverlay("playing");
    EXPECT_TRUE(o.checkPending());
    EXPECT_EQ(o.lastLocation(), "playing");
    clock.advance(0);
    EXPECT_TRUE(o.documentLoaded());
    EXPECT_FALSE(o.checkPending());
    EXPECT_FALSE(o.onStage());
    // The first count takes a check with any result and the second one with false, so together
    // they show that a single check ran and that it used "playing".
    EXPECT_EQ(std::count_if(debug.begin(), debug.end(),
                            [](const std::string& l) { return l.find("early Check Overlay") == 0; }),
              1);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "early Check Overlay false"), 1);
}

TEST_F(XMLOverlayTest, TheMenuFollowsTheLocationAndTheStoredVariable) {
    // Two lookups in a row: "{notifyChannel}" becomes "channelVar" through GameConfig, and
    // "channelVar" is then the key in the device store. The stored "true" selects menu 101, and
    // "false" selects 102.
    wr::GameConfig::set("notifyChannel", "channelVar");
    const std::string menus = R"(<menu id="root"/><menu id="101"/><menu id="102"/><menu id="m"/>)";
    auto& byVar = make("byVar", doc(R"(visibleOn="main_menu,game_end"><initialMenu type="determinedByVariable"
        varName="{notifyChannel}" ifTrue="101" ifFalse="102"/>)", menus));
    dso.values["channelVar"] = "true";
    byVar.checkOverlay("main_menu");
    EXPECT_EQ(menuOf(byVar), "101");
    // The variable is read again at each check, so a changed value switches the menu of an overlay
    // that is already showing.
    dso.values["channelVar"] = "false";
    byVar.checkOverlay("game_end");
    EXPECT_EQ(menuOf(byVar), "102");

    // An attribute named after a location picks the menu for it. Here game_end gives 101, and
    // main_menu has no such attribute and falls back to defaultMenu.
    auto& byLocation = make("byLocation", doc(R"(visibleOn="main_menu,game_end" defaultMenu="m" game_end="101">)", menus));
    byLocation.checkOverlay("main_menu");
    EXPECT_EQ(menuOf(byLocation), "m");
    byLocation.checkOverlay("game_end");
    EXPECT_EQ(menuOf(byLocation), "101");

    host.dso = nullptr;  // no device store: never "true"
    auto& noStore = make("noStore", doc(R"(visibleOn="main_menu"><initialMenu type="determinedByVariable"
        varName="x" ifTrue="101" ifFalse="102"/>)", menus));
    noStore.checkOverlay("main_menu");
    EXPECT_EQ(menuOf(noStore), "102");
    // The fixture does not clear GameConfig, so the test removes its own entry to keep it from
    // later tests.
    wr::GameConfig::vars().erase("notifyChannel");
}

// A background without an alpha gets 0 and still exists as an object as wide as the stage, while
// type "none" creates nothing even when an alpha is given.
TEST_F(XMLOverlayTest, BackgroundVeilTakesTheTapsEvenWhenInvisible) {
    auto& veiled = make("veiled", doc(R"(visibleOn="main_menu"><background type="black"/>)"));
    auto& none = make("none", doc(R"(visibleOn="main_menu"><background type="none" alpha="1"/>)"));
    veiled.checkOverlay("main_menu");
    none.checkOverlay("main_menu");
    ASSERT_NE(veiled.background(), nullptr);
    EXPECT_EQ(veiled.background()->alpha(), 0);
    EXPECT_EQ(veiled.background()->width(), 1024);
    EXPECT_EQ(none.background(), nullptr);
    // The point lies on the veil alone, away from the small quads, so the hit proves that alpha 0
    // does not let taps through.
    EXPECT_EQ(stage.hitTest({500, 300}), veiled.background());
}

// Extreme or incomplete documents must end in a defined state. A missing config or an empty
// document counts as a failed bundle, while missing menus or absurd numbers still load and show,
// if need be with an empty menu.
TEST_F(XMLOverlayTest, HostileDocumentsNeverShowAndNeverCrash) {
    std::string deep = "<promotion><config visibleOn=\"main_menu\"/><menu id=\"root\">";
    // All 20000 items are closed again, so the document is well formed and tests nesting depth
    // alone.
    for (int i = 0; i < 20000; ++i) deep += "<item>";
    for (int i = 0; i < 20000; ++i) deep += "</item>";
    deep += "</menu></promotion>";
    struct Case {
        std::string name, document;
        bool loads, shows;
        std::string menu;  // the menu shown; "-": an empty one
    };
    const Case cases[] = {
        {"noConfig", "<promotion><menu id=\"root\"/></promotion>", false, false, "-"},
        {"noMenus", "<promotion><config visibleOn=\"main_menu\"/></promotion>", true, true, "-"},
        {"missingMenu", doc(R"(visibleOn="main_menu" defaultMenu="nope"><background type="white" alpha="0.5"/>)"),
         true, true, "-"},
        {"deep", deep, true, true, "root"},
        {"huge", doc(R"(visibleOn="main_menu" width="1e400" height="-1e308" layerPosition="1e300">)"), true, true, "root"},
        {"empty", "", false, false, "-"},
    };
    for (const Case& c : cases) {
        auto& o = make(c.name, c.document);
        o.checkOverlay("main_menu");
        EXPECT_EQ(o.documentLoaded(), c.loads) << c.name;
        // In these cases a bundle either loads or fails, never both. After a failure the location
        // check stays pending, since no document comes to settle it.
        EXPECT_EQ(o.bundleFailed(), !c.loads) << c.name;
        EXPECT_EQ(o.onStage(), c.shows) << c.name;
        EXPECT_EQ(o.checkPending(), !c.loads) << c.name;
        EXPECT_EQ(menuOf(o), c.menu) << c.name;
    }
    // A bundle that never arrives: every location only leaves a check pending.
    overlays.push_back(std::make_unique<XMLOverlay>("absent", host));
    // No tar was written for "absent", so this advance ends in a failed load.
    clock.advance(0);
    overlays.back()->checkOverlay("main_menu");
    EXPECT_TRUE(overlays.back()->bundleFailed());
    EXPECT_TRUE(overlays.back()->checkPending());
}

}  // namespace

// The host with real module files: the game module the project builds,
// loaded, bound, played a few frames, paused, resumed, sent Back, quit from
// inside its own command, unloaded and loaded again; and the bridge's
// scripted test modules for the code domains and the failing files.

#include "HostFixture.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>


namespace host_test {
namespace {

SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

SDL_Event windowEvent(Uint8 what, Uint32 window = 1) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = window;
    return e;
}

void click(rt::Application& app, int x, int y) { clickAt(app, x, y); }

class GameModule : public HostFixture {
protected:
    std::string gamePath() const { return gameModulePath(); }
};

TEST_F(GameModule, PlaysPausesGoesBackQuitsFromInsideAndLoadsAgain) {
    auto& c = makeController();
    c.start();
    frames(120);
    ASSERT_TRUE(host().apiProxy()) << ::testing::PrintToString(logLines);
    ASSERT_EQ(journal.starting("gamedata.comboGameLoaded(air.").size(), 1u);
    EXPECT_TRUE(journal.has("gamedata.logStat(8,,null,null)"));
    EXPECT_TRUE(journal.has("retention.receiveGameState(main_menu)")) << "the game reported its menu";
    EXPECT_TRUE(host().gameLoader()->visible());

    // Focus away and back: the pause at once, the resume 250 ms later.
    c.focus().observe(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    frames(2);
    EXPECT_FALSE(c.stageActive());
    c.focus().observe(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    frames(20);
    EXPECT_TRUE(c.stageActive());
    EXPECT_TRUE(journal.has("overlays.onActivate()"));

    // The game takes Back: on its main menu, Back opens the quit
    // confirmation, whose "Yes" asks the host to quit from inside the game's
    // own touch handler.
    app->handleEvent(key(SDLK_ESCAPE));
    EXPECT_FALSE(journal.has("platform.defaultBackAction()"));
    frames(2);
    click(*app, static_cast<int>(480 * 0.15 + 20), static_cast<int>(800 * 0.45f + 20));
    EXPECT_TRUE(journal.has("gamedata.unloadComboGame()"));
    EXPECT_TRUE(logged("Game Quit."));
    EXPECT_TRUE(journal.has("platform.quitApplication()"));
    EXPECT_TRUE(residentInProcess(gamePath())) << "still running its own call";
    frames(2);
    EXPECT_FALSE(residentInProcess(gamePath()));
    EXPECT_FALSE(host().apiProxy());

    host().loadGame(wr::GameWrapper::GAME_URL);
    frames(60);
    EXPECT_TRUE(host().apiProxy());
    EXPECT_EQ(journal.starting("gamedata.comboGameLoaded(air.").size(), 2u);
    frames(30);
}

// Hosted, the game lays itself out for the area the host gives it, its
// authored 480 x 800, whatever the screen: its pages fill exactly that area
// of the loader (which the host centres on the screen or stretches to it),
// and its menu's buttons sit at the same places of it, at the same scale.
// Where they are comes from the game's own tap-target report.
TEST_F(GameModule, LaysItselfOutForItsAuthoredAreaOnAnyScreen) {
    ::setenv("CM_REPORT_TAP_TARGETS", "1", 1);
    std::string report;
    rt::ScopedLogSink sink([&](const std::string& line) {
        const auto at = line.find("[tap-targets] ");
        if (at != std::string::npos) report = line.substr(at + 14);
    });
    // The Play button's centre in the game's own area, and its row's height
    // there (from the next button down).
    const auto menuInGameArea = [&]() -> std::pair<rt::Point, float> {
        const rt::DisplayObject* loader = host().gameLoader();
        const auto place = [&](const std::string& name) {
            const auto at = report.find(name + "@");
            if (at == std::string::npos) return rt::Point{-1, -1};
            const float x = std::stof(report.substr(at + name.size() + 1));
            const float y = std::stof(report.substr(report.find(',', at) + 1));
            return rt::Point{(x - loader->x()) / loader->scaleX(), (y - loader->y()) / loader->scaleY()};
        };
        const rt::Point play = place("play"), next = place("lanternfold");
        return {play, next.y - play.y};
    };
    std::optional<std::pair<rt::Point, float>> own;
    for (const auto& [w, h] : {std::pair{480, 800}, std::pair{1024, 600}, std::pair{600, 1024}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        app->stage().setStageSize(w, h);
        report.clear();
        makeController().start();
        frames(240);
        ASSERT_TRUE(host().apiProxy());
        const rt::DisplayObject* loader = host().gameLoader();
        const rt::Rectangle drawn = loader->getBounds(loader);
        EXPECT_NEAR(drawn.x, 0, 1);
        EXPECT_NEAR(drawn.y, 0, 1);
        EXPECT_NEAR(drawn.width, 480, 1);
        EXPECT_NEAR(drawn.height, 800, 1);
        const auto menu = menuInGameArea();
        ASSERT_GE(menu.first.x, 0) << "no Play button in " << report;
        if (!own) {
            own = menu;
        } else {
            EXPECT_NEAR(menu.first.x, own->first.x, 2);
            EXPECT_NEAR(menu.first.y, own->first.y, 2);
            EXPECT_NEAR(menu.second, own->second, 2) << "the menu's rows at another scale";
        }
        host().shutdownGame();
        frames(1);
        controller.reset();
    }
    ::unsetenv("CM_REPORT_TAP_TARGETS");
}

// The scripted module's record of what it saw, read through its own class.
std::vector<std::string> scriptEvents(const std::string& path) {
    std::vector<std::string> out;
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return out;
    void* symbol = dlsym(h, CM_MODULE_ENTRY_SYMBOL);
    CmModuleEntryFunction fn = nullptr;
    std::memcpy(&fn, &symbol, sizeof symbol);
    dararevir::ClassHandle* script = fn ? fn()->findClass("cm.test.BridgeScript") : nullptr;
    if (script) {
        const Value events = script->get("events");
        for (std::size_t i = 0; i < events.asList().size(); ++i) out.push_back(events.asList()[i].asText());
    }
    dlclose(h);
    return out;
}

class ScriptedModules : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        env.modules = std::make_shared<wr::ModuleFolder>(CM_TEST_MODULE_DIR);
    }
    std::string path(const std::string& name) const {
        return wr::ModuleFolder(CM_TEST_MODULE_DIR).pathFor(name).string();
    }
    // The scripted game quits when it is sent Back.
    void quitByBack() {
        app->handleEvent(key(SDLK_ESCAPE));
        frames(1);
    }
};

TEST_F(ScriptedModules, AFreshDomainPerLoadGivesAFreshBridge) {
    makeController();
    host().loadGame("cm_bridge_test");
    frames(1);
    ASSERT_TRUE(host().apiProxy());
    quitByBack();
    EXPECT_FALSE(residentInProcess(path("cm_bridge_test")));
    host().loadGame("cm_bridge_test");
    frames(1);
    const auto events = scriptEvents(path("cm_bridge_test"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "hosted"), 1);
    EXPECT_EQ(journal.count("gamedata.comboGameLoaded(air.test.module)"), 2u);
}

TEST_F(ScriptedModules, TheIosContextKeepsTheModuleAndItsClassState) {
    context->platform = wr::PlatformType::IOS;
    makeController();
    host().loadGame("cm_bridge_test");
    frames(1);
    ASSERT_TRUE(host().apiProxy());
    quitByBack();
    EXPECT_TRUE(residentInProcess(path("cm_bridge_test")));
    host().loadGame("cm_bridge_test");
    frames(1);
    EXPECT_TRUE(host().apiProxy());
    // The first load's record survived, and the second handshake completed.
    const auto events = scriptEvents(path("cm_bridge_test"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "hosted"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ktwContainerReady"), 2);
    EXPECT_EQ(journal.count("gamedata.comboGameLoaded(air.test.module)"), 2u);
    host().shutdownGame();
    frames(1);
}

TEST_F(ScriptedModules, AModuleWithoutTheBridgeIsShownAndRunsAlone) {
    makeController();
    host().loadGame("cm_plain_test");
    frames(2);
    EXPECT_FALSE(host().apiProxy());
    ASSERT_TRUE(host().gameLoader());
    EXPECT_TRUE(host().gameLoader()->visible());
    EXPECT_TRUE(logged("E:The game module 'plain_test' has no class com.marrowfen.dararevir.DARareVIR; it runs "
                       "without the wrapper's services"));
    EXPECT_TRUE(journal.starting("gamedata.").empty());
    host().shutdownGame();
    frames(1);
    EXPECT_FALSE(residentInProcess(path("cm_plain_test")));
}

TEST_F(ScriptedModules, FilesThatAreNoModulesGiveOneErrorLine) {
    const auto dir = std::filesystem::temp_directory_path() / ("cm-modules-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(CM_TEST_DATA_DIR) + "/bridge/not-a-module.so", dir / "libgarbage_module.so",
                               std::filesystem::copy_options::overwrite_existing);
    // A real shared library without the entry point: a copy of SDL's (a
    // second copy of an instrumented library of ours would trip the
    // sanitizers' duplicate-global check).
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&SDL_GetVersion), &info), 0);
    std::filesystem::copy_file(info.dli_fname, dir / "libnoentry_module.so",
                               std::filesystem::copy_options::overwrite_existing);
    env.modules = std::make_shared<wr::ModuleFolder>(dir);
    makeController();
    struct Case {
        std::string name;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"missing", "E:[ERROR] could not load game:no module file " + (dir / "libmissing_module.so").string()},
        {"../evil", "E:[ERROR] could not load game:refused module name '../evil' (letters, digits, '_' and '-' only)"},
        {"noentry", "E:[ERROR] could not load game:" + (dir / "libnoentry_module.so").string() +
                        " has no entry point cm_module_entry"},
        {"garbage", "E:[ERROR] could not load game:" + (dir / "libgarbage_module.so").string() + ": "},
    };
    for (const Case& c : cases) {
        logLines.clear();
        host().loadGame(c.name);
        frames(1);
        const auto errors = std::count_if(logLines.begin(), logLines.end(),
                                          [](const std::string& l) { return l.rfind("E:", 0) == 0; });
        EXPECT_EQ(errors, 1) << c.name;
        EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(),
                                [&](const std::string& l) { return l.rfind(c.line, 0) == 0; }))
            << c.name << ": " << ::testing::PrintToString(logLines);
        EXPECT_FALSE(host().apiProxy());
        host().shutdownGame();
        frames(1);
    }
    EXPECT_TRUE(journal.starting("gamedata.").empty()) << "no ktGameReady, no statistic 8";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace host_test

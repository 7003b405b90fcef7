// The standalone game: a window (or a headless surface) whose stage is the
// module's parent, so the game starts at once and never touches the bridge.

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/EngineWrapper.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "runtime/Application.hpp"
#include "runtime/InstallPaths.hpp"
#include "runtime/Log.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    int width = 480;
    int height = 800;
    double dpi = 0;
    bool headless = false;
    int frames = -1;  // run this many frames of 1/60 s, then stop (-1: until closed)
    std::string screenshot;
    std::string content;  // empty: the install's own content folder
    std::string saveDir;
};

void usage() {
    std::puts(
        "usage: hidden_objects [--size WxH] [--dpi N] [--headless] [--frames N]\n"
        "                      [--screenshot file.png] [--content DIR] [--save-dir DIR]");
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "missing value for %s\n", what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--size") {
            const char* v = next("--size");
            if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 100 || o.height < 100) {
                std::fprintf(stderr, "--size wants WIDTHxHEIGHT, e.g. 768x1024\n");
                return false;
            }
        } else if (a == "--dpi") {
            const char* v = next("--dpi");
            if (!v) return false;
            o.dpi = std::atof(v);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = next("--frames");
            if (!v) return false;
            o.frames = std::atoi(v);
        } else if (a == "--screenshot") {
            const char* v = next("--screenshot");
            if (!v) return false;
            o.screenshot = v;
        } else if (a == "--content") {
            const char* v = next("--content");
            if (!v) return false;
            o.content = v;
        } else if (a == "--save-dir") {
            const char* v = next("--save-dir");
            if (!v) return false;
            o.saveDir = v;
        } else if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            usage();
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;
    // The content lies beside the program (or is given); without it there is
    // no game to show.
    if (options.content.empty()) options.content = rt::installPaths().dataDir.string();
    if (!rt::isContentFolder(options.content)) {
        std::fprintf(stderr,
                     "hidden_objects: no game content in \"%s\" (game/sceneData.xml is missing); "
                     "reinstall the game or pass --content DIR\n",
                     options.content.c_str());
        return 1;
    }

    // One game per save folder: a second one would overwrite the first
    // one's progress with its own.
    if (!options.saveDir.empty()) ho::LocalStorage::setStorageDirectory(options.saveDir);
    bool heldElsewhere = false;
    if (!ho::LocalStorage::lockStorageDirectory(&heldElsewhere) && heldElsewhere) {
        std::fprintf(stderr, "Copper Moths is already running with the save folder %s; quit it first.\n",
                     ho::LocalStorage::storageDirectory().c_str());
        return 1;
    }

    rt::ApplicationOptions appOptions;
    appOptions.title = "Copper Moths";
    appOptions.width = options.width;
    appOptions.height = options.height;
    appOptions.backend = options.headless ? rt::ApplicationOptions::Backend::Software
                                          : rt::ApplicationOptions::Backend::Window;
    rt::Application app(appOptions);

    ho::Environment env;
    env.renderer = app.sdlRenderer();
    env.timers = &app.timers();
    env.juggler = &app.juggler();
    env.appDir = options.content;
    env.runtimeVersion = std::string("SDL ") + SDL_GetPlatform();
    env.osName = SDL_GetPlatform();
    // This window stands for a device screen; without a measured density a
    // phone-like one is assumed for narrow windows and a tablet-like one for
    // wide ones, so that --size picks the device class.
    env.dpi = options.dpi > 0 ? options.dpi : (options.width < 600 ? 240 : 132);
    env.onDesktop = true;
    ho::Engine::setEnvironment(env);
    ho::Root::onQuitRequested = [&app] { app.quit(); };

    app.stage().addChild(std::make_unique<ho::EngineWrapper>());

    if (options.frames >= 0) {
        for (int i = 0; i < options.frames && !app.quitRequested(); ++i) {
            app.pollEvents();
            app.advance(1000.0 / 60.0);
        }
    } else {
        app.run();
    }
    if (!options.screenshot.empty() && !app.saveFramePng(options.screenshot)) return 1;
    // Tear the game down while SDL is still up.
    app.stage().removeChildren();
    return 0;
}

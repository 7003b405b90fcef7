// The wrapper application: a window whose stage gets the wrapper's root,
// which reads the application descriptor and runs the start-up.

#include "runtime/Application.hpp"
#include "runtime/InstallPaths.hpp"
#include "runtime/Log.hpp"
#include "wrapper/shell/DesktopStartupServices.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/platform/PlatformPump.hpp"
#include "wrapper/platform/WrapperFonts.hpp"
#include "wrapper/shell/TestHarness.hpp"
#if CM_WEBKIT
#include "wrapper/platform/webkit/WebKitViews.hpp"
#endif

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Options {
    int width = 480;
    int height = 800;
    bool headless = false;
    double quitAfterMs = -1;  // quit after this much runtime-clock time (-1: until closed)
    std::string content;  // empty: the install's content folder
    std::string modules;  // empty: the install's module folder
    std::string descriptor;  // empty: the player's descriptor in the install folder
    std::string screenshot;
};

void usage() {
    std::puts(
        "usage: copper_moths_wrapper [--descriptor FILE | --dev] [--content DIR] [--modules DIR]\n"
        "                            [--size WxH] [--headless] [--quit-after MS] [--screenshot file.png]\n"
        "  --descriptor FILE  application descriptor to run with (default: the player's,\n"
        "                     wrapper/application.xml in the install folder)\n"
        "  --dev              the developer's descriptor, wrapper/application-dev.xml\n"
        "  --content DIR      the install folder\n"
        "  --modules DIR      the folder of the game modules\n"
        "  --size WxH         the authored stage size (default 480x800)\n"
        "  --headless         draw into an off-screen surface, open no window\n"
        "  --quit-after MS    quit after MS milliseconds of run time\n"
        "  --screenshot FILE  save the last frame as PNG when quitting");
}

bool parse(int argc, char** argv, Options& o) {
    bool dev = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "missing value for %s\n", a.c_str());
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--descriptor") {
            const char* v = next();
            if (!v) return false;
            o.descriptor = v;
        } else if (a == "--dev") {
            dev = true;
        } else if (a == "--content") {
            const char* v = next();
            if (!v) return false;
            o.content = v;
        } else if (a == "--modules") {
            const char* v = next();
            if (!v) return false;
            o.modules = v;
        } else if (a == "--size") {
            const char* v = next();
            if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 100 || o.height < 100 ||
                o.width > 8192 || o.height > 8192) {
                std::fprintf(stderr, "--size wants WIDTHxHEIGHT, e.g. 768x1024\n");
                return false;
            }
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--quit-after") {
            const char* v = next();
            if (!v) return false;
            o.quitAfterMs = std::atof(v);
        } else if (a == "--screenshot") {
            const char* v = next();
            if (!v) return false;
            o.screenshot = v;
        } else if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            usage();
            return false;
        }
    }
    // Everything is found relative to the executable, so an install can
    // live under any prefix (a build-tree run finds the build's files).
    if (o.content.empty()) o.content = rt::installPaths().dataDir.string();
    if (o.modules.empty()) o.modules = rt::installPaths().moduleDir.string();
    if (o.descriptor.empty()) {
        o.descriptor = (std::filesystem::path(o.content) / "wrapper" / (dev ? "application-dev.xml" : "application.xml"))
                           .string();
    }
    return true;
}

// The frame loop: events of a test console window go to that console, the
// rest to the application; every console is drawn after the main frame.
void run(rt::Application& app) {
    Uint64 last = SDL_GetTicks64();
    while (!app.quitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (!wr::TestHarness::routeEvent(e)) app.handleEvent(e);
        }
        if (app.quitRequested()) break;
        const Uint64 now = SDL_GetTicks64();
        // Replies of the web services and extension events arrive here, on
        // the loop, before the frame that may show their effect.
        wr::pumpPlatform();
        // An exception from a frame (a game's listener or timer, a service's
        // reply) is logged and the loop goes on with the next frame.
        try {
            app.advance(static_cast<double>(now - last));
        } catch (const std::exception& e) {
            rt::log(std::string("[wrapper] uncaught error in a frame: ") + e.what());
        } catch (...) {
            rt::log("[wrapper] uncaught error in a frame");
        }
        wr::TestHarness::renderAll();
        last = now;
        const int fps = app.isPaused() ? 30 : app.frameRate();
        if (fps > 0) {
            const Uint64 frameMs = 1000 / static_cast<Uint64>(fps);
            const Uint64 spent = SDL_GetTicks64() - now;
            if (spent < frameMs) SDL_Delay(static_cast<Uint32>(frameMs - spent));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;

    rt::ApplicationOptions appOptions;
    appOptions.title = "Copper Moths";
    appOptions.width = options.width;
    appOptions.height = options.height;
    appOptions.backend = options.headless ? rt::ApplicationOptions::Backend::Software
                                          : rt::ApplicationOptions::Backend::Window;
    rt::Application app(appOptions);

    wr::registerWrapperFonts();
#if CM_WEBKIT
    // Real web pages in a real X11 window; elsewhere views take their offline path.
    if (!options.headless) wr::installWebKitWebViews(app.window(), app.sdlRenderer());
#endif

    wr::WrapperEnvironment env;
    env.descriptorPath = options.descriptor;
    env.installDir = options.content;
    env.clock = &app.timers();
    env.services = std::make_shared<wr::DesktopStartupServices>(
        app, wr::DesktopPaths{options.content, options.modules});
    if (options.quitAfterMs >= 0) app.timers().setTimeout(options.quitAfterMs, [&app] { app.quit(); });

    app.stage().addChild(std::make_unique<wr::KTGameWrapper>(std::move(env)));
    run(app);

    if (!options.screenshot.empty() && !app.saveFramePng(options.screenshot)) return 1;
    // Tear the wrapper down while SDL is still up: the game host first (it
    // takes its game off the stage), then the root.
    wr::KTGameWrapper::appController.reset();
    app.stage().removeChildren();
    return 0;
}

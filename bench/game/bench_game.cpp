// The game's own timings against raw SDL doing the same file work, on the
// software renderer, at the screen sizes the game is played at:
//
//   start-up    from adding the game to the stage to its first main-menu
//               frame, against a raw program that decodes and uploads the
//               same pictures, parses the same XML files and opens the
//               same font files;
//   level start from choosing a level on the level page to the level's
//               first frame, against decoding and uploading its pictures
//               and parsing its atlas;
//   page change opening a menu page and drawing its first frame.
//
// The virtual clock fast-forwards the deliberate pauses (the full loading
// bar, entrance tweens): the figures are work, not waiting. The runs are
// taken in turns with their raw counterparts, so that load from other
// processes hits both alike. Each time printed is the median of the runs;
// the ratio judged against its goal is that of the best run of each side,
// since load from other processes only ever adds time and a busy machine
// stretches two timings of a few milliseconds unevenly; the median runs'
// ratio is printed beside it. Each run starts the game
// without what an earlier run in this process left open or decoded (fonts,
// packaged pictures), as a fresh start of the program would. Prints one table; exits 1 when
// a goal is missed (with --check). --size=WxH measures one size only;
// --frames=DIR saves each menu page at rest as a PNG, to compare looks.

#include "../../tests/game/GameHarness.hpp"

#include "hidden_objects/overlays/Overlay.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/GameDifficulty.hpp"
#include "hidden_objects/screens/GamePlayMode.hpp"
#include "hidden_objects/screens/LevelSelect.hpp"
#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "hidden_objects/screens/SideEdges.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/ScoreMark.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/FontCache.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Log.hpp"
#include "runtime/Random.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ho::Root;

namespace {

constexpr double kLevelStartGoal = 1.5;  // times the raw load of its pictures
constexpr double kStartupGoal = 1.3;     // times the raw program
constexpr double kPageChangeGoalMs = 8;  // at 1280 x 800

struct Size {
    int w, h;
    double dpi;
};
constexpr Size kSizes[] = {{480, 800, 240}, {720, 1280, 320}, {768, 1024, 132}, {1280, 800, 132}, {1024, 600, 132}};

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void disposeRunLongState() {
    test::disposeRunCaches();
    ho::drawing::forgetEmbeddedPictures();
    rt::Fonts::clearCache();
    rt::FontCache::shared().clear();
}

// Runs frames: 1/60 s while the asset loader works (it loads a slice per
// frame), longer steps otherwise so fixed pauses pass in one frame.
template <class F>
bool runUntil(test::GameHarness& game, F done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        const bool loading = Root::assets && Root::assets->isLoading();
        game.app->advance(loading ? 1000.0 / 60.0 : 200.0);
    }
    return done();
}

bool onMainMenu() { return Root::inst && Root::inst->appStarted() && Root::inst->ScreenClass == ho::PageId::MAIN_MENU; }

// The raw program's work for a list of files: pictures decoded and uploaded,
// XML parsed, fonts opened, then one frame showing the first picture.
double rawLoad(SDL_Renderer* renderer, const std::vector<fs::path>& files) {
    const double t0 = nowMs();
    std::vector<SDL_Texture*> textures;
    for (const fs::path& f : files) {
        const std::string ext = f.extension().string();
        if (ext == ".xml") {
            pugi::xml_document doc;
            doc.load_file(f.c_str());
            continue;
        }
        if (ext == ".ttf" || ext == ".otf") {
            if (TTF_Font* font = TTF_OpenFont(f.c_str(), 24)) TTF_CloseFont(font);
            continue;
        }
        SDL_Surface* s = IMG_Load(f.c_str());
        if (!s) continue;
        textures.push_back(SDL_CreateTextureFromSurface(renderer, s));
        SDL_FreeSurface(s);
    }
    if (!textures.empty() && textures.front()) {
        SDL_RenderCopy(renderer, textures.front(), nullptr, nullptr);
        SDL_RenderFlush(renderer);
    }
    const double t1 = nowMs();
    for (SDL_Texture* t : textures)
        if (t) SDL_DestroyTexture(t);
    return t1 - t0;
}

// The files the game reads before its first menu frame: the start-up
// picture, the ui folder's pictures and XML, the scene list (the level
// thumbnails wait for the level page) and the menu's fonts.
std::vector<fs::path> startupFiles(const Size& s) {
    const fs::path content = CM_CONTENT_DIR;
    std::vector<fs::path> files{content / "game" / (ho::Engine::startupPictureFor(false, false, s.w) + ".jpg")};
    std::vector<fs::path> ui;
    for (const auto& e : fs::recursive_directory_iterator(content / "ui"))
        if (e.is_regular_file()) ui.push_back(e.path());
    std::sort(ui.begin(), ui.end());
    for (const fs::path& p : ui) {
        const std::string ext = p.extension().string();
        if (ext == ".png" || ext == ".jpg" || ext == ".xml") files.push_back(p);
    }
    files.push_back(content / "game/sceneData.xml");
    // The faces of the menu's first frame: its labels, their icons and the
    // sound switches' captions.
    for (const std::string& font : {rt::Fonts::path(rt::Fonts::MAIN_MENU, true), rt::Fonts::path(rt::Fonts::FONT_AWESOME),
                                    rt::Fonts::path(rt::Fonts::CORBEL, true)})
        if (std::find(files.begin(), files.end(), fs::path(font)) == files.end()) files.push_back(font);
    return files;
}

struct Row {
    std::string what;
    double ours = 0, raw = 0;
};

std::vector<Row> g_rows;
bool g_missed = false;
std::string g_frames;  // where --frames=DIR saves each page's first frame at rest

void report(const std::string& what, const std::vector<double>& ours, const std::vector<double>& raw, double goal) {
    if (ours.empty() || raw.empty()) return;
    const double bestOurs = *std::min_element(ours.begin(), ours.end());
    const double bestRaw = *std::min_element(raw.begin(), raw.end());
    const double ratio = bestRaw > 0 ? bestOurs / bestRaw : 0;
    const double medianRatio = median(raw) > 0 ? median(ours) / median(raw) : 0;
    const bool ok = ratio <= goal;
    g_missed |= !ok;
    std::printf("  %-28s %8.1f ms   raw %8.1f ms   ratio %5.2f  (goal %.1f; medians %.2f)%s\n", what.c_str(),
                median(ours), median(raw), ratio, goal, medianRatio, ok ? "" : "  MISSED");
}

void measureSize(const Size& s, int runs, bool pages) {
    std::vector<double> startup, startupRaw, nextFrame, level, levelRaw, levelNext;
    std::vector<double> firstVisit, returns;
    for (int run = 0; run < runs; ++run) {
        test::GameHarness game(s.w, s.h, {}, CM_CONTENT_DIR, s.dpi);
        disposeRunLongState();
        // The same draws (objects, their order, the panel's names) in every
        // invocation, so that two invocations time the same work.
        rt::setRandom(std::make_unique<rt::Random>(static_cast<std::uint32_t>(1000 + run)));
        startupRaw.push_back(rawLoad(game.app->sdlRenderer(), startupFiles(s)));
        const double t0 = nowMs();
        game.startStandalone();
        if (!runUntil(game, onMainMenu)) {
            std::printf("  %dx%d: the main menu never showed\n", s.w, s.h);
            g_missed = true;
            return;
        }
        startup.push_back(nowMs() - t0);
        // What the first menu frame leaves to the frame after it (the faces
        // of the entries, which fade in later, and a first start's save),
        // timed on its own.
        const double n0 = nowMs();
        game.app->advance(1000.0 / 60.0);
        nextFrame.push_back(nowMs() - n0);
        Root* root = Root::inst;
        root->storage->turnOffPinchHint();
        Root::TRAINING_MODE = true;  // no story window at the level start
        Root::DIFFICULTY = "normal";

        if (pages) {
            // Each menu page once (its first visit draws what it keeps for
            // the run), then each again.
            for (int pass = 0; pass < 2; ++pass)
                for (const char* id :
                     {ho::PageId::MAIN_MENU, ho::PageId::DIFFICULTY, ho::PageId::PLAY_MODE, ho::PageId::LEVELS}) {
                    const double p0 = nowMs();
                    root->loadPageByID(id);
                    game.app->advance(1000.0 / 60.0);
                    (pass == 0 ? firstVisit : returns).push_back(nowMs() - p0);
                    runUntil(game, [] { return false; }, 5);  // entrance tweens end
                    if (!g_frames.empty() && run == 0 && pass == 0)
                        game.app->saveFramePng(g_frames + "/" + std::to_string(s.w) + "x" + std::to_string(s.h) + "-" +
                                               id + ".png");
                }
        }
        // The level is started from the level page, as a player starts it,
        // after a moment there. A different level each run: its files are
        // not in any cache of ours.
        root->loadPageByID(ho::PageId::LEVELS);
        runUntil(game, [] { return false; }, 5);
        const int levelIndex = 1 + run;
        const auto files = ho::Game::levelFiles(
            "other", ho::Game::textureScaleFor("all", ho::Engine::inst->textureScaleFactor, s.w, s.h), levelIndex);
        std::vector<fs::path> levelPaths;
        for (const std::string& f : {files.background, files.sceneAtlasPicture, files.foreground, files.sceneAtlasXml})
            if (fs::exists(fs::path(CM_CONTENT_DIR) / f)) levelPaths.push_back(fs::path(CM_CONTENT_DIR) / f);
        levelRaw.push_back(rawLoad(game.app->sdlRenderer(), levelPaths));
        Root::CURRENT_GAME_LEVEL = levelIndex;
        const double l0 = nowMs();
        root->loadPageByID(ho::PageId::GAME);
        auto* g = dynamic_cast<ho::Game*>(root->currentScreen);
        // The frame in which the level starts draws it: that frame ends the
        // measure.
        if (!runUntil(game, [&] { return g && g->levelStarted(); })) {
            std::printf("  %dx%d: level %d never started\n", s.w, s.h, levelIndex + 1);
            g_missed = true;
            return;
        }
        level.push_back(nowMs() - l0);
        // What the level's first frame leaves to the next (the hidden
        // penalty mark's picture), timed on its own.
        const double ln0 = nowMs();
        game.app->advance(1000.0 / 60.0);
        levelNext.push_back(nowMs() - ln0);

        game.app->stage().removeChildren();
        disposeRunLongState();
    }
    char label[64];
    std::snprintf(label, sizeof label, "%dx%d start-up", s.w, s.h);
    report(label, startup, startupRaw, kStartupGoal);
    std::printf("  %dx%d start-up's next frame   %8.1f ms\n", s.w, s.h, median(nextFrame));
    std::snprintf(label, sizeof label, "%dx%d level start", s.w, s.h);
    report(label, level, levelRaw, kLevelStartGoal);
    std::printf("  %dx%d level start's next frame %7.1f ms\n", s.w, s.h, median(levelNext));
    if (pages) {
        for (auto* v : {&firstVisit, &returns}) {
            std::sort(v->begin(), v->end());
            const double worst = v->back();
            const bool ok = s.w != 1280 || worst < kPageChangeGoalMs;
            g_missed |= !ok;
            std::printf("  %dx%d page change, %-12s median %6.1f ms, slowest %6.1f ms%s\n", s.w, s.h,
                        v == &firstVisit ? "first visit" : "return", median(*v), worst, ok ? "" : "  MISSED");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    bool check = false;
    int onlyW = 0, onlyH = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) check = true;
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
        if (std::strncmp(argv[i], "--frames=", 9) == 0) g_frames = argv[i] + 9;
        if (std::strncmp(argv[i], "--size=", 7) == 0) std::sscanf(argv[i] + 7, "%dx%d", &onlyW, &onlyH);
    }
    rt::setLogSink([](const std::string&) {});
    std::printf("game timings (software renderer; %d runs: median times, ratio of the best runs)\n", runs);
    for (const Size& s : kSizes)
        if (onlyW == 0 || (s.w == onlyW && s.h == onlyH)) measureSize(s, runs, true);
    return check && g_missed ? 1 : 0;
}

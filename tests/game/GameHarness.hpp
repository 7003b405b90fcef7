#pragma once
// A headless game for tests: a software-rendered application, a throwaway
// save folder (removed with the harness unless the test brought its own),
// silent sound, and the run-long state of the game (its class-level fields,
// shared skins and textures, the save store, the configuration) put back to
// its start values, in one place, when a harness starts and when it goes.

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/EngineWrapper.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/overlays/GameOverOverlay.hpp"
#include "hidden_objects/overlays/Overlay.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/GameDifficulty.hpp"
#include "hidden_objects/screens/GamePlayMode.hpp"
#include "hidden_objects/screens/LevelSelect.hpp"
#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/screens/SideEdges.hpp"
#include "hidden_objects/ui/IconButton.hpp"
#include "hidden_objects/ui/MenuButton.hpp"
#include "hidden_objects/ui/ProgressBar.hpp"
#include "hidden_objects/ui/ScoreMark.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/ui/SoundBackend.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/utils/LocalStorage.hpp"
#include "dararevir/DARareVIR.hpp"
#include "runtime/Application.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/DisplayObject.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <vector>
#include <string>
#include <utility>

namespace test {

inline std::filesystem::path freshTempDir(const std::string& tag) {
    static std::mt19937_64 rng(std::random_device{}());
    auto dir = std::filesystem::temp_directory_path() / ("cm-" + tag + "-" + std::to_string(rng()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A fresh temporary folder, removed with this object.
class TempDir final {
public:
    explicit TempDir(const std::string& tag) : m_path(freshTempDir(tag)) {}
    ~TempDir() {
        if (m_path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(TempDir&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}
    TempDir& operator=(TempDir&&) = delete;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void resetGameStatics() {
    using ho::Engine;
    using ho::Root;
    Engine::SCALE = 1;
    Engine::isTablet = false;
    Engine::isIOS = false;
    Engine::SHOW_MORE_GAMES_BUTTON = Engine::SHOW_QUIT_BUTTON = Engine::SHOW_SCORE_BUTTON = true;
    Engine::VIDEO_AWARDS_ON = false;
    Engine::levelUnlockMode.clear();
    Root::DIFFICULTY = "easy";
    Root::GAME_PLAY_MODE = "normal";
    Root::TRAINING_MODE = false;
    Root::CURRENT_GAME_LEVEL = 1;
    Root::HINTS_NORMAL = Root::HINTS_HARD = 10;
    Root::NUM_LEVELS = 0;
    Root::LEVELS_PLAYED = 1;
    Root::NUM_LEVELS_UNLOCKED = 0;
    Root::GAME_SCORE = 0;
    Root::SCORE_MULTIPLIER = 1;
    Root::VIDEO_COINS_REWARD = 5;
    Root::PAPER_TEX.reset();
    Root::GRANITE_TEX.reset();
    Root::onQuitRequested = nullptr;
}

// The pictures a run draws once and shares between pages and levels.
inline void disposeRunCaches() {
    ho::Garbage::empty();
    ho::releaseScoreMarkCaches();
    ho::disposeSideEdges();
    ho::MenuButton::disposeSharedSkins();
    ho::Overlay::disposeSharedWindowTexture();
    ho::MainMenu::disposeFaceCache();
    ho::LevelButton::disposeSharedTextures();
    ho::GameDifficultyButton::disposeSharedSkins();
    ho::GamePlayModeButton::disposeSharedSkins();
    ho::ProgressBar::disposeSharedPictures();
    ho::IconButton::disposeSharedFaces();
    ho::Game::disposePreparedLoadingScreen();
}

// Everything a run keeps beyond one screen: what a fresh load of the module
// starts without.
inline void resetRunLongState() {
    resetGameStatics();
    disposeRunCaches();
    ho::GameOverOverlay::AD_COUNTER = 0;
    ho::ColorScheme::resetToInitial();
    ho::Config::resetForTests();
    ho::SoundManager::resetForTests();
    ho::LocalStorage::resetForTests();
    dararevir::DARareVIR::resetForTesting();
}

// The distinct colours of `picture` inside `r` (clipped to the picture),
// counted up to `cap`.
inline int coloursIn(const SDL_Surface& picture, rt::Rectangle r, int cap = 8) {
    const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(picture.w, static_cast<int>(r.x + r.width));
    const int y1 = std::min(picture.h, static_cast<int>(r.y + r.height));
    std::set<Uint32> seen;
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture.pixels) + y * picture.pitch);
        for (int x = x0; x < x1; ++x) {
            seen.insert(row[x] & 0xFFFFFF);
            if (static_cast<int>(seen.size()) >= cap) return cap;
        }
    }
    return static_cast<int>(seen.size());
}

// The window's current frame, drawn now.
inline rt::SurfacePtr currentFrame(rt::Application& app) {
    app.render();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(app.sdlRenderer(), &w, &h);
    rt::SurfacePtr frame = rt::makeSurface(w, h);
    if (!frame || SDL_RenderReadPixels(app.sdlRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels,
                                       frame->pitch) != 0)
        return {};
    return frame;
}

// Pixels that differ between two pictures of one size inside `r`.
inline int differingPixels(const SDL_Surface& a, const SDL_Surface& b, rt::Rectangle r) {
    const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(std::min(a.w, b.w), static_cast<int>(r.x + r.width));
    const int y1 = std::min(std::min(a.h, b.h), static_cast<int>(r.y + r.height));
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a.pixels) + y * a.pitch);
        const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.pixels) + y * b.pitch);
        for (int x = x0; x < x1; ++x) n += (ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF);
    }
    return n;
}

// Checks a saved screenshot as a player would look at it: the file holds a
// picture of the window's size, not one flat colour, and each object in
// `shown` lies on the window and can be seen in it (drawing the frame
// without it changes the pixels where it is).
inline void expectScreenshotShows(rt::Application& app, const std::filesystem::path& file,
                                  const std::vector<rt::DisplayObject*>& shown) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << file << ": " << IMG_GetError();
    rt::SurfacePtr picture = rt::toArgb(loaded);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr) << file;
    const int w = app.stage().stageWidth(), h = app.stage().stageHeight();
    EXPECT_EQ(picture->w, w) << file;
    EXPECT_EQ(picture->h, h) << file;
    EXPECT_GE(coloursIn(*picture, rt::Rectangle{0, 0, float(w), float(h)}, 64), 64) << file << " is nearly blank";
    ASSERT_FALSE(shown.empty()) << file;
    for (rt::DisplayObject* o : shown) {
        ASSERT_NE(o, nullptr) << file;
        const rt::Rectangle b = o->getBounds(nullptr);
        const float cx = b.x + b.width / 2, cy = b.y + b.height / 2;
        EXPECT_TRUE(cx >= 0 && cy >= 0 && cx < w && cy < h) << file << ": '" << o->name() << "' off the window";
        o->setVisible(false);
        rt::SurfacePtr without = currentFrame(app);
        o->setVisible(true);
        ASSERT_NE(without, nullptr);
        EXPECT_GT(differingPixels(*picture, *without, b), static_cast<int>(b.width * b.height / 50))
            << file << ": '" << o->name() << "' cannot be seen";
    }
}

// Owns everything a started game needs. `saveDir` may be shared between two
// harnesses to test a restart.
class GameHarness {
public:
    explicit GameHarness(int width = 480, int height = 800, std::filesystem::path saveDir = {},
                         std::string contentDir = CM_CONTENT_DIR, double dpi = 240) {
        resetRunLongState();
        m_ownsSaveDir = saveDir.empty();
        m_saveDir = m_ownsSaveDir ? freshTempDir("save") : saveDir;
        ho::LocalStorage::setStorageDirectory(m_saveDir);
        ho::SoundManager::install(std::make_unique<ho::NullSoundBackend>(), [](const std::string&) {
            return std::string();
        });
        rt::ApplicationOptions options;
        options.backend = rt::ApplicationOptions::Backend::Software;
        options.width = width;
        options.height = height;
        app = std::make_unique<rt::Application>(options);
        ho::Environment env;
        env.renderer = app->sdlRenderer();
        env.timers = &app->timers();
        env.juggler = &app->juggler();
        env.appDir = std::move(contentDir);
        env.osName = "Linux";
        env.dpi = dpi;
        ho::Engine::setEnvironment(env);
    }

    ~GameHarness() {
        if (app) app->stage().removeChildren();
        resetRunLongState();
        app.reset();
        if (m_ownsSaveDir) {
            std::error_code ec;
            std::filesystem::remove_all(m_saveDir, ec);
        }
    }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Adds the module's entry object to the stage (standalone host).
    ho::EngineWrapper* startStandalone() {
        return app->stage().add(std::make_unique<ho::EngineWrapper>());
    }

    // Runs frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->advance(1000.0 / 60.0);
    }
    // Runs frames until `done` or the limit; true when done.
    template <class F>
    bool runUntil(F done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            app->advance(1000.0 / 60.0);
        }
        return done();
    }

    const std::filesystem::path& saveDir() const { return m_saveDir; }

    std::unique_ptr<rt::Application> app;

private:
    std::filesystem::path m_saveDir;
    bool m_ownsSaveDir = false;
};

}  // namespace test

// The game host's loading half: splash, module load, placement, binding,
// container messages and shutdown.

#include "wrapper/shell/GameWrapper.hpp"

#include "runtime/Log.hpp"
#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Services.hpp"
#include "runtime/Stage.hpp"
#include "runtime/Texture.hpp"
#include "wrapper/ads/IInterstitialAdManager.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Debug.hpp"

#include <SDL_image.h>

#include <cmath>
#include <exception>

namespace wr {

namespace member = dararevir::member;
using dararevir::List;
using dararevir::Value;

// The invisible container the module's root goes under. Its class name marks
// it as the wrapper's, which is how a module finds out that it is hosted.
class LocalLoader final : public rt::Sprite {
public:
    std::string qualifiedClassName() const override { return "com.marrowfen.ktgamewrapper.LocalLoader"; }
};

struct GameWrapper::Module {
    std::optional<LoadedModule> library;
    // The loader: on the stage while the module is hosted, held here once
    // it has been taken off for the unload.
    LocalLoader* loader = nullptr;
    std::unique_ptr<rt::DisplayObject> detachedLoader;
    rt::DisplayObject* root = nullptr;
    // Function values the module handed over, released before its unload.
    std::shared_ptr<std::vector<Value>> heldFunctions = std::make_shared<std::vector<Value>>();
};

namespace {

std::optional<std::uint32_t> parseColor(const std::optional<std::string>& raw) {
    if (!raw) return std::nullopt;
    std::string s = *raw;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    if (s.empty()) return std::nullopt;
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s = s.substr(2);
    }
    try {
        std::size_t used = 0;
        const unsigned long v = std::stoul(s, &used, base);
        if (used != s.size()) return std::nullopt;
        return static_cast<std::uint32_t>(v & 0xFFFFFFu);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

bool GameWrapper::guarded(const std::string& what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        log(what + " failed: " + e.what(), 2);
    } catch (...) {
        log(what + " failed: unknown error", 2);
    }
    return false;
}

GameWrapper::GameWrapper(rt::Stage& stage, rt::Rectangle, AppContext& context, AppController* controller,
                         HostEnv env)
    : stage(stage), context(&context), appController(controller), m_env(std::move(env)), m_clock(*m_env.clock) {
    log = [](const std::string& text, int) { rt::log(text); };
    if (!m_env.root) m_env.root = std::make_shared<KTGameWrapperRoot>();
    m_hostObject = makeHostObject();
    addFakePackageId("empty");
    debug("Game Wrapper Created.");
}

GameWrapper::~GameWrapper() {
    // Not inside any call of the module: everything can go at once.
    m_splashTimer.cancel();
    m_loadTimer.cancel();
    if (m_module) shutdownGame();
    finishPendingUnload();
    removeSplash();
}

void GameWrapper::debug(const std::string& line) const { textDebug(line); }

// ---------------------------------------------------------------- loading

void GameWrapper::loadGame(const std::string& url) {
    debug("Loading game:" + url);
    // One module at a time: one still hosted (or a splash still up) is shut
    // down first, so that nothing of it is left behind unreleased.
    if (m_module || m_showingSplash) shutdownGame();
    m_gameURL = url;
    if (context->skipSplash)
        startModuleLoad();
    else
        showSplash();
}

void GameWrapper::showSplash() {
    m_showingSplash = true;
    log("Init Container.", 0);
    const std::uint32_t color = parseColor(ALSettings::getSetting("bgc")).value_or(0x000000);
    auto bg = std::make_unique<rt::Quad>(static_cast<float>(stage.stageWidth()),
                                         static_cast<float>(stage.stageHeight()), color);
    m_splashBg = stage.addChild(std::move(bg));

    // The splash is a picture shipped with the install. One that cannot be
    // read leaves the background alone for the same time, so the start-up
    // never waits on it.
    const std::filesystem::path file = m_env.installDir / "wrapper" / SPLASH_URL;
    SDL_Surface* surface = IMG_Load(file.c_str());
    const rt::Services* services = rt::servicesOf(&stage);
    if (!surface) {
        log("Splash picture " + file.string() + " could not be read (" + IMG_GetError() +
                "); showing the background only",
            0);
    } else if (services && services->renderer) {
        auto picture = std::make_unique<rt::Image>(rt::Texture::fromSurface(services->renderer, surface));
        picture->setTouchable(false);
        picture->setX(std::floor(stage.stageWidth() / 2.0f - static_cast<float>(surface->w) / 2.0f));
        picture->setY(std::floor(stage.stageHeight() / 2.0f - static_cast<float>(surface->h) / 2.0f));
        m_splash = stage.addChild(std::move(picture));
    }
    if (surface) SDL_FreeSurface(surface);
    m_splashTimer = rt::ScopedTimer(m_clock, m_clock.setTimeout(SPLASH_DURATION, [this] { onSplashComplete(); },
                                                                m_life));
}

void GameWrapper::onSplashComplete() {
    debug("GameWrapper::onSplashComplete::");
    removeSplash();
    m_showingSplash = false;
    startModuleLoad();
}

void GameWrapper::removeSplash() {
    m_splashTimer.cancel();
    if (m_splash && m_splash->parent()) m_splash->removeFromParent();
    if (m_splashBg && m_splashBg->parent()) m_splashBg->removeFromParent();
    m_splash = nullptr;
    m_splashBg = nullptr;
}

void GameWrapper::startModuleLoad() {
    if (!m_gameURL) return;
    log("Load game...", 0);
    m_module = std::make_unique<Module>();
    auto loader = std::make_unique<LocalLoader>();
    loader->setVisible(false);
    m_module->loader = static_cast<LocalLoader*>(stage.addChildAt(std::move(loader), 0));
    m_loader = m_module->loader;
    debug("begin loading '" + *m_gameURL + "'");
    if (context->platform == PlatformType::IOS) debug("iOS platform");
    // The file is opened on the next loop turn, like a read that completes
    // later; a shutdown before then stops it.
    m_loadTimer = rt::ScopedTimer(m_clock, m_clock.setTimeout(0, [this] { openModule(); }, m_life));
}

void GameWrapper::openModule() {
    if (!m_module || !m_gameURL) return;
    std::string error = "no module folder";
    std::optional<LoadedModule> lib;
    if (m_env.modules) lib = m_env.modules->open(*m_gameURL, context->platform == PlatformType::IOS, error);
    if (!lib) {
        log("[ERROR] could not load game:" + error, 2);
        return;
    }
    m_module->library = lib;
    placeModule(*lib->entry);
    const CmModuleEntry* entry = lib->entry;
    LocalLoader* loader = m_module->loader;
    if (!guarded("Creating the game's root", [&] { m_module->root = entry->createRoot(loader); })) return;
    if (!m_module->root) {
        log("The game module made no root", 2);
        return;
    }
    bindModule();
}

void GameWrapper::placeModule(const CmModuleEntry& entry) {
    const std::string stg = ALSettings::getSetting("stg").value_or("");
    if (stg == "noScaleBottomAlign" || stg == "noScaleForced") return;
    const int w = stage.stageWidth();
    const int h = stage.stageHeight();
    const bool nearDesign = (w == 1024 && h >= 580 && h <= 600) || (w == 600 && h >= 1004 && h <= 1024);
    // Centring is for a module drawn for about this screen. One larger than
    // the screen by more than that band's slack (a portrait game on a
    // landscape screen) would lose its edges, and the buttons on them, for
    // good: it is stretched to the screen like any other size instead.
    constexpr int kSlack = 20;
    const bool fits = entry.authoredWidth - w <= kSlack && entry.authoredHeight - h <= kSlack;
    if (nearDesign && fits) {
        const double x = (w - entry.authoredWidth) / 2.0;
        const double y = ALSettings::getSetting("aln").value_or("") == "top" ? h - entry.authoredHeight
                                                                           : (h - entry.authoredHeight) / 2.0;
        m_loader->setPosition(static_cast<float>(x), static_cast<float>(y));
        context->yOffset = static_cast<int>(y);
        debug("Y offset to center content:" + Value::formatNumber(y));
    } else {
        m_env.root->setUseExactScale(true);
        applyExactScale();
    }
}

// The authored stage stretched to the screen in both directions.
void GameWrapper::applyExactScale() {
    if (!m_module || !m_module->library || !m_loader) return;
    const CmModuleEntry& e = *m_module->library->entry;
    if (e.authoredWidth <= 0 || e.authoredHeight <= 0) return;
    m_loader->setPosition(0, 0);
    m_loader->setScaleX(static_cast<float>(stage.stageWidth()) / static_cast<float>(e.authoredWidth));
    m_loader->setScaleY(static_cast<float>(stage.stageHeight()) / static_cast<float>(e.authoredHeight));
}

void GameWrapper::bindModule() {
    const CmModuleEntry& entry = *m_module->library->entry;
    debug("Game Loaded successfully.");
    if (m_env.services.platform) m_env.services.platform->setFrameRate(entry.frameRate);

    dararevir::ClassHandle* bridge = nullptr;
    guarded("Looking up the bridge class", [&] { bridge = entry.findClass(dararevir::BRIDGE_CLASS_NAME); });

    dararevir::ClassHandle* gpu = nullptr;
    guarded("Looking up the GPU engine", [&] { gpu = entry.findClass(GPU_ENGINE_CLASS_NAME); });
    if (gpu) {
        m_env.root->setGpuEngine(true, m_module->root);
    } else {
        m_env.root->setGpuEngine(false, nullptr);
        debug("The game does not use the GPU engine.");
    }

    if (!bridge) {
        // Shown, and left to run on its own.
        log(std::string("The game module '") + entry.name + "' has no class " + dararevir::BRIDGE_CLASS_NAME +
                "; it runs without the wrapper's services",
            2);
        m_loader->setVisible(true);
        return;
    }

    const std::string platformName = context->getPlatformName();
    guarded("Writing the bridge's platform", [&] { bridge->set(member::PLATFORM, Value(platformName)); });
    guarded("Writing the bridge's player name", [&] { bridge->set(member::PLAYER_NAME, Value("Guest")); });
    try {
        bridge->set(member::WRAPPER_API, Value(m_hostObject));
    } catch (const std::exception&) {
        log("Outdated Client API used", 0);
    }

    std::weak_ptr<const int> life = m_life;
    Value callback = dararevir::commandCallbackValue(
        [this, life](const std::string& command, const std::string& gameId, const List& args) {
            if (life.expired()) return;
            onGameApiEvent(command, gameId, args);
        });
    m_apiProxy = std::make_unique<ApiProxy>(bridge, std::move(callback));

    try {
        bool quit = true, more = true, board = false;
        if (GameConfig::get("showQuitButtons").value_or("") == "false") quit = false;
        if (GameConfig::get("showMoreGamesButtons").value_or("") == "false") more = false;
        if (GameConfig::get("showLeaderboardButtons").value_or("") == "true") board = true;
        bridge->set(member::CONFIG_SHOW_QUIT_BUTTONS, Value(quit));
        bridge->set(member::CONFIG_SHOW_MORE_GAMES_BUTTONS, Value(more));
        bridge->set(member::CONFIG_SHOW_LEADERBOARD_BUTTONS, Value(board));
    } catch (const std::exception&) {
        log("This game is not using API v.2 or newer.  Configuration variables are not supported.", 0);
        log("You may also get this error if you are not calling DARAreVIR.create within your games constructor "
            "class.",
            0);
        log("Please see documentation for example.", 0);
        debug("WARNING: this game does not use API v.2 or newer, so its configuration variables are not "
              "supported (is DARareVIR.create called in its constructor?).");
    }

    // The game usually starts inside this call; it may even quit in it.
    guarded("Handing the command handler to the game", [&] { m_apiProxy->tellGameAPIReady(); });
    if (!m_apiProxy) return;
    guarded("Sending the platform to the game", [&] { sendPlatformToGame(*context); });
    if (!m_apiProxy) return;

    debug("API created successfully.");
    m_loader->setVisible(true);
    if (m_env.services.gameData) m_env.services.gameData->logStat(8, "", Value(), Value());
    if (m_env.root->showGameStartAd()) showAdvertisement("gameStart");
    if (m_env.root->useExactScale()) applyExactScale();
}

// ---------------------------------------------------------------- talking

void GameWrapper::notifyGame(const std::string& event) {
    if (!m_apiProxy) return;
    guarded("Container message " + event, [&] { m_apiProxy->notifyGame(event); });
}

void GameWrapper::sendPlatformToGame(AppContext& newContext) {
    if (!m_apiProxy) throw std::runtime_error("apiProxy is null");
    context = &newContext;
    const std::string name = newContext.getPlatformName();
    log(name, 0);
    m_apiProxy->apiClass->set(member::PLATFORM, Value(name));
    m_apiProxy->notifyGame(CMD_SET_PLATFORM);
}

Value GameWrapper::adopt(const Value& value) {
    if (!value.isFunction() || !m_module) return value;
    std::shared_ptr<std::vector<Value>> held = m_module->heldFunctions;
    held->push_back(value);
    const std::size_t index = held->size() - 1;
    std::weak_ptr<std::vector<Value>> weak = held;
    return Value::function(
        [weak, index](const List& args) -> Value {
            auto list = weak.lock();
            if (!list || index >= list->size()) return {};
            const Value fn = (*list)[index];  // kept while it runs
            return fn.call(args);
        },
        std::weak_ptr<const void>(held));
}

// ---------------------------------------------------------------- shutdown

void GameWrapper::shutdownGame() {
    if (m_showingSplash || m_splashBg) {
        removeSplash();
        m_showingSplash = false;
        return;  // nothing further loads
    }
    if (!m_module) return;
    debug("shutting down game");
    m_loadTimer.cancel();
    if (m_apiProxy) {
        notifyGame(CONTAINER_GAME_QUITTING);
        guarded("Disposing the bridge", [&] { m_apiProxy->dispose(); });
    }
    // The module's code may be running right now (a quit from inside its
    // own call): take its loader off the stage and leave the destruction and
    // the unload to a later loop turn.
    if (m_module->loader && m_module->loader->parent()) m_module->detachedLoader = m_module->loader->removeFromParent();
    if (m_pending) releaseModule(std::move(m_pending));
    m_pending = std::move(m_module);
    m_unloadTimer = rt::ScopedTimer(m_clock, m_clock.setTimeout(0, [this] { finishPendingUnload(); }, m_life));

    if (m_inGameAd) {
        guarded("Shutting down the house advert", [&] { m_inGameAd->shutdownAd(); });
        m_inGameAd.reset();
        debug("ad is shut down");
    }
    m_loader = nullptr;
    m_apiProxy.reset();
    m_gameURL.reset();
    debug("events and variables cleared");
}

void GameWrapper::finishPendingUnload() {
    m_unloadTimer.cancel();
    if (m_pending) releaseModule(std::move(m_pending));
}

void GameWrapper::releaseModule(std::unique_ptr<Module> module) {
    // Values holding the module's code go while it is still loaded.
    module->heldFunctions->clear();
    module->heldFunctions.reset();
    if (module->root && module->library) {
        const CmModuleEntry* entry = module->library->entry;
        rt::DisplayObject* root = module->root;
        guarded("Destroying the game's root", [&] { entry->destroyRoot(root); });
        module->root = nullptr;
    }
    module->detachedLoader.reset();
    if (module->library && m_env.modules) m_env.modules->close(*module->library);
}

}  // namespace wr

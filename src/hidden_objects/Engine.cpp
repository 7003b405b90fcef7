#include "hidden_objects/Engine.hpp"

#include "dararevir/DARareVIR.hpp"
#include "dararevir/KTGameEvent.hpp"
#include "hidden_objects/Config.hpp"
#include "hidden_objects/EngineWrapper.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/utils/TapTargets.hpp"
#include "runtime/Log.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/BackgroundImage.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/InstallPaths.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Image.hpp"
#include "runtime/PictureFile.hpp"
#include "runtime/Services.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/Tween.hpp"

#include <SDL_image.h>

#include <cmath>
#include <tuple>

namespace ho {

namespace {
Environment& env() {
    static Environment e;
    return e;
}
// Fallbacks for code that runs without an engine (tests of single screens).
rt::Juggler& fallbackJuggler() {
    static auto j = std::make_shared<rt::Juggler>();
    return *j;
}
rt::Clock& fallbackClock() {
    static rt::Clock c;
    return c;
}
// Whether a token was ever bound to an owner.
template <class T>
bool bound(const std::weak_ptr<T>& token) {
    const std::weak_ptr<T> empty;
    return token.owner_before(empty) || empty.owner_before(token);
}
// Takes the tokens of clocks given without them; the clocks are alive now.
void rememberClocks() {
    Environment& e = env();
    if (e.timers && !bound(e.timersLife)) e.timersLife = e.timers->lifeToken();
    if (e.juggler && !bound(e.jugglerLife)) e.jugglerLife = e.juggler->weak_from_this();
}
bool hostTimersAlive() { return env().timers && bound(env().timersLife) && !env().timersLife.expired(); }
bool hostJugglerGone() {
    // Only a juggler that was seen owned, and is no more, counts as gone.
    return bound(env().jugglerLife) && env().jugglerLife.expired();
}
}  // namespace

void Engine::setEnvironment(Environment e) {
    env() = std::move(e);
    rememberClocks();
}

void Engine::releaseDeadTimers() {
    if (hostTimersAlive()) env().timers->dropExpired();
}
const Environment& Engine::environment() { return env(); }

Engine::Engine() {
    inst = this;
    addEventListener(rt::EventType::ADDED_TO_STAGE, [this](rt::Event& e) {
        if (e.target() == this) onAddedToStage();
    });
}

Engine::~Engine() {
    // The sound device's callbacks point into this code: close it before a
    // host unloads the module.
    if (SoundManager::hasInstance()) SoundManager::shutdown();
    if (m_viewJuggler && env().juggler && !hostJugglerGone()) env().juggler->remove(m_viewJuggler.get());
    if (nativeStage && !m_stageLife.expired()) nativeStage->removeEventListenersOwnedBy(this);
    // The host may destroy the module's objects before it disposes the
    // bridge, and go on sending messages.
    dararevir::DARareVIR::removeListenersOf(this);
    if (inst == this) inst = nullptr;
}

// ---------------------------------------------------------------- clocks

rt::Juggler& Engine::juggler() {
    if (inst && inst->m_viewJuggler) return *inst->m_viewJuggler;
    return env().juggler ? *env().juggler : fallbackJuggler();
}

rt::Clock& Engine::timers() { return env().timers ? *env().timers : fallbackClock(); }

SDL_Renderer* Engine::renderer() { return env().renderer; }

std::uint32_t Engine::delayCall(double seconds, rt::LifeToken owner, std::function<void()> fn) {
    return juggler().delayCall(std::move(fn), seconds, std::move(owner));
}

std::uint64_t Engine::setTimeout(double ms, rt::LifeToken owner, std::function<void()> fn) {
    return timers().setTimeout(ms, std::move(fn), std::move(owner));
}

void Engine::clearTimeout(std::uint64_t id) { timers().cancel(id); }

void Engine::fadeRewardText(rt::DisplayObject* text, bool flyToCorner, std::function<void()> done) {
    rt::LifeToken life = text->lifeToken();
    anim::tween(*text, 2.0, [text, life, flyToCorner, done](rt::Tween& t) {
        t.setTransition(rt::Transition::EaseOutQuint);
        t.animate([text] { return text->alpha(); }, [text](float v) { text->setAlpha(v); }, 1.0f);
        t.setOnComplete([text, life, flyToCorner, done] {
            if (life.expired()) return;
            anim::tween(*text, 1.0, [text, flyToCorner, done](rt::Tween& out) {
                out.setTransition(rt::Transition::EaseInQuint);
                out.animate([text] { return text->alpha(); }, [text](float v) { text->setAlpha(v); }, 0.0f);
                if (flyToCorner) {
                    out.animate([text] { return text->x(); }, [text](float v) { text->setX(v); }, 0.0f);
                    out.animate([text] { return text->y(); }, [text](float v) { text->setY(v); }, 0.0f);
                    out.animate([text] { return text->scaleX(); }, [text](float v) { text->setScale(v); }, 0.1f);
                }
                out.setOnComplete(done);
            });
        });
    });
}

// ---------------------------------------------------------------- detection

bool Engine::containsAfterStart(const std::string& name, const std::string& word) {
    // The first occurrence decides: a name that begins with the word does not
    // count, even when the word comes again later.
    const auto pos = name.find(word);
    return pos != std::string::npos && pos > 0;
}

std::string Engine::detectPlatform(const std::string& runtimeVersion, const std::string& osName) {
    if (runtimeVersion.find("IOS") != std::string::npos) return PLATFORM_IOS;
    if (runtimeVersion.find("QNX") != std::string::npos) return PLATFORM_BB;
    if (runtimeVersion.find("AND") != std::string::npos) return PLATFORM_ANDROID;
    if (osName.find("Windows") != std::string::npos) return PLATFORM_WIN;
    if (osName.find("Mac OS") != std::string::npos) return PLATFORM_MAC;
    return PLATFORM_OTHER;
}

std::string Engine::getPlatform() const { return detectPlatform(env().runtimeVersion, env().osName); }

std::string Engine::startupPictureFor(bool ios, bool tablet, int viewportWidth) {
    const bool narrow = viewportWidth < 460;
    if (ios && tablet) return narrow ? "startupPadIOS" : "startupHDPadIOS";
    if (ios) return narrow ? "startupIOS" : "startupHDIOS";
    return narrow ? "startup" : "startupHD";
}

void Engine::configReady() {
    // Only the authoring and test tools want to hear about it; they are not
    // hosts this program has.
}

// ---------------------------------------------------------------- start-up

void Engine::onAddedToStage() {
    nativeStage = stage();
    if (nativeStage) m_stageLife = nativeStage->lifeToken();
    // Inside a host, the application that shows the stage provides the
    // renderer and the clocks.
    if (!env().renderer) {
        if (const rt::Services* services = rt::servicesOf(nativeStage)) {
            env().renderer = services->renderer;
            env().timers = services->timers;
            env().juggler = services->juggler;
            env().timersLife.reset();
            env().jugglerLife.reset();
            rememberClocks();
        }
    }
    // Without a folder from the host, the content of the install this
    // program runs from.
    if (env().appDir.empty()) env().appDir = rt::installPaths().dataDir.string();
    appDir = env().appDir;
    const std::string parentName = parent() ? parent()->qualifiedClassName() : std::string();
    gameInsideConfigurator = containsAfterStart(parentName, "Ravelstead");
    gameInsideTester = containsAfterStart(parentName, "Mournwick");
    if (!gameInsideConfigurator && containsAfterStart(parentName, "EngineWrapper")) {
        if (auto* wrapper = dynamic_cast<EngineWrapper*>(parent())) {
            gameInsideKTWrapper = wrapper->gameInsideKTWrapper;
            gameID = wrapper->gameID;
        }
    }
    platform = getPlatform();
    onDesktop = platform == PLATFORM_WIN || platform == PLATFORM_MAC || env().onDesktop;
    isIOS = platform == PLATFORM_IOS;

    if (gameInsideKTWrapper) {
        using dararevir::DARareVIR;
        DARareVIR::setGameHandlesBackButton(true);
        if (auto* config = DARareVIR::config()) {
            SHOW_MORE_GAMES_BUTTON = config->showMoreGamesButtons;
            SHOW_QUIT_BUTTON = config->showQuitButtons;
            SHOW_SCORE_BUTTON = config->showLeaderboardButtons;
        }
        const auto answer = DARareVIR::getConfigVariable("showRewardedVideoButtons");
        VIDEO_AWARDS_ON = answer && *answer == "true";
    }

    measure();
    // The game view: Root lives here, below the start-up display, and draws
    // nothing until the app starts.
    m_viewJuggler = std::make_shared<rt::Juggler>();
    if (env().juggler) env().juggler->add(m_viewJuggler);
    auto view = std::make_unique<rt::Sprite>();
    view->setY(static_cast<float>(viewportY));
    view->setVisible(false);
    m_view = add(std::move(view));
    m_classic = add(std::make_unique<rt::Sprite>());
    queueAssets();
    showLogo();
    Config::getInstance();
    bindHostEvents();
    // Each frame loads a slice of the asset queue, so the loading bar moves,
    // and moves the sound fades on.
    addEventListener(rt::EventType::ENTER_FRAME, [this](rt::Event& e) {
        if (m_assets && m_assets->isLoading()) m_assets->pump(12);
        const double* seconds = std::any_cast<double>(&e.data());
        if (seconds && SoundManager::hasInstance()) SoundManager::getInstance().advanceTime(*seconds);
        if (tapTargetsRequested() && m_view) {
            std::string targets = describeTapTargets(*m_view);
            if (targets != m_reportedTapTargets) {
                m_reportedTapTargets = std::move(targets);
                rt::log("[tap-targets] " + m_reportedTapTargets);
            }
        }
    });
    // Both halves of the hand-over arrive as later events, like the engine's
    // root creation and the picture loader's completion would.
    rt::LifeToken life = lifeToken();
    timers().setTimeout(0, [this] { onRootCreated(); }, life);
    loadStartupPicture();
}

std::pair<int, int> Engine::viewSize() const {
    if (gameInsideKTWrapper || !nativeStage) return {AUTHORED_WIDTH, AUTHORED_HEIGHT};
    return {nativeStage->stageWidth(), nativeStage->stageHeight()};
}

void Engine::measure() {
    if (nativeStage) nativeStage->setBackgroundColor(0x000000);
    int physW = nativeStage ? nativeStage->stageWidth() : AUTHORED_WIDTH;
    int physH = nativeStage ? nativeStage->stageHeight() : AUTHORED_HEIGHT;
    if (!onDesktop && env().screenWidth > 0 && env().screenHeight > 0) {
        physW = env().screenWidth;
        physH = env().screenHeight;
    }
    if (gameInsideConfigurator) physW = 640, physH = 960;
    if (gameInsideTester) physW = 600, physH = 1024;
    const double diagonal = std::round(std::sqrt(double(physW) * physW + double(physH) * physH));
    const double inches = diagonal / (env().dpi > 0 ? env().dpi : 96);
    isTablet = inches > 7;

    wid = physW;
    hei = physH;
    // Hosted, the host's screen is not the game's: the host gives it its
    // authored area and does the scaling to the screen itself.
    if (gameInsideKTWrapper) std::tie(wid, hei) = viewSize();
    if (gameInsideConfigurator) {
        wid = 640, hei = 960;
        if (nativeStage) nativeStage->setBackgroundColor(0xFFFFFF);
    } else if (gameInsideTester) {
        wid = 600, hei = 1024;
    }
    SCALE = wid / 480.0;
    viewportY = gameInsideTester ? 24 : 0;
    textureScaleFactor = wid <= 600 ? 1 : 2;
}

void Engine::queueAssets() {
    m_assets = std::make_unique<rt::AssetManager>(env().renderer, appDir);
    m_assets->setVerbose(false);
    // The level thumbnails come later, with the first page that shows them.
    for (const char* entry : {"audio", "ui", "game/sceneData.xml"})
        m_assets->enqueue(entry);
    // The packaged pictures the menus also paint with on the CPU.
    const Config::Embedded embedded;
    for (const std::string* name : {&embedded.menuTex, &embedded.gameBGTex, &embedded.tokenGFX, &embedded.facebookIcon})
        m_assets->keepPixels(std::filesystem::path(appDir) / "ui" / (*name + ".png"));
    assets = m_assets.get();
    Root::assets = assets;
}

void Engine::showLogo() {
    if (gameInsideConfigurator) return;
    rt::TextFormat format;
    format.font = rt::Fonts::MAIN_MENU;
    format.size = std::max(12, cut(40 * SCALE));
    format.color = 0xD9A066;
    rt::TextLayout title("Copper Moths", format);
    rt::SurfacePtr surface = title.render();
    if (!surface || !env().renderer) return;
    auto texture = rt::Texture::fromSurface(env().renderer, surface.get());
    auto logo = std::make_unique<rt::Image>(texture);
    logo->setX(static_cast<float>((wid - title.width()) / 2));
    logo->setY(static_cast<float>((hei - title.height()) / 2));
    m_logo = m_classic->add(std::move(logo));
}

void Engine::loadStartupPicture() {
    m_startupPictureName = startupPictureFor(isIOS, isTablet, wid);
    const std::string path = appDir + "/game/" + m_startupPictureName + ".jpg";
    rt::LifeToken life = lifeToken();
    timers().setTimeout(0, [this, path] {
        std::string why;
        SDL_Surface* picture = rt::loadPictureFile(path, why);
        if (!picture) {
            // Nothing else may start without it, so a plain picture stands in.
            log("[Engine] start-up picture missing: " + path + " (" + why + ")");
            picture = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, wid), std::max(1, hei), 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
            if (picture) SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 0x20, 0x28, 0x30));
        }
        onStartupPictureLoaded(picture);
    }, life);
}

void Engine::onStartupPictureLoaded(SDL_Surface* picture) {
    if (m_pictureShown) {
        if (picture) SDL_FreeSurface(picture);
        return;
    }
    if (onDesktop && !gameInsideConfigurator && !gameInsideTester && nativeStage) {
        // A desktop window may have been resized meanwhile; the scale stays.
        std::tie(wid, hei) = viewSize();
    }
    if (m_logo) {
        m_classic->removeChild(m_logo);
        m_logo = nullptr;
    }
    PicturePtr kept;
    bool opaque = false;
    if (picture) {
        // A picture without an alpha channel (the JPEG) is opaque throughout.
        opaque = picture->format->Amask == 0 && !picture->format->palette && !SDL_HasColorKey(picture);
        kept = makePicture(rt::toArgb(picture).release());
        SDL_FreeSurface(picture);
    }
    BackgroundImage::setBitmapData(kept, opaque);
    // Shown only until Root starts; when Root is already there it starts
    // now, and the picture would go before any frame drew it.
    if (kept && env().renderer && !m_rootCreated) {
        auto image = std::make_unique<rt::Image>(rt::Texture::fromSurface(env().renderer, kept.get()));
        image->setWidth(static_cast<float>(wid));
        image->setHeight(static_cast<float>(hei));
        m_picture = m_classic->add(std::move(image));
    }
    m_pictureShown = true;
    if (m_rootCreated) {
        startApp();
        if (m_picture) {
            m_classic->removeChild(m_picture);
            m_picture = nullptr;
        }
    }
}

void Engine::onRootCreated() {
    if (m_rootCreated) return;
    m_rootCreated = true;
    m_root = m_view->add(std::make_unique<Root>());
    if (m_pictureShown) {
        if (m_picture) {
            m_classic->removeChild(m_picture);
            m_picture = nullptr;
        }
        startApp();
    }
}

void Engine::startApp() {
    if (m_appStarts > 0 || !m_root) return;
    ++m_appStarts;
    m_root->start();
    m_view->setVisible(true);
}

// ---------------------------------------------------------------- pause

void Engine::bindHostEvents() {
    if (gameInsideKTWrapper) {
        using dararevir::DARareVIR;
        DARareVIR::addEventListener(*this, dararevir::KTGameEvent::GAME_PAUSING, [this](rt::Event&) { pause(); });
        DARareVIR::addEventListener(*this, dararevir::KTGameEvent::GAME_RESUMED, [this](rt::Event&) { resume(); });
        return;
    }
    if (!nativeStage) return;
    nativeStage->addEventListener(rt::EventType::DEACTIVATE, [this](rt::Event&) { pause(); }, 0, this);
    nativeStage->addEventListener(rt::EventType::ACTIVATE, [this](rt::Event&) { resume(); }, 0, this);
}

void Engine::pause() {
    if (m_paused) return;
    m_paused = true;
    // The view's clock stands still: tweens and delayed calls wait.
    if (m_viewJuggler) m_viewJuggler->setTimeScale(0);
}

void Engine::resume() {
    if (!m_paused) return;
    m_paused = false;
    if (m_viewJuggler) m_viewJuggler->setTimeScale(1);
}

}  // namespace ho

/*
 * Connects the game wrapper to the application around it: focus changes, the back key, the
 * more-games page and quitting. Commands from the game arrive through the wrapper's signaller, and
 * news for the game goes back through notifyGame. Two flags steer the flow: one lets a pause or
 * resume act only on a real change of focus, the other makes the back key close the more-games
 * page before the game is asked. Overlay and page belong to the stage while they are shown, so the
 * controller keeps plain pointers to them. Delayed work carries a life token tied to the
 * controller.
 */
#include "wrapper/shell/AppController.hpp"

#include "runtime/Fonts.hpp"
#include "runtime/Input.hpp"
#include "runtime/Log.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/TouchEvent.hpp"
#include "wrapper/promo/MoreGamesShim.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"

#include <exception>

namespace wr {

namespace member = dararevir::member;

namespace {

// A tap: the touch ended on the object.
void onTap(rt::DisplayObject& target, std::function<void()> fn) {
    // The listener is stored on the object it points to, so the plain pointer is used only while
    // that object is handling an event.
    rt::DisplayObject* self = &target;
    target.addEventListener(rt::EventType::TOUCH, [self, fn = std::move(fn)](rt::Event& e) {
        auto* touch = dynamic_cast<rt::TouchEvent*>(&e);
        if (touch && touch->getTouch(self, rt::TouchPhase::Ended)) fn();
    });
}

}  // namespace

// The clock must be given, as it is dereferenced here. Clock and install folder are taken from env
// before the body moves env into the wrapper.
AppController::AppController(rt::Stage& stage, rt::Rectangle screenRect, AppContext& context, HostEnv env)
    : context(context), stage(stage), screenRect(screenRect), m_clock(*env.clock), m_installDir(env.installDir) {
    log = [](const std::string& text, int) { rt::log(text); };
    // Copied out now because env is moved away on the next line, while the focus watcher that
    // needs the value is made last.
    const bool watch = env.watchSdlFocus;
    gameWrapper = std::make_unique<GameWrapper>(stage, screenRect, context, this, std::move(env));
    gameWrapper->signaller.bind([this](const std::string& command) { onGameEvent(command); });

    if (context.testing && services().makeTestConsole) {
        std::vector<TestConsoleCommand> commands;
        commands.push_back({"Simulate Back Button", [this] { simulateBackButton(); }});
        harness = services().makeTestConsole(std::move(commands));
        if (harness) {
            ITestConsole* console = harness.get();
            // The console is held by plain pointer, and the wrapper gets a copy of this function.
            // The destructor resets the wrapper in its body, before members such as harness are
            // destroyed.
            log = [console](const std::string& text, int level) { console->log(text, level); };
            gameWrapper->log = log;
        }
    }

    // The application counts as active from the start, so an activation that arrives before any
    // deactivation does nothing.
    isStageActive = true;
    m_focus = std::make_unique<ApplicationFocus>(m_clock, watch);
    // Exceptions derived from std::exception stop here and are logged, so a failing pause or
    // resume does not reach the focus watcher.
    m_focus->onChange = [this](bool active) {
        try {
            if (active)
                onActivate();
            else
                onDeactivate();
        } catch (const std::exception& e) {
            log(std::string("Focus change failed: ") + e.what(), 2);
        }
    };
    // Registered with this object as owner, which is how the destructor finds and removes it.
    stage.addEventListener(rt::EventType::KEY_DOWN, [this](rt::Event& e) { onStageKeyDown(e); }, 0, this);
}

AppController::~AppController() {
    // Input is cut off first, then whatever is still on the stage is taken down; removeFromParent
    // hands back ownership, and dropping the result destroys the object. The wrapper goes while
    // the other members still exist, because its callbacks use this controller.
    stage.removeEventListenersOwnedBy(this);
    if (m_resumeOverlay && m_resumeOverlay->parent()) m_resumeOverlay->removeFromParent();
    if (moreGamesShim && moreGamesShim->parent()) moreGamesShim->removeFromParent();
    gameWrapper.reset();
}

void AppController::track(const std::string& event) {
    if (services().tracking) services().tracking->trackCustomEvent(event);
}

void AppController::notifyGame(const std::string& e) {
    if (gameWrapper) gameWrapper->notifyGame(e);
}

// ---------------------------------------------------------------- activity

void AppController::onDeactivate() {
    // A repeated deactivation sends no second pause. The flag falls only after pauseGame has
    // returned.
    if (isStageActive) {
        log("sending pause command to game", 0);
        // A resume still waiting for its delay is withdrawn: the game stays
        // paused while the application is away.
        m_resumeTimer.cancel();
        pauseGame();
    }
    isStageActive = false;
}

void AppController::pauseGame() {
    track("GameDeactivate");
    gameWrapper->checkForPackages = true;
    notifyGame(GameWrapper::CONTAINER_GAME_PAUSING);
}

// Resumes in one of two ways: with tap-to-resume the game stays paused until the overlay is
// tapped, otherwise the resume message goes out after RESUME_DELAY. Either way the application
// counts as active at once, so losing focus again sends a new pause.
void AppController::onActivate() {
    if (isStageActive) return;
    track("GameReactivate");
    auto& platform = services().platform;
    if (platform && platform->supportsOrientationChange()) {
        const std::string now = platform->orientation();
        textDebug("On resume.  Stage Orientation:" + now);
        const std::string initial = KTGameWrapper::instance ? KTGameWrapper::instance->initialOrientation : "";
        // Turns the screen back only when a starting orientation is known and differs: with
        // "landscape" at the start and "portrait" now, "landscape" is set again.
        if (!initial.empty() && now != initial) platform->setOrientation(initial);
    }
    // The setting "stg" with the value "noScaleForced" rules the overlay out even when the context
    // asks for it.
    if (context.wrapperTapToResume && ALSettings::getSetting("stg").value_or("") != "noScaleForced") {
        log("showing 'tap to resume' overlay", 0);
        // Built once and reused. Ownership moves between m_resumeOverlayOwned while it is hidden
        // and the stage while it is shown; m_resumeOverlay points to it in both states.
        if (!m_resumeOverlay) {
            m_resumeOverlayOwned = makeResumeOverlay();
            m_resumeOverlay = m_resumeOverlayOwned.get();
        }
        if (m_resumeOverlayOwned) stage.addChild(std::move(m_resumeOverlayOwned));
        // Needed when the overlay was never tapped and is still on the stage: nothing is added
        // then, but it must come to the front of anything added since.
        stage.setChildIndex(m_resumeOverlay, stage.numChildren() - 1);
    } else {
        textDebug("sending resume commmand to game");
        // Kept in a member so that onDeactivate can cancel it if focus is lost again before the
        // delay is over.
        m_resumeTimer = rt::ScopedTimer(m_clock, m_clock.setTimeout(RESUME_DELAY, [this] {
            notifyGame(GameWrapper::CONTAINER_GAME_RESUMED);
            if (services().overlays) services().overlays->onActivate();
        }, m_life));
    }
    isStageActive = true;
}

std::unique_ptr<rt::DisplayObject> AppController::makeResumeOverlay() {
    // The panel is 1024 by 600 in landscape and 600 by 1024 otherwise. The 150-wide label is
    // centred across it: x is (1024 - 150) / 2 = 437 in landscape and 225 in portrait, with y at
    // 290 and 502.
    const bool landscape = KTGameWrapper::ORIENTATION == "landscape";
    const float w = landscape ? 1024.0f : 600.0f;
    const float h = landscape ? 600.0f : 1024.0f;
    auto overlay = std::make_unique<rt::Sprite>();
    auto panel = std::make_unique<rt::Quad>(w, h, 0xFFFFFF);
    panel->setAlpha(0.9f);
    overlay->addChild(std::move(panel));
    auto label = std::make_unique<rt::TextField>(150.0f, 24.0f, "Tap to resume", rt::Fonts::path("Arial"), 18.0f,
                                                 0x000000);
    label->setHAlign(rt::HAlign::Center);
    label->setX((w - 150.0f) / 2.0f);
    label->setY(h / 2.0f - 10.0f);
    label->setTouchable(false);
    overlay->addChild(std::move(label));
    onTap(*overlay, [this] { activateGame(); });
    return overlay;
}

rt::DisplayObject* AppController::resumeOverlay() const {
    return m_resumeOverlay && m_resumeOverlay->parent() ? m_resumeOverlay : nullptr;
}

void AppController::activateGame() {
    log("sending resume commmand to game", 0);
    // Runs inside the overlay's own tap handler, so the overlay is kept in the member, not
    // destroyed, and is ready for the next activation.
    if (m_resumeOverlay && m_resumeOverlay->parent()) m_resumeOverlayOwned = m_resumeOverlay->removeFromParent();
    notifyGame(GameWrapper::CONTAINER_GAME_RESUMED);
}

// ---------------------------------------------------------------- back key

void AppController::onStageKeyDown(rt::Event& e) {
    auto* key = dynamic_cast<rt::KeyboardEvent*>(&e);
    // Repeats from a held key are dropped, so one long press counts as one back request.
    if (!key || key->isRepeat()) return;
    const SDL_Keycode k = key->keyCode();
    // Backspace counts as back only while no text is being entered; otherwise it has to remain an
    // editing key.
    const bool back = k == SDLK_ESCAPE || k == SDLK_AC_BACK || (k == SDLK_BACKSPACE && !SDL_IsTextInputActive());
    AppKeyEvent event;
    // The accepted back keys are turned into one code, so onMainKeyDown needs to know only that
    // code. Other keys keep their own and are ignored there.
    event.keyCode = back ? BACK_KEY_CODE : static_cast<int>(k);
    try {
        onMainKeyDown(event);
    } catch (const std::exception& ex) {
        log(std::string("Back key handling failed: ") + ex.what(), 2);
        return;
    }
    // The platform's own back action runs only if nobody claimed the event. After an exception the
    // method has already returned, so the platform does not act on a half-handled key.
    if (event.keyCode == BACK_KEY_CODE && !event.defaultPrevented && services().platform)
        services().platform->defaultBackAction();
}

void AppController::onMainKeyDown(AppKeyEvent& e) {
    if (e.keyCode != BACK_KEY_CODE) return;
    textDebug("Back Button Pressed:" + std::to_string(e.keyCode));
    // The page comes before the game: the key closes it and is used up, so one press cannot both
    // close the page and reach the game.
    if (showingMoreGames) {
        closeMoreGames();
        e.preventDefault();
        e.stopImmediatePropagation();
        return;
    }
    bool has = false;
    bool handles = false;
    // A failed read and a game without the flag end alike: the event stays unclaimed, and the
    // caller goes on to the platform's back action.
    if (!readBackButtonFlag(has, handles) || !has) return;
    if (handles) {
        notifyGame(GameWrapper::CONTAINER_BACK_BUTTON_PRESSED);
        e.preventDefault();
        e.stopImmediatePropagation();
    } else if (services().platform) {
        // The screen may sleep again; the platform's back follows.
        services().platform->setKeepAwake(false);
    }
}

// The result tells only whether reading worked; the answer is in the two outputs. With no game
// loaded it returns true with has false. A flag that exists but is false gives has true and
// handles false, and that case releases the keep-awake state in onMainKeyDown.
bool AppController::readBackButtonFlag(bool& has, bool& handles) {
    has = false;
    handles = false;
    const ApiProxy* proxy = gameWrapper->apiProxy();
    if (!proxy) return true;
    try {
        has = proxy->apiClass->has(member::GAME_HANDLES_BACK_BUTTON);
        if (has) handles = proxy->apiClass->get(member::GAME_HANDLES_BACK_BUTTON).truthy();
    } catch (const std::exception& ex) {
        log(std::string("Reading gameHandlesBackButton failed: ") + ex.what(), 2);
        return false;
    }
    return true;
}

// Takes the same route as a real key from onMainKeyDown onwards, including the platform's back
// action when the event is left unclaimed.
void AppController::simulateBackButton() {
    log("Simulating Device Back Button.  Your game must set a flag in the API in order to get this event.", 0);
    AppKeyEvent event;
    event.keyCode = BACK_KEY_CODE;
    onMainKeyDown(event);
    if (!event.defaultPrevented && services().platform) services().platform->defaultBackAction();
}

// ---------------------------------------------------------------- more games

void AppController::showMoreGames(const std::string&, const std::string& newBaseUrl) {
    // Only the presence of "hua" matters, so an empty value counts too. A missing screen is thrown
    // as an exception so that it shares the fallback with a screen that fails: both go on to the
    // regular page.
    if (ALSettings::getSetting("hua")) {
        try {
            if (!services().networkMoreGames) throw std::runtime_error("no network more-games screen");
            services().networkMoreGames->showMoreGames();
            return;
        } catch (const std::exception&) {
            textDebug("Hua not active.  Showing regular more games.");
        }
    }
    // One page at a time: a second request while it shows would lose the first.
    if (showingMoreGames) return;
    showingMoreGames = true;
    MoreGamesPageRequest request;
    request.x = stage.x();
    request.y = stage.y();
    request.width = static_cast<float>(stage.stageWidth());
    request.height = static_cast<float>(stage.stageHeight());
    // The page holds this callback, so it checks the life token first: once the controller is
    // gone, a late close does nothing.
    request.close = [this, life = std::weak_ptr<const int>(m_life)] {
        if (!life.expired()) closeMoreGames();
    };
    request.context = &context;
    request.gameId = ALSettings::applicationId();
    request.baseUrl = newBaseUrl;
    std::unique_ptr<rt::DisplayObject> page;
    try {
        // A page maker supplied by the services wins; otherwise the shim is built from the
        // "wrapper" folder of the installation.
        page = services().makeMoreGamesPage ? services().makeMoreGamesPage(request)
                                            : MoreGamesShim::factory(m_installDir / "wrapper")(request);
    } catch (const std::exception& e) {
        log(std::string("The more-games page could not be made: ") + e.what(), 2);
    }
    // Reached with a null page after an exception or when the maker returned none. The flag must
    // fall again, or every later request would be refused; the game is told nothing, as no page
    // appeared.
    if (!page) {
        showingMoreGames = false;
        return;
    }
    // The stage takes ownership, and the plain pointer is kept for closing. The game hears of the
    // page only once it is on the stage.
    moreGamesShim = stage.addChild(std::move(page));
    notifyGame(GameWrapper::CONTAINER_MORE_GAMES_SHOWING);
    if (gameWrapper) gameWrapper->reportGameState("more_games");
}

// The game is told of the dismissal and the state returns to "main_menu" even if no page is
// attached any more.
void AppController::closeMoreGames() {
    showingMoreGames = false;
    if (moreGamesShim && moreGamesShim->parent()) {
        // The close may come from the page's own button: it is destroyed on
        // a later turn, after its handler has returned.
        m_closedPages.push_back(moreGamesShim->removeFromParent());
        // One timer serves all waiting pages: when it fires, every page collected so far is
        // destroyed.
        m_closedPagesTimer = rt::ScopedTimer(m_clock, m_clock.setTimeout(0, [this] { m_closedPages.clear(); },
                                                                         m_life));
    }
    moreGamesShim = nullptr;
    notifyGame(GameWrapper::CONTAINER_MORE_GAMES_DISMISSED);
    if (gameWrapper) gameWrapper->reportGameState("main_menu");
}

// ---------------------------------------------------------------- quitting

void AppController::quitGame() {
    textDebug("quitGame");
    gameWrapper->shutdownGame();
}

void AppController::onGameQuit() { quitGame(); }

// Shuts the game down first and then leaves the application; the base version stops after the
// game.
void SingleAppController::onGameQuit() {
    AppController::onGameQuit();
    quitApp();
}

// The order matters: the quit event is recorded while the tracking session is still open, and the
// session ends before the platform is asked to quit.
void AppController::quitApp() {
    track("GameQuit");
    if (services().tracking) services().tracking->endSession();
    if (services().platform) services().platform->quitApplication();
}

// Bound to the wrapper's signaller in the constructor. Commands other than these two are ignored
// here.
void AppController::onGameEvent(const std::string& command) {
    if (command == GameWrapper::CMD_SHOW_MORE_GAMES)
        showMoreGames();
    else if (command == GameWrapper::CMD_QUIT_GAME)
        onGameQuit();
}

}  // namespace wr

// The application controller on the virtual clock: pause and resume with the
// application's focus and the resume delay, tap-to-resume, the back key, the
// more-games screen, the test console and quitting.

#include "FakeModule.hpp"

#include "runtime/Quad.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "wrapper/platform/DesktopPlatform.hpp"
#include "wrapper/platform/WebView.hpp"
#include "wrapper/shell/Commands.hpp"

namespace host_test {
namespace {

using Lines = std::vector<std::string>;

// Drives the application controller with hand-made SDL events and timers that move only when a
// test advances them, then reads the effects from a shared journal. Focus events go to the
// controller's focus observer and take effect when the timers next run, so tests call wait after
// lose or gain. Key events take the usual route through the application's event handler. Messages
// to the game appear in the journal with a "game<" prefix, next to lines from the platform,
// tracking and overlay recorders, which lets a test check order across them.
SDL_Event focus(bool gained, Uint32 window = 1) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = window;
    return e;
}

// Fields other than the type and key symbol stay zero, so the event has no modifiers and is not a
// repeat.
SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

// The helpers use the controller made by boundGame() or makeController(), so one of these must run
// first. The window number lets a test tell a move between two windows from a real loss of focus.
class Controller : public FakeModuleFixture {
protected:
    void lose(Uint32 window = 1) { controller->focus().observe(focus(false, window)); }
    void gain(Uint32 window = 1) { controller->focus().observe(focus(true, window)); }
    // Advances the loop's timers only (no frame is drawn).
    void wait(double ms) { app->timers().advance(ms); }
    // Keeps the lines sent to the game and leaves out the other recorders' lines, so a test can
    // compare the messages alone.
    Lines messages() const { return journal.starting("game<"); }
    void click(int x, int y) { host_test::clickAt(*app, x, y); }
};

// ---------------------------------------------------------------- pause and resume

TEST_F(Controller, TwoDeactivationsAndOneReactivationGiveOnePauseAndOneDelayedResume) {
    auto& c = boundGame();
    // Cleared first, so that finding it true further down can come only from the deactivation.
    host().checkForPackages = false;
    lose();
    // A zero-length advance runs the decision that the focus event left to the timers; without it
    // no pause would have been sent yet.
    wait(0);
    EXPECT_EQ(messages(), Lines{"game<ktwGamePausing"});
    EXPECT_TRUE(logged("sending pause command to game"));
    EXPECT_TRUE(host().checkForPackages) << "the package list is read again after a deactivation";
    // Goes straight to the controller, past the focus observer. It must neither send a second
    // pause nor call for a second activation before the game resumes.
    c.onDeactivate();  // a second deactivation while inactive
    gain();
    wait(0);
    // The advance by 0 started the resume delay, so 249 ms leaves it one short and the next
    // millisecond completes the 250.
    wait(249);
    EXPECT_EQ(messages(), Lines{"game<ktwGamePausing"}) << "no resume before 250 ms";
    wait(1);
    EXPECT_EQ(messages(), (Lines{"game<ktwGamePausing", "game<ktwGameResumed"}));
    // One event for each real change of state: the repeated deactivation is not tracked.
    EXPECT_EQ(journal.starting("tracking."),
              (Lines{"tracking.trackCustomEvent(GameDeactivate)", "tracking.trackCustomEvent(GameReactivate)"}));
    EXPECT_EQ(journal.lines.back(), "overlays.onActivate()");
    EXPECT_TRUE(debugged("sending resume commmand to game"));
}

TEST_F(Controller, ADeactivationInsideTheResumeDelayWithdrawsThePendingResume) {
    auto& c = boundGame();
    lose();
    wait(0);
    gain();
    // Stops 100 ms into the 250 ms delay, while the resume is still waiting and can be withdrawn.
    wait(100);
    EXPECT_TRUE(c.resumePending());
    lose();
    wait(0);
    EXPECT_EQ(messages(), (Lines{"game<ktwGamePausing", "game<ktwGamePausing"})) << "the pause goes at once";
    // Far longer than the 150 ms that were left, so a resume that was merely postponed would show
    // up here.
    wait(1000);
    EXPECT_EQ(messages().size(), 2u) << "the game stays paused while the application is away";
    EXPECT_FALSE(journal.has("overlays.onActivate()"));
    gain();
    // A single advance covers both the focus decision and the whole delay, which starts afresh and
    // does not continue from the earlier 100 ms.
    wait(250);
    EXPECT_EQ(messages().back(), "game<ktwGameResumed");
}

// Loss and gain both arrive before the timers run, so the decision sees a wrapper window holding
// the focus. A wait between the two would turn this into a real deactivation.
TEST_F(Controller, FocusMovingBetweenTheWrappersOwnWindowsIsNoDeactivation) {
    boundGame();
    lose(1);
    gain(2);  // the test console took the focus
    wait(0);
    lose(2);
    gain(1);
    wait(1000);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(controller->stageActive());
}

TEST_F(Controller, TapToResumeWaitsForTheTapAndReusesItsOverlay) {
    context->wrapperTapToResume = true;
    auto& c = boundGame();
    lose();
    wait(0);
    gain();
    // Four times the normal delay, so the missing resume is not a matter of timing.
    wait(1000);
    EXPECT_EQ(messages(), Lines{"game<ktwGamePausing"}) << "nothing until the tap";
    EXPECT_TRUE(logged("showing 'tap to resume' overlay"));
    rt::DisplayObject* overlay = c.resumeOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(app->stage().getChildAt(app->stage().numChildren() - 1), overlay) << "on top";
    // The casts below rely on the order of the children: the panel is at 0 and the label at 1.
    auto* box = static_cast<rt::DisplayObjectContainer*>(overlay);
    auto* panel = static_cast<rt::Quad*>(box->getChildAt(0));
    EXPECT_EQ(panel->color(), 0xFFFFFFu);
    EXPECT_FLOAT_EQ(panel->alpha(), 0.9f);
    EXPECT_FLOAT_EQ(panel->width(), 600);  // portrait design size
    EXPECT_FLOAT_EQ(panel->height(), 1024);
    auto* label = static_cast<rt::TextField*>(box->getChildAt(1));
    EXPECT_EQ(label->text(), "Tap to resume");
    // For the 600 by 1024 portrait size this gives x 225, and the next line gives y 502.
    EXPECT_FLOAT_EQ(label->x(), (600 - 150) / 2.0f);
    EXPECT_FLOAT_EQ(label->y(), 1024 / 2.0f - 10);

    click(100, 100);
    EXPECT_EQ(messages().back(), "game<ktwGameResumed") << "at once, no delay";
    EXPECT_EQ(c.resumeOverlay(), nullptr);
    // The delayed resume ends by activating the overlays; the resume by tap does not.
    EXPECT_FALSE(journal.has("overlays.onActivate()"));

    lose();
    wait(0);
    gain();
    wait(0);
    // The controller keeps the overlay after the tap. The accessor returns null while it is hidden
    // and the same object once it is shown again.
    EXPECT_EQ(c.resumeOverlay(), overlay) << "the same overlay again";
}

// This setting wins over the tap-to-resume flag, so the game comes back through the ordinary 250
// ms delay.
TEST_F(Controller, TapToResumeIsOffUnderNoScaleForced) {
    context->wrapperTapToResume = true;
    settings({{"stg", "noScaleForced"}});
    auto& c = boundGame();
    lose();
    wait(0);
    gain();
    wait(250);
    EXPECT_EQ(c.resumeOverlay(), nullptr);
    EXPECT_EQ(messages().back(), "game<ktwGameResumed");
}

TEST_F(Controller, TheOverlayFollowsTheLandscapeDesignSize) {
    wr::KTGameWrapper::ORIENTATION = "landscape";
    context->wrapperTapToResume = true;
    auto& c = boundGame();
    // Calling the controller directly skips the focus observer, so the overlay is there at once
    // and no timer has to run.
    c.onDeactivate();
    c.onActivate();
    auto* box = static_cast<rt::DisplayObjectContainer*>(c.resumeOverlay());
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->getChildAt(0)->width(), 1024);
    EXPECT_FLOAT_EQ(box->getChildAt(0)->height(), 600);
}

// ---------------------------------------------------------------- back key

TEST_F(Controller, TheBackKeyGoesToAGameThatHandlesIt) {
    fake.bridge.handlesBack = true;
    boundGame();
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) app->handleEvent(key(k));
    // One message for each of the three keys; the vector is built as three copies of the same
    // line.
    EXPECT_EQ(messages(), Lines(3, "game<ktUserPressedBackButton"));
    EXPECT_FALSE(journal.has("platform.defaultBackAction()"));
    EXPECT_TRUE(debugged("Back Button Pressed:16777238"));
    app->handleEvent(key(SDLK_a));
    EXPECT_EQ(messages().size(), 3u) << "other keys are not the back key";
}

TEST_F(Controller, BackspaceInATextFieldIsNoBackKey) {
    fake.bridge.handlesBack = true;
    boundGame();
    // While SDL text input is active a backspace edits text, so it must not count as the back key.
    // Some video drivers cannot turn text input on, and there the test is skipped.
    SDL_StartTextInput();
    if (!SDL_IsTextInputActive()) GTEST_SKIP() << "no text input on this video driver";
    app->handleEvent(key(SDLK_BACKSPACE));
    // Text input is a state of SDL as a whole; left on, it would change what backspace does in
    // later tests.
    SDL_StopTextInput();
    EXPECT_TRUE(messages().empty());
}

TEST_F(Controller, TheBackKeyOfAGameThatDoesNotHandleItIsThePlatforms) {
    auto& c = boundGame();
    app->handleEvent(key(SDLK_ESCAPE));
    // The whole journal is compared, so the game got no message. Keep-awake is released before the
    // platform acts.
    EXPECT_EQ(journal.lines, (Lines{"platform.setKeepAwake(false)", "platform.defaultBackAction()"}));
    c.onDeactivate();
    c.onActivate();
    wait(250);
    EXPECT_EQ(journal.count("platform.setKeepAwake(false)"), 1u);
    EXPECT_FALSE(journal.has("platform.setKeepAwake(true)")) << "keep-awake is not set again on reactivation";
}

TEST_F(Controller, WithoutABoundGameTheBackKeyIsLeftToThePlatform) {
    makeController();
    app->handleEvent(key(SDLK_ESCAPE));
    // With no game bound, keep-awake is left alone and the platform's action is the single effect.
    EXPECT_EQ(journal.lines, Lines{"platform.defaultBackAction()"});
}

// ---------------------------------------------------------------- more games

TEST_F(Controller, MoreGamesOpensOnTopAndATapOnItsOfflineMessageClosesIt) {
    auto& c = boundGame();
    // The request arrives through the bridge, the way a game would send it, and not by a direct
    // call to the controller.
    fake.bridge.callback("ktRequestShowMoreGames", "g", {});
    ASSERT_TRUE(c.isShowingMoreGames());
    ASSERT_NE(c.moreGamesPage(), nullptr);
    EXPECT_EQ(app->stage().getChildAt(app->stage().numChildren() - 1), c.moreGamesPage());
    EXPECT_EQ(journal.lines.front(), "game<ktwMoreGamesShowing");
    EXPECT_TRUE(journal.has("retention.receiveGameState(more_games)"));
    fake.bridge.callback("ktRequestShowMoreGames", "g", {});
    EXPECT_EQ(journal.count("game<ktwMoreGamesShowing"), 1u) << "one page at a time";

    // Without a web engine the page shows its offline message on the next
    // loop turn; then a tap anywhere closes it.
    wr::ClickRouter clicks(app->stage());
    wr::pumpWebViews();
    journal.lines.clear();
    click(240, 500);
    EXPECT_FALSE(c.isShowingMoreGames());
    EXPECT_EQ(journal.lines.front(), "game<ktwMoreGamesDismissed");
    EXPECT_TRUE(journal.has("retention.receiveGameState(main_menu)"));
    frames(1);
}

// An open page comes before the game's own back handling: although the game handles the key, it is
// told of the dismissal and not of the key press.
TEST_F(Controller, BackWhileMoreGamesShowsClosesThePageOnly) {
    fake.bridge.handlesBack = true;
    auto& c = boundGame();
    c.showMoreGames();
    journal.lines.clear();
    app->handleEvent(key(SDLK_ESCAPE));
    EXPECT_FALSE(c.isShowingMoreGames());
    EXPECT_EQ(messages(), Lines{"game<ktwMoreGamesDismissed"});
    EXPECT_TRUE(journal.has("overlays.checkOverlaysWithGameLocation(main_menu)"));
    EXPECT_FALSE(journal.has("platform.defaultBackAction()"));
    EXPECT_FALSE(journal.has("platform.quitApplication()"));
}

TEST_F(Controller, TheNetworksOwnMoreGamesScreenOrItsFallback) {
    settings({{"hua", ""}});
    fake.bridge.handlesBack = true;
    auto& c = boundGame();
    fake.bridge.callback("ktRequestShowMoreGames", "g", {});
    // The network's screen takes the whole request: no page is opened and the game is not told
    // that one is showing. That is why the back key below goes to the game.
    EXPECT_EQ(journal.lines, Lines{"huale.showMoreGames()"});
    EXPECT_FALSE(c.isShowingMoreGames());
    app->handleEvent(key(SDLK_ESCAPE));
    EXPECT_EQ(messages(), Lines{"game<ktUserPressedBackButton"}) << "no page to close";

    // Once the network's screen fails, the same call falls back to the wrapper's own page and logs
    // why.
    networkMoreGames->fails = true;
    c.showMoreGames();
    EXPECT_TRUE(debugged("Hua not active.  Showing regular more games."));
    EXPECT_TRUE(c.isShowingMoreGames());
}

// ---------------------------------------------------------------- console and quitting

TEST_F(Controller, TheTestConsoleSimulatesTheBackKeyAndTakesTheLog) {
    // The testing flag and the factory must be in place before the controller is built, because
    // its constructor asks for the console.
    context->testing = true;
    // A plain pointer for looking at the console after its ownership has been handed over; it is
    // valid only while the new owner keeps the console.
    RecConsole* console = nullptr;
    env.services.makeTestConsole = [&](std::vector<wr::TestConsoleCommand> commands) {
        auto made = std::make_unique<RecConsole>(journal);
        made->commands = std::move(commands);
        console = made.get();
        return made;
    };
    fake.bridge.handlesBack = true;
    controller = std::make_unique<wr::SingleAppController>(app->stage(), rt::Rectangle{0, 0, 480, 800}, *context, env);
    ASSERT_NE(console, nullptr);
    ASSERT_EQ(console->commands.size(), 1u);
    EXPECT_EQ(console->commands[0].label, "Simulate Back Button");
    controller->start();
    frames(1);
    // Starting has filled the journal, and the next comparison is of the whole list.
    journal.lines.clear();
    console->commands[0].run();
    EXPECT_EQ(journal.lines,
              (Lines{"console(0):Simulating Device Back Button.  Your game must set a flag in the API in order to get "
                     "this event.",
                     "game<ktUserPressedBackButton"}));
    // The command follows the same rule as the real key: once the game stops handling it, the
    // platform's action runs.
    fake.bridge.handlesBack = false;
    journal.lines.clear();
    console->commands[0].run();
    EXPECT_EQ(journal.lines.back(), "platform.defaultBackAction()");
    EXPECT_TRUE(journal.has("console(0):Game Wrapper Created.") || !journal.starting("console(0):").empty());
}

TEST_F(Controller, AQuitWithoutAGameStillEndsTheApplication) {
    auto& c = makeController();
    c.onGameQuit();
    // The order matters: the quit event is tracked while the session is open, and the session ends
    // before the platform is told to quit.
    EXPECT_EQ(journal.lines, (Lines{"tracking.trackCustomEvent(GameQuit)", "tracking.endSession()",
                                    "platform.quitApplication()"}));
}

TEST(DesktopPlatform, HasNoBackActionOfItsOwn) {
    std::vector<std::string> lines;
    rt::ScopedLogSink sink([&](const std::string& l) { lines.push_back(l); });
    bool quit = false, hook = false;
    double fps = 0;
    // The platform does not quit or set the frame rate by itself but calls these two functions, so
    // the test sees both as plain variables.
    wr::DesktopPlatform p([&] { quit = true; }, [&](double f) { fps = f; });
    // The hook runs in addition to the log line, and the back action does not lead to quitting.
    p.onDefaultBack = [&] { hook = true; };
    p.defaultBackAction();
    EXPECT_EQ(lines, (std::vector<std::string>{"Back key: the desktop has no back action of its own"}));
    EXPECT_TRUE(hook);
    EXPECT_FALSE(quit);
    p.setFrameRate(30);
    EXPECT_EQ(fps, 30);
    p.quitApplication();
    EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace host_test

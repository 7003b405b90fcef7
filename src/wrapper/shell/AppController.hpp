#pragma once
// The application controller: owns the game host, turns the application's
// deactivation and reactivation into pause and resume messages for the game,
// decides what the back key does, shows and closes the more-games screen,
// and quits. SingleAppController runs one game and ends the application when
// the game quits; the launcher's controller derives from AppController too
// and replaces start, the back key, the more-games request and quitting.

#include "runtime/Clock.hpp"
#include "runtime/Geometry.hpp"
#include "wrapper/shell/ApplicationFocus.hpp"
#include "wrapper/shell/GameWrapper.hpp"

#include <functional>
#include <memory>
#include <string>

namespace rt {
class DisplayObject;
class Event;
class Sprite;
class Stage;
}  // namespace rt

namespace wr {

class AppContext;

// A key press as the controller sees it: one key code, and whether the
// platform's own reaction still follows.
struct AppKeyEvent {
    int keyCode = 0;
    bool defaultPrevented = false;
    bool propagationStopped = false;
    void preventDefault() { defaultPrevented = true; }
    void stopImmediatePropagation() { propagationStopped = true; }
};

class AppController {
public:
    // The platform's back key. Escape, the device's back key and Backspace
    // while no text field has the keyboard all arrive as this code.
    static constexpr int BACK_KEY_CODE = 16777238;
    static constexpr double RESUME_DELAY = 250;

    AppController(rt::Stage& stage, rt::Rectangle screenRect, AppContext& context, HostEnv env);
    virtual ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    virtual void start() {}
    void loadGame(const std::string& gameURL) { gameWrapper->loadGame(gameURL); }
    void pauseGame();
    void quitGame();
    virtual void showMoreGames(const std::string& catName = "", const std::string& newBaseUrl = "");
    virtual void closeMoreGames();
    void quitApp();
    void notifyGame(const std::string& e);

    // The application's focus; the start-up's loop (or a test) feeds it.
    ApplicationFocus& focus() { return *m_focus; }
    bool stageActive() const { return isStageActive; }
    bool isShowingMoreGames() const { return showingMoreGames; }
    rt::DisplayObject* moreGamesPage() const { return moreGamesShim; }
    // The tap-to-resume overlay while it is on the stage.
    rt::DisplayObject* resumeOverlay() const;
    bool resumePending() const { return m_resumeTimer.isPending(); }

    std::unique_ptr<GameWrapper> gameWrapper;
    GameWrapper::LogFunction log;

    // Handlers a subclass may replace.
    virtual void onDeactivate();
    virtual void onActivate();
    virtual void activateGame();
    virtual void onMainKeyDown(AppKeyEvent& e);
    virtual void simulateBackButton();
    virtual void onGameQuit();
    virtual void onGameEvent(const std::string& command);

protected:
    void track(const std::string& event);
    // Whether the bound game's bridge carries gameHandlesBackButton, and its
    // value; both false without a game. False (one log line) when reading
    // it failed.
    bool readBackButtonFlag(bool& has, bool& handles);
    HostServices& services() { return gameWrapper->services(); }
    rt::Clock& clock() { return m_clock; }

    AppContext& context;
    rt::Stage& stage;
    rt::Rectangle screenRect;
    std::unique_ptr<ITestConsole> harness;
    bool isStageActive = true;
    bool showingMoreGames = false;
    rt::DisplayObject* moreGamesShim = nullptr;

private:
    void onStageKeyDown(rt::Event& e);
    std::unique_ptr<rt::DisplayObject> makeResumeOverlay();

    rt::Clock& m_clock;
    // The packaged data (the more-games pictures are in its "wrapper" folder).
    std::filesystem::path m_installDir;
    std::unique_ptr<ApplicationFocus> m_focus;
    rt::ScopedTimer m_resumeTimer;
    std::unique_ptr<rt::DisplayObject> m_resumeOverlayOwned;
    rt::DisplayObject* m_resumeOverlay = nullptr;
    // Pages closed from inside their own handler, destroyed a turn later.
    std::vector<std::unique_ptr<rt::DisplayObject>> m_closedPages;
    rt::ScopedTimer m_closedPagesTimer;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

class SingleAppController final : public AppController {
public:
    using AppController::AppController;
    // Loads the one game (after the splash unless the context skips it).
    void start() override { loadGame(GameWrapper::GAME_URL); }
    // The game quit: shut it down, then end the application.
    void onGameQuit() override;
};

}  // namespace wr

#pragma once
// The start-up object of the game module: measures the screen, sets the
// global scale factors, creates the game view with Root as its root object,
// queues the shared assets, shows the loading logo and the start-up picture,
// and starts the app once both the root and the picture exist. Its static
// fields are read by nearly every screen.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Juggler.hpp"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace rt {
class AssetManager;
class Clock;
class Stage;
class Image;
}  // namespace rt

namespace ho {

class Root;

// What the program or host that runs the module provides. Set by the entry
// point before the module's entry object is added to the stage.
struct Environment {
    SDL_Renderer* renderer = nullptr;
    rt::Clock* timers = nullptr;       // keeps running while the view is paused
    rt::Juggler* juggler = nullptr;    // the application's display clock
    std::string appDir;                // the install directory (packaged content)
    std::string applicationId = "com.marrowfen.coppermoths";
    std::string runtimeVersion;        // the runtime's version string
    std::string osName;                // the operating system's name
    double dpi = 96;                   // dots per inch of the screen
    bool onDesktop = true;             // window-sized view (not full-screen)
    int screenWidth = 0, screenHeight = 0;  // device screen, when not on the desktop
    // Whether `timers` and `juggler` still exist: a host may destroy its
    // clocks before the module's objects. Filled in by setEnvironment from
    // the clocks given (they must be alive then); an environment read back
    // with environment() and set again keeps the tokens it had.
    rt::LifeToken timersLife;
    std::weak_ptr<rt::IAnimatable> jugglerLife;
};

class Engine final : public rt::Sprite {
public:
    static inline const char* PLATFORM_IOS = "ios";
    static inline const char* PLATFORM_ANDROID = "android";
    static inline const char* PLATFORM_BB = "blackberry";
    static inline const char* PLATFORM_WIN = "windows";
    static inline const char* PLATFORM_MAC = "mac";
    static inline const char* PLATFORM_OTHER = "other";

    static inline Engine* inst = nullptr;
    static inline double SCALE = 1;
    static inline bool isTablet = false;
    static inline bool isIOS = false;
    static inline bool SHOW_MORE_GAMES_BUTTON = true;
    static inline bool SHOW_QUIT_BUTTON = true;
    static inline bool SHOW_SCORE_BUTTON = true;
    static inline bool VIDEO_AWARDS_ON = false;
    static inline std::string levelUnlockMode;  // "locked", "unlocked" or unset

    // The stage the game is authored for. A host lays the module out as
    // this area (centred on its screen, or stretched to it), so hosted the
    // game measures itself by it, not by the host's screen.
    static constexpr int AUTHORED_WIDTH = 480;
    static constexpr int AUTHORED_HEIGHT = 800;

    static void setEnvironment(Environment env);
    static const Environment& environment();

    Engine();
    ~Engine() override;
    std::string qualifiedClassName() const override { return "hidden_objects::Engine"; }

    // Platform rules on the runtime's version string and the OS name.
    static std::string detectPlatform(const std::string& runtimeVersion, const std::string& osName);
    std::string getPlatform() const;
    void configReady();

    // The display clock of the game view: stands still while it is paused.
    static rt::Juggler& juggler();
    // Timers that keep running while the view is paused.
    static rt::Clock& timers();
    static SDL_Renderer* renderer();
    // A call after `seconds` of the display clock, dropped when its owner died.
    static std::uint32_t delayCall(double seconds, rt::LifeToken owner, std::function<void()> fn);
    // A one-shot timer after `ms` that keeps running while the view pauses.
    static std::uint64_t setTimeout(double ms, rt::LifeToken owner, std::function<void()> fn);
    static void clearTimeout(std::uint64_t id);
    // Destroys, now, the timers on the host's clock whose owners have died.
    // A host unloads the module after it destroys the module's objects, and
    // a timer's function is the module's code: it must go before the unload.
    static void releaseDeadTimers();
    // The reward caption's animation: fade in over 2 s, then either fade out
    // over 1 s, or fly to the top left corner shrinking and fading; `done`
    // runs at the end.
    static void fadeRewardText(rt::DisplayObject* text, bool flyToCorner, std::function<void()> done);

    void pause();
    void resume();
    bool paused() const { return m_paused; }

    // The two halves of the hand-over; whichever comes second starts the app.
    void onRootCreated();
    void onStartupPictureLoaded(SDL_Surface* picture);
    bool appStartedOnce() const { return m_appStarts == 1; }
    int appStarts() const { return m_appStarts; }
    Root* root() const { return m_root; }
    const std::string& startupPictureName() const { return m_startupPictureName; }

    // Instance state, read through `inst`.
    std::string platform = PLATFORM_OTHER;
    bool onDesktop = false;
    rt::Stage* nativeStage = nullptr;
    int wid = 480;
    int hei = 800;
    int textureScaleFactor = 1;
    rt::AssetManager* assets = nullptr;
    std::string appDir;
    bool gameInsideKTWrapper = false;
    std::string gameID;
    bool gameInsideConfigurator = false;
    bool gameInsideTester = false;
    int viewportY = 0;

    // The size of the area the game draws in: the stage's, or hosted by
    // the wrapper the authored stage's (see AUTHORED_WIDTH).
    std::pair<int, int> viewSize() const;

    // The start-up picture's name for a platform and viewport (part of the
    // measuring; public for tests).
    static std::string startupPictureFor(bool ios, bool tablet, int viewportWidth);
    // Whether a name contains `word` at an index greater than 0.
    static bool containsAfterStart(const std::string& name, const std::string& word);

private:
    void onAddedToStage();
    void measure();
    void queueAssets();
    void showLogo();
    void loadStartupPicture();
    void startApp();
    void bindHostEvents();

    rt::LifeToken m_stageLife;
    std::unique_ptr<rt::AssetManager> m_assets;
    std::shared_ptr<rt::Juggler> m_viewJuggler;
    rt::Sprite* m_view = nullptr;     // the game view, Root's parent
    rt::Sprite* m_classic = nullptr;  // logo and start-up picture, above the view
    rt::Image* m_logo = nullptr;
    rt::Image* m_picture = nullptr;
    Root* m_root = nullptr;
    std::string m_reportedTapTargets;  // the last tap-target line logged (tests only)
    bool m_rootCreated = false;
    bool m_pictureShown = false;
    bool m_paused = false;
    int m_appStarts = 0;
    std::string m_startupPictureName;
};

}  // namespace ho

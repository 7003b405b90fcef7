#pragma once
// The wrapper's root display object. It runs the start-up in its fixed
// order, holds the process-wide objects the rest of the wrapper reaches
// directly (store context, controller, the two ad managers) and is the sink
// of the wrapper's debug text.

#include "runtime/Clock.hpp"
#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Geometry.hpp"
#include "wrapper/shell/Debug.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rt {
class Event;
class Stage;
class TextField;
}  // namespace rt

namespace wr {

class ClickRouter;
class IDeviceSharedObject;
class StartupServices;

// Where the root finds what it starts with.
struct WrapperEnvironment {
    // The application descriptor's text; when unset it is read from
    // descriptorPath at initialisation.
    std::optional<std::string> descriptorText;
    std::filesystem::path descriptorPath;
    // The install folder (packaged data such as directLinks.xml).
    std::filesystem::path installDir;
    // The loop's timers; null takes the timers of the stage's application.
    rt::Clock* clock = nullptr;
    // The services of the start-up; null takes the recording stand-ins.
    std::shared_ptr<StartupServices> services;
    // The developer trace output; empty writes to the runtime log.
    std::function<void(const std::string&)> trace;
};

class AppContext;
class AppController;
class IInterstitialAdManager;
class IRewardAdManager;

class KTGameWrapper final : public rt::Sprite {
public:
    KTGameWrapper();
    explicit KTGameWrapper(WrapperEnvironment env);
    ~KTGameWrapper() override;

    std::string qualifiedClassName() const override { return "wr::KTGameWrapper"; }

    // The debug sink of all wrapper code.
    void textDebug(const std::string& t);
    // Installed by the stage modes that keep the content unscaled: writes
    // the stage size to the debug text.
    void stageResize(rt::Event& e);
    // The device shared object's outcome.
    void onDSOSynced();
    void onDSOOffline();

    StartupServices& services() { return *m_services; }
    // The on-screen console (empty and hidden until the first line).
    const std::string& debugConsoleText() const { return m_consoleText; }
    bool debugConsoleVisible() const;
    // What a tap on the console does: drops its first 500 characters, or
    // empties and hides it when it holds no more.
    void trimDebugConsole();
    bool delayedStartupDone() const { return m_delayedDone; }
    // The device shared object fetched by the immediate start-up; null when
    // its start was skipped or failed.
    IDeviceSharedObject* deviceSharedObject() const { return m_dso; }

    // Limits for the desktop window size from the settings "wid" and "hei".
    static constexpr int kMinWindowSize = 100;
    static constexpr int kMaxWindowSize = 4096;

    // Process-wide objects, set during start-up (see the start-up code for
    // when each becomes valid).
    static KTGameWrapper* instance;
    static std::unique_ptr<AppContext> ctx;
    static std::shared_ptr<AppController> appController;
    static std::shared_ptr<IInterstitialAdManager> interstitialAdManager;
    static std::shared_ptr<IRewardAdManager> rewardAdManager;
    static std::string ORIENTATION;        // "unknown", "landscape" or "portrait"
    static rt::Rectangle originalScreenRect;  // the authored stage size
    static std::string renderMode;         // "cpu" until the delayed start-up

    bool useRateBox = false;
    bool showGameStartAd = false;
    bool show3rdPartyWithInternal = false;
    bool useExactScale = false;
    std::string initialOrientation;
    bool usesGpuEngine = false;
    // The game's GPU engine entry, taken from the loaded game by the game host.
    rt::DisplayObject* gpuEngineRoot = nullptr;

private:
    void initialise();
    void immediateStartup();
    void createAdManagersAndAdapters();
    void delayedStartup();
    void sizeDesktopWindow();
    void applyStageMode();
    void consoleLine(const std::string& t);
    void deviceLog(const std::string& t);
    void trace(const std::string& t);
    void guarded(const char* step, const std::function<void()>& fn);

    WrapperEnvironment m_env;
    std::shared_ptr<StartupServices> m_services;
    std::unique_ptr<ClickRouter> m_clicks;
    DebugSink m_previousSink;
    rt::ListenerId m_addedListener = 0;
    rt::ScopedTimer m_delayedTimer;
    IDeviceSharedObject* m_dso = nullptr;
    rt::ListenerId m_syncedListener = 0;
    rt::ListenerId m_offlineListener = 0;
    rt::Stage* m_resizeStage = nullptr;
    rt::LifeToken m_resizeStageLife;
    rt::ListenerId m_resizeListener = 0;
    rt::TextField* m_loadingText = nullptr;
    rt::Sprite* m_console = nullptr;
    rt::TextField* m_consoleField = nullptr;
    std::string m_consoleText;
    std::optional<std::string> m_ctxRaw;
    bool m_showDebug = false;
    bool m_showDebugLogcat = false;
    bool m_initialised = false;
    bool m_delayedDone = false;
    // Set once the delayed start-up has made the controller (even when the
    // controller's class is not there yet and the pointer stays empty).
    bool m_controllerMade = false;
};

}  // namespace wr

#pragma once
// The game host: shows the splash, loads one game module at a time from the
// module folder, places it, binds its bridge, passes container messages to
// it and shuts it down again (the loading half); and serves everything the
// hosted game asks of the wrapper through its commands and direct calls
// (the service half, GameWrapperServices.cpp). One class, both halves.

#include "dararevir/Protocol.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Geometry.hpp"
#include "wrapper/shell/ApiProxy.hpp"
#include "wrapper/shell/GameModuleLibrary.hpp"
#include "wrapper/shell/HostSeams.hpp"
#include "wrapper/shell/WrapperRoot.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
class Stage;
}  // namespace rt

namespace wr {

class AppContext;
class AppController;
class IGameServicesAPI;

// What the host and its controller are built with.
struct HostEnv {
    rt::Clock* clock = nullptr;      // the loop's timers (a virtual clock in tests)
    std::filesystem::path installDir;  // the packaged data; the splash is in its "wrapper" folder
    std::shared_ptr<IModuleLibrary> modules;  // the module folder
    std::shared_ptr<IWrapperRoot> root;        // null: KTGameWrapperRoot
    HostServices services;
    // The controller follows the application's focus through SDL's event
    // watch; tests feed the focus by hand instead.
    bool watchSdlFocus = true;
};

class GameWrapper final {
public:
    using LogFunction = std::function<void(const std::string& text, int level)>;

    static constexpr double SPLASH_DURATION = 3000;
    // The game module the one-game mode hosts (libhidden_objects_module.so).
    static constexpr const char* GAME_URL = "hidden_objects";
    // The splash picture, in the install's "wrapper" folder.
    static constexpr const char* SPLASH_URL = "ktSplashAnim.png";
    // The GPU engine's main class, when a module draws through one.
    static constexpr const char* GPU_ENGINE_CLASS_NAME = "com.marrowfen.gpu.Engine";
    static constexpr double HOUSE_AD_INTERVAL = 45000;
    static constexpr int LOCAL_NOTIFICATION_ID = 100;

    // The bridge's strings and the results other parts send through notifyGame.
    static constexpr const char* CONTAINER_CONTAINER_READY = "ktwContainerReady";
    static constexpr const char* CONTAINER_GAME_PAUSING = "ktwGamePausing";
    static constexpr const char* CONTAINER_GAME_RESUMED = "ktwGameResumed";
    static constexpr const char* CONTAINER_MORE_GAMES_SHOWING = "ktwMoreGamesShowing";
    static constexpr const char* CONTAINER_MORE_GAMES_DISMISSED = "ktwMoreGamesDismissed";
    static constexpr const char* CONTAINER_GAME_QUITTING = "ktwGameQuitting";
    static constexpr const char* CONTAINER_BACK_BUTTON_PRESSED = "ktUserPressedBackButton";
    static constexpr const char* CONTAINER_PROFILE_CHANGED = "ktProfileChanged";
    static constexpr const char* CMD_PAUSE_GAME = "ktRequestPauseGame";
    static constexpr const char* CMD_RESUME_GAME = "ktRequestResumeGame";
    static constexpr const char* CMD_SHOW_MORE_GAMES = "ktRequestShowMoreGames";
    static constexpr const char* CMD_GAME_READY = "ktGameReady";
    static constexpr const char* CMD_QUIT_GAME = "ktRequestQuitGame";
    static constexpr const char* CMD_RECEIVE_STAT = "ktReceiveStat";
    static constexpr const char* CMD_LOG = "ktLog";
    static constexpr const char* CMD_SHOW_LEADERBOARD = "ktShowLeaderBoard";
    static constexpr const char* CMD_CHANGE_PROFILE = "ktChangeProfile";
    static constexpr const char* CMD_UNLOCK_ACHIEVEMENT = "ktUnlockAchievement";
    static constexpr const char* CMD_SET_PLATFORM = "ktSetPlatform";
    static constexpr const char* CMD_SHOW_AD = "ktShowAd";
    static constexpr const char* CMD_REMOVE_AD = "ktRemoveAd";
    static constexpr const char* CMD_SHOW_NEXT_AD = "ktShowNextAd";
    static constexpr const char* CMD_GET_INSTALLED_APPS = "ktGetInstalledApps";
    static constexpr const char* CMD_OPEN_APP_PURCHASE_PAGE = "openAppPurchasePage";
    static constexpr const char* CMD_REWARD_VIDEO_COMPLETE = "rewardVideoComplete";
    static constexpr const char* CMD_REWARD_VIDEO_FAIL = "rewardVideoFail";
    static constexpr const char* CMD_REWARD_VIDEO_DISMISSED = "rewardVideoDismissed";
    static constexpr const char* CMD_SCORE_SUBMIT_SUCCESS = "ktScoreSubmitSuccess";
    static constexpr const char* CMD_SCORE_SUBMIT_FAILED = "ktScoreSubmitFailed";
    static constexpr const char* CMD_INTERSTITIAL_DISMISSED = "interstitialDismissed";
    static constexpr const char* CMD_INTERSTITIAL_FAILED = "interstitialFailed";

    // One row of the alias table: a misspelt id under which the device
    // reports one of the maker's other apps, and that app's right id.
    static constexpr const char* PACKAGE_ALIAS_FROM = "air.com.marrowfen.hiddenojbects";
    static constexpr const char* PACKAGE_ALIAS_TO = "air.com.marrowfen.hiddenobjects";

    GameWrapper(rt::Stage& stage, rt::Rectangle screenRect, AppContext& context, AppController* controller,
                HostEnv env);
    ~GameWrapper();
    GameWrapper(const GameWrapper&) = delete;
    GameWrapper& operator=(const GameWrapper&) = delete;

    // ---- loading half
    // Remembers the module and loads it: at once with the context's
    // skipSplash, else after the splash.
    void loadGame(const std::string& gameURL);
    // A container message for the bound game; nothing while none is bound.
    void notifyGame(const std::string& event);
    // Makes `context` the host's, writes its platform to the bridge and
    // sends "ktSetPlatform". Throws "apiProxy is null" without a bound game.
    void sendPlatformToGame(AppContext& context);
    // Ends the splash or the hosted game. Safe inside the game's own call:
    // the module's root is destroyed and its code unloaded on a later loop
    // turn, after that call has returned.
    void shutdownGame();
    // Runs a pending unload now (only from outside any call of the module).
    void finishPendingUnload();

    // ---- commands and direct calls
    // The command callback handed to the bridge: the host's own action,
    // then the broadcast to the signaller. Handlers are guarded.
    void onGameApiEvent(const std::string& command, const std::string& gameId, const dararevir::List& args);
    // The host object the game's direct calls reach: an explicit table.
    std::shared_ptr<dararevir::HostObject> hostObject() const { return m_hostObject; }
    // The names in that table.
    static std::vector<std::string> directCallNames();

    bool usingGameServices() const { return gameServicesAPI != nullptr; }
    std::string getGameServicesName();
    void displayScoreboard(const std::string& scoreboardId);
    void hideScoreboard();
    void submitScore(const std::string& scoreboardId, double score, const std::string& extra);
    void showAchievements();
    void grantAchievement(const std::string& achievementId);
    bool hasAchievement(const std::string& achievementId);
    void showAdvertisement(const std::string& location = "", const std::string& extraData = "");
    std::string getFilePath(const std::string& filename);
    std::optional<std::string> getConfigVariable(const std::string& varName);
    bool isPackageInstalled(const std::string& gameId);
    void addFakePackageId(const std::string& packageId);
    void onOpenAppPurchasePage(const std::string& packageName);
    void scheduleLocalNotification(double seconds, const std::string& title, const std::string& message);
    void shareImage(const dararevir::Value& imageData, const std::string& title, const std::string& message);
    void shareText(const std::string& title, const std::string& message);
    void logEvent(const std::string& event, const dararevir::Value& params);
    std::string getDeviceId();
    void coinsInit(const std::string& appId, const dararevir::Value& gameId);
    bool coinsGetLoggedIn();
    std::string coinsGetUsername();
    void showMorePocketChangeGames();
    // The game-state fan-out, in its fixed order.
    void reportGameState(const std::string& gameState);
    void onDSOReady();
    void onDSOFailed();

    // ---- state
    rt::Stage& stage;
    AppContext* context;
    AppController* appController;
    Signaller signaller;
    LogFunction log;
    std::shared_ptr<IGameServicesAPI> gameServicesAPI;
    bool checkForPackages = true;
    bool dsoReady = false;
    double lastAdShown = -50000;

    const std::optional<std::string>& gameURL() const { return m_gameURL; }
    bool showingSplash() const { return m_showingSplash; }
    // A module is loaded or loading (its loader exists).
    bool hasGameLoader() const { return m_loader != nullptr; }
    const ApiProxy* apiProxy() const { return m_apiProxy.get(); }
    // The invisible container the module's root is put under.
    rt::DisplayObjectContainer* gameLoader() const { return m_loader; }
    rt::DisplayObject* splashBackground() const { return m_splashBg; }
    rt::DisplayObject* splashPicture() const { return m_splash; }
    bool unloadPending() const { return m_pending != nullptr; }
    const IHouseAdvert* inGameAd() const { return m_inGameAd.get(); }
    HostServices& services() { return m_env.services; }

private:
    struct Module;
    friend class GameWrapperApi;

    // A function value handed over by the module, wrapped so that it runs
    // only while that module is loaded; the module's own value is dropped
    // before the module's code goes. Other values pass unchanged.
    dararevir::Value adopt(const dararevir::Value& value);

    std::shared_ptr<dararevir::HostObject> makeHostObject();
    void debug(const std::string& line) const;
    void showSplash();
    void onSplashComplete();
    void removeSplash();
    void startModuleLoad();
    void openModule();
    void placeModule(const CmModuleEntry& entry);
    void bindModule();
    void releaseModule(std::unique_ptr<Module> module);
    void applyExactScale();
    bool isDesktop() const;
    void testMessage(const std::string& text);
    void apiLog(const std::string& text);
    void showHouseAdvert(double x, double y);
    std::vector<std::string> installedPackageList();
    // Runs fn; an exception is logged with its text at error level.
    bool guarded(const std::string& what, const std::function<void()>& fn);

    HostEnv m_env;
    rt::Clock& m_clock;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
    std::shared_ptr<dararevir::HostObject> m_hostObject;

    std::optional<std::string> m_gameURL;
    bool m_showingSplash = false;
    rt::DisplayObject* m_splashBg = nullptr;
    rt::DisplayObject* m_splash = nullptr;
    rt::ScopedTimer m_splashTimer;
    rt::ScopedTimer m_loadTimer;

    // The module being hosted, and one waiting for its unload.
    std::unique_ptr<Module> m_module;
    std::unique_ptr<Module> m_pending;
    rt::ScopedTimer m_unloadTimer;
    rt::DisplayObjectContainer* m_loader = nullptr;
    std::unique_ptr<ApiProxy> m_apiProxy;

    std::unique_ptr<IHouseAdvert> m_inGameAd;
    std::vector<std::string> m_installedPackages;
    std::vector<std::string> m_internalPackageIds;
    bool m_usingInternalList = false;
    std::string m_coinsAppId;
};

}  // namespace wr

#pragma once
// What the game host and the controllers need from services that are built
// elsewhere in the wrapper. Each is a small interface; the start-up wires the
// real service into HostServices, and a missing one (null) takes the neutral
// path: nothing happens and queries answer their default.

#include "dararevir/Protocol.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class DisplayObject;
class Stage;
}  // namespace rt

namespace wr {

class AppContext;

// The maker's game-data API (statistics, subscriptions, launcher accounting).
class IGameDataService {
public:
    virtual ~IGameDataService() = default;
    virtual void logStat(int stat, const std::string& data, const dararevir::Value& onSuccess,
                         const dararevir::Value& onFailed) = 0;
    virtual void subscribe(const std::string& email, const std::string& name, const dararevir::Value& onSuccess,
                           const dararevir::Value& onFailed) = 0;
    virtual void comboGameLoaded(const std::string& gameId) = 0;
    virtual void unloadComboGame() = 0;
};

// The cross-game coin account.
class ICoinsService {
public:
    virtual ~ICoinsService() = default;
    virtual void getCurrencySchemas() = 0;
    virtual void loginFromDevice(const std::string& deviceId, const dararevir::Value& gameId) = 0;
    // Called without arguments once a login has succeeded.
    virtual void setOnAuth(std::function<void()> onAuth) = 0;
    virtual void grantAppInstall(const std::string& appId) = 0;
    virtual bool loggedIn() const = 0;
    virtual std::string username() const = 0;
    virtual void grantCurrency(const dararevir::Value& currency, const dararevir::Value& amount,
                               const dararevir::Value& reason, const dararevir::Value& trigger,
                               const dararevir::Value& onSuccess, const dararevir::Value& onFailed) = 0;
    virtual void spendCurrency(const dararevir::Value& currency, const dararevir::Value& amount,
                               const dararevir::Value& reason, const dararevir::Value& trigger,
                               const dararevir::Value& onSuccess, const dararevir::Value& onFailed) = 0;
};

// The analytics facade.
class ITrackingService {
public:
    virtual ~ITrackingService() = default;
    virtual void trackCustomEvent(const std::string& event) = 0;
    virtual void trackCustomEventWithParams(const std::string& event, const dararevir::Value& params) = 0;
    virtual void endSession() = 0;
};

// Receivers of the game-state fan-out, in the order the host calls them.
class IPartnerRewardManager {  // partner mode only
public:
    virtual ~IPartnerRewardManager() = default;
    virtual void reportGameState(const std::string& state) = 0;
};
class IRetentionManager {  // newsletter sign-up
public:
    virtual ~IRetentionManager() = default;
    virtual void receiveGameState(const std::string& state) = 0;
};
class IOverlayRegistry {
public:
    virtual ~IOverlayRegistry() = default;
    virtual void checkOverlaysWithGameLocation(const std::string& location) = 0;
    // The application came back (after the resume delay).
    virtual void onActivate() = 0;
};
class IQuickLaunchManager {
public:
    virtual ~IQuickLaunchManager() = default;
    virtual void checkOverlaysWithGameLocation(const std::string& location) = 0;
};

class ISharingService {
public:
    virtual ~ISharingService() = default;
    virtual void shareImage(const dararevir::Value& imageData, const std::string& title,
                            const std::string& message) = 0;
    virtual void shareText(const std::string& title, const std::string& message) = 0;
};

// The partner's device identifier; throws when it cannot be had.
class IDeviceIdentity {
public:
    virtual ~IDeviceIdentity() = default;
    virtual std::string getPAXI() = 0;
};

// The device's installed packages; throws when the list cannot be read.
class IInstalledPackages {
public:
    virtual ~IInstalledPackages() = default;
    virtual std::vector<std::string> getInstalledPackageIDs() = 0;
};

// The device's local notifications.
class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;
    virtual bool isSupported() = 0;
    virtual void schedule(int id, double secondsFromNow, const std::string& title, const std::string& message) = 0;
};

// The partner's mediation connector, as far as the host uses it.
class IPartnerConnector {
public:
    virtual ~IPartnerConnector() = default;
    virtual void enableLocalNotificationWithDelay(const std::string& title, const std::string& message,
                                                  double seconds) = 0;
};

// The rating prompt made by the start-up.
class IRateBox {
public:
    virtual ~IRateBox() = default;
    virtual bool isSupported() = 0;
    virtual void incrementEventCount() = 0;
};

// One in-game house advert.
class IHouseAdvert {
public:
    virtual ~IHouseAdvert() = default;
    virtual void loadAndShowAd(int x, int y) = 0;
    virtual void showNextAd() = 0;
    virtual void shutdownAd() = 0;
    // Off the screen and back, keeping its feed (the launcher's slot while
    // a game runs).
    virtual void hideAd() {}
    virtual void showAd() {}
};
// Makes a house advert for the stage, the store context and the game id;
// its log sink is the host's log.
using HouseAdvertFactory = std::function<std::unique_ptr<IHouseAdvert>(
    rt::Stage& stage, const AppContext& context, const std::string& gameId,
    std::function<void(const std::string&, int)> log)>;

// A network's own more-games screen (the setting "hua"); throws when the
// network cannot show it.
class INetworkMoreGames {
public:
    virtual ~INetworkMoreGames() = default;
    virtual void showMoreGames() = 0;
};

// The more-games page: a display object for the given rectangle with a
// close action. Without a factory the controller makes the wrapper's own
// page (MoreGamesShim) from the packaged data.
struct MoreGamesPageRequest {
    float x = 0, y = 0, width = 0, height = 0;
    std::function<void()> close;
    const AppContext* context = nullptr;
    std::string gameId;
    std::string baseUrl;  // empty: the context's more-games root
};
using MoreGamesPageFactory = std::function<std::unique_ptr<rt::DisplayObject>(const MoreGamesPageRequest&)>;

// The test console of the testing context: one window with command buttons
// and a log.
class ITestConsole {
public:
    virtual ~ITestConsole() = default;
    virtual void log(const std::string& text, int level) = 0;
};
struct TestConsoleCommand {
    std::string label;
    std::function<void()> run;
};
using TestConsoleFactory = std::function<std::unique_ptr<ITestConsole>(std::vector<TestConsoleCommand> commands)>;

// What the platform does around the application itself.
class IAppPlatform {
public:
    virtual ~IAppPlatform() = default;
    // Ends the application (the loop's quit flag; never exit() from a callback).
    virtual void quitApplication() = 0;
    // The idle mode: true keeps the screen awake.
    virtual void setKeepAwake(bool keepAwake) = 0;
    // The platform's own reaction to a back key nobody took.
    virtual void defaultBackAction() = 0;
    // Orientation changes, where the platform has them.
    virtual bool supportsOrientationChange() { return false; }
    virtual std::string orientation() { return ""; }
    virtual void setOrientation(const std::string&) {}
    // The loop's frame rate, set to a loaded game's authored rate.
    virtual void setFrameRate(double) {}
};

// Everything the host and the controller reach beyond themselves. The two ad
// managers are the process-wide ones of KTGameWrapper.
struct HostServices {
    std::shared_ptr<IGameDataService> gameData;
    std::shared_ptr<ICoinsService> coins;
    std::shared_ptr<ITrackingService> tracking;
    std::shared_ptr<IPartnerRewardManager> partnerRewardManager;
    std::shared_ptr<IRetentionManager> retention;
    std::shared_ptr<IOverlayRegistry> overlays;
    std::shared_ptr<IQuickLaunchManager> quickLaunch;
    std::shared_ptr<ISharingService> sharing;
    std::shared_ptr<IDeviceIdentity> deviceIdentity;
    std::shared_ptr<IInstalledPackages> installedPackages;
    std::shared_ptr<ILocalNotifications> localNotifications;
    std::shared_ptr<IPartnerConnector> partnerConnector;
    std::shared_ptr<IRateBox> rateBox;
    std::shared_ptr<INetworkMoreGames> networkMoreGames;
    std::shared_ptr<IAppPlatform> platform;
    HouseAdvertFactory makeHouseAdvert;
    MoreGamesPageFactory makeMoreGamesPage;
    TestConsoleFactory makeTestConsole;
    // A link for the user, handed to the store context's URL handler (split
    // at its first "://" on the way).
    std::function<void(const std::string& link)> openLink;
    // The downloaded copy of a packaged file when one exists, else the name.
    std::function<std::string(const std::string& fileName)> getFilePath;
};

}  // namespace wr

#pragma once
// The seam between the wrapper's start-up and the services it starts. The
// start-up (KTGameWrapper) decides what runs when and with which settings;
// each call below stands for one step of it and is answered by the service
// that does the work. RecordingStartupServices is the stand-in for every
// service that does not exist yet: it records each call in order and does the
// neutral thing (nothing made, "unsupported", empty identifiers), so the
// order of the start-up can be checked on its own. A real service takes its
// place by overriding its call(s) in a subclass.

#include "runtime/EventDispatcher.hpp"
#include "runtime/Geometry.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Stage;
}

namespace wr {

class AppContext;
class AppController;
class IInterstitialAdManager;
class IRewardAdManager;

// Outcome events of the device shared object.
namespace DSOEvent {
inline constexpr const char* SYNCED = "dso_synced";
inline constexpr const char* OFFLINE = "dso_offline";
}  // namespace DSOEvent

// What the start-up needs of the device shared object: its data by name, a
// dump to the debug text, and the flush (local save and push to the server).
// It dispatches DSOEvent::SYNCED or DSOEvent::OFFLINE on itself.
class IDeviceSharedObject : public rt::EventDispatcher {
public:
    // nullopt for a name without a value.
    virtual std::optional<std::string> getValue(const std::string& name) const = 0;
    virtual void setValue(const std::string& name, const std::string& value) = 0;
    virtual void dump() = 0;
    virtual void flush() = 0;
};

struct AdManagers {
    std::shared_ptr<IInterstitialAdManager> interstitial;
    std::shared_ptr<IRewardAdManager> reward;
};

struct RatingPromptConfig {
    std::string appId;
    std::string title;
    std::string message;
    std::string rateLabel;
    std::string laterLabel;
    std::string neverLabel;
    // In the service's order: 0, the setting "rat", 0, 1.
    std::vector<int> thresholds;
};

struct LocalNotification {
    int id = 0;
    double delaySeconds = 0;
    std::string type;
    std::string title;
    std::string message;
    std::string actionLabel;
    std::string extraJson;  // extra data as a JSON object
};

// How the stage's content is fitted to the screen.
enum class StageScaleMode { NoScale, NoBorder, ExactFit };
enum class StageAlign { TopLeft, Bottom };
enum class StageQuality { Low, Medium, High, Best };

class StartupServices {
public:
    virtual ~StartupServices() = default;

    // The device log (device tools' logDebug).
    virtual void deviceLog(const std::string& tag, const std::string& text) = 0;

    // Initialisation: the analytics facade, the newsletter manager and the
    // sharing manager, each its class's single instance.
    virtual void createTrackingManager() = 0;
    virtual void createRetentionManager() = 0;
    virtual void createSharingManager() = 0;

    // The partner's device identifier and the app's package name.
    virtual std::string partnerDeviceId() = 0;
    virtual std::string partnerPackageName() = 0;
    // Starts fetching the device shared object and answers its instance
    // (owned by the services, alive for the run); null when none exists.
    virtual IDeviceSharedObject* prefetchDeviceSharedObject(const std::string& paxi, const std::string& packageName,
                                                            const std::optional<std::string>& ctxRaw) = 0;

    // The desktop context's first window; each size only when given.
    virtual void sizeFirstWindow(std::optional<int> width, std::optional<int> height) = 0;

    // The two ad managers: the partner's (partnerMode) or the own mediation.
    // May throw; the start-up reports it and goes on.
    virtual AdManagers createAdManagers(bool partnerMode) = 0;
    // One ad-network adapter by its setting key ("pmp", "adm", ... "mco");
    // it registers itself with the managers. For "mbr" this includes the
    // adapter's init step. May throw.
    virtual void createAdNetworkAdapter(const std::string& key) = 0;

    virtual bool ratingPromptSupported() = 0;
    virtual void createRatingPrompt(const RatingPromptConfig& prompt) = 0;

    // Empty orientation when the platform does not change orientation.
    virtual bool supportsOrientationChanges() = 0;
    virtual std::string stageOrientation() = 0;

    virtual bool localNotificationsSupported() = 0;
    // Both events (arrived while running, opened from a notification) go to
    // `onNotification`.
    virtual void createLocalNotifications(std::function<void(const LocalNotification&)> onNotification) = 0;
    // May throw.
    virtual void scheduleLocalNotification(const LocalNotification& notification) = 0;

    // Install referral and its device identifier.
    virtual void runReferral(const std::string& platformName) = 0;
    virtual std::string referralDeviceId() = 0;

    virtual void setStageScaleMode(StageScaleMode mode) = 0;
    virtual void setStageAlign(StageAlign align) = 0;
    virtual void setStageQuality(StageQuality quality) = 0;
    // The application's idle mode: keep the screen awake.
    virtual void keepAwake() = 0;

    virtual void initGameDataAPI(const std::string& appId, const std::string& deviceId,
                                 const std::string& platformName, bool launcher) = 0;
    virtual void logStatistic(int code, const std::string& data) = 0;

    virtual void registerOverlay(const std::string& entry) = 0;
    virtual void checkOverlaysWithGameLocation(const std::string& location) = 0;
    virtual void createQuickLaunchManager() = 0;

    // The application controller: the launcher's when `launcher`, else the
    // one-game controller. May answer empty while no controller class exists.
    virtual std::shared_ptr<AppController> createAppController(bool launcher, rt::Stage* stage,
                                                               const rt::Rectangle& screen, AppContext* ctx) = 0;

    // May throw when the extension is missing from the build.
    virtual bool audioExtensionSupported() = 0;
    virtual void createAudioExtension() = 0;

    // The game-services composite, given to the controller's game host.
    virtual void createGameServicesManager(const std::shared_ptr<AppController>& controller) = 0;
    // One provider by its setting key ("lts", "sem", "goo", "agc"); it adds
    // itself to the composite. May throw.
    virtual void createGameServiceProvider(const std::string& key) = 0;
    virtual void createPushNotificationManager() = 0;

    // A poll service for one notification channel. Throws for a channel the
    // service refuses.
    virtual void checkPollService(const std::string& channel, const std::optional<std::string>& ctxRaw) = 0;

    virtual void startAppController(const std::shared_ptr<AppController>& controller) = 0;
    // The device shared object's outcome, passed to the controller's game host.
    virtual void notifyHostDSOReady(const std::shared_ptr<AppController>& controller) = 0;
    virtual void notifyHostDSOFailed(const std::shared_ptr<AppController>& controller) = 0;
};

// A device shared object that never syncs by itself (tests dispatch its
// outcome); its data is a plain map.
class RecordingDeviceSharedObject final : public IDeviceSharedObject {
public:
    explicit RecordingDeviceSharedObject(std::shared_ptr<std::vector<std::string>> journal);
    std::optional<std::string> getValue(const std::string& name) const override;
    void setValue(const std::string& name, const std::string& value) override;
    void dump() override;
    void flush() override;

    std::map<std::string, std::string> data;

private:
    std::shared_ptr<std::vector<std::string>> m_journal;
};

// The stand-in for every service: records "name(arguments)" per call.
class RecordingStartupServices : public StartupServices {
public:
    explicit RecordingStartupServices(std::shared_ptr<std::vector<std::string>> journal = nullptr);

    const std::vector<std::string>& calls() const { return *m_journal; }
    const std::shared_ptr<std::vector<std::string>>& journal() const { return m_journal; }
    // The device shared object made by prefetchDeviceSharedObject, or null.
    RecordingDeviceSharedObject* deviceSharedObject() const { return m_dso.get(); }

    void deviceLog(const std::string& tag, const std::string& text) override;
    void createTrackingManager() override;
    void createRetentionManager() override;
    void createSharingManager() override;
    std::string partnerDeviceId() override;
    std::string partnerPackageName() override;
    IDeviceSharedObject* prefetchDeviceSharedObject(const std::string& paxi, const std::string& packageName,
                                                    const std::optional<std::string>& ctxRaw) override;
    void sizeFirstWindow(std::optional<int> width, std::optional<int> height) override;
    AdManagers createAdManagers(bool partnerMode) override;
    void createAdNetworkAdapter(const std::string& key) override;
    bool ratingPromptSupported() override;
    void createRatingPrompt(const RatingPromptConfig& prompt) override;
    bool supportsOrientationChanges() override;
    std::string stageOrientation() override;
    bool localNotificationsSupported() override;
    void createLocalNotifications(std::function<void(const LocalNotification&)> onNotification) override;
    void scheduleLocalNotification(const LocalNotification& notification) override;
    void runReferral(const std::string& platformName) override;
    std::string referralDeviceId() override;
    void setStageScaleMode(StageScaleMode mode) override;
    void setStageAlign(StageAlign align) override;
    void setStageQuality(StageQuality quality) override;
    void keepAwake() override;
    void initGameDataAPI(const std::string& appId, const std::string& deviceId, const std::string& platformName,
                         bool launcher) override;
    void logStatistic(int code, const std::string& data) override;
    void registerOverlay(const std::string& entry) override;
    void checkOverlaysWithGameLocation(const std::string& location) override;
    void createQuickLaunchManager() override;
    std::shared_ptr<AppController> createAppController(bool launcher, rt::Stage* stage, const rt::Rectangle& screen,
                                                       AppContext* ctx) override;
    bool audioExtensionSupported() override;
    void createAudioExtension() override;
    void createGameServicesManager(const std::shared_ptr<AppController>& controller) override;
    void createGameServiceProvider(const std::string& key) override;
    void createPushNotificationManager() override;
    void checkPollService(const std::string& channel, const std::optional<std::string>& ctxRaw) override;
    void startAppController(const std::shared_ptr<AppController>& controller) override;
    void notifyHostDSOReady(const std::shared_ptr<AppController>& controller) override;
    void notifyHostDSOFailed(const std::shared_ptr<AppController>& controller) override;

protected:
    void record(const std::string& call);

private:
    std::shared_ptr<std::vector<std::string>> m_journal;
    std::unique_ptr<RecordingDeviceSharedObject> m_dso;
};

}  // namespace wr

#pragma once
// The start-up services of the desktop executable: the recording stand-ins
// for every service that does not exist yet, with the parts this platform
// has made real (the device log on stderr, the first window's size, keeping
// the screen awake, the stage modes that fit SDL's renderer, the analytics
// facade, the device identifiers and install referral, the game-data API).

#include "wrapper/ads/AdNetworkSdks.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <filesystem>
#include <memory>
#include <vector>

namespace rt {
class Application;
}

namespace wr {

class DeviceSharedObject;
class DesktopPlatform;
class EasyPushNotificationManager;
class QuickLaunchManager;
class RetentionManager;
class SharingManager;

// Where the desktop build finds what it hosts.
struct DesktopPaths {
    std::filesystem::path installDir;  // the packaged data
    std::filesystem::path moduleDir;   // the game modules
};

class DesktopStartupServices final : public RecordingStartupServices {
public:
    DesktopStartupServices(rt::Application& app, DesktopPaths paths = {});
    ~DesktopStartupServices() override;

    // Written to the runtime log (stderr) as "[tag] text"; not recorded, so
    // a long run does not collect its device log in memory.
    void deviceLog(const std::string& tag, const std::string& text) override;
    void sizeFirstWindow(std::optional<int> width, std::optional<int> height) override;
    void setStageScaleMode(StageScaleMode mode) override;
    void keepAwake() override;
    // The run's device shared object on the application's timers and the
    // process's HTTP client; a missing context is sent as the empty text.
    IDeviceSharedObject* prefetchDeviceSharedObject(const std::string& paxi, const std::string& packageName,
                                                    const std::optional<std::string>& ctxRaw) override;
    // One KTNotifyExtension per channel; its refusals and failures reach the
    // start-up, which logs them.
    void checkPollService(const std::string& channel, const std::optional<std::string>& ctxRaw) override;

    // The own interstitial mediation (the partner's managers in partner mode), and
    // the interstitial adapters with this platform's SDKs.
    AdManagers createAdManagers(bool partnerMode) override;
    void createAdNetworkAdapter(const std::string& key) override;
    // The SDKs the adapters are made with (this platform's by default); a
    // test puts its fakes here before the start-up runs.
    void setAdNetworkSdks(AdNetworkSdks sdks) { m_adSdks = std::move(sdks); }

    // The one-game controller with its game host, or with `launcher` the
    // launcher's controller with the same host.
    std::shared_ptr<AppController> createAppController(bool launcher, rt::Stage* stage, const rt::Rectangle& screen,
                                                       AppContext* ctx) override;
    void createGameServicesManager(const std::shared_ptr<AppController>& controller) override;
    // The game-service providers on this platform's SDK roles; each adds
    // itself to the composite (or throws, and stays out of it).
    void createGameServiceProvider(const std::string& key) override;
    void startAppController(const std::shared_ptr<AppController>& controller) override;
    void notifyHostDSOReady(const std::shared_ptr<AppController>& controller) override;
    void notifyHostDSOFailed(const std::shared_ptr<AppController>& controller) override;

    // The web services and the device identifiers.
    void createTrackingManager() override;
    std::string partnerDeviceId() override;
    std::string partnerPackageName() override;
    void runReferral(const std::string& platformName) override;
    std::string referralDeviceId() override;
    // Also puts the game-data API in the statistics role.
    void initGameDataAPI(const std::string& appId, const std::string& deviceId, const std::string& platformName,
                         bool launcher) override;
    void logStatistic(int code, const std::string& data) override;

    // The sharing manager and the push manager.
    void createSharingManager() override;
    void createPushNotificationManager() override;

    // The overlay registry on this application's stage, with the run's
    // device shared object, orientation and stage mode.
    void registerOverlay(const std::string& entry) override;
    void checkOverlaysWithGameLocation(const std::string& location) override;

    // The newsletter sign-up and lock-screen quick launch on this
    // application's stage; the controller's host passes them the game states.
    void createRetentionManager() override;
    void createQuickLaunchManager() override;

private:
    // Gives the registry its host the first time it is reached (by then the
    // start-up has its orientation and device shared object).
    void ensureOverlayHost();

    rt::Application& m_app;
    std::shared_ptr<DeviceSharedObject> m_dso;
    DesktopPaths m_paths;
    std::shared_ptr<DesktopPlatform> m_platform;
    AdNetworkSdks m_adSdks = AdNetworkSdks::platform();
    // The adapters made, alive for the run.
    std::vector<std::shared_ptr<void>> m_adapters;

    std::unique_ptr<SharingManager> m_sharing;
    std::unique_ptr<EasyPushNotificationManager> m_push;

    bool m_overlayHostSet = false;

    std::shared_ptr<RetentionManager> m_retention;
    std::shared_ptr<QuickLaunchManager> m_quickLaunch;

    // The stage's scale mode by the launcher's names: "showAll" (the
    // renderer's letterboxed fit, the start's mode) until the start-up or
    // the launcher sets another.
    void setStageScaleModeByName(const std::string& mode);
    std::string m_scaleMode = "showAll";
};

}  // namespace wr

#pragma once
// The start-up services of the desktop executable: the recording stand-ins
// for every service that does not exist yet, with the parts this platform
// has made real (the device log on stderr, the first window's size, keeping
// the screen awake, the stage modes that fit SDL's renderer).

#include "wrapper/ads/AdNetworkSdks.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <filesystem>
#include <memory>
#include <vector>

namespace rt {
class Application;
}

namespace wr {

class DesktopPlatform;

// Where the desktop build finds what it hosts.
struct DesktopPaths {
    std::filesystem::path installDir;  // the packaged data
    std::filesystem::path moduleDir;   // the game modules
};

class DesktopStartupServices final : public RecordingStartupServices {
public:
    DesktopStartupServices(rt::Application& app, DesktopPaths paths);
    ~DesktopStartupServices() override;

    // Written to the runtime log (stderr) as "[tag] text"; not recorded, so
    // a long run does not collect its device log in memory.
    void deviceLog(const std::string& tag, const std::string& text) override;
    void sizeFirstWindow(std::optional<int> width, std::optional<int> height) override;
    void setStageScaleMode(StageScaleMode mode) override;
    void keepAwake() override;

    // The own interstitial mediation (partner mode keeps the stand-ins), and
    // the interstitial adapters with this platform's SDKs.
    AdManagers createAdManagers(bool partnerMode) override;
    void createAdNetworkAdapter(const std::string& key) override;
    // The SDKs the adapters are made with (this platform's by default); a
    // test puts its fakes here before the start-up runs.
    void setAdNetworkSdks(AdNetworkSdks sdks) { m_adSdks = std::move(sdks); }

    // The one-game controller with its game host. The launcher is not part
    // of this build: "multi" logs one line and hosts the one game.
    std::shared_ptr<AppController> createAppController(bool launcher, rt::Stage* stage, const rt::Rectangle& screen,
                                                       AppContext* ctx) override;
    void createGameServicesManager(const std::shared_ptr<AppController>& controller) override;
    void startAppController(const std::shared_ptr<AppController>& controller) override;
    void notifyHostDSOReady(const std::shared_ptr<AppController>& controller) override;
    void notifyHostDSOFailed(const std::shared_ptr<AppController>& controller) override;

private:
    rt::Application& m_app;
    DesktopPaths m_paths;
    std::shared_ptr<DesktopPlatform> m_platform;
    AdNetworkSdks m_adSdks = AdNetworkSdks::platform();
    // The adapters made, alive for the run.
    std::vector<std::shared_ptr<void>> m_adapters;
};

}  // namespace wr

#pragma once
// The start-up services of the desktop executable: the recording stand-ins
// for every service that does not exist yet, with the parts this platform
// has made real (the device log on stderr, the first window's size, keeping
// the screen awake, the stage modes that fit SDL's renderer, the analytics
// facade, the device identifiers and install referral, the game-data API).

#include "wrapper/shell/StartupServices.hpp"

namespace rt {
class Application;
}

namespace wr {

class DesktopStartupServices final : public RecordingStartupServices {
public:
    explicit DesktopStartupServices(rt::Application& app);

    // Written to the runtime log (stderr) as "[tag] text"; not recorded, so
    // a long run does not collect its device log in memory.
    void deviceLog(const std::string& tag, const std::string& text) override;
    void sizeFirstWindow(std::optional<int> width, std::optional<int> height) override;
    void setStageScaleMode(StageScaleMode mode) override;
    void keepAwake() override;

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

private:
    rt::Application& m_app;
};

}  // namespace wr

#pragma once
// The start-up services of the desktop executable: the recording stand-ins
// for every service that does not exist yet, with the parts this platform
// has made real (the device log on stderr, the first window's size, keeping
// the screen awake, the stage modes that fit SDL's renderer).

#include "wrapper/shell/StartupServices.hpp"

namespace rt {
class Application;
}

namespace wr {

class DeviceSharedObject;

class DesktopStartupServices final : public RecordingStartupServices {
public:
    explicit DesktopStartupServices(rt::Application& app);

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

private:
    rt::Application& m_app;
    std::shared_ptr<DeviceSharedObject> m_dso;
};

}  // namespace wr

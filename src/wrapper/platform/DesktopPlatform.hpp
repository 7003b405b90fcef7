#pragma once
// The application's platform on a desktop: the loop's quit flag, the screen
// saver as the idle mode, and no back action of its own (one log line and a
// hook the tests observe).

#include "wrapper/shell/HostSeams.hpp"

#include <functional>

namespace wr {

class DesktopPlatform final : public IAppPlatform {
public:
    // quit sets the loop's quit flag; frameRate sets the loop's rate.
    DesktopPlatform(std::function<void()> quit, std::function<void(double)> frameRate)
        : m_quit(std::move(quit)), m_frameRate(std::move(frameRate)) {}

    void quitApplication() override;
    void setKeepAwake(bool keepAwake) override;
    void defaultBackAction() override;
    void setFrameRate(double fps) override {
        if (m_frameRate) m_frameRate(fps);
    }

    bool keepAwake() const { return m_keepAwake; }
    // Runs after the default back action's log line.
    std::function<void()> onDefaultBack;

private:
    std::function<void()> m_quit;
    std::function<void(double)> m_frameRate;
    bool m_keepAwake = false;
};

}  // namespace wr

#pragma once
// Lock-screen quick launch. With the descriptor setting "qui" exactly "true"
// and the device's lock-screen service available, every report of the main
// menu asks the service to show its opt-in, puts a settings button at the
// top right of the stage and reports the overlay location
// "showQuickLaunchSettingsOverlay", so that an overlay pointing at the button
// can appear; every other state takes the button off. Otherwise (as on this
// platform, which has no such service) the manager stays inactive and game
// states change nothing.

#include "wrapper/shell/HostSeams.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace rt {
class DisplayObject;
class Stage;
}  // namespace rt

namespace wr {

class ILockScreenService;
class StageItem;

// What the manager reaches beyond itself; an empty member takes the
// wrapper's own part noted beside it.
struct QuickLaunchEnv {
    // The wrapper root's stage.
    rt::Stage* stage = nullptr;
    // Where the packaged button picture is.
    std::filesystem::path dataDir;
    // The overlays of a location (OverlayManager).
    std::function<void(const std::string& location)> showOverlays;
    // The lock-screen service (this platform's).
    std::shared_ptr<ILockScreenService> service;
};

class QuickLaunchManager final : public IQuickLaunchManager {
public:
    static constexpr const char* SETTING = "qui";
    static constexpr const char* BUTTON_PICTURE = "lockscreen.png";
    static constexpr const char* SETTINGS_LOCATION = "showQuickLaunchSettingsOverlay";

    explicit QuickLaunchManager(QuickLaunchEnv env = {});
    ~QuickLaunchManager() override;
    QuickLaunchManager(const QuickLaunchManager&) = delete;
    QuickLaunchManager& operator=(const QuickLaunchManager&) = delete;

    // The one manager: set at the end of the constructor, cleared by its
    // destructor.
    static QuickLaunchManager* INSTANCE;

    // The game-state hook, called after the overlay registry has seen the state.
    void checkOverlaysWithGameLocation(const std::string& gameState) override;
    // The settings button's action: the service's settings screen.
    void onShowSettings();

    bool active() const { return m_active; }
    // The settings button, on or off the stage; null while inactive.
    rt::DisplayObject* settingsButton() const;
    bool buttonOnStage() const;

private:
    void callService(const char* what, const std::function<void(ILockScreenService&)>& call);

    QuickLaunchEnv m_env;
    bool m_active = false;
    std::unique_ptr<StageItem> m_button;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

}  // namespace wr

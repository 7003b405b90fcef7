/*
 * Drives the lock-screen service from game states. The constructor fills the gaps in its
 * environment, tries to start the service and makes the settings button only if that worked;
 * m_active records the outcome and gates the later calls. Each main-menu report then runs the
 * opt-in, the button and the overlays in that order, with failures of the service or the overlays
 * logged and not passed on.
 */
#include "wrapper/promo/QuickLaunchManager.hpp"

#include "runtime/Stage.hpp"
#include "wrapper/platform/LockScreenService.hpp"
#include "wrapper/promo/OverlayManager.hpp"
#include "wrapper/promo/StageItem.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"

#include <exception>

namespace wr {

QuickLaunchManager* QuickLaunchManager::INSTANCE = nullptr;

QuickLaunchManager::QuickLaunchManager(QuickLaunchEnv env) : m_env(std::move(env)) {
    if (!m_env.stage && KTGameWrapper::instance) m_env.stage = KTGameWrapper::instance->stage();
    if (!m_env.showOverlays) {
        m_env.showOverlays = [](const std::string& location) { OverlayManager::checkOverlaysWithGameLocation(location); };
    }
    if (!m_env.service) m_env.service = Role<ILockScreenService>::shared();

    if (ALSettings::getSetting(SETTING) == std::optional<std::string>("true")) {
        textDebug("QuickLaunch Creating");
        bool started = false;
        try {
            if (m_env.service->isAvailable()) {
                // started is set after initialize() returns, so a service that throws leaves the
                // manager inactive.
                m_env.service->initialize();
                started = true;
            } else {
                textDebug("QuickLaunch: the lock-screen service is not available on this device");
            }
        } catch (const std::exception& e) {
            textDebug(std::string("QuickLaunch: the lock-screen service could not be started: ") + e.what());
        }
        if (started) {
            textDebug("QuickLaunch Finished");
            m_active = true;
            // The button's action tests this token before it touches the manager. m_life is the
            // last member and so is destroyed first, which means the token has expired before
            // m_button goes.
            std::weak_ptr<const int> life = m_life;
            auto button = makePictureButton(m_env.dataDir / BUTTON_PICTURE, [this, life] {
                if (!life.expired()) onShowSettings();
            });
            // Right-aligned once, at construction: a stage 800 wide and a button 64 wide give x =
            // 736.
            if (m_env.stage) button->setX(static_cast<float>(m_env.stage->stageWidth()) - button->width());
            button->setY(0);
            m_button = std::make_unique<StageItem>(m_env.stage, std::move(button));
        }
    }
    INSTANCE = this;
}

QuickLaunchManager::~QuickLaunchManager() {
    // A newer manager may have taken INSTANCE over; its pointer must survive this one's end.
    if (INSTANCE == this) INSTANCE = nullptr;
}

void QuickLaunchManager::callService(const char* what, const std::function<void(ILockScreenService&)>& call) {
    try {
        call(*m_env.service);
    } catch (const std::exception& e) {
        textDebug(std::string("QuickLaunch: ") + what + " failed: " + e.what());
    }
}

void QuickLaunchManager::checkOverlaysWithGameLocation(const std::string& gameState) {
    if (!m_active) return;
    textDebug("QuickLaunch: received game state: " + gameState);
    if (gameState != "main_menu") {
        // No null test is needed: m_active is true only in a manager whose constructor went on to
        // make the button.
        m_button->remove();
        return;
    }
    textDebug("QuickLaunch Showing Opt-In");
    callService("showing the opt-in", [](ILockScreenService& s) { s.showOptIn(); });
    m_button->showOnTop();
    try {
        // The button is already up when the overlays hear of the location, so one that points at
        // it finds it in place.
        m_env.showOverlays(SETTINGS_LOCATION);
    } catch (const std::exception& e) {
        textDebug(std::string("QuickLaunch: the overlays of ") + SETTINGS_LOCATION + " failed: " + e.what());
    }
}

void QuickLaunchManager::onShowSettings() {
    textDebug("QuickLaunch onShowSettings");
    if (m_active) callService("showing the settings", [](ILockScreenService& s) { s.showSettings(); });
}

rt::DisplayObject* QuickLaunchManager::settingsButton() const { return m_button ? m_button->object() : nullptr; }

bool QuickLaunchManager::buttonOnStage() const { return m_button && m_button->onStage(); }

}  // namespace wr

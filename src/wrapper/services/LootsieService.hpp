#pragma once
// The Lootsie rewards network as a game-service provider. It awards the
// service's achievements for play time (a repeating timer), for finished
// levels and for every achievement the game grants, and shows a main-menu
// button that opens the service's reward screen. Without the partner's
// extension every award does nothing, but the provider still registers, its
// timer still ticks and its button still shows at the main menu.
//
// The application key (the setting lts's sub-key id) is a secret of the
// build: it goes to the extension and is never written to any log.

#include "lootsieswc/LootsieExtension.hpp"
#include "runtime/Clock.hpp"
#include "wrapper/services/GameServiceEnv.hpp"
#include "wrapper/services/IGameServicesAPI.hpp"
#include "wrapper/services/ServiceButton.hpp"

#include <memory>
#include <string>

namespace wr {

class LootsieService final : public IGameServicesAPI {
public:
    static constexpr double TIMER_DELAY = 120000;
    static constexpr const char* DEFAULT_POSITION = "default";
    static constexpr const char* TOP_LEFT_POSITION = "topLeft";
    static constexpr const char* TOP_RIGHT_POSITION = "topRight";
    static constexpr const char* BOTTOM_LEFT_POSITION = "bottomLeft";
    static constexpr const char* BOTTOM_RIGHT_POSITION = "bottomRight";
    static constexpr const char* CENTER_LEFT_POSITION = "centerLeft";
    static constexpr const char* CENTER_RIGHT_POSITION = "centerRight";
    // The button's picture in the install's wrapper folder.
    static constexpr const char* BUTTON_PICTURE = "lootsieOverlay.png";

    // Initialises; the caller registers the provider (create() does both).
    explicit LootsieService(GameServiceEnv env);
    ~LootsieService() override;
    // Makes the provider and adds it to the game-services composite.
    static std::shared_ptr<LootsieService> create(GameServiceEnv env);

    void initialize() override;
    std::string getName() override { return "lootsie"; }
    void openOverlay() override {}
    void displayScoreboard(const std::string&) override {}
    void hideScoreboard() override {}
    void submitScore(const std::string&, double, const std::string& = "") override {}
    void displayAchievements() override;
    void grantAchievement(const std::string& id) override;
    bool hasAchievement(const std::string&) override { return false; }
    void receiveGameState(const std::string& state) override;
    bool disableAds() override { return false; }

    const std::string& lootsieDisplayLocation() const { return m_location; }
    double timerDelay() const { return m_delay; }
    ServiceButton* button() const { return m_button.get(); }
    // What a click on the button does.
    void onButtonClick();

private:
    void onTimer();

    GameServiceEnv m_env;
    LootsieExtension m_extension;
    std::string m_location = DEFAULT_POSITION;
    double m_delay = TIMER_DELAY;
    rt::ScopedTimer m_awardTimer;
    std::unique_ptr<ServiceButton> m_button;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
    bool m_initialized = false;
};

}  // namespace wr

#pragma once
// The SessionM loyalty network as a game-service provider. The game's
// achievements become SessionM actions, unclaimed rewards are presented to
// the player, a main-menu button opens the reward portal, and while the SDK
// has rewards to show (and the player has not kept closing them unclaimed)
// the provider vetoes full-screen adverts. On a platform without the SDK the
// provider is made but never registered and does nothing.
//
// The application key (the setting sem) goes to the SDK and never to a log.

#include "wrapper/platform/GameServiceSDKs.hpp"
#include "wrapper/services/GameServiceEnv.hpp"
#include "wrapper/services/IGameServicesAPI.hpp"
#include "wrapper/services/ServiceButton.hpp"

#include <memory>
#include <string>

namespace wr {

class SessionMService final : public IGameServicesAPI {
public:
    static constexpr const char* BUTTON_PICTURE = "storeButton.png";
    // More rewards closed unclaimed than this turn the veto and the
    // in-play presentation off until the next claim or portal opening.
    static constexpr int MAX_REWARDS_CLOSED = 2;

    // Throws when the SDK cannot be made; the caller registers the provider
    // (create() does both, and registers only a supported one).
    explicit SessionMService(GameServiceEnv env);
    ~SessionMService() override;
    static std::shared_ptr<SessionMService> create(GameServiceEnv env);

    bool supported() const { return m_sdk != nullptr; }

    void initialize() override {}
    std::string getName() override { return "sessionM"; }
    void openOverlay() override {}
    void displayScoreboard(const std::string&) override {}
    void hideScoreboard() override {}
    void submitScore(const std::string&, double, const std::string& = "") override {}
    void displayAchievements() override {}
    void grantAchievement(const std::string& id) override;
    bool hasAchievement(const std::string&) override { return false; }
    void receiveGameState(const std::string& state) override;
    bool disableAds() override;

    int rewardsClosed() const { return m_rewardsClosed; }
    const std::string& androidAppID() const { return m_androidAppID; }
    ServiceButton* button() const { return m_button.get(); }
    void onButtonClick();

private:
    void listen();

    GameServiceEnv m_env;
    std::shared_ptr<ISessionMSDK> m_sdk;
    std::string m_androidAppID;
    int m_rewardsClosed = 0;
    std::unique_ptr<ServiceButton> m_button;
};

}  // namespace wr

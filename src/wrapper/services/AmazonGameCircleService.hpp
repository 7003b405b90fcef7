#pragma once
// Amazon GameCircle as a game-service provider. The service is created with
// the features the setting agc names (the words "achievements",
// "leaderboards" and "whispersync", any case, any text around them), always
// in that order; scores and achievements go under the game's own ids. A
// feature list the service refuses (and a platform without the service)
// makes the construction throw, so the provider is never registered.

#include "wrapper/platform/GameServiceSDKs.hpp"
#include "wrapper/services/IGameServicesAPI.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wr {

class AmazonGameCircleService final : public IGameServicesAPI {
public:
    // Throws when the service cannot be created.
    AmazonGameCircleService();
    ~AmazonGameCircleService() override;
    // Makes the provider and adds it to the game-services composite.
    static std::shared_ptr<AmazonGameCircleService> create();

    void initialize() override;
    std::string getName() override { return "amazongamecircle"; }
    void openOverlay() override {}
    void displayScoreboard(const std::string& id) override;
    void hideScoreboard() override {}
    void submitScore(const std::string& id, double score, const std::string& extra = "") override;
    void displayAchievements() override;
    void grantAchievement(const std::string& id) override;
    bool hasAchievement(const std::string&) override { return false; }
    void receiveGameState(const std::string&) override {}
    bool disableAds() override { return false; }

    bool hasAchievements = false;
    bool hasLeaderboards = false;
    bool hasWhispersync = false;

    // The feature names of the flags, in the service's fixed order.
    std::vector<std::string> features() const;
    // A score as the service takes it: the whole part, held to 32 bits.
    static std::int32_t toScore(double score);

private:
    std::shared_ptr<IGameCircle> m_circle;
};

}  // namespace wr

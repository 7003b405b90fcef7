#pragma once
// Leaderboards, achievements and rewards of an outside game service. Every
// provider implements this, and so does the composite GameServicesManager,
// so the game host holds exactly one object whatever the build configures.

#include <string>

namespace wr {

class IGameServicesAPI {
public:
    virtual ~IGameServicesAPI() = default;

    virtual void initialize() = 0;
    virtual std::string getName() = 0;
    virtual void openOverlay() = 0;
    virtual void displayScoreboard(const std::string& id) = 0;
    virtual void hideScoreboard() = 0;
    virtual void submitScore(const std::string& id, double score, const std::string& extra = "") = 0;
    virtual void displayAchievements() = 0;
    virtual void grantAchievement(const std::string& id) = 0;
    virtual bool hasAchievement(const std::string& id) = 0;
    virtual void receiveGameState(const std::string& state) = 0;
    // True asks the interstitial manager to skip the advert it is about to show.
    virtual bool disableAds() = 0;
};

}  // namespace wr

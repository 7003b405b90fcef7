#pragma once
// The composite of every configured game-service provider: commands go to
// each provider in registration order, queries ask all of them and answer
// true when any did. It catches nothing: a provider's error ends that pass
// and reaches the caller.

#include "wrapper/services/IGameServicesAPI.hpp"

#include <memory>
#include <vector>

namespace wr {

class GameServicesManager final : public IGameServicesAPI {
public:
    // Starts with no provider and becomes REFERENCE.
    GameServicesManager();
    ~GameServicesManager() override;

    // REFERENCE; made first when there is none. The instance returned by a
    // first call is owned by the class (the start-up normally makes and owns
    // the composite itself).
    static GameServicesManager* getInstance();
    // Appends to getInstance()'s list. No duplicate test and no removal:
    // providers live for the whole run.
    static void addProvider(std::shared_ptr<IGameServicesAPI> provider);
    static GameServicesManager* REFERENCE;

    void initialize() override {}
    std::string getName() override { return "Game Service Manager"; }
    void openOverlay() override;
    void displayScoreboard(const std::string& id) override;
    void hideScoreboard() override;
    void submitScore(const std::string& id, double score, const std::string& extra = "") override;
    void displayAchievements() override;
    void grantAchievement(const std::string& id) override;
    bool hasAchievement(const std::string& id) override;
    void receiveGameState(const std::string& state) override;
    bool disableAds() override;

    const std::vector<std::shared_ptr<IGameServicesAPI>>& activeServices() const { return m_activeServices; }

private:
    // A copy: a provider may register another one while it is being called.
    std::vector<std::shared_ptr<IGameServicesAPI>> snapshot() const { return m_activeServices; }

    std::vector<std::shared_ptr<IGameServicesAPI>> m_activeServices;
};

}  // namespace wr

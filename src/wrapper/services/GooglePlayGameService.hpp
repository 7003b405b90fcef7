#pragma once
// Google Play games as a game-service provider: signs the player in, shows
// leaderboards and achievements, submits scores and unlocks achievements.
// The game's ids map to Google's through the sub-settings of goo (game id,
// comma, Google id); an id without a pair maps to no id. The game hears
// whether a score reached the service through "ktScoreSubmitSuccess" and
// "ktScoreSubmitFailed". A failed sign-in turns the service off for the run;
// a score that cannot be submitted is dropped, not queued.

#include "wrapper/platform/GameServiceSDKs.hpp"
#include "wrapper/services/GameServiceEnv.hpp"
#include "wrapper/services/IGameServicesAPI.hpp"

#include <memory>
#include <optional>
#include <string>

namespace wr {

class GooglePlayGameService final : public IGameServicesAPI {
public:
    explicit GooglePlayGameService(GameServiceEnv env);
    ~GooglePlayGameService() override;
    // Makes the provider and adds it to the game-services composite.
    static std::shared_ptr<GooglePlayGameService> create(GameServiceEnv env);

    void initialize() override;
    std::string getName() override { return "GooglePlayGameServices"; }
    void openOverlay() override {}
    void displayScoreboard(const std::string& id) override;
    void hideScoreboard() override {}
    void submitScore(const std::string& id, double score, const std::string& extra = "") override;
    void displayAchievements() override;
    void grantAchievement(const std::string& id) override;
    bool hasAchievement(const std::string&) override { return false; }
    void receiveGameState(const std::string&) override {}
    bool disableAds() override { return false; }

    bool initialized() const { return m_initialized; }
    bool supported() const { return m_supported; }
    // The Google id paired with a game id in the setting goo.
    static std::optional<std::string> googleId(const std::string& gameId);

private:
    void onSignInSucceeded();
    void onSignInFailed();
    void onScoreSuccess();
    void onScoreFailed();
    void notifyGame(const std::string& message);

    GameServiceEnv m_env;
    std::shared_ptr<IGooglePlayGames> m_games;
    bool m_initialized = false;
    bool m_supported = false;
};

}  // namespace wr

#pragma once
// The full-screen advert service in partner mode (setting "znq"): every
// request goes to the partner's mediation, which chooses, loads and shows the
// advert itself. No skip rules, no backups, no analytics names here. The
// partner's interstitial events reach the three handlers below through the
// partner reward manager's dispatcher, which attaches them.

#include "wrapper/ads/IInterstitialAdManager.hpp"

#include <functional>
#include <string>

namespace wr {

class Mopsel;

// How the partner managers tell the game their results; the default sends
// the message through the game host's notifyGame (dropped while no game is
// bound).
using GameNotifier = std::function<void(const std::string& message)>;
GameNotifier hostGameNotifier();

class InterstitialAdManagerMopsel final : public IInterstitialAdManager {
public:
    // Takes the connector (in partner mode this call makes it).
    explicit InterstitialAdManagerMopsel(GameNotifier notifyGame = hostGameNotifier());

    void showAd(const std::string& location, bool forcedView = false) override;
    void receiveGameState(const std::string& gameState) override;
    void gameEnd() override;
    void includeAdProvider(AdNetworkBase* adProvider) override;
    void showBackupAd() override;

    void onInterstitialAdsAvailable();
    void onInterstitialAdDismissed();
    void onInterstitialAdFailed();

private:
    Mopsel& mopsel;
    GameNotifier m_notifyGame;
};

}  // namespace wr

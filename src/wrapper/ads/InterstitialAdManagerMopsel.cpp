/*
 * Passes showAd on to the Mopsel connector and turns its dismissed and failed interstitial results
 * into the game messages "interstitialDismissed" and "interstitialFailed". The remaining manager
 * calls, and the news that adverts are available, have no effect here.
 */
#include "wrapper/ads/InterstitialAdManagerMopsel.hpp"

#include "airconnector/Mopsel.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/GameWrapper.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"

namespace wr {

GameNotifier hostGameNotifier() {
    return [](const std::string& message) {
        // Looked up for each message, not when the notifier is made, so a notifier built before
        // the game wrapper exists works once it does.
        const std::shared_ptr<AppController>& controller = KTGameWrapper::appController;
        if (controller && controller->gameWrapper) controller->gameWrapper->notifyGame(message);
    };
}

InterstitialAdManagerMopsel::InterstitialAdManagerMopsel(GameNotifier notifyGame)
    : mopsel(Mopsel::getInstance()), m_notifyGame(std::move(notifyGame)) {}

void InterstitialAdManagerMopsel::showAd(const std::string& /*location*/, bool /*forcedView*/) {
    mopsel.showInterstitialAd();
}

void InterstitialAdManagerMopsel::receiveGameState(const std::string&) {}
void InterstitialAdManagerMopsel::gameEnd() {}
void InterstitialAdManagerMopsel::includeAdProvider(AdNetworkBase*) {}
void InterstitialAdManagerMopsel::showBackupAd() {}

void InterstitialAdManagerMopsel::onInterstitialAdsAvailable() {}

void InterstitialAdManagerMopsel::onInterstitialAdDismissed() {
    // The constructor accepts an empty function, and calling one would throw
    // std::bad_function_call.
    if (m_notifyGame) m_notifyGame("interstitialDismissed");
}

void InterstitialAdManagerMopsel::onInterstitialAdFailed() {
    if (m_notifyGame) m_notifyGame("interstitialFailed");
}

}  // namespace wr

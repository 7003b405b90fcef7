#pragma once
// The full-screen advert service. Exactly one implementation is live for the
// run (KTGameWrapper::interstitialAdManager): the own mediation, or the
// partner's when the setting "znq" is present. Every operation returns at
// once; a skipped or failed request is never reported to the caller.

#include <string>

namespace wr {

class AdNetworkBase;

class IInterstitialAdManager {
public:
    virtual ~IInterstitialAdManager() = default;

    // One advert at the game location, if one is due. forcedView overrides
    // only the game-service veto.
    virtual void showAd(const std::string& location, bool forcedView = false) = 0;
    // Every game state the game reports; may start an automatic advert and
    // passes the state on to the adapters.
    virtual void receiveGameState(const std::string& gameState) = 0;
    // Called at the state "game_end", before receiveGameState.
    virtual void gameEnd() = 0;
    // Adapter registration, from the adapters' constructors. The manager
    // does not own the adapter: adapters live for the whole run.
    virtual void includeAdProvider(AdNetworkBase* adProvider) = 0;
    // An adapter could not show the advert it was asked for.
    virtual void showBackupAd() = 0;
};

}  // namespace wr

#pragma once
// The base of every ad-network adapter. An adapter wraps one network's SDK
// (which draws its own adverts, so adapters are never on screen), sets its
// network name in its constructor and registers itself with the interstitial
// manager, the reward manager or both (includeAdProvider). Adapters live for
// the whole run and are never unregistered.

#include <optional>
#include <string>

namespace wr {

class AdNetworkBase {
public:
    // Writes "Created Ad Provider:" with the name as it stands when the base
    // runs: an adapter that names itself only afterwards logs "null".
    explicit AdNetworkBase(std::optional<std::string> name = std::nullopt);
    virtual ~AdNetworkBase() = default;
    AdNetworkBase(const AdNetworkBase&) = delete;
    AdNetworkBase& operator=(const AdNetworkBase&) = delete;

    // Shows one interstitial for the location; the base only writes its line.
    virtual void showAd(const std::string& location);
    // Plays the video that the last availability check found.
    virtual void showRewardedVideo() {}
    virtual bool isRewardedVideoAvailable(const std::string& /*videoType*/, const std::string& /*videoTitle*/,
                                          const std::string& /*bonusOffer*/,
                                          const std::string& /*bonusConfirmation*/) {
        return false;
    }
    // True when the network shows its own opt-in and result screens.
    virtual bool includesRewardUI() { return false; }
    virtual bool isSupportsMoreGames() { return false; }
    virtual void showMoreGames() {}
    virtual void receiveGameState(const std::string& /*gameState*/) {}
    virtual void pause() {}
    virtual void resume() {}

    // The key of the server's weights, the tracking events and the debug
    // lines; "null" while unset.
    std::string nameForLog() const { return networkName.value_or("null"); }

    std::optional<std::string> networkName;
    bool supportsRewardedVideo = false;
};

}  // namespace wr

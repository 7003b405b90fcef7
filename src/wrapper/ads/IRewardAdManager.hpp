#pragma once
// The rewarded-video service (KTGameWrapper::rewardAdManager). The game asks
// whether a video of a kind is available, then requests it; the outcome never
// comes back as a result but reaches the game as the container message
// "rewardVideoComplete" or "rewardVideoFail", sent through the game host.

#include "dararevir/Protocol.hpp"

#include <string>

namespace wr {

class AdNetworkBase;

class IRewardAdManager {
public:
    virtual ~IRewardAdManager() = default;

    // Remembers the kind (and the network found) for the next request;
    // "replace" in a text means the default text.
    virtual bool isRewardedVideoAvailable(const std::string& videoType, const std::string& videoTitle,
                                          const std::string& bonusOffer, const std::string& bonusConfirmation) = 0;
    virtual bool isRewardedVideoAvailableFiltered(const std::string& videoType,
                                                  const dararevir::Value& filterName) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void requestRewardedVideo() = 0;
    virtual void requestRewardedVideoFiltered(const std::string& videoType, const dararevir::Value& filterName) = 0;
    // The game shows its own opt-in: showFunction(videoType, videoTitle),
    // answered with customOptIn.
    virtual void supplyRewardUI(const dararevir::Value& showFunction) = 0;
    // cFunction(amount) when the network grants currency.
    virtual void listenForCurrencyEvent(const dararevir::Value& cFunction) = 0;
    virtual void customOptIn(bool optIn) = 0;
    virtual void customOptInFiltered(bool optIn, const dararevir::Value& filterName) = 0;
    // Adapter registration; the manager does not own the adapter.
    virtual void includeAdProvider(AdNetworkBase* adProvider) = 0;
    // A rewarded adapter's outcome.
    virtual void videoSuccess() = 0;
    virtual void videoFail() = 0;
    virtual void showCurrencyOffer() = 0;
    virtual void changeMediabrixZone(const std::string& placement, const std::string& rewardTitle,
                                     const std::string& rewardText, bool useCustomUI, const std::string& zone) = 0;
};

}  // namespace wr

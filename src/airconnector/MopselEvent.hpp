#pragma once
// A status event of the partner's mediation extension as the wrapper sees
// it: the extension's status code is the event type, its level text the
// param. Not bubbling, not cancelable.

#include "runtime/Event.hpp"

#include <string>

namespace wr {

class MopselEvent final : public rt::Event {
public:
    MopselEvent(std::string type, std::string param) : rt::Event(std::move(type), false), param(std::move(param)) {}

    std::string param;

    static constexpr const char* MOPSEL_INTERSTITIAL_ADS_AVAILABLE = "onInterstitialAdsAvailable";
    static constexpr const char* MOPSEL_INTERSTITIAL_AD_DISMISSED = "onInterstitialAdDismissed";
    static constexpr const char* MOPSEL_INTERSTITIAL_AD_FAILED = "onInterstitialAdFailed";
    static constexpr const char* MOPSEL_SUCCESS_REWARDED_AD_READY = "onSuccessRewardedAdReady";
    static constexpr const char* MOPSEL_SUCCESS_REWARDED_AD_UNAVAILABLE = "onSuccessRewardedAdUnavailable";
    static constexpr const char* MOPSEL_SUCCESS_REWARDED_AD_DISMISSED = "onSuccessRewardedAdDismissed";
    static constexpr const char* MOPSEL_SUCCESS_REWARDED_AD_FAILED = "onSuccessRewardedAdFailed";
    static constexpr const char* MOPSEL_SUCCESS_REWARD_GRANTED = "onSuccessRewardGranted";
    static constexpr const char* MOPSEL_HELPER_REWARDED_AD_READY = "onHelperRewardedAdReady";
    static constexpr const char* MOPSEL_HELPER_REWARDED_AD_UNAVAILABLE = "onHelperRewardedAdUnavailable";
    static constexpr const char* MOPSEL_HELPER_REWARDED_AD_DISMISSED = "onHelperRewardedAdDismissed";
    static constexpr const char* MOPSEL_HELPER_REWARDED_AD_FAILED = "onHelperRewardedAdFailed";
    static constexpr const char* MOPSEL_HELPER_REWARD_GRANTED = "onHelperRewardGranted";
    // The neutral ready and unavailable events carry the slot's filter name.
    static constexpr const char* MOPSEL_NEUTRAL_REWARDED_AD_READY = "onNeutralRewardedAdReady";
    static constexpr const char* MOPSEL_NEUTRAL_REWARDED_AD_UNAVAILABLE = "onNeutralRewardedAdUnavailable";
    static constexpr const char* MOPSEL_NEUTRAL_REWARDED_AD_DISMISSED = "onNeutralRewardedAdDismissed";
    static constexpr const char* MOPSEL_NEUTRAL_REWARDED_AD_FAILED = "onNeutralRewardedAdFailed";
    static constexpr const char* MOPSEL_NEUTRAL_REWARD_GRANTED = "onNeutralRewardGranted";
    // The param is the amount as decimal text.
    static constexpr const char* MOPSEL_VIRTUAL_CURRENCY_GRANTED = "onVirtualCurrencyGranted";
    static constexpr const char* MOPSEL_MULTIPLAYER_GAME_STARTED = "onMultiplayerGameStarted";
    static constexpr const char* MOPSEL_MULTIPLAYER_GAME_ENDED = "onMultiplayerGameEnded";
    static constexpr const char* MOPSEL_SHOWMOREGAMES_DISMISSED = "onShowMoreGamesDismissed";
};

}  // namespace wr

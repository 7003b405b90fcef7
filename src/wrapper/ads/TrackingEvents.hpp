/*
 * Turns event kinds and their variable parts (network, type, filter, zone, message) into analytics
 * names by plain concatenation, with no state and no checks. Names without a variable part are
 * constants; the others are functions that return a new string, so a pointer taken with c_str()
 * lasts only as long as that string. Parts go in as given: an empty one leaves a bare separator,
 * as adCalled("") gives AdCalled-. Since the parts are all strings, swapping two arguments still
 * compiles and files the event under another name.
 */
#pragma once
// The names of the wrapper's custom analytics events, built in one place so
// that every sender files exactly the same text (the analytics dashboards
// group by these names, odd spellings included). A name is sent as built:
// no encoding, no shortening. `network` is an adapter's network name or the
// one the partner connector reports, `type` the rewarded-video kind asked
// for, `filter` the partner mode's keyword filter.

#include <string>

namespace wr::TrackingEvent {

// Application controller.
inline constexpr const char* GAME_DEACTIVATE = "GameDeactivate";
inline constexpr const char* GAME_REACTIVATE = "GameReactivate";
inline constexpr const char* GAME_QUIT = "GameQuit";

// Interstitial mediation and its adapters.
inline std::string adCalled(const std::string& network) { return "AdCalled-" + network; }
inline std::string adFailed(const std::string& network) { return "adFailed-" + network; }
// The reason only extends the one-argument name, so adFailed("lov", "204") gives adFailed-lov-204
// and still matches a search for the prefix adFailed-lov. Note the small a here against the
// capital in AdCalled.
inline std::string adFailed(const std::string& network, const std::string& reason) {
    return "adFailed-" + network + "-" + reason;
}

// Rewarded-video mediation (own and partner mode).
inline std::string isRewardedVideoAvailable(const std::string& type) { return "isRewardedVideoAvailable-" + type; }
// Shares its prefix with isRewardedVideoAvailable, so a count by the prefix
// isRewardedVideoAvailable- takes in the failures too. The filtered variant stays out of it,
// because its extra word comes before the first hyphen.
inline std::string isRewardedVideoAvailableFail(const std::string& type) {
    return "isRewardedVideoAvailable-fail-" + type;
}
inline std::string isRewardedVideoAvailableFiltered(const std::string& type, const std::string& filter) {
    return "isRewardedVideoAvailableFiltered-" + type + "-" + filter;
}
inline std::string requestRewardedVideo(const std::string& type) { return "requestRewardedVideo-" + type; }
inline std::string requestRewardedVideoFiltered(const std::string& type, const std::string& filter) {
    return "requestRewardedVideoFiltered-" + type + "-" + filter;
}
// Has the same form as requestRewardedVideo(type), so noproviders would be indistinguishable from
// a type of that name.
inline constexpr const char* REQUEST_REWARDED_VIDEO_NO_PROVIDERS = "requestRewardedVideo-noproviders";
inline constexpr const char* REWARD_STATS_GET_PROVIDER = "rewardStats-getRewardedVideoProvider";
inline std::string rewardStatsCheck(const std::string& network) { return "rewardStats-check-" + network; }
// The network sits in the middle here and in the fail name, unlike the other rewardStats names,
// where it follows the step: rewardStats-hyprmx-success against rewardStats-check-hyprmx.
inline std::string rewardStatsSuccess(const std::string& network) { return "rewardStats-" + network + "-success"; }
inline std::string rewardStatsFail(const std::string& network) { return "rewardStats-" + network + "-fail"; }
inline std::string rewardStatsShowOptIn(const std::string& network) { return "rewardStats-showOptIn-" + network; }
// With two arguments the type comes first and the network last, while the single argument of the
// other overload is the network. The custom opt-in and opt-out pairs below keep the same order.
inline std::string rewardStatsShowOptIn(const std::string& type, const std::string& network) {
    return "rewardStats-showOptIn-" + type + "-" + network;
}
inline std::string rewardStatsShowCustomOptIn(const std::string& network) {
    return "rewardStats-showCustomOptIn-" + network;
}
inline std::string rewardStatsShowCustomOptIn(const std::string& type, const std::string& network) {
    return "rewardStats-showCustomOptIn-" + type + "-" + network;
}
inline std::string rewardStatsCustomOptIn(const std::string& network) { return "rewardStats-customOptIn-" + network; }
inline std::string rewardStatsCustomOptIn(const std::string& type, const std::string& network) {
    return "rewardStats-customOptIn-" + type + "-" + network;
}
inline std::string rewardStatsCustomOptOut(const std::string& network) { return "rewardStats-customOptOut-" + network; }
inline std::string rewardStatsCustomOptOut(const std::string& type, const std::string& network) {
    return "rewardStats-customOptOut-" + type + "-" + network;
}
inline std::string rewardStatsCustomOptInFiltered(const std::string& network) {
    return "rewardStats-customOptInFiltered-" + network;
}
// The filter is added after the network, so the order is type, network, filter: ("a", "b", "c")
// gives rewardStats-customOptInFiltered-a-b-c. There is no overload for two arguments; a caller
// passes the network alone or all three.
inline std::string rewardStatsCustomOptInFiltered(const std::string& type, const std::string& network,
                                                  const std::string& filter) {
    return "rewardStats-customOptInFiltered-" + type + "-" + network + "-" + filter;
}
inline std::string showRewardedVideoCalled(const std::string& network) { return "ShowRewardedVideoCalled-" + network; }
inline std::string rewardStatsUserCancel(const std::string& network) { return "rewardStats-userCancel-" + network; }
inline std::string rewardStatsUserOptIn(const std::string& network) { return "rewardStats-userOptIn-" + network; }

// Partner-mode reward outcomes, by reward kind.
inline constexpr const char* REWARD_COMPLETE_MOPSEL_ACHIEVE = "rewardComplete-mopsel-achieve";
inline constexpr const char* REWARD_FAIL_MOPSEL_ACHIEVE = "rewardFail-mopsel-achieve";
inline constexpr const char* REWARD_DISMISSED_MOPSEL_ACHIEVE = "rewardDismissed-mopsel-achieve";
// These names can't be derived from one another by swapping the outcome word: the completed one
// ends in helper, the failed and dismissed ones in help.
inline constexpr const char* REWARD_COMPLETE_MOPSEL_HELPER = "rewardComplete-mopsel-helper";
inline constexpr const char* REWARD_FAIL_MOPSEL_HELP = "rewardFail-mopsel-help";
inline constexpr const char* REWARD_DISMISSED_MOPSEL_HELP = "rewardDismissed-mopsel-help";
inline constexpr const char* REWARD_COMPLETE_MOPSEL_STANDARD = "rewardComplete-mopsel-standard";
inline constexpr const char* REWARD_FAIL_MOPSEL_STANDARD = "rewardFail-mopsel-standard";
inline constexpr const char* REWARD_DISMISSED_MOPSEL_STANDARD = "rewardDismissed-mopsel-standard";

// Rewarded-video adapters.
inline std::string isRewardVideoAvailable(const std::string& network) { return "isRewardVideoAvailable-" + network; }
// A fixed name of its own, which recheckFromTimer(network) does not produce for any network: that
// one starts with recheckFromTimer-.
inline constexpr const char* MEDIABRIX_RECHECK_FROM_TIMER = "mediaBrixRecheckFromTimer";
// The filed text is spelled differently from the function's name, as it is in rescueViewDeclined
// below. Search the dashboards for the string, not for the identifier.
inline std::string rewardAvailableButSkippedFromPreviousDeclines(const std::string& network) {
    return "rewardAvailableButSkippedFromPrevoiusDeclines-" + network;
}
inline std::string givingUserAnotherChance(const std::string& network) { return "givingUserAnotherChance-" + network; }
// The mode follows a colon and a space instead of a hyphen, so "rewards" gives
// rewardStats-mediabrix-fail-unsupported-type: rewards. The start equals
// rewardStatsFail("mediabrix"), which keeps both under one prefix.
inline std::string mediabrixUnsupportedType(const std::string& mode) {
    return "rewardStats-mediabrix-fail-unsupported-type: " + mode;
}
inline std::string loadingRewardAd(const std::string& network) { return "loadingRewardAd-" + network; }
inline std::string viewAdReady(const std::string& network) { return "viewAdReady-" + network; }
inline std::string rewardVideoReady(const std::string& network) { return "rewardVideoReady-" + network; }
inline std::string rescueViewSuccess(const std::string& network) { return "rescueViewSuccess-" + network; }
inline std::string rescueViewDeclined(const std::string& network) { return "rescueViewdDeclined-" + network; }
inline std::string rewardSuccess(const std::string& network) { return "rewardSuccess-" + network; }
inline std::string rewardDeclined(const std::string& network) { return "rewardDeclined-" + network; }
// The one name that starts with its variable part: ("Android_Rescue", "net") gives
// Android_Rescue-Unavailable-net. Sorting by prefix therefore groups these by zone, not by event
// kind.
inline std::string zoneUnavailable(const std::string& zone, const std::string& network) {
    return zone + "-Unavailable-" + network;
}
inline std::string loadingViewsRescueVideo(const std::string& network) { return "loadingViewsRescueVideo-" + network; }
inline std::string showingViewsRescueVideo(const std::string& network) { return "showingViewsRescueVideo-" + network; }
inline std::string showingRewardVideo(const std::string& network) { return "showingRewardVideo-" + network; }
inline std::string startupCheck(const std::string& network) { return "startupCheck-" + network; }
// Equals rewardComplete("hyprmx"), so both ways of building it count as one event. The fail
// counterpart below adds the event type as a further part, which rewardFail(network) does not
// have.
inline constexpr const char* REWARD_COMPLETE_HYPRMX = "rewardComplete-hyprmx";
inline std::string rewardFailHyprmx(const std::string& eventType) { return "rewardFail-hyprmx-" + eventType; }
inline std::string recheckFromTimer(const std::string& network) { return "recheckFromTimer-" + network; }
inline std::string pollRewardReady(const std::string& network) { return "pollRewardReady-" + network; }
inline std::string onOffersAvailable(const std::string& network) { return "onOffersAvailable-" + network; }
inline std::string onNoOffersAvailable(const std::string& network) { return "onNoOffersAvailable-" + network; }
inline std::string onError(const std::string& network) { return "onError-" + network; }
inline std::string showAttemptFail(const std::string& network) { return "showAttemptFail-" + network; }
// The message becomes part of the name, so each distinct message is filed as an event of its own
// and its full text reaches the analytics service.
inline std::string errorDetails(const std::string& message) { return "errorDetails-" + message; }
inline std::string rewardComplete(const std::string& network) { return "rewardComplete-" + network; }
inline std::string rewardFail(const std::string& network) { return "rewardFail-" + network; }

// Newsletter sign-up and sharing.
inline constexpr const char* EMAIL_OPENED_FROM_MENU = "EmailOpenedFromMenu";
// The opened events differ by where the form was reached from; the cancelled name exists only for
// the ad.
inline constexpr const char* EMAIL_OPENED_FROM_AD = "EmailOpenedFromAd";
inline constexpr const char* EMAIL_CANCELLED_FROM_AD = "EmailCancelledFromAd";
inline constexpr const char* SHARE_IMAGE = "shareImage";

}  // namespace wr::TrackingEvent

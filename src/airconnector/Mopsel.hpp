#pragma once
// The one connector to the partner's ad-mediation extension
// ("com.znq.airconnector"). It adds no logic: every operation forwards one
// call of the same name, with its arguments in order, and every status event
// of the extension comes back as a MopselEvent on the dispatcher the partner
// reward manager hands in (none before that: such events are dropped).
//
// The connector is made on the first getInstance() and lives for the run.
// Without the extension (as on this platform) "initialize" is not called,
// operations do nothing, text queries answer nullopt and flag queries false.
// A call the extension answers with an error is logged once and takes the
// same neutral answer, so no ad request can stop the caller. Status events
// arrive on a loop turn (the extension registry's pump), never inside one of
// these calls.

#include "runtime/EventDispatcher.hpp"
#include "wrapper/platform/NativeExtensions.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wr {

class Mopsel final : public rt::EventDispatcher {
public:
    static constexpr const char* EXTENSION_ID = "com.znq.airconnector";
    static constexpr const char* SINGLETON_ERROR =
        "This is a singleton, use getInstance(), do not call the constructor directly.";

    // A text argument or answer; nullopt travels as null.
    using Text = std::optional<std::string>;

    // Throws std::logic_error(SINGLETON_ERROR) while the connector exists.
    Mopsel();
    ~Mopsel() override;

    static Mopsel& getInstance();
    // Whether getInstance() has made the connector yet.
    static bool exists();
    // Drops the connector so that the next getInstance() makes a new one (tests).
    static void resetForTests();

    // Where status events go from now on; replaces an earlier target. The
    // connector keeps only a weak reference: events for a target that is gone
    // are dropped.
    void setEventDispatcher(std::weak_ptr<rt::EventDispatcher> eventDispatcher);
    // The status listener: re-dispatches the event as a MopselEvent (code as
    // type, level as param) on the target, or drops it without one.
    void handleStatusEvent(const ExtStatusEvent& event);

    bool hasExtension() const { return m_mopselExtensionContext != nullptr; }

    // Pass-through operations.
    void showInterstitialAd();
    void setSuccessAdsVars(const Text& strNetwork, const Text& strJsonVars);
    void setHelperAdsVars(const Text& strNetwork, const Text& strJsonVars);
    void setNeutralAdsVars(const Text& strNetwork, const Text& strJsonVars);
    void loadSuccessAd(const Text& strAchievement, const Text& strReward, bool useGameGUI);
    void loadHelperAd(const Text& strCaption, const Text& strEnticementText, const Text& strReward,
                      const Text& strButtonLabel, bool useGameGUI);
    void loadNeutralAd(const Text& strCaption, const Text& strBody, bool useGameGUI);
    void showSuccessAd(const Text& tag, const Text& filterName);
    void showHelperAd(const Text& tag, const Text& filterName);
    void showNeutralAd(const Text& tag, const Text& filterName);
    void filterSuccessAds(const Text& filterName, const Text& filterKeywords);
    void filterHelperAds(const Text& filterName, const Text& filterKeywords);
    void filterNeutralAds(const Text& filterName, const Text& filterKeywords);
    Text getSuccessAdNetworkName(const Text& filterName);
    Text getHelperAdNetworkName(const Text& filterName);
    Text getNeutralAdNetworkName(const Text& filterName);
    Text getSuccessAdNetworkType(const Text& filterName);
    Text getHelperAdNetworkType(const Text& filterName);
    Text getNeutralAdNetworkType(const Text& filterName);
    Text getSuccessAdNetworkTags(const Text& filterName);
    Text getHelperAdNetworkTags(const Text& filterName);
    Text getNeutralAdNetworkTags(const Text& filterName);
    bool doesSuccessAdProvideGUI(const Text& filterName);
    bool doesHelperAdProvideGUI(const Text& filterName);
    bool doesNeutralAdProvideGUI(const Text& filterName);
    void reportAchievement(const Text& achievementName);
    void promptIncentive(const Text& incentiveName, const Text& incentiveText);
    bool isIncentiveRewardGranted(const Text& incentiveName);
    void reportPurchase(const Text& productName, double productPrice);
    void reportAttribution(const Text& vendor, const Text& userType);
    void showMoreGames();
    void showNewsletter();
    // The partner's own catalogue of free games.
    void showFreeGames();
    void suspendAdsForHours(std::int32_t hours);
    void enableLocalNotification(const Text& message);
    void enableLocalNotificationWithDelay(const Text& title, const Text& message, std::int32_t delaySeconds);
    void disableLocalNotification();
    bool arePushNotificationsAvailable();
    bool arePushNotificationsEnabled();
    void setPushNotificationsChannel(const Text& channel);
    void enablePushNotifications();
    void disablePushNotifications();
    void enterGameScreen(const Text& name, bool allowOverlays);
    void leaveGameScreen();
    void showMultiplayerWall();
    void cancelMultiplayerGame();
    void updateMultiplayerScore(std::int32_t score);
    void completeMultiplayerGame(std::int32_t score);
    void setSuccessAdsAutoMode(const Text& strSuccessAchievement, const Text& strSuccessReward, bool useGameGUI);
    void setHelperAdsAutoMode(const Text& strHelperCaption, const Text& strHelperEnticementText,
                              const Text& strHelperReward, const Text& strHelperButtonLabel, bool useGameGUI);
    void setNeutralAdsAutoMode(const Text& strNeutralCaption, const Text& strNeutralBody, bool useGameGUI);
    void rewardedAdSetupComplete();

private:
    ExtValue call(const char* name, const std::vector<ExtValue>& args, bool* ok);
    void send(const char* name, const std::vector<ExtValue>& args = {});
    Text textQuery(const char* name, const std::vector<ExtValue>& args);
    bool flagQuery(const char* name, const std::vector<ExtValue>& args = {});

    static std::unique_ptr<Mopsel> mInstance;

    std::shared_ptr<ExtensionContext> m_mopselExtensionContext;
    std::uint64_t m_statusListener = 0;
    std::weak_ptr<rt::EventDispatcher> m_eventDispatcher;
};

}  // namespace wr

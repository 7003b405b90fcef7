#pragma once
// The rewarded-video service in partner mode (setting "znq"). The partner's
// mediation knows three kinds of rewarded advert (success, helper, neutral
// with two slots); this manager sets them up from the sub-settings of "znq",
// maps the game's video types onto them, keeps a readiness flag per kind and
// slot from the partner's events, and turns the partner's results into the
// game's messages ("rewardVideoComplete", "rewardVideoFail",
// "rewardVideoDismissed"). It also receives every game state (the partner's
// game screens) and registers for the partner's push notifications.
//
// Each request opens one attempt that ends with one outcome: the first of a
// grant ("rewardVideoComplete") or a failure ("rewardVideoFail"). A failure
// or a second grant after that is logged and not passed on, so the game is
// never told both results of one video, nor rewarded twice. A dismissal
// after a grant is the closing notice "rewardVideoDismissed".

#include "wrapper/ads/IRewardAdManager.hpp"
#include "wrapper/ads/InterstitialAdManagerMopsel.hpp"
#include "wrapper/shell/HostSeams.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rt {
class EventDispatcher;
}

namespace wr {

class Mopsel;
class MopselEvent;

// Who asks the player before a partner video whose network brings no opt-in
// of its own. The manager's own route is the game's opt-in function
// (supplyRewardUI); without one the video shows at once. The wrapper's own
// opt-in screen can take this place later without touching the manager.
class IRewardOptInRoute {
public:
    virtual ~IRewardOptInRoute() = default;
    // Whether an opt-in can be shown now.
    virtual bool canOffer() const = 0;
    // Shows it; the player's answer comes back through customOptIn or
    // customOptInFiltered of the manager.
    virtual void offer(const std::string& videoType, const std::string& videoTitle) = 0;
};

class RewardAdManagerMopsel final : public IRewardAdManager, public IPartnerRewardManager {
public:
    static constexpr const char* REWARD_VIDEO_ACHIEVEMENT = "achievement";
    static constexpr const char* REWARD_VIDEO_HELP = "help";
    static constexpr const char* REWARD_VIDEO_STANDARD = "standard";

    using Track = std::function<void(const std::string& event)>;

    // Sets the partner up and attaches its events (the interstitial
    // manager's three too) to a dispatcher it hands to the connector.
    // `track` defaults to TrackingManager::trackCustomEvent.
    explicit RewardAdManagerMopsel(std::shared_ptr<InterstitialAdManagerMopsel> interstitial,
                                   GameNotifier notifyGame = hostGameNotifier(), Track track = {});
    ~RewardAdManagerMopsel() override;

    bool isRewardedVideoAvailable(const std::string& videoType, const std::string& videoTitle,
                                  const std::string& bonusOffer, const std::string& bonusConfirmation) override;
    bool isRewardedVideoAvailableFiltered(const std::string& videoType, const dararevir::Value& filterName) override;
    void pause() override;
    void resume() override;
    void requestRewardedVideo() override;
    void requestRewardedVideoFiltered(const std::string& videoType, const dararevir::Value& filterName) override;
    void supplyRewardUI(const dararevir::Value& showFunction) override;
    void listenForCurrencyEvent(const dararevir::Value& cFunction) override;
    void customOptIn(bool optIn) override;
    void customOptInFiltered(bool optIn, const dararevir::Value& filterName) override;
    void includeAdProvider(AdNetworkBase* adProvider) override;
    void videoSuccess() override;
    void videoFail() override;
    void showCurrencyOffer() override;
    void changeMediabrixZone(const std::string& placement, const std::string& rewardTitle,
                             const std::string& rewardText, bool useCustomUI, const std::string& zone) override;

    // Every game state (the host calls it in partner mode).
    void reportGameState(const std::string& state) override;
    void registerForNotifications();

    // Replaces the opt-in route; null restores the game's opt-in function.
    void setOptInRoute(std::shared_ptr<IRewardOptInRoute> route);

    // The partner's events land here.
    rt::EventDispatcher& eventDispatcher() const { return *m_eventDispatcher; }

    bool readyReward = false;
    bool readyHelp = false;
    bool readyStandard = false;
    bool readyStandard2 = false;

    const std::string& currentVideoType() const { return m_currentVideoType; }
    const std::string& currentVideoTitle() const { return m_currentVideoTitle; }
    bool rewardGranted() const { return m_rewardGranted; }

private:
    using Text = std::optional<std::string>;
    enum class Kind { Success, Helper, Neutral };

    void request(const std::string& videoType, bool filtered, const Text& filter);
    void showKind(Kind kind, const Text& filter, bool secondSlot);
    IRewardOptInRoute& route();
    void attachHandlers();
    void onReady(Kind kind, bool ready, const MopselEvent& e);
    void onGranted(const char* trackName);
    void onDismissed(const char* trackName);
    void onFailed(const char* trackName);
    void onCurrencyGranted(const MopselEvent& e);
    void tell(const char* message);
    void track(const std::string& event);

    Mopsel& mopsel;
    std::shared_ptr<InterstitialAdManagerMopsel> m_interstitial;
    GameNotifier m_notifyGame;
    Track m_track;
    std::shared_ptr<rt::EventDispatcher> m_eventDispatcher;
    std::shared_ptr<IRewardOptInRoute> m_gameOptIn;
    std::shared_ptr<IRewardOptInRoute> m_optInRoute;
    dararevir::Value customUIFunction;
    dararevir::Value currencyFunction;
    std::string m_currentVideoType;
    std::string m_currentVideoTitle;
    std::string m_currentProvider;
    bool m_rewardGranted = false;
    bool m_outcomeSent = false;
};

// The vars text of the network "mediabrix" for a zone: { "zone": <zone> } .
std::string mediabrixZoneVars(const std::string& zone);

}  // namespace wr

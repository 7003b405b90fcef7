#pragma once
// The rewarded-video network adapters. Each wraps one network's SDK (a
// platform role, RewardSdks.hpp), keeps its readiness from the network's
// events and reports an outcome with videoSuccess / videoFail of the reward
// manager. MediaBrix shows its own opt-in and tells the game itself; the
// test adapter plays nothing and shows the test overlay instead.
//
// A show request that finds the network not ready ends the attempt with a
// failure, so the player is never left waiting for a video that will not
// come. Credentials come from descriptor settings and are never logged.

#include "wrapper/ads/AdNetworkBase.hpp"
#include "wrapper/ads/RewardSdks.hpp"

#include "runtime/Clock.hpp"
#include "runtime/EventDispatcher.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace wr {

class HyprMXExtension;
class IInterstitialAdManager;
class IRewardAdManager;

// What the adapters reach around them (the wiring fills it from
// KTGameWrapper's managers and the application).
struct RewardAdapterEnv {
    IRewardAdManager* reward = nullptr;
    IInterstitialAdManager* interstitial = nullptr;
    rt::Clock* clock = nullptr;
    // Dispatches "activate" and "deactivate" (the stage).
    rt::EventDispatcher* activation = nullptr;
    // A message to the game (MediaBrix's own outcome).
    std::function<void(const std::string&)> gameMessage;
    // Shows the overlays of a game location; answers whether one showed.
    std::function<bool(const std::string&)> showOverlays;
};

class MediaBrixAd final : public AdNetworkBase, private IMediaBrixSDK::Listener {
public:
    static constexpr const char* REWARD_ZONE = "Android_Rewards";
    static constexpr const char* HELP_ZONE = "Android_Rescue";
    static constexpr const char* MANIFEST_URL = "https://mobile.mediabrix.example/manifest/";
    static constexpr double kRetryMs = 120000;

    // Throws without the network's extension.
    explicit MediaBrixAd(RewardAdapterEnv env);
    ~MediaBrixAd() override;
    // The second construction step (settings, listeners, the SDK's start).
    void init();

    bool includesRewardUI() override { return true; }
    bool isRewardedVideoAvailable(const std::string& videoType, const std::string& videoTitle,
                                  const std::string& bonusOffer, const std::string& bonusConfirmation) override;
    void showRewardedVideo() override;

    const std::string& achievementText() const { return m_achievementText; }
    const std::string& rewardText() const { return m_rewardText; }
    const std::string& rescueTitle() const { return m_rescueTitle; }
    const std::string& rescueText() const { return m_rescueText; }
    const std::string& supportMode() const { return m_supportMode; }
    const std::string& currentMode() const { return m_currentMode; }
    const IMediaBrixSDK::Vars& rewardVars() const { return m_rewardVars; }
    const IMediaBrixSDK::Vars& helpVars() const { return m_helpVars; }
    bool retryPending() const;

    // The network's events (the SDK calls them through its listener).
    void onStarted() override;
    void onAdReady(const std::string& zone) override;
    void onAdRewardConfirmation(const std::string& zone) override;
    void onAdUnavailable(const std::string& zone) override;
    void onAdClosed(const std::string& zone) override;

private:
    struct Zone {
        bool ready = false;
        bool rewardConfirmed = false;
    };
    Zone& zone(const std::string& name) { return name == HELP_ZONE ? m_help : m_reward; }
    void buildVars();
    void loadZone(const std::string& zone);
    void startRetry();
    void onRetry();
    void gameMessage(const std::string& message);

    RewardAdapterEnv m_env;
    std::shared_ptr<IMediaBrixSDK> m_sdk;
    Zone m_reward, m_help;
    std::string m_achievementText = "Level Complete!";
    std::string m_rewardText = "Unlock Next Level For Free!";
    std::string m_rescueTitle = "Title";
    std::string m_rescueText = "Unlock to keep playing!";
    std::string m_supportMode = "rewards";
    std::string m_currentMode;
    IMediaBrixSDK::Vars m_rewardVars, m_helpVars;
    rt::ScopedTimer m_retry;
    rt::ListenerId m_activate = 0, m_deactivate = 0;
    rt::LifeToken m_activationLife;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

class HyprMX final : public AdNetworkBase {
public:
    static constexpr double kRetryMs = 120000;
    static constexpr double kLongRetryMs = 600000;

    // Throws without the HyprMX extension.
    explicit HyprMX(RewardAdapterEnv env);
    ~HyprMX() override;

    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override {
        return m_rewardReady;
    }
    void showRewardedVideo() override;
    void pause() override;
    void resume() override;

    bool rewardReady() const { return m_rewardReady; }
    bool registered() const { return m_identifierHandled; }
    const std::string& userId() const { return m_userId; }
    bool retryPending() const;
    bool longRetryPending() const;

private:
    void onIdentifier(const std::optional<std::string>& id);
    void poll();
    void onTimer();
    void startRetry();
    void startLongRetry();

    RewardAdapterEnv m_env;
    std::unique_ptr<HyprMXExtension> m_facade;
    std::string m_distributorId, m_propertyId, m_userId;
    bool m_rewardReady = false;
    bool m_identifierHandled = false;
    rt::ScopedTimer m_retry, m_longRetry;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

class SupersonicAd final : public AdNetworkBase, private ISupersonicSDK::Listener {
public:
    // Throws when the network cannot be reached.
    explicit SupersonicAd(RewardAdapterEnv env);

    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override {
        return m_rewardReady;
    }
    void showRewardedVideo() override;

    bool rewardReady() const { return m_rewardReady; }
    bool registered() const { return m_identifierHandled; }
    const std::string& userId() const { return m_userId; }

    void onInitSuccess(int adUnits) override;
    void onInitFail(const std::string& message) override;
    void onNoMoreOffers() override;
    void onCredited() override;
    void onClosed() override;

private:
    void onIdentifier(const std::optional<std::string>& id);

    RewardAdapterEnv m_env;
    std::shared_ptr<ISupersonicSDK> m_sdk;
    std::string m_applicationKey, m_userId;
    bool m_rewardReady = false;
    bool m_identifierHandled = false;
    bool m_completed = false;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

class AdColonyAd final : public AdNetworkBase {
public:
    explicit AdColonyAd(RewardAdapterEnv env);

    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override;
    void showRewardedVideo() override;
    // A status code of the network.
    void onStatus(const std::string& code);

private:
    RewardAdapterEnv m_env;
    std::shared_ptr<IAdColonySDK> m_sdk;
    std::string m_appId, m_rewardZone;
};

class VungleAd final : public AdNetworkBase, private IVungleSDK::Listener {
public:
    explicit VungleAd(RewardAdapterEnv env);

    void showAd(const std::string& location) override;
    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override;
    void showRewardedVideo() override;

    void onAdStarted() override;
    void onAdFinished() override;
    void onAdViewed(double watchedSeconds, double lengthSeconds) override;

private:
    RewardAdapterEnv m_env;
    std::shared_ptr<IVungleSDK> m_sdk;
    bool m_rewarded = false;
};

class ApplovinAd final : public AdNetworkBase, private IAppLovinSDK::Listener {
public:
    // Throws when no SDK key is configured (sub-setting "sdkKey" of "lov")
    // or the network cannot be reached.
    explicit ApplovinAd(RewardAdapterEnv env);

    void showAd(const std::string& location) override;
    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override;
    void showRewardedVideo() override;

    void onLoad(bool rewarded, bool success, int errorCode) override;
    void onReward(const std::string& result) override;

private:
    RewardAdapterEnv m_env;
    std::shared_ptr<IAppLovinSDK> m_sdk;
    bool m_rewardedAvailable = false;
    bool m_interstitialRequested = false;
};

class TestRewardVideoAd final : public AdNetworkBase {
public:
    static constexpr const char* LOCATION = "rewardedVideoTesting";
    explicit TestRewardVideoAd(RewardAdapterEnv env);

    bool isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override {
        return true;
    }
    void showRewardedVideo() override;

private:
    RewardAdapterEnv m_env;
};

}  // namespace wr

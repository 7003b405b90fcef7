#pragma once
// The interstitial ad-network adapters. Each wraps one network's SDK behind
// AdNetworkBase: its constructor starts the SDK from the adapter's
// descriptor setting and registers with the interstitial manager; showAd asks
// the SDK to show and returns at once; every failure the adapter recognises
// leads to exactly one showBackupAd(), and a successful show is never
// reported. No adapter retries, reloads or times out by itself.
//
// An adapter is handed its SDK already obtained: a network whose SDK is not
// available never gets an adapter (createInterstitialAdapter throws, and the
// start-up writes the adapter's own message).

#include "runtime/EventDispatcher.hpp"
#include "wrapper/ads/AdNetworkBase.hpp"
#include "wrapper/ads/AdNetworkSdks.hpp"

#include <functional>
#include <memory>
#include <string>

namespace wr {

class IInterstitialAdManager;

struct InterstitialAdapterEnv {
    // The manager the adapters register with and report failures to; null
    // registers nowhere.
    IInterstitialAdManager* manager = nullptr;
    // The analytics facade's custom event (not sent when empty).
    std::function<void(const std::string&)> trackCustomEvent;
    // Where application-wide key presses arrive (the stage), for HualeAd.
    rt::EventDispatcher* keyTarget = nullptr;
};

// The MobileCore developer hash: the setting "mch", else the build's value.
std::string mobileCoreDeveloperHash();

// The adapters' common plumbing.
class InterstitialAdapter : public AdNetworkBase {
protected:
    InterstitialAdapter(const InterstitialAdapterEnv& env, std::string name);
    void registerWithManager();
    void requestBackup();
    void track(const std::string& event);

    InterstitialAdapterEnv m_env;
};

class AdMobAd final : public InterstitialAdapter {
public:
    AdMobAd(const InterstitialAdapterEnv& env, std::shared_ptr<IAdMobSdk> sdk);
    ~AdMobAd() override;
    void showAd(const std::string& location) override;

private:
    void onEvent(const AdSdkEvent& e);
    std::shared_ptr<IAdMobSdk> m_sdk;
    std::string m_adUnitId;
};

class HeyzapAd final : public InterstitialAdapter {
public:
    HeyzapAd(const InterstitialAdapterEnv& env, std::shared_ptr<IHeyzapSdk> sdk);
    ~HeyzapAd() override;
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<IHeyzapSdk> m_sdk;
};

class FuseBoxAd final : public InterstitialAdapter {
public:
    FuseBoxAd(const InterstitialAdapterEnv& env, std::shared_ptr<IFuseBoxSdk> sdk);
    ~FuseBoxAd() override;
    void showAd(const std::string& location) override;

    bool isReady = false;
    bool adRequested = false;

private:
    void onEvent(const AdSdkEvent& e);
    void backupCheck();
    std::shared_ptr<IFuseBoxSdk> m_sdk;
};

class AdBudizAd final : public InterstitialAdapter {
public:
    AdBudizAd(const InterstitialAdapterEnv& env, std::shared_ptr<IAdBuddizSdk> sdk);
    ~AdBudizAd() override;
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<IAdBuddizSdk> m_sdk;
};

class HualeAd final : public InterstitialAdapter {
public:
    HualeAd(const InterstitialAdapterEnv& env, std::shared_ptr<IHualeSdk> sdk);
    ~HualeAd() override;
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<IHualeSdk> m_sdk;
    rt::ListenerId m_keyListener = 0;
    rt::LifeToken m_keyTargetLife;
};

class ChartBoostAd final : public InterstitialAdapter {
public:
    ChartBoostAd(const InterstitialAdapterEnv& env, std::shared_ptr<IChartBoostSdk> sdk);
    ~ChartBoostAd() override;
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<IChartBoostSdk> m_sdk;
};

class XplodeAd final : public InterstitialAdapter {
public:
    XplodeAd(const InterstitialAdapterEnv& env, std::shared_ptr<IXplodeSdk> sdk);
    ~XplodeAd() override;
    void showAd(const std::string& location) override;
    bool isSupportsMoreGames() override;
    void showMoreGames() override;

private:
    std::shared_ptr<IXplodeSdk> m_sdk;
};

class AppSponsorAd final : public InterstitialAdapter {
public:
    AppSponsorAd(const InterstitialAdapterEnv& env, std::shared_ptr<IAppSponsorSdk> sdk);
    ~AppSponsorAd() override;
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<IAppSponsorSdk> m_sdk;
};

class MobileCoreAd final : public InterstitialAdapter {
public:
    MobileCoreAd(const InterstitialAdapterEnv& env, std::shared_ptr<IMobileCoreSdk> sdk);
    ~MobileCoreAd() override;
    void showAd(const std::string& location) override;
    void receiveGameState(const std::string& gameState) override;

private:
    std::shared_ptr<IMobileCoreSdk> m_sdk;
};

class GameHouseAd final : public InterstitialAdapter {
public:
    GameHouseAd(const InterstitialAdapterEnv& env, std::shared_ptr<IGameHouseSdk> sdk);
    ~GameHouseAd() override;
    void showAd(const std::string& location) override;
    // Whether the SDK reported support (and the adapter registered).
    bool active() const { return m_active; }

private:
    std::shared_ptr<IGameHouseSdk> m_sdk;
    bool m_active = false;
};

class AppNextAd final : public InterstitialAdapter {
public:
    AppNextAd(const InterstitialAdapterEnv& env, std::shared_ptr<IAppNextSdk> sdk);
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<IAppNextSdk> m_sdk;
};

// Bears the name "appnext" like AppNextAd: the server's weights and the
// tracking events do not tell the two apart.
class LoopMeAd final : public InterstitialAdapter {
public:
    LoopMeAd(const InterstitialAdapterEnv& env, std::shared_ptr<ILoopMeSdk> sdk);
    ~LoopMeAd() override;
    void showAd(const std::string& location) override;

private:
    std::shared_ptr<ILoopMeSdk> m_sdk;
};

// Only starts the post-app advert extension; no adapter, no registration.
class MoPubPostitialAd final {
public:
    explicit MoPubPostitialAd(std::shared_ptr<IPostitialExtension> extension);

private:
    std::shared_ptr<IPostitialExtension> m_extension;
};

// The setting keys whose adapters are made here.
bool isInterstitialAdapterKey(const std::string& key);
// Makes the adapter of one setting key with its SDK from sdks; the answer
// owns it (adapters live for the whole run). Throws when the network's SDK
// is not available or cannot be started; null for a key not made here.
std::shared_ptr<void> createInterstitialAdapter(const std::string& key, const InterstitialAdapterEnv& env,
                                                const AdNetworkSdks& sdks);

}  // namespace wr

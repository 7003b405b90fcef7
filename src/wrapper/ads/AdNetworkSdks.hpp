#pragma once
// What the interstitial adapters need of each ad network's SDK, one small
// typed interface per network: start it, load, ask whether an advert is
// ready, show, and the events that report back. An SDK hands its events to
// the one listener the adapter sets, on a later turn of the loop (never from
// inside one of its own calls); answers that an SDK gives at once are plain
// return values.
//
// A phone build links the networks' SDKs. This platform has none: the
// factories of AdNetworkSdks::platform() answer an SDK that reports itself
// unsupported where the network's SDK can say so (AdMob, GameHouse), and
// otherwise none, so the adapter is not made and the start-up writes the
// adapter's own message.
// Tests put scriptable fakes in place of any of them.

#include <functional>
#include <memory>
#include <string>

namespace wr {

// One SDK event: its type, a text (a reason, a location, a log line), a
// number (an error code, a level) and a flag (an availability answer).
struct AdSdkEvent {
    std::string type;
    std::string text;
    int code = 0;
    bool flag = false;
};
using AdSdkListener = std::function<void(const AdSdkEvent&)>;

class IAdSdk {
public:
    virtual ~IAdSdk() = default;
    // The adapter's listener; replaces any earlier one.
    virtual void setListener(AdSdkListener listener) = 0;
};

class IAdMobSdk : public IAdSdk {
public:
    static constexpr const char* FAILED_TO_RECEIVE = "failedToReceiveAd";  // text: the reason
    static constexpr const char* RECEIVED = "receivedAd";
    static constexpr const char* PRESENTED = "presentScreen";
    static constexpr const char* DISMISSED = "dismissScreen";
    static constexpr const char* LEFT_APPLICATION = "leaveApplication";

    virtual bool isSupported() = 0;
    virtual void init(const std::string& adUnitId) = 0;
    // Loads an interstitial and shows it once it has loaded.
    virtual void loadAndShowInterstitial(const std::string& adUnitId) = 0;
};

class IHeyzapSdk : public IAdSdk {
public:
    static constexpr const char* SHOW_FAILED = "interstitialShowFailed";
    static constexpr const char* FETCH_FAILED = "interstitialFetchFailed";

    virtual void start(const std::string& publisherKey) = 0;
    virtual void showInterstitial() = 0;
};

class IFuseBoxSdk : public IAdSdk {
public:
    // The answer to checkAdAvailable: flag = available, code = error code.
    static constexpr const char* AVAILABILITY = "adAvailabilityResponse";
    static constexpr const char* SHOW_COMPLETED = "adDisplayCompleted";
    // Status reports.
    static constexpr const char* SESSION_STARTED = "sessionStartReceived";
    static constexpr const char* NOT_AVAILABLE = "adNotAvailable";
    static constexpr const char* CONFIGURATION_RECEIVED = "gameConfigurationReceived";
    static constexpr const char* INTERSTITIAL_CLOSED = "interstitialAdClosed";
    static constexpr const char* AVAILABILITY_ERROR = "adAvailabilityRequestError";
    static constexpr const char* AD_AVAILABLE = "adAvailable";
    static constexpr const char* LOG = "log";  // text: the SDK's log line

    virtual void start(const std::string& key) = 0;
    virtual void checkAdAvailable() = 0;
    virtual void showAd() = 0;
};

class IAdBuddizSdk : public IAdSdk {
public:
    static constexpr const char* SHOW_FAILED = "didFailToShowAd";  // text: the error

    virtual void cacheAds() = 0;
    virtual void setPublisherKey(const std::string& key) = 0;
    virtual void showAd() = 0;
};

class IHualeSdk : public IAdSdk {
public:
    static constexpr int MODE_INTERSTITIAL = 2;
    static constexpr int POSITION_LEVEL_PASSED = 102;

    virtual void show(int mode, int position) = 0;
    // The SDK's own quit flow (its exit dialog).
    virtual void quit() = 0;
};

class IChartBoostSdk : public IAdSdk {
public:
    static constexpr const char* INTERSTITIAL_SHOWN = "didShowInterstitial";    // text: the location
    static constexpr const char* INTERSTITIAL_FAILED = "didFailToLoadInterstitial";  // text: the location

    virtual void init(const std::string& appId, const std::string& appSignature) = 0;
    virtual void showInterstitial(const std::string& location) = 0;
};

class IXplodeSdk : public IAdSdk {
public:
    static constexpr const char* INIT_COMPLETE = "initComplete";

    virtual void init(const std::string& appHandle, const std::string& appSecret) = 0;
    virtual void presentPromotion(const std::string& breakpoint) = 0;
};

class IAppSponsorSdk : public IAdSdk {
public:
    // Event types: "adCached", "adWillAppear", "adWillDisappear", "loadFailed", "rewardEnded".
    virtual void createInterstitial(const std::string& zoneId) = 0;
    virtual void load() = 0;
    virtual bool isReady() = 0;
    virtual void present() = 0;
};

class IMobileCoreSdk : public IAdSdk {
public:
    // Status reports: type = the status, text = its level.
    static constexpr const char* OFFERWALL_SHOW_ERROR = "offerwallShowError";
    static constexpr const char* NO_CONNECTION = "noConnection";
    static constexpr const char* NOT_READY = "notReady";
    static constexpr const char* ALREADY_SHOWING = "alreadyShowing";

    virtual void init(const std::string& developerHash, bool debugLogging) = 0;  // every ad unit
    virtual void showOfferWall() = 0;
    virtual void showStickee() = 0;
    virtual bool isStickeeShowing() = 0;
    virtual void hideStickee() = 0;
};

class IGameHouseSdk : public IAdSdk {
public:
    static constexpr const char* PRESENTED = "presented";  // the answer of a shown advert

    virtual bool isSupported() = 0;
    // Event types: "adReceived", "adFailed", "adOpened", "adClosed", "userLeftApp".
    virtual void create(const std::string& appId) = 0;
    virtual void beginRequestingInterstitials() = 0;
    // Answers the SDK's result text.
    virtual std::string present(const std::string& placement) = 0;
};

class IAppNextSdk : public IAdSdk {
public:
    virtual void init(const std::string& appId) = 0;
    virtual void setEmailOfferEnabled(bool enabled) = 0;
    virtual void showPopup() = 0;
};

class ILoopMeSdk : public IAdSdk {
public:
    // Event types: "loadSucceeded", "loadFailed", "shown", "hidden", "leftApp", "clicked",
    // "exitConfirmed", "exitDeclined", "expired".
    virtual void createInterstitial(const std::string& appKey) = 0;
    virtual void load() = 0;
    virtual bool isReady() = 0;
    virtual void show() = 0;
};

// The post-app advert extension: obtaining its single instance starts it;
// it then follows the application's activation by itself.
class IPostitialExtension {
public:
    virtual ~IPostitialExtension() = default;
};

// Where the adapters get their SDKs. Each factory answers the network's SDK,
// or null (or throws) when the network is not available.
struct AdNetworkSdks {
    std::function<std::shared_ptr<IAdMobSdk>()> admob;
    std::function<std::shared_ptr<IHeyzapSdk>()> heyzap;
    std::function<std::shared_ptr<IFuseBoxSdk>()> fusebox;
    std::function<std::shared_ptr<IAdBuddizSdk>()> adbuddiz;
    std::function<std::shared_ptr<IHualeSdk>()> huale;
    std::function<std::shared_ptr<IChartBoostSdk>()> chartboost;
    std::function<std::shared_ptr<IXplodeSdk>()> xplode;
    std::function<std::shared_ptr<IAppSponsorSdk>()> appsponsor;
    std::function<std::shared_ptr<IMobileCoreSdk>()> mobilecore;
    std::function<std::shared_ptr<IGameHouseSdk>()> gamehouse;
    std::function<std::shared_ptr<IAppNextSdk>()> appnext;
    std::function<std::shared_ptr<ILoopMeSdk>()> loopme;
    std::function<std::shared_ptr<IPostitialExtension>()> postitial;

    // This platform's: AdMob and GameHouse report themselves unsupported,
    // every other network is missing.
    static AdNetworkSdks platform();
};

}  // namespace wr

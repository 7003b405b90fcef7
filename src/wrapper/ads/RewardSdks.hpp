#pragma once
// The rewarded-video networks' SDKs as typed platform roles (Role<I>). Each
// interface is the little the adapters use; events come back through the
// listener the adapter hands over. On this platform no network exists:
// each default reports itself unsupported (or cannot be reached), which
// takes the adapters' own failure paths. Tests install scripted fakes.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace wr {

// The advertising identifier, looked up by the AdMob network's extension.
// The answer (nullopt: none) arrives later, possibly more than once.
class IAdvertisingIdSource {
public:
    virtual ~IAdvertisingIdSource() = default;
    using Listener = std::function<void(const std::optional<std::string>& id)>;
    virtual void subscribe(Listener listener) = 0;
    virtual void lookUp() = 0;
    // Never answers.
    static std::shared_ptr<IAdvertisingIdSource> platformDefault();
};

class IMediaBrixSDK {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onStarted() = 0;
        virtual void onAdReady(const std::string& zone) = 0;
        virtual void onAdRewardConfirmation(const std::string& zone) = 0;
        virtual void onAdUnavailable(const std::string& zone) = 0;
        virtual void onAdClosed(const std::string& zone) = 0;
    };
    using Vars = std::map<std::string, std::string>;
    virtual ~IMediaBrixSDK() = default;
    // False when the network's extension is missing.
    virtual bool available() const = 0;
    virtual void initialize(const std::string& manifestUrl, const std::string& appId, Listener* listener) = 0;
    virtual void load(const std::string& zone, const Vars& vars) = 0;
    virtual void show(const std::string& zone) = 0;
    virtual void onPause() = 0;
    virtual void onResume() = 0;
    static std::shared_ptr<IMediaBrixSDK> platformDefault();
};

class ISupersonicSDK {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onInitSuccess(int adUnits) = 0;
        virtual void onInitFail(const std::string& message) = 0;
        virtual void onNoMoreOffers() = 0;
        virtual void onCredited() = 0;
        virtual void onClosed() = 0;
    };
    virtual ~ISupersonicSDK() = default;
    // Throws when the network cannot be reached.
    virtual void initialise() = 0;
    virtual void initRewardedVideo(const std::string& applicationKey, const std::string& userId,
                                   Listener* listener) = 0;
    virtual void showRewardedVideo() = 0;
    static std::shared_ptr<ISupersonicSDK> platformDefault();
};

class IAdColonySDK {
public:
    virtual ~IAdColonySDK() = default;
    virtual bool isSupported() const = 0;
    virtual void setStatusListener(std::function<void(const std::string& code)> listener) = 0;
    virtual void configure(const std::string& version, const std::string& appId, const std::string& zone) = 0;
    virtual bool isRewardVideoAvailable(const std::string& zone) = 0;
    virtual void showRewardVideo(const std::string& zone, bool withPopup) = 0;
    static std::shared_ptr<IAdColonySDK> platformDefault();
};

class IVungleSDK {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onAdStarted() = 0;
        virtual void onAdFinished() = 0;
        virtual void onAdViewed(double watchedSeconds, double lengthSeconds) = 0;
    };
    virtual ~IVungleSDK() = default;
    virtual bool isSupported() const = 0;
    virtual void create(const std::string& appId) = 0;
    virtual void allowBackKeyDuringIncentivized(bool allow) = 0;
    virtual void setListener(Listener* listener) = 0;
    virtual bool isAdAvailable() = 0;
    virtual void displayAd() = 0;
    virtual void displayIncentivizedAd(const std::string& user, bool showClose) = 0;
    static std::shared_ptr<IVungleSDK> platformDefault();
};

class IAppLovinSDK {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // errorCode 204 means no fill.
        virtual void onLoad(bool rewarded, bool success, int errorCode) = 0;
        virtual void onReward(const std::string& result) = 0;
    };
    static constexpr int NO_FILL = 204;
    virtual ~IAppLovinSDK() = default;
    // Throws when the network cannot be reached.
    virtual void initialize(const std::string& sdkKey, bool verbose, Listener* listener) = 0;
    virtual void preloadRewardedVideo() = 0;
    virtual void showRewardedVideo() = 0;
    virtual void loadAndShowInterstitial() = 0;
    static std::shared_ptr<IAppLovinSDK> platformDefault();
};

}  // namespace wr

#include "wrapper/ads/RewardAdapters.hpp"

#include "hyprmxswc/HyprMXExtension.hpp"
#include "runtime/Event.hpp"
#include "wrapper/ads/IInterstitialAdManager.hpp"
#include "wrapper/ads/IRewardAdManager.hpp"
#include "wrapper/ads/TrackingEvents.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/platform/Role.hpp"
#include "wrapper/services/PAXI.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"

#include <stdexcept>

namespace wr {

namespace {

void track(const std::string& name) { TrackingManager::trackCustomEvent(name); }

// A missing sub-setting and an empty one look the same to callers; code that must tell them apart
// asks ALSettings directly, as the AppLovin and MediaBrix set-up do.
std::string sub(const char* key, const char* name) { return ALSettings::getSubSetting(key, name).value_or(""); }

// The user id the networks get: the advertising identifier when there is
// a usable one, else the package name and the partner's device id.
std::string userIdFor(const std::optional<std::string>& id) {
    // The literal "limited" counts as no identifier, just like a missing or empty one. With
    // package "a.b" and device id "42" such a player becomes "a.b::42".
    if (id && !id->empty() && *id != "limited") return *id;
    return PAXI::getPackageName() + "::" + PAXI::getPAXI();
}

// ---- this platform's SDKs: none ---------------------------------------------

class NoAdvertisingId final : public IAdvertisingIdSource {
public:
    // The listener is dropped, not kept, so with this source onIdentifier never runs and an
    // adapter waiting for it never registers with the reward manager.
    void subscribe(Listener) override {}
    void lookUp() override {}
};

// Reports itself unavailable, which makes the MediaBrixAd constructor throw before the adapter is
// announced; the empty methods exist only to complete the interface.
class NoMediaBrix final : public IMediaBrixSDK {
public:
    bool available() const override { return false; }
    void initialize(const std::string&, const std::string&, Listener*) override {}
    void load(const std::string&, const Vars&) override {}
    void show(const std::string&) override {}
    void onPause() override {}
    void onResume() override {}
};

class NoSupersonic final : public ISupersonicSDK {
public:
    // Thrown out of the SupersonicAd constructor, so no adapter comes into being. Whoever builds
    // the adapters must expect the exception.
    void initialise() override { throw std::runtime_error("the Supersonic network is not available"); }
    void initRewardedVideo(const std::string&, const std::string&, Listener*) override {}
    void showRewardedVideo() override {}
};

class NoAdColony final : public IAdColonySDK {
public:
    bool isSupported() const override { return false; }
    void setStatusListener(std::function<void(const std::string&)>) override {}
    void configure(const std::string&, const std::string&, const std::string&) override {}
    bool isRewardVideoAvailable(const std::string&) override { return false; }
    void showRewardVideo(const std::string&, bool) override {}
};

class NoVungle final : public IVungleSDK {
public:
    bool isSupported() const override { return false; }
    void create(const std::string&) override {}
    void allowBackKeyDuringIncentivized(bool) override {}
    void setListener(Listener*) override {}
    bool isAdAvailable() override { return false; }
    void displayAd() override {}
    void displayIncentivizedAd(const std::string&, bool) override {}
};

class NoAppLovin final : public IAppLovinSDK {
public:
    void initialize(const std::string&, bool, Listener*) override {
        // Reached only when an SDK key is configured; without one the ApplovinAd constructor
        // throws its own error first.
        throw std::runtime_error("the AppLovin network is not available");
    }
    void preloadRewardedVideo() override {}
    void showRewardedVideo() override {}
    void loadAndShowInterstitial() override {}
};

}  // namespace

std::shared_ptr<IAdvertisingIdSource> IAdvertisingIdSource::platformDefault() {
    return std::make_shared<NoAdvertisingId>();
}
std::shared_ptr<IMediaBrixSDK> IMediaBrixSDK::platformDefault() { return std::make_shared<NoMediaBrix>(); }
std::shared_ptr<ISupersonicSDK> ISupersonicSDK::platformDefault() { return std::make_shared<NoSupersonic>(); }
std::shared_ptr<IAdColonySDK> IAdColonySDK::platformDefault() { return std::make_shared<NoAdColony>(); }
std::shared_ptr<IVungleSDK> IVungleSDK::platformDefault() { return std::make_shared<NoVungle>(); }
std::shared_ptr<IAppLovinSDK> IAppLovinSDK::platformDefault() { return std::make_shared<NoAppLovin>(); }

// Roles hand out references; the adapters keep the implementation alive.
// The role's implementation, shared so it outlives a later replacement.
template <class I>
std::shared_ptr<I> currentRole() {
    Role<I>::get();  // fills the slot with the platform's default when empty
    // Installing null is the way to get the shared pointer out, since install returns what it
    // replaces. The slot is empty until the next line puts the same object back, so nothing may
    // ask for this role in between.
    std::shared_ptr<I> impl = Role<I>::install(nullptr);
    Role<I>::install(impl);
    return impl;
}

// ---- MediaBrix ---------------------------------------------------------------

MediaBrixAd::MediaBrixAd(RewardAdapterEnv env) : m_env(std::move(env)), m_sdk(currentRole<IMediaBrixSDK>()) {
    // Checked before includeAdProvider, so the manager is never given a pointer to an object whose
    // constructor then fails.
    if (!m_sdk->available()) throw std::runtime_error("the MediaBrix extension is not available");
    if (m_env.reward) m_env.reward->includeAdProvider(this);
}

MediaBrixAd::~MediaBrixAd() {
    // The activation listeners capture a bare this and must go with the adapter. An expired token
    // means either that init never attached them or that the dispatcher is already gone, and then
    // it must not be touched.
    if (m_env.activation && !m_activationLife.expired()) {
        m_env.activation->removeEventListener(m_activate);
        m_env.activation->removeEventListener(m_deactivate);
    }
}

void MediaBrixAd::init() {
    networkName = "mediabrix";
    std::string appId;
    // With an "appID" sub-setting the texts and the mode are read as well. Without it the whole
    // "mbr" setting is taken as the app id, and the texts and mode keep the values they had.
    if (const auto id = ALSettings::getSubSetting("mbr", "appID")) {
        appId = *id;
        m_achievementText = sub("mbr", "achievementText");
        m_rewardText = sub("mbr", "rewardText");
        m_supportMode = sub("mbr", "mode");
        // The rescue texts start as copies of the reward texts, so a configuration without
        // "helpTitle" or "helpText" still shows something; each is overridden separately and only
        // by a non-empty value.
        m_rescueTitle = m_achievementText;
        m_rescueText = m_rewardText;
        if (const auto t = sub("mbr", "helpTitle"); !t.empty()) m_rescueTitle = t;
        if (const auto t = sub("mbr", "helpText"); !t.empty()) m_rescueText = t;
    } else {
        appId = ALSettings::getSetting("mbr").value_or("");
    }
    buildVars();
    if (m_env.activation) {
        m_activationLife = m_env.activation->lifeToken();
        m_deactivate = m_env.activation->addEventListener(rt::EventType::DEACTIVATE, [this](rt::Event&) {
            m_sdk->onPause();
            // No reload is attempted in the background; the ACTIVATE handler starts a fresh full
            // wait if the reward zone is still not ready.
            m_retry.cancel();
        });
        m_activate = m_env.activation->addEventListener(rt::EventType::ACTIVATE, [this](rt::Event&) {
            m_sdk->onResume();
            if (!m_reward.ready) startRetry();
        });
    }
    supportsRewardedVideo = true;
    // Comes last because the SDK reports back to this object: onStarted loads zones with the vars
    // and the mode prepared above.
    m_sdk->initialize(MANIFEST_URL, appId, this);
}

// Rebuilds both sets of texts from the current members. It must run after a text changes, and the
// result reaches the SDK only with the next loadZone. The help set puts the rescue text in both
// "achievementText" and "rewardText".
void MediaBrixAd::buildVars() {
    auto common = [](IMediaBrixSDK::Vars v) {
        v["optinbuttonText"] = "Watch Now!";
        v["enticeText"] = "Just watch this short video for ";
        v["loadingText"] = "Loading";
        v["useMBbutton"] = "true";
        return v;
    };
    m_rewardVars = common({{"title", m_achievementText},
                           {"rescueTitle", m_rescueTitle},
                           {"achievementText", m_achievementText},
                           {"rewardText", m_rewardText}});
    m_helpVars = common({{"title", m_rescueTitle},
                         {"rescueTitle", m_rescueTitle},
                         {"achievementText", m_rescueText},
                         {"rewardText", m_rescueText}});
}

void MediaBrixAd::loadZone(const std::string& z) {
    if (z == REWARD_ZONE) {
        track(TrackingEvent::loadingRewardAd(nameForLog()));
        m_sdk->load(z, m_rewardVars);
    } else {
        // Any zone name other than REWARD_ZONE ends up here with the help texts, so callers pass
        // one of the two constants.
        track(TrackingEvent::loadingViewsRescueVideo(nameForLog()));
        m_sdk->load(z, m_helpVars);
    }
}

void MediaBrixAd::onStarted() {
    track(TrackingEvent::loadingRewardAd(nameForLog()));
    // Mode "both" satisfies this test and the next, so it loads two zones; "rewards" and "rescue"
    // load one each, and any other mode, the empty one included, loads none.
    if (m_supportMode == "rewards" || m_supportMode == "both") loadZone(REWARD_ZONE);
    if (m_supportMode == "rescue" || m_supportMode == "both") loadZone(HELP_ZONE);
}

void MediaBrixAd::onAdReady(const std::string& z) {
    zone(z).ready = true;
    track(z == HELP_ZONE ? TrackingEvent::viewAdReady(nameForLog()) : TrackingEvent::rewardVideoReady(nameForLog()));
}

// Only remembers the confirmation. The game hears of it in onAdClosed, so the reward message comes
// after the advert has left the screen.
void MediaBrixAd::onAdRewardConfirmation(const std::string& z) { zone(z).rewardConfirmed = true; }

void MediaBrixAd::onAdUnavailable(const std::string& z) {
    track(TrackingEvent::zoneUnavailable(z, nameForLog()));
    // Only the reward zone is tried again later, which matches onRetry, as that loads no other
    // zone.
    if (z != HELP_ZONE) startRetry();
}

// Closing decides the outcome: a confirmation seen since the show means success, none means the
// player declined. Both ways load the same zone again, so the next advert is on its way before it
// is asked for.
void MediaBrixAd::onAdClosed(const std::string& z) {
    Zone& zn = zone(z);
    const bool help = z == HELP_ZONE;
    if (zn.rewardConfirmed) {
        // Cleared at once so that one confirmation pays for one closing only.
        zn.rewardConfirmed = false;
        gameMessage("rewardVideoComplete");
        track(help ? TrackingEvent::rescueViewSuccess(nameForLog()) : TrackingEvent::rewardSuccess(nameForLog()));
        loadZone(help ? HELP_ZONE : REWARD_ZONE);
    } else {
        track(help ? TrackingEvent::rescueViewDeclined(nameForLog()) : TrackingEvent::rewardDeclined(nameForLog()));
        loadZone(help ? HELP_ZONE : REWARD_ZONE);
        gameMessage("rewardVideoFail");
    }
}

void MediaBrixAd::gameMessage(const std::string& message) {
    if (m_env.gameMessage) m_env.gameMessage(message);
}

void MediaBrixAd::startRetry() {
    if (!m_env.clock) return;
    // The timer callback may outlive the adapter, so it tests the life token before it uses this.
    // Without a clock there is no retry at all.
    std::weak_ptr<const int> life = m_life;
    m_retry = rt::ScopedTimer(*m_env.clock, m_env.clock->setTimeout(kRetryMs, [this, life] {
        if (!life.expired()) onRetry();
    }));
}

bool MediaBrixAd::retryPending() const { return m_env.clock && m_retry.id() && m_env.clock->isPending(m_retry.id()); }

void MediaBrixAd::onRetry() {
    track(TrackingEvent::MEDIABRIX_RECHECK_FROM_TIMER);
    m_retry.release();
    // The advert may have become ready during the wait, and then there is nothing to load.
    if (!m_reward.ready) loadZone(REWARD_ZONE);
}

// Besides answering, this stores the mode that showRewardedVideo will use, so it must be called
// first for the same video type. "help" becomes "rescue", "achievement" becomes "rewards", and
// "replace" takes the configured mode, where "both" counts as "rewards". A type such as "standard"
// passes through unchanged, is tracked as unsupported and yields false.
bool MediaBrixAd::isRewardedVideoAvailable(const std::string& videoType, const std::string& videoTitle,
                                           const std::string& bonusOffer, const std::string&) {
    std::string mode = videoType == "help"          ? "rescue"
                       : videoType == "replace"     ? m_supportMode
                       : videoType == "achievement" ? "rewards"
                                                    : videoType;
    if (mode == "both") mode = "rewards";
    m_currentMode = mode;
    // The word "replace" as title or offer means keep the present text; anything else, even an
    // empty string, overwrites the configured one for later calls too.
    if (videoTitle != "replace") m_achievementText = videoTitle;
    if (bonusOffer != "replace") m_rewardText = bonusOffer;
    buildVars();
    if (mode == "rewards") return m_reward.ready;
    if (mode == "rescue") return m_help.ready;
    track(TrackingEvent::mediabrixUnsupportedType(mode));
    return false;
}

void MediaBrixAd::showRewardedVideo() {
    const bool help = m_currentMode == "rescue";
    // Every early exit still sends "rewardVideoFail", so a game waiting for the result of its
    // request gets one.
    if (m_currentMode != "rewards" && !help) {
        textDebug("MediaBrix: no zone for mode " + m_currentMode);
        gameMessage("rewardVideoFail");
        return;
    }
    Zone& zn = help ? m_help : m_reward;
    if (!zn.ready) {
        textDebug(std::string("MediaBrix: zone ") + (help ? HELP_ZONE : REWARD_ZONE) + " not ready");
        gameMessage("rewardVideoFail");
        return;
    }
    track(help ? TrackingEvent::showingViewsRescueVideo(nameForLog()) : TrackingEvent::showingRewardVideo(nameForLog()));
    // Both flags are reset before the show: the zone is not ready again until the next onAdReady,
    // and a leftover confirmation cannot turn a declined video into a reward.
    zn.ready = false;
    zn.rewardConfirmed = false;
    m_sdk->show(help ? HELP_ZONE : REWARD_ZONE);
}

// ---- HyprMX ------------------------------------------------------------------

HyprMX::HyprMX(RewardAdapterEnv env) : m_env(std::move(env)) {
    m_facade = std::make_unique<HyprMXExtension>();
    m_distributorId = sub("hyp", "distributorId");
    m_propertyId = sub("hyp", "propertyId");
    networkName = "hyprmx";
    std::weak_ptr<const int> life = m_life;
    IAdvertisingIdSource& ids = Role<IAdvertisingIdSource>::get();
    // Subscribing comes before lookUp so that an answer given during the lookup is not lost.
    // Nothing else of the network is started until the identifier is there.
    ids.subscribe([this, life](const std::optional<std::string>& id) {
        if (!life.expired()) onIdentifier(id);
    });
    ids.lookUp();
}

HyprMX::~HyprMX() = default;

void HyprMX::onIdentifier(const std::optional<std::string>& id) {
    // Only the first identifier counts. A second pass would attach every listener again, and one
    // completed offer would then be reported twice.
    if (m_identifierHandled) return;
    m_identifierHandled = true;
    m_userId = userIdFor(id);
    // The user id is set before init, so the network starts with the id that userIdFor chose.
    m_facade->overrideUserId(m_userId);
    m_facade->init(m_distributorId, m_propertyId);
    auto on = [this](const char* type, std::function<void()> fn) {
        m_facade->addEventListener(type, [fn = std::move(fn)](rt::Event&) { fn(); });
    };
    const std::string name = nameForLog();
    on(HyprMXExtension::EVENT_OFFER_AVAILABLE, [this, name] {
        track(TrackingEvent::onOffersAvailable(name));
        m_rewardReady = true;
        // A ready offer is not kept for good: after the long interval onTimer polls again and asks
        // for a fresh one.
        startLongRetry();
    });
    on(HyprMXExtension::EVENT_NO_OFFERS_AVAILABLE, [this, name] {
        track(TrackingEvent::onNoOffersAvailable(name));
        m_rewardReady = false;
        startRetry();
    });
    on(HyprMXExtension::EVENT_ERROR, [this, name] {
        track(TrackingEvent::onError(name));
        m_rewardReady = false;
        startRetry();
    });
    on(HyprMXExtension::EVENT_OFFER_COMPLETED, [this] {
        track(TrackingEvent::REWARD_COMPLETE_HYPRMX);
        // The result is reported first, then poll drops the used offer and asks for the next.
        if (m_env.reward) m_env.reward->videoSuccess();
        poll();
    });
    // No content, a cancelled offer and an opt-out all end the attempt the same way; only the
    // tracked name differs. The type is copied into a string for the handler to own.
    for (const char* failure : {HyprMXExtension::EVENT_NO_CONTENT_AVAILABLE, HyprMXExtension::EVENT_OFFER_CANCELLED,
                                HyprMXExtension::EVENT_USER_OPTED_OUT}) {
        const std::string type = failure;
        on(failure, [this, type] {
            track(TrackingEvent::rewardFailHyprmx(type));
            if (m_env.reward) m_env.reward->videoFail();
            poll();
        });
    }
    supportsRewardedVideo = true;
    if (m_env.reward) m_env.reward->includeAdProvider(this);
    track(TrackingEvent::startupCheck(name));
    poll();
}

void HyprMX::poll() {
    track(TrackingEvent::pollRewardReady(nameForLog()));
    // Readiness is withdrawn until EVENT_OFFER_AVAILABLE answers this prepare, so a video
    // requested in between fails through showRewardedVideo.
    m_rewardReady = false;
    m_facade->prepare();
}

void HyprMX::startRetry() {
    if (!m_env.clock) return;
    std::weak_ptr<const int> life = m_life;
    m_retry = rt::ScopedTimer(*m_env.clock, m_env.clock->setTimeout(kRetryMs, [this, life] {
        if (!life.expired()) onTimer();
    }));
}

void HyprMX::startLongRetry() {
    if (!m_env.clock) return;
    std::weak_ptr<const int> life = m_life;
    m_longRetry = rt::ScopedTimer(*m_env.clock, m_env.clock->setTimeout(kLongRetryMs, [this, life] {
        if (!life.expired()) onTimer();
    }));
}

bool HyprMX::retryPending() const { return m_env.clock && m_retry.id() && m_env.clock->isPending(m_retry.id()); }
bool HyprMX::longRetryPending() const {
    return m_env.clock && m_longRetry.id() && m_env.clock->isPending(m_longRetry.id());
}

void HyprMX::onTimer() {
    // The short and the long timer can be pending together, for instance when an offer arrives
    // during a short wait. Whichever fires first cancels the other, so one recheck leads to one
    // poll.
    m_retry.cancel();
    m_longRetry.cancel();
    track(TrackingEvent::recheckFromTimer(nameForLog()));
    poll();
}

void HyprMX::showRewardedVideo() {
    if (!m_rewardReady) {
        track(TrackingEvent::showAttemptFail(nameForLog()));
        if (m_env.reward) m_env.reward->videoFail();
        return;
    }
    track(TrackingEvent::showingRewardVideo(nameForLog()));
    m_facade->show();
}

void HyprMX::pause() {
    // Before the identifier is handled no timer has been started. Only the short timer stops here;
    // the long one keeps running.
    if (m_identifierHandled) m_retry.cancel();
}

void HyprMX::resume() {
    // Polling makes sense only after onIdentifier has initialised the facade. The timer starts
    // even if an offer is ready, so returning to the game leads to a new poll after the short
    // wait.
    if (m_identifierHandled) startRetry();
}

// ---- Supersonic --------------------------------------------------------------

SupersonicAd::SupersonicAd(RewardAdapterEnv env) : m_env(std::move(env)), m_sdk(currentRole<ISupersonicSDK>()) {
    networkName = "supersonic";
    // May throw, and does so before the identifier subscription, so a failed adapter leaves no
    // listener behind.
    m_sdk->initialise();
    m_applicationKey = sub("ssa", "applicationKey");
    std::weak_ptr<const int> life = m_life;
    IAdvertisingIdSource& ids = Role<IAdvertisingIdSource>::get();
    ids.subscribe([this, life](const std::optional<std::string>& id) {
        if (!life.expired()) onIdentifier(id);
    });
    ids.lookUp();
}

void SupersonicAd::onIdentifier(const std::optional<std::string>& id) {
    if (m_identifierHandled) return;
    m_identifierHandled = true;
    m_userId = userIdFor(id);
    m_sdk->initRewardedVideo(m_applicationKey, m_userId, this);
    supportsRewardedVideo = true;
    if (m_env.reward) m_env.reward->includeAdProvider(this);
}

void SupersonicAd::onInitSuccess(int adUnits) {
    // A successful start with zero ad units still means there is nothing to show.
    m_rewardReady = adUnits > 0;
    track(m_rewardReady ? TrackingEvent::onOffersAvailable(nameForLog())
                        : TrackingEvent::onNoOffersAvailable(nameForLog()));
}

void SupersonicAd::onInitFail(const std::string& message) {
    m_rewardReady = false;
    track(TrackingEvent::onError(nameForLog()));
    track(TrackingEvent::errorDetails(message));
}

void SupersonicAd::onNoMoreOffers() {
    m_rewardReady = false;
    track(TrackingEvent::onNoOffersAvailable(nameForLog()));
}

void SupersonicAd::onCredited() {
    track(TrackingEvent::rewardComplete(nameForLog()));
    if (m_env.reward) m_env.reward->videoSuccess();
    // Marks the video as paid for the onClosed that follows. Credit and then close gives one
    // videoSuccess; a close alone gives one videoFail.
    m_completed = true;
}

void SupersonicAd::onClosed() {
    if (m_completed) {
        // Reset here so that the next video is judged on its own credit.
        m_completed = false;
        return;
    }
    track(TrackingEvent::rewardFail(nameForLog()));
    if (m_env.reward) m_env.reward->videoFail();
}

void SupersonicAd::showRewardedVideo() {
    if (!m_rewardReady) {
        track(TrackingEvent::showAttemptFail(nameForLog()));
        if (m_env.reward) m_env.reward->videoFail();
        return;
    }
    track(TrackingEvent::showingRewardVideo(nameForLog()));
    m_sdk->showRewardedVideo();
}

// ---- AdColony ----------------------------------------------------------------

AdColonyAd::AdColonyAd(RewardAdapterEnv env) : m_env(std::move(env)), m_sdk(currentRole<IAdColonySDK>()) {
    m_appId = sub("adc", "appID");
    m_rewardZone = sub("adc", "rewardZone");
    networkName = "adcolony";
    // An unsupported SDK is neither listened to nor configured, yet the adapter registers below
    // all the same; its availability answer then decides whether it is used.
    if (m_sdk->isSupported()) {
        m_sdk->setStatusListener([this](const std::string& code) { onStatus(code); });
        m_sdk->configure("1.0", m_appId, m_rewardZone);
    }
    supportsRewardedVideo = true;
    if (m_env.reward) m_env.reward->includeAdProvider(this);
}

void AdColonyAd::onStatus(const std::string& code) {
    // Other status codes are only logged, because they say nothing about a reward and must not end
    // the attempt.
    if (code.find("V4VCReward") == std::string::npos) {
        textDebug("AdColony status: " + code);
        return;
    }
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Splits at the bars into at most 16 fields. "V4VCReward|true|5" gives "V4VCReward", "true"
    // and "5", and the second field makes it a success. A code with no bar gives a single field
    // and so counts as a failure.
    while (fields.size() < 16) {
        const std::size_t bar = code.find('|', start);
        fields.push_back(code.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (!m_env.reward) return;
    if (fields.size() > 1 && fields[1] == "true")
        m_env.reward->videoSuccess();
    else
        m_env.reward->videoFail();
}

bool AdColonyAd::isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                          const std::string&) {
    return m_sdk->isRewardVideoAvailable(m_rewardZone);
}

void AdColonyAd::showRewardedVideo() {
    // Asked again at show time, because the video may have gone since the game last checked. The
    // failure path tells the manager, so the attempt still ends.
    if (m_sdk->isRewardVideoAvailable(m_rewardZone)) {
        m_sdk->showRewardVideo(m_rewardZone, false);
        return;
    }
    textDebug("AdColony reward video not available");
    if (m_env.reward) m_env.reward->videoFail();
}

// ---- Vungle ------------------------------------------------------------------

VungleAd::VungleAd(RewardAdapterEnv env) : m_env(std::move(env)), m_sdk(currentRole<IVungleSDK>()) {
    networkName = "vungle";
    if (m_sdk->isSupported()) {
        m_sdk->create(ALSettings::getSetting("vun").value_or(""));
        m_sdk->allowBackKeyDuringIncentivized(true);
    } else {
        textDebug("Vungle is not supported on this platform");
    }
    supportsRewardedVideo = true;
    // Set before the adapter is announced to either manager, so its callbacks are connected before
    // anyone can request an advert.
    m_sdk->setListener(this);
    if (m_env.interstitial) m_env.interstitial->includeAdProvider(this);
    if (m_env.reward) m_env.reward->includeAdProvider(this);
}

void VungleAd::showAd(const std::string& location) {
    AdNetworkBase::showAd(location);
    // Marks the coming view as an interstitial, which makes onAdViewed ignore it; otherwise an
    // ordinary advert could earn a reward.
    m_rewarded = false;
    if (!m_sdk->isAdAvailable()) {
        textDebug("No Ad available from Vungle.  Showing backup.");
        if (m_env.interstitial) m_env.interstitial->showBackupAd();
        return;
    }
    m_sdk->displayAd();
}

bool VungleAd::isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                        const std::string&) {
    return m_sdk->isAdAvailable();
}

void VungleAd::showRewardedVideo() {
    // Raised before the video is displayed so that onAdViewed knows the view counts, and taken
    // back below when there is nothing to show.
    m_rewarded = true;
    if (m_sdk->isAdAvailable()) {
        m_sdk->displayIncentivizedAd("", true);
        return;
    }
    m_rewarded = false;
    if (m_env.reward) m_env.reward->videoFail();
}

void VungleAd::onAdViewed(double watchedSeconds, double lengthSeconds) {
    if (!m_rewarded) return;
    // One rewarded request gets one result; a further view report finds the flag down and is
    // ignored.
    m_rewarded = false;
    // A video of no length (or a broken report) earns nothing.
    const bool earned = lengthSeconds > 0 && watchedSeconds / lengthSeconds > 0.9;
    if (!m_env.reward) return;
    if (earned)
        m_env.reward->videoSuccess();
    else
        m_env.reward->videoFail();
}

void VungleAd::onAdStarted() { textDebug("Vungle ad started"); }
void VungleAd::onAdFinished() { textDebug("Vungle ad finished"); }

// ---- AppLovin ----------------------------------------------------------------

ApplovinAd::ApplovinAd(RewardAdapterEnv env) : m_env(std::move(env)), m_sdk(currentRole<IAppLovinSDK>()) {
    networkName = "applovin";
    const auto key = ALSettings::getSubSetting("lov", "sdkKey");
    // Refuses to start without a key, before the SDK is touched or a manager knows of the adapter.
    if (!key || key->empty()) throw std::runtime_error("no AppLovin SDK key configured");
    m_sdk->initialize(*key, true, this);
    m_sdk->preloadRewardedVideo();
    supportsRewardedVideo = true;
    if (m_env.interstitial) m_env.interstitial->includeAdProvider(this);
    if (m_env.reward) m_env.reward->includeAdProvider(this);
}

void ApplovinAd::onLoad(bool rewarded, bool success, int errorCode) {
    if (success) {
        // Only a rewarded load needs remembering. An interstitial is loaded and shown by a single
        // SDK call, so its success asks for nothing more here.
        if (rewarded) m_rewardedAvailable = true;
        return;
    }
    textDebug(errorCode == IAppLovinSDK::NO_FILL ? "AppLovin: no fill"
                                                 : "AppLovin: load failed with code " + std::to_string(errorCode));
    // The player's interstitial request must not end with nothing, so a failed load hands over to
    // the backup advert. Before the first showAd a failed preload is only logged.
    if (m_interstitialRequested && m_env.interstitial) m_env.interstitial->showBackupAd();
}

bool ApplovinAd::isRewardedVideoAvailable(const std::string&, const std::string&, const std::string&,
                                          const std::string&) {
    track(TrackingEvent::isRewardVideoAvailable(nameForLog()));
    return m_rewardedAvailable;
}

void ApplovinAd::showRewardedVideo() {
    // Lowered before the show, so the same video is not offered twice; the next successful
    // rewarded load in onLoad raises it again.
    m_rewardedAvailable = false;
    m_sdk->showRewardedVideo();
}

void ApplovinAd::onReward(const std::string& result) {
    // Only this exact word grants the reward; any other result is reported as a failure.
    if (result == "ACCEPTED") {
        if (m_env.reward) m_env.reward->videoSuccess();
        m_sdk->preloadRewardedVideo();
        return;
    }
    if (m_env.reward) m_env.reward->videoFail();
}

void ApplovinAd::showAd(const std::string& location) {
    AdNetworkBase::showAd(location);
    // Set before the load starts so that onLoad can already see it if the failure comes during the
    // call.
    m_interstitialRequested = true;
    m_sdk->loadAndShowInterstitial();
}

// ---- the test adapter -------------------------------------------------------

TestRewardVideoAd::TestRewardVideoAd(RewardAdapterEnv env) : m_env(std::move(env)) {
    networkName = "testRewardVideoAd";
    supportsRewardedVideo = true;
    if (m_env.reward) m_env.reward->includeAdProvider(this);
}

void TestRewardVideoAd::showRewardedVideo() {
    // A missing showOverlays function counts as no overlay, so the test video then fails instead
    // of leaving the request without a result.
    const bool shown = m_env.showOverlays && m_env.showOverlays(LOCATION);
    if (shown) return;  // the overlay's verbs report the outcome
    textDebug(std::string("No overlay for ") + LOCATION + "; the test video fails");
    if (m_env.reward) m_env.reward->videoFail();
}

}  // namespace wr

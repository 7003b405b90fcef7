/*
 * Connects the interstitial manager to the ad networks' SDKs: a setting key picks the adapter,
 * which starts its SDK and registers with the manager. A showAd call goes down to the SDK, and a
 * recognised failure comes back as showBackupAd, either at once from showAd or later through the
 * SDK's listener. Listeners that act on events hold a plain pointer to their adapter, so the
 * destructors detach them. The SDKs themselves come from a table of factories; the one for this
 * platform, at the end, decides which adapters can be made at all.
 */
#include "wrapper/ads/InterstitialAdapters.hpp"

#include "runtime/Input.hpp"
#include "wrapper/ads/IInterstitialAdManager.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"

#include <SDL.h>

#include <stdexcept>

namespace wr {

namespace {

// The build's MobileCore developer hash, used when the descriptor has none.
constexpr const char* kDefaultMobileCoreHash = "H4TQ8WN2VMC6PZ0LJY3RB7KXFD9SA";

// A key that is not set reads as empty text, so the adapter still makes its SDK's start call, with
// an empty id.
std::string setting(const char* key) { return ALSettings::getSetting(key).value_or(""); }

// The SDK from its factory, or the error that keeps the adapter from being made.
template <class Sdk>
std::shared_ptr<Sdk> obtain(const std::function<std::shared_ptr<Sdk>()>& factory, const char* network) {
    // An empty factory and a factory that answers null end the same way. Without the first test an
    // empty one would throw std::bad_function_call, which does not say which network is concerned.
    std::shared_ptr<Sdk> sdk = factory ? factory() : nullptr;
    if (!sdk) throw std::runtime_error(std::string(network) + " SDK is not available on this platform");
    return sdk;
}

// The back key as the application controller reads it.
bool isBackKey(const rt::KeyboardEvent& key) {
    // Backspace counts as the back key only while no text input is active; otherwise deleting a
    // character in a text field would be swallowed by HualeAd and start its quit flow.
    const SDL_Keycode k = key.keyCode();
    return k == SDLK_ESCAPE || k == SDLK_AC_BACK || (k == SDLK_BACKSPACE && !SDL_IsTextInputActive());
}

}  // namespace

// Unlike setting(), this treats a value that is present but empty like a missing one: both give
// the built-in hash.
std::string mobileCoreDeveloperHash() {
    const auto configured = ALSettings::getSetting("mch");
    return configured && !configured->empty() ? *configured : std::string(kDefaultMobileCoreHash);
}

// ---------------------------------------------------------------- common

InterstitialAdapter::InterstitialAdapter(const InterstitialAdapterEnv& env, std::string name)
    : AdNetworkBase(std::move(name)), m_env(env) {}

// The constructors call this last, so the manager first hears of an adapter when its SDK is
// started and its listener, if it has one, is in place. The manager gets a plain pointer and no
// destructor here withdraws it, so an adapter must live as long as the manager may use it.
void InterstitialAdapter::registerWithManager() {
    if (m_env.manager) m_env.manager->includeAdProvider(this);
}

// Some adapters call this from inside showAd, others from an SDK event. The manager's showBackupAd
// can therefore be entered before the showAd call that led to it has returned.
void InterstitialAdapter::requestBackup() {
    if (m_env.manager) m_env.manager->showBackupAd();
}

void InterstitialAdapter::track(const std::string& event) {
    if (m_env.trackCustomEvent) m_env.trackCustomEvent(event);
}

// ---------------------------------------------------------------- AdMob

AdMobAd::AdMobAd(const InterstitialAdapterEnv& env, std::shared_ptr<IAdMobSdk> sdk)
    : InterstitialAdapter(env, "admob"), m_sdk(std::move(sdk)), m_adUnitId(setting("adm")) {
    // Without support only init is left out: the listener is still set and the adapter still
    // registers. GameHouseAd differs, as it stays unregistered in that case.
    if (m_sdk->isSupported()) {
        m_sdk->init(m_adUnitId);
    } else {
        textDebug("admob is not supported.");
    }
    m_sdk->setListener([this](const AdSdkEvent& e) { onEvent(e); });
    registerWithManager();
}

// The SDK object is shared and may outlive the adapter, while the listener holds a plain this.
// Clearing it keeps a late event from reaching a destroyed adapter; the other destructors that
// clear a listener follow the same rule.
AdMobAd::~AdMobAd() { m_sdk->setListener(nullptr); }

void AdMobAd::showAd(const std::string&) {
    textDebug("Calling admob intersitial.");
    // Loading and showing are one request, so the outcome is not known here; a failed load arrives
    // in onEvent as FAILED_TO_RECEIVE.
    m_sdk->loadAndShowInterstitial(m_adUnitId);
}

void AdMobAd::onEvent(const AdSdkEvent& e) {
    if (e.type == IAdMobSdk::FAILED_TO_RECEIVE) {
        textDebug("ERROR receiving ad, reason: '" + e.text + "'");
        // A failure is counted twice, once for the network and once with its reason. If
        // nameForLog() gives "admob" and the text is "no fill", the events are "adFailed-admob"
        // and "adFailed-admob-no fill".
        track("adFailed-" + nameForLog());
        track("adFailed-" + nameForLog() + "-" + e.text);
        requestBackup();
    } else if (e.type == IAdMobSdk::RECEIVED) {
        textDebug("Received ad.");
    } else if (e.type == IAdMobSdk::PRESENTED) {
        textDebug("Screen Presented.");
    } else if (e.type == IAdMobSdk::DISMISSED) {
        textDebug("Screen Dismissed.");
    } else if (e.type == IAdMobSdk::LEFT_APPLICATION) {
        textDebug("Leave Application.");
    }
}

// ---------------------------------------------------------------- Heyzap

HeyzapAd::HeyzapAd(const InterstitialAdapterEnv& env, std::shared_ptr<IHeyzapSdk> sdk)
    : InterstitialAdapter(env, "heyzap"), m_sdk(std::move(sdk)) {
    m_sdk->start(setting("zap"));
    m_sdk->setListener([this](const AdSdkEvent& e) {
        // A failed show asks for a backup, while a failed fetch is just logged and so opens no
        // other advert by itself.
        if (e.type == IHeyzapSdk::SHOW_FAILED) {
            requestBackup();
        } else if (e.type == IHeyzapSdk::FETCH_FAILED) {
            textDebug("Heyzap Fetch Failed");
        }
    });
    registerWithManager();
}

HeyzapAd::~HeyzapAd() { m_sdk->setListener(nullptr); }

void HeyzapAd::showAd(const std::string& location) {
    m_sdk->showInterstitial();
    AdNetworkBase::showAd(location);
}

// ---------------------------------------------------------------- FuseBox

FuseBoxAd::FuseBoxAd(const InterstitialAdapterEnv& env, std::shared_ptr<IFuseBoxSdk> sdk)
    : InterstitialAdapter(env, "fusebox"), m_sdk(std::move(sdk)) {
    m_sdk->start(setting("fus"));
    m_sdk->setListener([this](const AdSdkEvent& e) { onEvent(e); });
    registerWithManager();
}

FuseBoxAd::~FuseBoxAd() { m_sdk->setListener(nullptr); }

// Showing takes two steps: this call only asks whether an advert is available, and onEvent shows
// it when the AVAILABILITY answer is good. Until SESSION_STARTED has set isReady, the request goes
// straight to the backup and adRequested stays as it was.
void FuseBoxAd::showAd(const std::string&) {
    if (!isReady) {
        textDebug("Fusebox, hasn't been initialized yet. Showing backup ad.");
        requestBackup();
        return;
    }
    // Must be set before the check: if the SDK answers from inside checkAdAvailable, backupCheck
    // would otherwise find no open request and drop the backup.
    adRequested = true;
    textDebug("Fuse, showAd(), checking if one is available.");
    m_sdk->checkAdAvailable();
}

// Lets one request lead to at most one backup, although two kinds of event can report the same
// failure. Say showAd sets adRequested and AVAILABILITY arrives with code 3: the flag is cleared
// and the backup requested. A NOT_AVAILABLE after that finds the flag false and is only logged.
void FuseBoxAd::backupCheck() {
    textDebug("Fusebox, check calling backup.");
    if (adRequested) {
        // Cleared before requestBackup, so an event that arrives during that call does not ask for
        // a second backup.
        adRequested = false;
        textDebug("Fusebox, calling backup ad.");
        requestBackup();
    } else {
        textDebug("Fusebox, An ad was not requested so we don't to a backup");
    }
}

void FuseBoxAd::onEvent(const AdSdkEvent& e) {
    if (e.type == IFuseBoxSdk::AVAILABILITY) {
        // Both conditions are needed: code 0 with a false flag means the check itself worked but
        // there is no advert, and it takes the backup path with "Error:0" in the log.
        if (e.code == 0 && e.flag) {
            textDebug("Fusebox is availble, showing it.");
            // The base class is told here and not in showAd, so a request that ends in a backup
            // does not reach it. The location given to showAd is not kept, which is why a fixed
            // text takes its place.
            AdNetworkBase::showAd("fuseCallBack");
            m_sdk->showAd();
        } else {
            textDebug("Fusebox is not available. Error:" + std::to_string(e.code));
            backupCheck();
        }
    } else if (e.type == IFuseBoxSdk::SHOW_COMPLETED) {
        textDebug("Fusebox completed.");
    } else if (e.type == IFuseBoxSdk::SESSION_STARTED) {
        textDebug("Fuxebox session start. Setting isReady to true.");
        isReady = true;
    } else if (e.type == IFuseBoxSdk::NOT_AVAILABLE) {
        backupCheck();
    } else if (e.type == IFuseBoxSdk::CONFIGURATION_RECEIVED) {
        textDebug("Fusebox configuration received.");
    } else if (e.type == IFuseBoxSdk::INTERSTITIAL_CLOSED) {
        textDebug("Fusebox interstitial closed.");
    } else if (e.type == IFuseBoxSdk::AVAILABILITY_ERROR) {
        textDebug("Fusebox availability request error.");
    } else if (e.type == IFuseBoxSdk::AD_AVAILABLE) {
        textDebug("Fusebox ad available.");
    } else if (e.type == IFuseBoxSdk::LOG) {
        textDebug("Fusebox log:" + e.text);
    }
}

// ---------------------------------------------------------------- AdBuddiz

AdBudizAd::AdBudizAd(const InterstitialAdapterEnv& env, std::shared_ptr<IAdBuddizSdk> sdk)
    : InterstitialAdapter(env, "adbudiz"), m_sdk(std::move(sdk)) {
    m_sdk->setListener([this](const AdSdkEvent& e) {
        // Other AdBuddiz events are ignored, without even a log line.
        if (e.type != IAdBuddizSdk::SHOW_FAILED) return;
        textDebug("Adbuddiz Failed:" + e.text);
        requestBackup();
    });
    m_sdk->cacheAds();
    // The key is derived from the application id and not read from a setting of its own:
    // "com.example.game" gives "air.com.example.game".
    m_sdk->setPublisherKey("air." + ALSettings::applicationId());
    registerWithManager();
}

AdBudizAd::~AdBudizAd() { m_sdk->setListener(nullptr); }

void AdBudizAd::showAd(const std::string& location) {
    AdNetworkBase::showAd(location);
    textDebug("Showing Adbuddiz Ad");
    m_sdk->showAd();
}

// ---------------------------------------------------------------- Huale

HualeAd::HualeAd(const InterstitialAdapterEnv& env, std::shared_ptr<IHualeSdk> sdk)
    : InterstitialAdapter(env, "huale"), m_sdk(std::move(sdk)) {
    textDebug("Huale Ad System Created");
    // Without a key target the adapter still registers and shows adverts; only the back key
    // handling is left out.
    if (rt::EventDispatcher* target = m_env.keyTarget) {
        // Ahead of every other key listener: with this network the back key
        // belongs to its quit flow, and neither the wrapper nor the game
        // sees it.
        constexpr int kFirst = 1 << 20;
        // The token expires with the target, which lets the destructor find out whether the plain
        // keyTarget pointer may still be used.
        m_keyTargetLife = target->lifeToken();
        m_keyListener = target->addEventListener(
            rt::EventType::KEY_DOWN,
            [this](rt::Event& e) {
                auto* key = dynamic_cast<rt::KeyboardEvent*>(&e);
                if (!key || !isBackKey(*key)) return;
                // Stopped before the repeat test, so a held back key is swallowed entirely: the
                // first press calls quit() and its repeats do nothing, but none of them reaches
                // another listener.
                e.stopImmediatePropagation();
                if (!key->isRepeat()) m_sdk->quit();
            },
            kFirst, this);
    }
    registerWithManager();
}

HualeAd::~HualeAd() {
    // A zero id means no listener was added. The token is tested before keyTarget is touched,
    // because the target may have been destroyed first and the pointer would then dangle.
    if (m_keyListener && !m_keyTargetLife.expired()) m_env.keyTarget->removeEventListener(m_keyListener);
}

// This adapter sets no SDK listener and show() gives no result that is used, so it does not ask
// for a backup.
void HualeAd::showAd(const std::string& location) {
    textDebug("Showing HualeAd.");
    AdNetworkBase::showAd(location);
    m_sdk->show(IHualeSdk::MODE_INTERSTITIAL, IHualeSdk::POSITION_LEVEL_PASSED);
}

// ---------------------------------------------------------------- ChartBoost

ChartBoostAd::ChartBoostAd(const InterstitialAdapterEnv& env, std::shared_ptr<IChartBoostSdk> sdk)
    : InterstitialAdapter(env, "chartboost"), m_sdk(std::move(sdk)) {
    textDebug("Starting to create chartboost manager.");
    m_sdk->init(setting("cbi"), setting("cbs"));
    textDebug("ChartBoost Init Complete");
    m_sdk->setListener([this](const AdSdkEvent& e) {
        // The shown event is only logged; INTERSTITIAL_FAILED is the one that moves the request on
        // to a backup.
        if (e.type == IChartBoostSdk::INTERSTITIAL_SHOWN) {
            textDebug("Chartboost: on Interstitial showed: " + e.text);
        } else if (e.type == IChartBoostSdk::INTERSTITIAL_FAILED) {
            textDebug("Chartboost: on Interstitial failed to load: " + e.text);
            requestBackup();
        }
    });
    registerWithManager();
}

ChartBoostAd::~ChartBoostAd() { m_sdk->setListener(nullptr); }

void ChartBoostAd::showAd(const std::string& location) {
    textDebug("Showing ChartBoost Ad");
    AdNetworkBase::showAd(location);
    // The only SDK here that is given the caller's location; the others get fixed names, their own
    // ids or nothing.
    m_sdk->showInterstitial(location);
}

// ---------------------------------------------------------------- Xplode

XplodeAd::XplodeAd(const InterstitialAdapterEnv& env, std::shared_ptr<IXplodeSdk> sdk)
    : InterstitialAdapter(env, "xplode"), m_sdk(std::move(sdk)) {
    const std::string handle = ALSettings::getSubSetting("xpl", "appHandle").value_or("");
    // The secret goes to the SDK only, never to any output.
    const std::string secret = ALSettings::getSubSetting("xpl", "appSecret").value_or("");
    textDebug("Starting Xplode instance with appHandle:" + handle);
    // Set before init, so an INIT_COMPLETE raised during that call is logged too. The listener
    // uses no adapter state and asks for no backup.
    m_sdk->setListener([](const AdSdkEvent& e) {
        if (e.type == IXplodeSdk::INIT_COMPLETE) textDebug("Xplode is init complete.");
    });
    m_sdk->init(handle, secret);
    registerWithManager();
}

XplodeAd::~XplodeAd() { m_sdk->setListener(nullptr); }

void XplodeAd::showAd(const std::string& location) {
    textDebug("Xplode showAd location:" + location);
    // The location is only logged. The SDK selects by promotion name, and showMoreGames uses the
    // same call with a different name.
    m_sdk->presentPromotion("intersitial");
}

bool XplodeAd::isSupportsMoreGames() {
    textDebug("Xplode supports more games.");
    return true;
}

void XplodeAd::showMoreGames() {
    textDebug("Xplode presents more games.");
    m_sdk->presentPromotion("moregames");
}

// ---------------------------------------------------------------- AppSponsor

AppSponsorAd::AppSponsorAd(const InterstitialAdapterEnv& env, std::shared_ptr<IAppSponsorSdk> sdk)
    : InterstitialAdapter(env, "appsponsor"), m_sdk(std::move(sdk)) {
    // Events are only logged here, so a failed load has no immediate effect; it shows up in
    // showAd, when isReady() answers false.
    m_sdk->setListener([](const AdSdkEvent& e) { textDebug("AppSponsor Ad status:" + e.type); });
    m_sdk->createInterstitial(setting("aps"));
    // The adapter's only load: showAd does not start another, so whether a later request can be
    // served depends on what isReady() says then.
    m_sdk->load();
    registerWithManager();
}

AppSponsorAd::~AppSponsorAd() { m_sdk->setListener(nullptr); }

void AppSponsorAd::showAd(const std::string& location) {
    // Readiness is asked at the moment of showing, and the base class hears only of requests that
    // are really presented. Anything else goes to the backup before this call returns.
    if (m_sdk->isReady()) {
        AdNetworkBase::showAd(location);
        m_sdk->present();
    } else {
        textDebug("AppSponsor: Its not ready.  Showing a backup.");
        requestBackup();
    }
}

// ---------------------------------------------------------------- MobileCore

MobileCoreAd::MobileCoreAd(const InterstitialAdapterEnv& env, std::shared_ptr<IMobileCoreSdk> sdk)
    : InterstitialAdapter(env, "mobilecore"), m_sdk(std::move(sdk)) {
    m_sdk->init(mobileCoreDeveloperHash(), true);
    m_sdk->setListener([this](const AdSdkEvent& e) {
        textDebug("Mobilecore Status:" + e.type);
        textDebug("Mobilecore Status:" + e.text);
        // The listener receives all status changes, those of the stickee included, so only the
        // offer wall's own show error may lead to a backup.
        if (e.type == IMobileCoreSdk::OFFERWALL_SHOW_ERROR) {
            textDebug("Mobilecore failed.  Showing backup.");
            requestBackup();
        }
    });
    registerWithManager();
}

MobileCoreAd::~MobileCoreAd() { m_sdk->setListener(nullptr); }

void MobileCoreAd::showAd(const std::string& location) {
    AdNetworkBase::showAd(location);
    m_sdk->showOfferWall();
}

// "game_end" brings up the stickee, and whatever state comes next takes it down again. For example
// "game_end" followed by "level_start" shows it and then hides it, while a second "level_start"
// finds nothing visible and skips the hide call.
void MobileCoreAd::receiveGameState(const std::string& gameState) {
    if (gameState == "game_end") {
        textDebug("Showing stickee");
        m_sdk->showStickee();
        return;
    }
    textDebug("Checking for visible stickeze");
    if (m_sdk->isStickeeShowing()) {
        textDebug("Hiding the Stickeez");
        m_sdk->hideStickee();
    }
}

// ---------------------------------------------------------------- GameHouse

GameHouseAd::GameHouseAd(const InterstitialAdapterEnv& env, std::shared_ptr<IGameHouseSdk> sdk)
    : InterstitialAdapter(env, "gamehouse"), m_sdk(std::move(sdk)) {
    // Leaving here keeps m_active false and the adapter unknown to the manager, and the SDK's
    // create is not called.
    if (!m_sdk->isSupported()) return;  // created, but never chosen
    m_sdk->create(setting("gho"));
    m_sdk->setListener([](const AdSdkEvent& e) { textDebug("gamehouse onAdEvent:" + e.type); });
    m_sdk->beginRequestingInterstitials();
    m_active = true;
    registerWithManager();
}

GameHouseAd::~GameHouseAd() { m_sdk->setListener(nullptr); }

void GameHouseAd::showAd(const std::string& location) {
    AdNetworkBase::showAd(location);
    // The SDK answers in the call itself, so failure is known here without an event: an answer
    // other than PRESENTED asks for a backup. An inactive adapter does not call the SDK and is
    // judged by an empty answer instead.
    const std::string answer = m_active ? m_sdk->present("interstitial") : std::string();
    textDebug("Show AdResult from gamehouse Adapter:" + answer);
    if (answer == IGameHouseSdk::PRESENTED) {
        textDebug("Ad displayed!");
    } else {
        textDebug("Ad failed for:" + nameForLog());
        requestBackup();
    }
}

// ---------------------------------------------------------------- AppNext

AppNextAd::AppNextAd(const InterstitialAdapterEnv& env, std::shared_ptr<IAppNextSdk> sdk)
    : InterstitialAdapter(env, "appnext"), m_sdk(std::move(sdk)) {
    textDebug("Starting AppNext Instance");
    // No listener is set, so there is nothing for a destructor to detach, and a popup that fails
    // to appear does not lead to a backup.
    m_sdk->init(setting("apn"));
    m_sdk->setEmailOfferEnabled(false);
    registerWithManager();
}

void AppNextAd::showAd(const std::string& location) {
    AdNetworkBase::showAd(location);
    textDebug("Showing AppNext Ad");
    m_sdk->showPopup();
}

// ---------------------------------------------------------------- LoopMe

LoopMeAd::LoopMeAd(const InterstitialAdapterEnv& env, std::shared_ptr<ILoopMeSdk> sdk)
    : InterstitialAdapter(env, "appnext"), m_sdk(std::move(sdk)) {
    // Only logs and captures nothing; as with AppSponsorAd, a load that failed is noticed in
    // showAd through isReady().
    m_sdk->setListener([](const AdSdkEvent& e) { textDebug("LoopMe - " + e.type); });
    m_sdk->createInterstitial(setting("loo"));
    m_sdk->load();
    registerWithManager();
}

LoopMeAd::~LoopMeAd() { m_sdk->setListener(nullptr); }

void LoopMeAd::showAd(const std::string& location) {
    if (m_sdk->isReady()) {
        textDebug("LoopMe - ad is ready.  Showing it.");
        // The base class is told after the SDK here, and again only when an advert was ready.
        m_sdk->show();
        AdNetworkBase::showAd(location);
    } else {
        textDebug("LoopMe - ad is not ready.  Showing backup.");
        requestBackup();
    }
}

// ---------------------------------------------------------------- MoPub

MoPubPostitialAd::MoPubPostitialAd(std::shared_ptr<IPostitialExtension> extension)
    : m_extension(std::move(extension)) {}

// ---------------------------------------------------------------- creation

bool isInterstitialAdapterKey(const std::string& key) {
    // Must list the same keys as the branches of createInterstitialAdapter. A key present only
    // here would be announced as known and then give null; one present only there would be denied
    // by this check. "cbi" stands for ChartBoost alone, as its second setting "cbs" is not a key.
    static const char* const kKeys[] = {"pmp", "adm", "aps", "apn", "loo", "hua", "xpl",
                                        "adb", "fus", "gho", "cbi", "zap", "mco"};
    for (const char* k : kKeys)
        if (key == k) return true;
    return false;
}

// The result is a shared_ptr<void> because MoPubPostitialAd shares no base with the adapters; the
// pointer still remembers the real type and destroys it properly. obtain runs before the
// constructor, so a missing SDK throws before anything can register. With the platform() table,
// "zap" throws "Heyzap SDK is not available on this platform", "adm" gives an AdMobAd and an
// unknown key gives null.
std::shared_ptr<void> createInterstitialAdapter(const std::string& key, const InterstitialAdapterEnv& env,
                                                const AdNetworkSdks& sdks) {
    if (key == "pmp") return std::make_shared<MoPubPostitialAd>(obtain(sdks.postitial, "MoPub"));
    if (key == "adm") return std::make_shared<AdMobAd>(env, obtain(sdks.admob, "AdMob"));
    if (key == "aps") return std::make_shared<AppSponsorAd>(env, obtain(sdks.appsponsor, "AppSponsor"));
    if (key == "apn") return std::make_shared<AppNextAd>(env, obtain(sdks.appnext, "AppNext"));
    if (key == "loo") return std::make_shared<LoopMeAd>(env, obtain(sdks.loopme, "LoopMe"));
    if (key == "hua") return std::make_shared<HualeAd>(env, obtain(sdks.huale, "Huale"));
    if (key == "xpl") return std::make_shared<XplodeAd>(env, obtain(sdks.xplode, "Xplode"));
    if (key == "adb") return std::make_shared<AdBudizAd>(env, obtain(sdks.adbuddiz, "AdBuddiz"));
    if (key == "fus") return std::make_shared<FuseBoxAd>(env, obtain(sdks.fusebox, "FuseBox"));
    if (key == "gho") return std::make_shared<GameHouseAd>(env, obtain(sdks.gamehouse, "GameHouse"));
    if (key == "cbi") return std::make_shared<ChartBoostAd>(env, obtain(sdks.chartboost, "ChartBoost"));
    if (key == "zap") return std::make_shared<HeyzapAd>(env, obtain(sdks.heyzap, "Heyzap"));
    if (key == "mco") return std::make_shared<MobileCoreAd>(env, obtain(sdks.mobilecore, "MobileCore"));
    return nullptr;
}

// ---------------------------------------------------------------- this platform

namespace {

// A real object instead of null, so obtain succeeds and AdMobAd is made and registered; its
// isSupported() answer then makes the constructor skip init.
class UnsupportedAdMob final : public IAdMobSdk {
public:
    void setListener(AdSdkListener) override {}
    bool isSupported() override { return false; }
    void init(const std::string&) override {}
    void loadAndShowInterstitial(const std::string&) override {}
};

// Lets GameHouseAd be constructed but stay inactive. Since isSupported() is false, the adapter
// does not get as far as create or present.
class UnsupportedGameHouse final : public IGameHouseSdk {
public:
    void setListener(AdSdkListener) override {}
    bool isSupported() override { return false; }
    void create(const std::string&) override {}
    void beginRequestingInterstitials() override {}
    std::string present(const std::string&) override { return "unsupported"; }
};

// Gives a callable factory that answers null, which obtain turns into the exception naming the
// network.
template <class Sdk>
std::function<std::shared_ptr<Sdk>()> missing() {
    return [] { return std::shared_ptr<Sdk>(); };
}

}  // namespace

// Only factories are stored, so no SDK object exists until an adapter is created. AdMob and
// GameHouse can be asked for support and therefore get objects that deny it; creating an adapter
// for one of the others throws.
AdNetworkSdks AdNetworkSdks::platform() {
    AdNetworkSdks sdks;
    sdks.admob = [] { return std::make_shared<UnsupportedAdMob>(); };
    sdks.gamehouse = [] { return std::make_shared<UnsupportedGameHouse>(); };
    sdks.heyzap = missing<IHeyzapSdk>();
    sdks.fusebox = missing<IFuseBoxSdk>();
    sdks.adbuddiz = missing<IAdBuddizSdk>();
    sdks.huale = missing<IHualeSdk>();
    sdks.chartboost = missing<IChartBoostSdk>();
    sdks.xplode = missing<IXplodeSdk>();
    sdks.appsponsor = missing<IAppSponsorSdk>();
    sdks.mobilecore = missing<IMobileCoreSdk>();
    sdks.appnext = missing<IAppNextSdk>();
    sdks.loopme = missing<ILoopMeSdk>();
    sdks.postitial = missing<IPostitialExtension>();
    return sdks;
}

}  // namespace wr

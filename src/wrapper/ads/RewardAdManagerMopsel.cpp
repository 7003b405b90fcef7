/*
 * Runs rewarded videos through the partner connector for three kinds of video and turns the
 * connector's events into messages for the game. The constructor configures the connector from the
 * znq settings, then hands it a dispatcher with listeners attached. Ready and unavailable events
 * set the flags that answer availability questions. A request picks the kind from the video type
 * and shows it at once or offers it to an opt-in route, whose answer comes back through
 * customOptIn or customOptInFiltered. Two flags, cleared by each request, keep the later events of
 * a video from giving the game a second outcome.
 */
#include "wrapper/ads/RewardAdManagerMopsel.hpp"

#include "airconnector/Mopsel.hpp"
#include "airconnector/MopselEvent.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Log.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/shell/ALSettings.hpp"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace wr {
namespace {

using dararevir::Value;

// The names of the two neutral slots. Filters are compared with the first one only, so any other
// name counts as the second slot.
constexpr const char* kFirstNeutral = "firstNeutral";
constexpr const char* kSecondNeutral = "secondNeutral";

std::optional<std::string> sub(const char* name) { return ALSettings::getSubSetting("znq", name); }
// Only the exact text "true" switches a feature on; an unset setting, "TRUE" or "1" leaves it off.
bool subIsTrue(const char* name) { return sub(name).value_or("") == "true"; }

// Null from the game means no filter was given and becomes an empty optional; anything else is
// taken as its text.
std::optional<std::string> filterText(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.toText();
}

// For the tracked names: a missing filter or network appears as the word null, so an unfiltered
// question ends in "-null".
std::string orNull(const std::optional<std::string>& t) { return t ? *t : std::string("null"); }

void logLine(const std::string& line) { rt::log("[RewardAdManagerMopsel] " + line); }

// A whole decimal number in the 32-bit range, nothing else around it.
std::optional<int> strictInt(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // Digits start after one optional sign. "-12" gives -12; a lone "+" fails the next test, and
    // "12 " and "1.5" fail in the loop, where strtoll by itself would have read 12 and 1.
    std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // spoil a good number. The wider type makes the range test possible: 2147483648 is read in
    // full and then refused as one above the int limit.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

// Calls a function the game handed over; its failure is the game's and is
// only logged.
void callGame(const Value& fn, const dararevir::List& args, const char* what) {
    // A game that supplied no function is a normal case: nothing is called and nothing is logged.
    if (!fn.isCallable()) return;
    try {
        fn.call(args);
    } catch (const std::exception& e) {
        logLine(std::string(what) + " failed: " + e.what());
    } catch (...) {
        logLine(std::string(what) + " failed");
    }
}

// The game's own opt-in: the function given with supplyRewardUI.
class GameOptInRoute final : public IRewardOptInRoute {
public:
    explicit GameOptInRoute(const Value& fn) : m_fn(fn) {}
    bool canOffer() const override { return m_fn.isCallable(); }
    void offer(const std::string& videoType, const std::string& videoTitle) override {
        callGame(m_fn, {Value(videoType), Value(videoTitle)}, "the game's opt-in");
    }

private:
    // A reference, not a copy: the route is made once in the manager's constructor and has to see
    // the function that supplyRewardUI stores later. The value it refers to must therefore outlive
    // the route.
    const Value& m_fn;
};

}  // namespace

// The zone goes in as given, with no quotes added: zone 42 yields { "zone": 42 } and a trailing
// space.
std::string mediabrixZoneVars(const std::string& zone) { return "{ \"zone\": " + zone + " } "; }

RewardAdManagerMopsel::RewardAdManagerMopsel(std::shared_ptr<InterstitialAdManagerMopsel> interstitial,
                                             GameNotifier notifyGame, Track track)
    : mopsel(Mopsel::getInstance()),
      m_interstitial(std::move(interstitial)),
      m_notifyGame(std::move(notifyGame)),
      m_track(std::move(track)),
      m_eventDispatcher(std::make_shared<rt::EventDispatcher>()) {
    m_gameOptIn = std::make_shared<GameOptInRoute>(customUIFunction);

    // The settings are applied kind by kind, ahead of rewardedAdSetupComplete. One customUI switch
    // serves all three auto modes, and a filter that is not set is left out.
    const bool customUI = subIsTrue("customUI");
    if (subIsTrue("includeSuccess")) {
        if (const auto f = sub("successFilter")) mopsel.filterSuccessAds(std::nullopt, *f);
        mopsel.setSuccessAdsAutoMode(sub("successTitle"), sub("successText"), customUI);
    }
    if (subIsTrue("includeHelper")) {
        if (const auto f = sub("helperFilter")) mopsel.filterHelperAds(std::nullopt, *f);
        mopsel.setHelperAdsAutoMode(sub("helperTitle"), "Reward:", sub("helperText"), "OK", customUI);
    }
    if (subIsTrue("includeNeutral")) {
        // Bound to the first slot by name, unlike the success and helper filters, which are set
        // without one.
        if (const auto f = sub("neutralFilter")) mopsel.filterNeutralAds(kFirstNeutral, *f);
        mopsel.setNeutralAdsAutoMode(sub("neutralTitle"), sub("neutralText"), customUI);
    }
    // The partner has one neutral auto mode (set from the first slot's
    // texts); the second slot is only a keyword filter.
    if (subIsTrue("includeSecondNeutral")) {
        if (const auto f = sub("secondNeutralFilter")) mopsel.filterNeutralAds(kSecondNeutral, *f);
    }
    mopsel.rewardedAdSetupComplete();

    // Listeners go on before the connector gets the dispatcher, so an event sent as soon as it is
    // handed over is not lost.
    attachHandlers();
    mopsel.setEventDispatcher(m_eventDispatcher);
}

RewardAdManagerMopsel::~RewardAdManagerMopsel() = default;

void RewardAdManagerMopsel::attachHandlers() {
    rt::EventDispatcher& d = *m_eventDispatcher;
    // Wraps each handler in a type check: an event under one of these names that is not a
    // MopselEvent is ignored. The handler is moved into the listener because it has to live on
    // after this call returns.
    auto on = [&d](const char* type, std::function<void(const MopselEvent&)> fn) {
        d.addEventListener(type, [fn = std::move(fn)](rt::Event& e) {
            if (const auto* m = dynamic_cast<const MopselEvent*>(&e)) fn(*m);
        });
    };
    using E = MopselEvent;
    on(E::MOPSEL_VIRTUAL_CURRENCY_GRANTED, [this](const E& e) { onCurrencyGranted(e); });

    // The same five events for each kind: ready and unavailable set its flag, the other three go
    // to shared handlers that differ only in the tracked name. Those handlers are not told the
    // kind, since one pair of outcome flags serves whichever video was requested last.
    on(E::MOPSEL_SUCCESS_REWARDED_AD_READY, [this](const E& e) { onReady(Kind::Success, true, e); });
    on(E::MOPSEL_SUCCESS_REWARDED_AD_UNAVAILABLE, [this](const E& e) { onReady(Kind::Success, false, e); });
    on(E::MOPSEL_SUCCESS_REWARDED_AD_DISMISSED, [this](const E&) { onDismissed("rewardDismissed-mopsel-achieve"); });
    on(E::MOPSEL_SUCCESS_REWARDED_AD_FAILED, [this](const E&) { onFailed("rewardFail-mopsel-achieve"); });
    on(E::MOPSEL_SUCCESS_REWARD_GRANTED, [this](const E&) { onGranted("rewardComplete-mopsel-achieve"); });

    on(E::MOPSEL_HELPER_REWARDED_AD_READY, [this](const E& e) { onReady(Kind::Helper, true, e); });
    on(E::MOPSEL_HELPER_REWARDED_AD_UNAVAILABLE, [this](const E& e) { onReady(Kind::Helper, false, e); });
    on(E::MOPSEL_HELPER_REWARDED_AD_DISMISSED, [this](const E&) { onDismissed("rewardDismissed-mopsel-help"); });
    on(E::MOPSEL_HELPER_REWARDED_AD_FAILED, [this](const E&) { onFailed("rewardFail-mopsel-help"); });
    on(E::MOPSEL_HELPER_REWARD_GRANTED, [this](const E&) { onGranted("rewardComplete-mopsel-helper"); });

    on(E::MOPSEL_NEUTRAL_REWARDED_AD_READY, [this](const E& e) { onReady(Kind::Neutral, true, e); });
    on(E::MOPSEL_NEUTRAL_REWARDED_AD_UNAVAILABLE, [this](const E& e) { onReady(Kind::Neutral, false, e); });
    on(E::MOPSEL_NEUTRAL_REWARDED_AD_DISMISSED, [this](const E&) { onDismissed("rewardDismissed-mopsel-standard"); });
    on(E::MOPSEL_NEUTRAL_REWARDED_AD_FAILED, [this](const E&) { onFailed("rewardFail-mopsel-standard"); });
    on(E::MOPSEL_NEUTRAL_REWARD_GRANTED, [this](const E&) { onGranted("rewardComplete-mopsel-standard"); });

    if (m_interstitial) {
        // The interstitial events arrive on this same dispatcher and are only passed along. Each
        // listener holds its own shared pointer, so that manager lives at least as long as the
        // listeners. With a null pointer the three events get no listener here.
        std::shared_ptr<InterstitialAdManagerMopsel> i = m_interstitial;
        on(E::MOPSEL_INTERSTITIAL_ADS_AVAILABLE, [i](const E&) { i->onInterstitialAdsAvailable(); });
        on(E::MOPSEL_INTERSTITIAL_AD_DISMISSED, [i](const E&) { i->onInterstitialAdDismissed(); });
        on(E::MOPSEL_INTERSTITIAL_AD_FAILED, [i](const E&) { i->onInterstitialAdFailed(); });
    }
}

// ---------------------------------------------------------------- availability

bool RewardAdManagerMopsel::isRewardedVideoAvailable(const std::string& videoType, const std::string& videoTitle,
                                                     const std::string&, const std::string&) {
    track("isRewardedVideoAvailable-" + videoType);
    // Type and title are kept even when the answer is no, because requestRewardedVideo takes no
    // arguments and works on the type remembered here. The answer itself comes from the flags set
    // by events; the connector is not asked. The standard kind means the first neutral slot.
    m_currentVideoType = videoType;
    m_currentVideoTitle = videoTitle;
    if (videoType == REWARD_VIDEO_ACHIEVEMENT) return readyReward;
    if (videoType == REWARD_VIDEO_HELP) return readyHelp;
    if (videoType == REWARD_VIDEO_STANDARD) return readyStandard;
    return false;
}

bool RewardAdManagerMopsel::isRewardedVideoAvailableFiltered(const std::string& videoType, const Value& filterName) {
    const Text filter = filterText(filterName);
    track("isRewardedVideoAvailableFiltered-" + videoType + "-" + orNull(filter));
    // Only the type is replaced; an opt-in offered later still gets the title of the last
    // unfiltered question.
    m_currentVideoType = videoType;
    if (videoType == REWARD_VIDEO_ACHIEVEMENT) return readyReward;
    if (videoType == REWARD_VIDEO_HELP) return readyHelp;
    // No filter or firstNeutral reads the first slot's flag; secondNeutral, or any other name,
    // reads the second's.
    if (videoType == REWARD_VIDEO_STANDARD) return (!filter || *filter == kFirstNeutral) ? readyStandard : readyStandard2;
    return false;
}

void RewardAdManagerMopsel::pause() {}
void RewardAdManagerMopsel::resume() {}

// ---------------------------------------------------------------- requests

void RewardAdManagerMopsel::requestRewardedVideo() {
    track("requestRewardedVideo-" + m_currentVideoType);
    request(m_currentVideoType, false, std::nullopt);
}

void RewardAdManagerMopsel::requestRewardedVideoFiltered(const std::string& videoType, const Value& filterName) {
    const Text filter = filterText(filterName);
    track("requestRewardedVideoFiltered-" + videoType + "-" + orNull(filter));
    m_currentVideoType = videoType;
    request(videoType, true, filter);
}

void RewardAdManagerMopsel::request(const std::string& type, bool filtered, const Text& filterIn) {
    // Cleared ahead of everything else so that events of the new video are judged afresh. Left
    // set, an earlier reward would turn this video's dismissal into rewardVideoDismissed, and an
    // earlier outcome would silence its result.
    m_rewardGranted = false;
    m_outcomeSent = false;

    Kind kind;
    Text name;       // the network behind the kind
    Text testFilter; // the filter of the partner-UI test and the show call
    bool providesUI = false;
    if (type == REWARD_VIDEO_ACHIEVEMENT) {
        kind = Kind::Success;
        // An unfiltered request carries no filter into the test or the show. The network name is
        // asked for without the filter in both cases; the filtered name is fetched further down,
        // for tracking only.
        testFilter = filtered ? filterIn : std::nullopt;
        name = mopsel.getSuccessAdNetworkName(std::nullopt);
        providesUI = mopsel.doesSuccessAdProvideGUI(testFilter);
    } else if (type == REWARD_VIDEO_HELP) {
        kind = Kind::Helper;
        testFilter = filtered ? filterIn : std::nullopt;
        name = mopsel.getHelperAdNetworkName(std::nullopt);
        providesUI = mopsel.doesHelperAdProvideGUI(testFilter);
    } else if (type == REWARD_VIDEO_STANDARD) {
        kind = Kind::Neutral;
        // A missing filter means the first slot either way. A filtered request for secondNeutral
        // uses that name for the network, the test and the show, and makes secondSlot true, so the
        // second flag is the one that drops.
        const Text slot = filtered ? (filterIn ? filterIn : Text(kFirstNeutral)) : Text(kFirstNeutral);
        name = mopsel.getNeutralAdNetworkName(slot);
        // The unfiltered test asks without a filter; the show names the slot.
        providesUI = mopsel.doesNeutralAdProvideGUI(filtered ? slot : std::nullopt);
        testFilter = slot;
    } else {
        return;  // no such kind: nothing shown, nothing told
    }
    m_currentProvider = orNull(name);

    const bool secondSlot = kind == Kind::Neutral && testFilter && *testFilter != kFirstNeutral;
    // Shown at once if the partner brings its own UI or no route can put the question to the
    // player. Otherwise only the offer is made, and the ready flag keeps its value until an
    // accepted answer leads to showKind. The flags are not tested here, so a request reaches the
    // connector even when its kind is marked not ready.
    if (providesUI || !route().canOffer()) {
        showKind(kind, testFilter, secondSlot);
        return;
    }
    // Asked again with the filter, so the second tracked name can carry another network than
    // m_currentProvider, which for success and helper came from the question without a filter.
    Text againName;
    switch (kind) {
        case Kind::Success: againName = mopsel.getSuccessAdNetworkName(testFilter); break;
        case Kind::Helper: againName = mopsel.getHelperAdNetworkName(testFilter); break;
        case Kind::Neutral: againName = mopsel.getNeutralAdNetworkName(testFilter); break;
    }
    track("rewardStats-showCustomOptIn-" + m_currentProvider);
    track("rewardStats-showCustomOptIn-" + type + "-" + orNull(againName));
    route().offer(type, m_currentVideoTitle);
}

// A shown video uses up its readiness: the flag drops, and availability answers no until the next
// ready event. For the neutral kind secondSlot chooses which of the two flags falls, so it has to
// agree with the filter.
void RewardAdManagerMopsel::showKind(Kind kind, const Text& filter, bool secondSlot) {
    switch (kind) {
        case Kind::Success:
            mopsel.showSuccessAd("success", filter);
            readyReward = false;
            break;
        case Kind::Helper:
            mopsel.showHelperAd("helper", filter);
            readyHelp = false;
            break;
        case Kind::Neutral:
            mopsel.showNeutralAd("neutral", filter);
            (secondSlot ? readyStandard2 : readyStandard) = false;
            break;
    }
}

// A route set from outside takes precedence even when it cannot offer; setting null goes back to
// the game's own.
IRewardOptInRoute& RewardAdManagerMopsel::route() { return m_optInRoute ? *m_optInRoute : *m_gameOptIn; }

void RewardAdManagerMopsel::setOptInRoute(std::shared_ptr<IRewardOptInRoute> r) { m_optInRoute = std::move(r); }

// The route made in the constructor refers to this member, so the new function is used from the
// next request on.
void RewardAdManagerMopsel::supplyRewardUI(const Value& showFunction) { customUIFunction = showFunction; }

void RewardAdManagerMopsel::listenForCurrencyEvent(const Value& cFunction) { currencyFunction = cFunction; }

// The answer to an offer made by request(), applied to the type last asked about or requested. A
// no is tracked and nothing more: the game gets no message and the ready flag keeps its value, so
// the video can be requested again.
void RewardAdManagerMopsel::customOptIn(bool optIn) {
    const std::string& type = m_currentVideoType;
    if (!optIn) {
        track("rewardStats-customOptOut-" + m_currentProvider);
        track("rewardStats-customOptOut-" + type + "-" + m_currentProvider);
        return;
    }
    track("rewardStats-customOptIn-" + m_currentProvider);
    track("rewardStats-customOptIn-" + type + "-" + m_currentProvider);
    // With no filter the neutral kind drops the first slot's flag; a yes for the second slot has
    // to come through customOptInFiltered. An unknown type shows nothing.
    if (type == REWARD_VIDEO_ACHIEVEMENT) showKind(Kind::Success, std::nullopt, false);
    else if (type == REWARD_VIDEO_HELP) showKind(Kind::Helper, std::nullopt, false);
    else if (type == REWARD_VIDEO_STANDARD) showKind(Kind::Neutral, std::nullopt, false);
}

void RewardAdManagerMopsel::customOptInFiltered(bool optIn, const Value& filterName) {
    const std::string& type = m_currentVideoType;
    const Text filter = filterText(filterName);
    // Tracked for a yes and a no alike, before the answer is looked at.
    track("rewardStats-customOptInFiltered-" + m_currentProvider);
    track("rewardStats-customOptInFiltered-" + type + "-" + m_currentProvider + "-" + orNull(filter));
    if (!optIn) return;
    if (type == REWARD_VIDEO_ACHIEVEMENT) {
        showKind(Kind::Success, filter, false);
    } else if (type == REWARD_VIDEO_HELP) {
        showKind(Kind::Helper, filter, false);
    } else if (type == REWARD_VIDEO_STANDARD) {
        // The same rule as in request(): no filter means firstNeutral, and any other name drops
        // the second slot's flag.
        const Text slot = filter ? filter : Text(kFirstNeutral);
        showKind(Kind::Neutral, slot, *slot != kFirstNeutral);
    }
}

// Nothing to do in these three calls: this manager works with no adapters, and its outcomes arrive
// as connector events.
void RewardAdManagerMopsel::includeAdProvider(AdNetworkBase*) {}
void RewardAdManagerMopsel::videoSuccess() {}
void RewardAdManagerMopsel::videoFail() {}

void RewardAdManagerMopsel::showCurrencyOffer() { mopsel.reportAchievement("offer_wall"); }

void RewardAdManagerMopsel::changeMediabrixZone(const std::string& placement, const std::string& rewardTitle,
                                                const std::string& rewardText, bool useCustomUI,
                                                const std::string& zone) {
    // Only the achievement and help placements can be changed; any other, the standard kind
    // included, is left untouched. The auto mode is set again with the new texts before the zone
    // is passed on for mediabrix.
    if (placement == REWARD_VIDEO_ACHIEVEMENT) {
        mopsel.setSuccessAdsAutoMode(rewardTitle, rewardText, useCustomUI);
        mopsel.setSuccessAdsVars("mediabrix", mediabrixZoneVars(zone));
    } else if (placement == REWARD_VIDEO_HELP) {
        mopsel.setHelperAdsAutoMode(rewardTitle, "Reward:", rewardText, "OK", useCustomUI);
        mopsel.setHelperAdsVars("mediabrix", mediabrixZoneVars(zone));
    }
}

void RewardAdManagerMopsel::reportGameState(const std::string& state) { mopsel.enterGameScreen(state, true); }

void RewardAdManagerMopsel::registerForNotifications() { mopsel.enablePushNotifications(); }

// ---------------------------------------------------------------- the partner's events

void RewardAdManagerMopsel::onReady(Kind kind, bool ready, const MopselEvent& e) {
    switch (kind) {
        case Kind::Success: readyReward = ready; break;
        case Kind::Helper: readyHelp = ready; break;
        // The event's param names the neutral slot: firstNeutral sets the first flag, anything
        // else the second.
        case Kind::Neutral: (e.param == kFirstNeutral ? readyStandard : readyStandard2) = ready; break;
    }
}

// A grant is the good outcome and is told at once, without waiting for the video to close. A
// rewarded video thus gives rewardVideoComplete first and rewardVideoDismissed when it is
// dismissed.
void RewardAdManagerMopsel::onGranted(const char* trackName) {
    track(trackName);
    m_rewardGranted = true;
    if (m_outcomeSent) {
        logLine("a further reward of the same video is not passed on");
        return;
    }
    m_outcomeSent = true;
    tell("rewardVideoComplete");
}

void RewardAdManagerMopsel::onDismissed(const char* trackName) {
    track(trackName);
    // After a grant the dismissal is extra news and not an outcome, so m_outcomeSent does not hold
    // it back. Without a grant, closing the video counts as a failure unless an outcome has been
    // told already.
    if (m_rewardGranted) {
        tell("rewardVideoDismissed");
        return;
    }
    if (m_outcomeSent) return;
    m_outcomeSent = true;
    tell("rewardVideoFail");
}

// A failure followed by a dismissal gives the game one rewardVideoFail: the flag set here makes
// onDismissed return early. A failure after a grant is tracked and logged but not told.
void RewardAdManagerMopsel::onFailed(const char* trackName) {
    track(trackName);
    if (m_outcomeSent) {
        logLine("a failure after the video's outcome is not passed on");
        return;
    }
    m_outcomeSent = true;
    tell("rewardVideoFail");
}

void RewardAdManagerMopsel::onCurrencyGranted(const MopselEvent& e) {
    if (!currencyFunction.isCallable()) return;
    // The amount arrives as text: "25" reaches the game as the number 25, while "25.5" is dropped.
    // The log shows at most 40 characters of it, so a long param cannot fill the log.
    const std::optional<int> amount = strictInt(e.param);
    if (!amount) {
        logLine("a currency amount that is not a whole number was dropped: \"" + e.param.substr(0, 40) + "\"");
        return;
    }
    callGame(currencyFunction, {Value(*amount)}, "the game's currency function");
}

void RewardAdManagerMopsel::tell(const char* message) {
    // With no notifier given the message is dropped, though the callers have set their outcome
    // flags by then.
    if (m_notifyGame) m_notifyGame(message);
}

void RewardAdManagerMopsel::track(const std::string& event) {
    // A track function given to the constructor replaces the TrackingManager; events then go to it
    // alone.
    if (m_track) {
        m_track(event);
    } else {
        TrackingManager::trackCustomEvent(event);
    }
}

}  // namespace wr

/*
 * Typed methods become named calls on a native extension context, with the arguments packed in
 * order into a list of ExtValue. The traffic outwards ends in call(), which alone deals with a
 * missing context and with exceptions; send(), textQuery() and flagQuery() sit on top of it and
 * differ only in how they read the answer. Status events come the other way, from the listener
 * attached in the constructor to a dispatcher held weakly. The context is settled once at
 * construction, while the dispatcher can be replaced at any time.
 */
#include "airconnector/Mopsel.hpp"

#include "airconnector/MopselEvent.hpp"
#include "runtime/Log.hpp"

#include <stdexcept>

namespace wr {
namespace {

// Keeps "no text" and "empty text" apart: nullopt becomes null, while an empty string stays a
// string. The argument keeps its place in the list either way.
ExtValue ext(const Mopsel::Text& t) { return t ? ExtValue(*t) : ExtValue(nullptr); }

}  // namespace

// Owns the connector that getInstance() hands out. One left here at the end of the program is
// destroyed with the other static objects, and its destructor then still calls into the extension
// context.
std::unique_ptr<Mopsel> Mopsel::mInstance;

Mopsel::Mopsel() {
    if (mInstance) throw std::logic_error(SINGLETON_ERROR);
    // The extension takes no context type.
    m_mopselExtensionContext = ExtensionRegistry::create(EXTENSION_ID, "");
    // An empty context is a normal state, not an error: the object is still built, and
    // m_statusListener keeps its 0, which the destructor reads as "nothing to remove".
    if (!m_mopselExtensionContext) return;
    // Goes through call(), so an exception from "initialize" is logged and construction carries
    // on; the listener is attached even then.
    send("initialize");
    // The lambda holds a bare this, so the registration must not outlive the object. The returned
    // number is the only handle for undoing it.
    m_statusListener =
        m_mopselExtensionContext->addStatusListener([this](const ExtStatusEvent& e) { handleStatusEvent(e); });
}

// The context is shared and may live on after this object, so the listener has to go first;
// otherwise a later status event would call into a destroyed connector.
Mopsel::~Mopsel() {
    if (m_mopselExtensionContext && m_statusListener) m_mopselExtensionContext->removeStatusListener(m_statusListener);
}

Mopsel& Mopsel::getInstance() {
    // The constructor runs to its end before reset() stores the pointer, so its own singleton
    // check still sees null here. For the same reason exists() stays false during construction.
    if (!mInstance) mInstance.reset(new Mopsel());
    return *mInstance;
}

bool Mopsel::exists() { return mInstance != nullptr; }

// References obtained from getInstance() dangle after this. The next connector starts without a
// dispatcher, so setEventDispatcher() must be called again before events are delivered.
void Mopsel::resetForTests() { mInstance.reset(); }

void Mopsel::setEventDispatcher(std::weak_ptr<rt::EventDispatcher> eventDispatcher) {
    m_eventDispatcher = std::move(eventDispatcher);
}

void Mopsel::handleStatusEvent(const ExtStatusEvent& event) {
    // The locked pointer keeps the target alive until dispatchEvent() returns, even if a handler
    // drops the last other reference to it.
    const std::shared_ptr<rt::EventDispatcher> target = m_eventDispatcher.lock();
    if (!target) return;
    MopselEvent e(event.code, event.level);
    target->dispatchEvent(e);
}

// Sets *ok to true only when the extension returned normally. A null result alone is ambiguous,
// since the extension may also answer null, so callers that use the answer have to look at *ok
// too.
ExtValue Mopsel::call(const char* name, const std::vector<ExtValue>& args, bool* ok) {
    *ok = false;
    // Leaves without a log line, as running without the extension is expected; only a call that
    // was really made and threw is logged.
    if (!m_mopselExtensionContext) return nullptr;
    try {
        ExtValue answer = m_mopselExtensionContext->call(name, args);
        *ok = true;
        return answer;
    } catch (const std::exception& e) {
        rt::log(std::string("[Mopsel] ") + name + " failed: " + e.what());
    } catch (...) {
        // Catches what is not derived from std::exception, so there is no text to add to the log.
        // Without this branch such an exception would reach the game code.
        rt::log(std::string("[Mopsel] ") + name + " failed");
    }
    return nullptr;
}

// For operations without a result: both the answer and the success flag are dropped, so a caller
// can't learn from here that the call failed.
void Mopsel::send(const char* name, const std::vector<ExtValue>& args) {
    bool ok = false;
    call(name, args, &ok);
}

// A nullopt result has several causes: no extension, a failed call, a null answer, or an answer of
// an unsuitable kind such as a list or an object.
Mopsel::Text Mopsel::textQuery(const char* name, const std::vector<ExtValue>& args) {
    bool ok = false;
    const ExtValue answer = call(name, args, &ok);
    if (!ok || answer.is_null()) return std::nullopt;
    // Strings are taken out with get() because dump() would give their serialized form, with
    // quotes and escapes around the text.
    if (answer.is_string()) return answer.get<std::string>();
    // Scalars are accepted as their serialized text: the number 3 gives "3" and the Boolean true
    // gives "true".
    if (answer.is_number() || answer.is_boolean()) return answer.dump();
    return std::nullopt;
}

// Strict on purpose of type: only a real Boolean true counts. The number 1 or the text "true"
// gives false, as do a failed call and a null answer.
bool Mopsel::flagQuery(const char* name, const std::vector<ExtValue>& args) {
    bool ok = false;
    const ExtValue answer = call(name, args, &ok);
    // The order matters: the type is tested before get<bool>(), which must not be applied to an
    // answer of another type.
    return ok && answer.is_boolean() && answer.get<bool>();
}

void Mopsel::showInterstitialAd() { send("showInterstitialAd"); }
// The second text is passed on as a plain string and is not parsed here, so malformed content is
// not noticed on this side.
void Mopsel::setSuccessAdsVars(const Text& n, const Text& v) { send("setSuccessAdsVars", {ext(n), ext(v)}); }
void Mopsel::setHelperAdsVars(const Text& n, const Text& v) { send("setHelperAdsVars", {ext(n), ext(v)}); }
void Mopsel::setNeutralAdsVars(const Text& n, const Text& v) { send("setNeutralAdsVars", {ext(n), ext(v)}); }

void Mopsel::loadSuccessAd(const Text& achievement, const Text& reward, bool useGameGUI) {
    // The receiver gets positions, not names, so the order is part of the contract. For example
    // (nullopt, "10 coins", true) travels as null, "10 coins", true.
    send("loadSuccessAd", {ext(achievement), ext(reward), useGameGUI});
}
void Mopsel::loadHelperAd(const Text& caption, const Text& enticement, const Text& reward, const Text& buttonLabel,
                          bool useGameGUI) {
    send("loadHelperAd", {ext(caption), ext(enticement), ext(reward), ext(buttonLabel), useGameGUI});
}
void Mopsel::loadNeutralAd(const Text& caption, const Text& body, bool useGameGUI) {
    send("loadNeutralAd", {ext(caption), ext(body), useGameGUI});
}

void Mopsel::showSuccessAd(const Text& tag, const Text& f) { send("showSuccessAd", {ext(tag), ext(f)}); }
void Mopsel::showHelperAd(const Text& tag, const Text& f) { send("showHelperAd", {ext(tag), ext(f)}); }
void Mopsel::showNeutralAd(const Text& tag, const Text& f) { send("showNeutralAd", {ext(tag), ext(f)}); }

void Mopsel::filterSuccessAds(const Text& f, const Text& k) { send("filterSuccessAds", {ext(f), ext(k)}); }
void Mopsel::filterHelperAds(const Text& f, const Text& k) { send("filterHelperAds", {ext(f), ext(k)}); }
void Mopsel::filterNeutralAds(const Text& f, const Text& k) { send("filterNeutralAds", {ext(f), ext(k)}); }

Mopsel::Text Mopsel::getSuccessAdNetworkName(const Text& f) { return textQuery("getSuccessAdNetworkName", {ext(f)}); }
Mopsel::Text Mopsel::getHelperAdNetworkName(const Text& f) { return textQuery("getHelperAdNetworkName", {ext(f)}); }
// The filter is forwarded even when it is nullopt; it then arrives as a null argument rather than
// as an empty list.
Mopsel::Text Mopsel::getNeutralAdNetworkName(const Text& f) { return textQuery("getNeutralAdNetworkName", {ext(f)}); }
Mopsel::Text Mopsel::getSuccessAdNetworkType(const Text& f) { return textQuery("getSuccessAdNetworkType", {ext(f)}); }
Mopsel::Text Mopsel::getHelperAdNetworkType(const Text& f) { return textQuery("getHelperAdNetworkType", {ext(f)}); }
Mopsel::Text Mopsel::getNeutralAdNetworkType(const Text& f) { return textQuery("getNeutralAdNetworkType", {ext(f)}); }
Mopsel::Text Mopsel::getSuccessAdNetworkTags(const Text& f) { return textQuery("getSuccessAdNetworkTags", {ext(f)}); }
Mopsel::Text Mopsel::getHelperAdNetworkTags(const Text& f) { return textQuery("getHelperAdNetworkTags", {ext(f)}); }
Mopsel::Text Mopsel::getNeutralAdNetworkTags(const Text& f) { return textQuery("getNeutralAdNetworkTags", {ext(f)}); }

bool Mopsel::doesSuccessAdProvideGUI(const Text& f) { return flagQuery("doesSuccessAdProvideGUI", {ext(f)}); }
bool Mopsel::doesHelperAdProvideGUI(const Text& f) { return flagQuery("doesHelperAdProvideGUI", {ext(f)}); }
bool Mopsel::doesNeutralAdProvideGUI(const Text& f) { return flagQuery("doesNeutralAdProvideGUI", {ext(f)}); }

void Mopsel::reportAchievement(const Text& name) { send("reportAchievement", {ext(name)}); }
void Mopsel::promptIncentive(const Text& name, const Text& text) { send("promptIncentive", {ext(name), ext(text)}); }
// False does not prove that the reward was refused: a missing extension or a failed call looks the
// same to the caller.
bool Mopsel::isIncentiveRewardGranted(const Text& name) { return flagQuery("isIncentiveRewardGranted", {ext(name)}); }
void Mopsel::reportPurchase(const Text& productName, double productPrice) {
    // The price travels as a number, without rounding or a currency.
    send("reportPurchase", {ext(productName), ExtValue(productPrice)});
}
void Mopsel::reportAttribution(const Text& vendor, const Text& userType) {
    send("reportAttribution", {ext(vendor), ext(userType)});
}

void Mopsel::showMoreGames() { send("showMoreGames"); }
void Mopsel::showNewsletter() { send("showNewsletter"); }
void Mopsel::showFreeGames() { send("showFreeGames"); }
// No range check: zero and negative hours are forwarded as they are.
void Mopsel::suspendAdsForHours(std::int32_t hours) { send("suspendAdsForHours", {ExtValue(hours)}); }

void Mopsel::enableLocalNotification(const Text& message) { send("enableLocalNotification", {ext(message)}); }
void Mopsel::enableLocalNotificationWithDelay(const Text& title, const Text& message, std::int32_t delaySeconds) {
    // The delay is the third argument, after both texts, and is passed on unchecked.
    send("enableLocalNotificationWithDelay", {ext(title), ext(message), ExtValue(delaySeconds)});
}
void Mopsel::disableLocalNotification() { send("disableLocalNotification"); }

bool Mopsel::arePushNotificationsAvailable() { return flagQuery("arePushNotificationsAvailable"); }
bool Mopsel::arePushNotificationsEnabled() { return flagQuery("arePushNotificationsEnabled"); }
void Mopsel::setPushNotificationsChannel(const Text& channel) { send("setPushNotificationsChannel", {ext(channel)}); }
void Mopsel::enablePushNotifications() { send("enablePushNotifications"); }
void Mopsel::disablePushNotifications() { send("disablePushNotifications"); }

void Mopsel::enterGameScreen(const Text& name, bool allowOverlays) {
    send("enterGameScreen", {ext(name), allowOverlays});
}
void Mopsel::leaveGameScreen() { send("leaveGameScreen"); }

void Mopsel::showMultiplayerWall() { send("showMultiplayerWall"); }
void Mopsel::cancelMultiplayerGame() { send("cancelMultiplayerGame"); }
void Mopsel::updateMultiplayerScore(std::int32_t score) { send("updateMultiplayerScore", {ExtValue(score)}); }
void Mopsel::completeMultiplayerGame(std::int32_t score) { send("completeMultiplayerGame", {ExtValue(score)}); }

void Mopsel::setSuccessAdsAutoMode(const Text& achievement, const Text& reward, bool useGameGUI) {
    // Same argument order as loadSuccessAd(), but under another call name; the two lists have to
    // be kept in step separately.
    send("setSuccessAdsAutoMode", {ext(achievement), ext(reward), useGameGUI});
}
void Mopsel::setHelperAdsAutoMode(const Text& caption, const Text& enticement, const Text& reward,
                                  const Text& buttonLabel, bool useGameGUI) {
    send("setHelperAdsAutoMode", {ext(caption), ext(enticement), ext(reward), ext(buttonLabel), useGameGUI});
}
void Mopsel::setNeutralAdsAutoMode(const Text& caption, const Text& body, bool useGameGUI) {
    send("setNeutralAdsAutoMode", {ext(caption), ext(body), useGameGUI});
}
void Mopsel::rewardedAdSetupComplete() { send("rewardedAdSetupComplete"); }

}  // namespace wr

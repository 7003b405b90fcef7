/*
 * Chooses which registered adapter shows a full-screen advert. The constructor sends one network
 * request; jsonReady turns the reply's weights into lists that repeat a name according to its
 * weight, and selectNetwork draws from them. showAd applies the skip rules, picks an adapter and
 * keeps both it and the location, because showBackupAd starts from them when that adapter cannot
 * show. Until a usable reply has come, the draw yields the current network mode, "admob" at first.
 * The adapter list is shared by all these steps, and its order changes during the run.
 */
#include "wrapper/ads/InterstitialAdManager.hpp"

#include "dararevir/Protocol.hpp"
#include "runtime/Log.hpp"
#include "runtime/Random.hpp"
#include "vexmoor/core/Utility.hpp"
#include "wrapper/ads/AdNetworkBase.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/platform/UriEncoding.hpp"
#include "wrapper/promo/RetentionManager.hpp"
#include "wrapper/services/IGameServicesAPI.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/GameWrapper.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace wr {

namespace {

std::string number(double n) { return dararevir::Value::formatNumber(n); }

// A setting read as a number the way a script's Number() reads text: blanks
// around it are ignored, empty text is 0, anything else that is not wholly
// a number is NaN.
double settingNumber(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    const std::string t = text.substr(b, e - b);
    // Text made of blanks alone is empty by now, so it counts as 0 and not as NaN.
    if (t.empty()) return 0;
    // strtod would also accept words such as "inf" and "nan"; this filter turns them away first.
    for (const char c : t) {
        // Only digits, signs, a point, an exponent and hex digits after "0x".
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' && c != 'x' && c != 'X')
            return std::numeric_limits<double>::quiet_NaN();
    }
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1e" ends early and gives NaN. "1e999"
    // is used up whole but overflows to infinity, which the second test catches.
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::numeric_limits<double>::quiet_NaN();
    return v;
}

// Empty parts are kept and blanks are not trimmed: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty part.
std::vector<std::string> splitAt(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
}

// A form the reply does not have.
struct ReplyFormError {};

// An adapter's show; a failure inside a network's SDK ends the request with
// one log line instead of reaching the game host.
void askToShow(AdNetworkBase& adapter, const std::string& location) {
    try {
        adapter.showAd(location);
    } catch (const std::exception& e) {
        rt::log("[ads] " + adapter.nameForLog() + " failed to show: " + e.what());
    }
}

}  // namespace

// The platform name, orientation and application id are copied once, here. The functions look the
// wrapper's parts up again at each call and check every pointer, so a part that is created later
// is still found.
InterstitialAdEnv InterstitialAdEnv::fromWrapper() {
    InterstitialAdEnv env;
    if (KTGameWrapper::ctx) env.platformName = KTGameWrapper::ctx->getPlatformName();
    env.orientation = KTGameWrapper::ORIENTATION;
    env.applicationId = ALSettings::applicationId();
    env.useRateBox = [] { return KTGameWrapper::instance && KTGameWrapper::instance->useRateBox; };
    env.gameServicesDisableAds = [] {
        const auto& controller = KTGameWrapper::appController;
        if (!controller || !controller->gameWrapper || !controller->gameWrapper->gameServicesAPI) return false;
        return controller->gameWrapper->gameServicesAPI->disableAds();
    };
    env.showEmailSignUpAd = [] { return RetentionManager::INSTANCE && RetentionManager::INSTANCE->showEmailSignUpAd(); };
    env.deviceValue = [](const std::string& name) -> std::optional<std::string> {
        const IDeviceSharedObject* dso = KTGameWrapper::instance ? KTGameWrapper::instance->deviceSharedObject() : nullptr;
        if (!dso) return std::nullopt;
        return dso->getValue(name);
    };
    return env;
}

// m_http reads m_env and not the parameter, which has been moved from by then. This relies on
// m_env being declared before m_http.
InterstitialAdManager::InterstitialAdManager(InterstitialAdEnv env)
    : m_env(std::move(env)), m_http(m_env.http ? m_env.http : &HttpClient::instance()) {
    textDebug("Intersitial Ad Manager Created");
    m_privateWeights = {m_networkMode};
    m_defaultWeights = {m_networkMode};

    // The values are encoded, so that an identifier or a context holding
    // "&" or "#" cannot change the request.
    std::string deviceId;
    // A failing identifier must not stop the request: it is then sent with an empty "d".
    try {
        if (m_env.deviceId) deviceId = m_env.deviceId();
    } catch (const std::exception& e) {
        trace(std::string("[ads] no device identifier for the network request: ") + e.what());
    }
    m_requestUrl = ServiceAddresses::current().gameData + "/api/network?c=" + encodeURIComponent(m_env.platformName) +
                   "&o=" + encodeURIComponent(m_env.orientation) + "&p=" + encodeURIComponent(m_env.applicationId) +
                   "&d=" + encodeURIComponent(deviceId);
    HttpRequest request = HttpRequest::get(m_requestUrl);
    request.maxBodyBytes = kMaxReplyBytes;
    // The callback holds a bare this, so the request must not outlive the manager. m_request is
    // non-zero while there is something for the destructor to cancel.
    m_request = m_http->send(std::move(request), [this](const HttpResult& result) {
        m_request = 0;
        if (result.ok()) {
            jsonReady(result.body);
        } else {
            onJsonError(result.error);
        }
    });

    // The count may be a fraction or NaN. 2.5 skips three requests (at 2.5, 1.5 and 0.5); NaN
    // skips none, and it also fails the "== 0" test below, so quick launch does not replace it.
    if (const auto ask = ALSettings::getSetting("ask")) m_adSkipCount = settingNumber(*ask);
    // With quick launch on, the first interstitial is skipped.
    if (ALSettings::getSetting("qui").value_or("") == "true" && m_adSkipCount == 0) m_adSkipCount = 1;
}

InterstitialAdManager::~InterstitialAdManager() {
    if (m_request) m_http->cancel(m_request);
}

void InterstitialAdManager::trace(const std::string& line) {
    if (m_env.trace) {
        m_env.trace(line);
    } else {
        rt::log(line);
    }
}

// Nothing is retried. The weights stay unready, so selectNetwork goes on answering the network
// mode.
void InterstitialAdManager::onJsonError(const std::string& error) {
    textDebug("error receiving json data");
    trace("[ads] network request failed: " + error);
}

void InterstitialAdManager::jsonReady(const std::string& text) {
    textDebug("Ad Network jsonReady." + text);
    try {
        const nlohmann::json data = nlohmann::json::parse(text);
        // The order of the tests matters: operator[] on a const json object requires the key to
        // exist.
        if (!data.is_object() || !data.contains("network") || !data["network"].is_string()) throw ReplyFormError{};
        // The mode is stored before the lists are read. If a list then has the wrong form, the new
        // mode stays while m_weightsReady is not set, and selectNetwork answers that mode without
        // a draw.
        m_networkMode = data["network"].get<std::string>();
        if (data.contains("packageNetworkWeights")) {
            m_usePackageWeights = true;
            m_privateWeights = buildWeightArray(data["packageNetworkWeights"]);
            textDebug("Private Weights Count:" + std::to_string(m_privateWeights.size()));
            textDebug("Private Network Selection:" + joined(m_privateWeights));
        }
        if (data.contains("defaultNetworkWeights")) {
            m_useDefaultWeights = true;
            m_defaultWeights = buildWeightArray(data["defaultNetworkWeights"]);
            textDebug("Default Weights Count:" + std::to_string(m_defaultWeights.size()));
            textDebug("Default Network Selection:" + joined(m_defaultWeights));
        }
        textDebug("Network mode is:" + m_networkMode);
        m_weightsReady = true;
    } catch (...) {
        // ReplyFormError does not derive from std::exception, so a handler for that type alone
        // would let it through.
        trace("error getting needed information from json data");
    }
}

// Turns the weights into repeated names, so that an even draw over the list is a weighted draw.
// Weight 3 for one active network and 1 for "default" give four entries, and the first network
// comes up three times in four. Entries without a name, a positive weight or a registered adapter
// are dropped, so the result can be empty.
std::vector<std::string> InterstitialAdManager::buildWeightArray(const nlohmann::json& list) {
    if (!list.is_array()) throw ReplyFormError{};
    if (list.size() > kMaxWeightEntries) {
        trace("[ads] a weight list of " + std::to_string(list.size()) + " entries; only the first " +
              std::to_string(kMaxWeightEntries) + " count");
    }
    std::vector<std::string> weights;
    const std::size_t n = std::min(list.size(), kMaxWeightEntries);
    for (std::size_t i = 0; i < n; ++i) {
        const nlohmann::json& entry = list[i];
        if (!entry.is_object()) continue;
        const auto name = entry.find("network");
        if (name == entry.end() || !name->is_string()) continue;
        const auto w = entry.find("weight");
        double weight = (w != entry.end() && w->is_number()) ? w->get<double>() : 0;
        if (!(weight > 0)) continue;
        weight = std::min(weight, kMaxWeight);
        const std::string networkName = name->get<std::string>();
        // Checked against the adapters registered at this moment; one that registers after the
        // reply does not enter the lists.
        if (!networkActive(networkName)) continue;
        // A fraction rounds up: weight 2.5 adds the name for k = 0, 1 and 2, so three times. With
        // both limits a list holds at most 100 x 100 names.
        for (double k = 0; k < weight; ++k) weights.push_back(networkName);
    }
    return weights;
}

// "default" needs no adapter: in the package list it is the mark that sends selectNetwork on to
// the default list.
bool InterstitialAdManager::networkActive(const std::string& name) const {
    if (name == "default") return true;
    return std::any_of(m_adProviders.begin(), m_adProviders.end(),
                       [&](const AdNetworkBase* a) { return a->networkName && *a->networkName == name; });
}

// The package list is drawn first and its answer stands unless it is "default"; then, or when that
// list is empty or absent, the default list decides. Without a default list the result is
// "default" or the network mode.
std::string InterstitialAdManager::selectNetwork() {
    if (!m_weightsReady) {
        textDebug("We haven't gotten our network weights yet. We default to Admob.");
        return m_networkMode;
    }
    std::string name = m_networkMode;
    if (m_usePackageWeights && !m_privateWeights.empty()) {
        name = m_privateWeights[Utility::randomBelow(m_privateWeights.size())];
        if (name != "default") return name;
    }
    if (m_useDefaultWeights) {
        // An empty default list yields no name, which no adapter bears.
        if (m_defaultWeights.empty()) return {};
        return m_defaultWeights[Utility::randomBelow(m_defaultWeights.size())];
    }
    return name;
}

// Falls back to the first adapter ever registered, so the result is null only while none is
// registered. Among adapters with the same name, the one that stands first in the current order
// wins.
AdNetworkBase* InterstitialAdManager::getNetworkByName(const std::string& name) {
    for (AdNetworkBase* a : m_adProviders) {
        if (a->networkName && *a->networkName == name) {
            textDebug("found network");
            return a;
        }
    }
    textDebug("network not found, using default");
    return m_defaultProvider;
}

// Adapters register from their constructors, so the pointer is only stored here; a virtual call on
// it could not yet reach the derived class.
void InterstitialAdManager::includeAdProvider(AdNetworkBase* adProvider) {
    if (!adProvider) return;
    // Must come before the shuffle, after which the first registered adapter can stand anywhere in
    // the list.
    if (m_adProviders.empty()) m_defaultProvider = adProvider;
    m_adProviders.push_back(adProvider);
    Utility::shuffleKnuth(m_adProviders);
}

void InterstitialAdManager::showAd(const std::string& location, bool forcedView) {
    // Each request starts with a clean backup record, even one that is skipped below.
    m_backupCount = 0;
    m_lastLocation = location;
    failedNetworks.clear();

    if (m_adSkipCount > 0) {
        textDebug("Skipping ad because of ad skip count:" + number(m_adSkipCount));
        m_adSkipCount -= 1;
        return;
    }
    // Requests skipped at start-up are not counted, but those that a later rule stops are. With a
    // skip count of 2, the third request is number 1 and the tenth is number 8.
    ++m_adCount;

    if (m_env.gameServicesDisableAds && m_env.gameServicesDisableAds()) {
        textDebug("Skipping ad because of game service said so.");
        // A forced view passes only this veto; the rules below still apply to it.
        if (!forcedView) return;
        textDebug("Except we don't, it was a forced view.  Showing anyways.");
    }

    if (m_env.useRateBox && m_env.useRateBox()) {
        textDebug("incrementing rate box");
        IRatingPrompt* prompt = m_env.ratingPrompt ? m_env.ratingPrompt() : nullptr;
        // Read before the event is counted, because only the change from unmet to met gives up the
        // advert. If the conditions were met already, the advert goes ahead.
        const bool before = prompt && prompt->ratingConditionsMet();
        if (prompt && prompt->isSupported()) prompt->incrementEventCount();
        const bool after = prompt && prompt->ratingConditionsMet();
        // The prompt takes this turn.
        if (!before && after) return;
    }

    // The count only rises, so this comes up once in a run. If the veto or the rating prompt ends
    // request 8 first, the sign-up is not asked for later.
    if (m_adCount == 8) {
        textDebug("IntersitialAdManager: Checking for email opt-in");
        if (m_env.showEmailSignUpAd && m_env.showEmailSignUpAd()) {
            textDebug("IntersitialAdManager: Skipping ad because we are showing email sign up.");
            return;
        }
    }

    if (m_env.deviceValue) {
        const auto flag = m_env.deviceValue("air." + m_env.applicationId + "_disableAds");
        if (flag && *flag == "true") {
            textDebug("Ads disabled by the power of the dragon!");
            return;
        }
    }

    textDebug("ShowAd Request. Ad Number:" + std::to_string(m_adCount));
    // Past this point m_currentNetwork cannot be null: a registered adapter means that a default
    // provider exists too.
    if (m_adProviders.empty()) {
        textDebug("No Ad Providers Available");
        return;
    }

    // An even draw over the adapters themselves, without weights or names, so an adapter that has
    // no name can be picked as well.
    if (m_networkMode == "all") {
        textDebug("number of providers:" + std::to_string(m_adProviders.size()));
        const std::size_t pick = Utility::randomBelow(m_adProviders.size());
        textDebug("pick num:" + std::to_string(pick));
        m_currentNetwork = m_adProviders[pick];
    } else {
        const std::string name = selectNetwork();
        textDebug("selecting network.  Trying for:" + name);
        m_currentNetwork = getNetworkByName(name);
    }
    if (m_env.trackCustomEvent) m_env.trackCustomEvent("AdCalled-" + m_currentNetwork->nameForLog());
    askToShow(*m_currentNetwork, location);
}

void InterstitialAdManager::showBackupAd() {
    // No request has chosen a network yet.
    if (!m_currentNetwork) return;
    textDebug("showing backup ad. provider count:" + std::to_string(m_backupCount));
    // The network that was just asked is noted first, so that the draws below pass over its name.
    failedNetworks.push_back(m_currentNetwork->nameForLog());
    ++m_backupCount;
    if (m_backupCount > kMaxBackups) {
        textDebug("Unable to show an ad");
        return;
    }

    // The limit is needed because the draw may have nothing else to offer: before the weights
    // arrive every draw gives the same mode, and once that name has failed all 100 draws are used
    // up.
    for (int draw = 0; draw < kMaxBackupDraws; ++draw) {
        const std::string name = selectNetwork();
        if (std::find(failedNetworks.begin(), failedNetworks.end(), name) != failedNetworks.end()) {
            textDebug("Network:" + name + " has already failed.  Trying for another.");
            continue;
        }
        // Stored before the adapter is asked, so that its own failure is recorded under the right
        // name by the next call.
        m_currentNetwork = getNetworkByName(name);
        if (m_currentNetwork) askToShow(*m_currentNetwork, m_lastLocation);
        return;
    }

    // Every draw gave a failed name: the adapters in list order.
    if (m_backupCount < static_cast<int>(m_adProviders.size())) {
        // The count doubles as the index. After a first failure with three adapters it is 1, so
        // the adapter at index 1 is taken and the count becomes 2.
        AdNetworkBase* next = m_adProviders[static_cast<std::size_t>(m_backupCount)];
        ++m_backupCount;
        textDebug("selected:" + next->nameForLog());
        if (next->networkName && *next->networkName == m_networkMode) {
            textDebug("This the primary network.  Selecting another.");
            // The recursion ends because each pass raises the count, which runs into kMaxBackups
            // or the end of the list.
            showBackupAd();
            return;
        }
        askToShow(*next, m_lastLocation);
    } else {
        textDebug("no more backup ad providers.");
    }
}

void InterstitialAdManager::receiveGameState(const std::string& gameState) {
    textDebug("IntersitialAdManager::receiveGameState : " + gameState);
    if (const auto gta = ALSettings::getSetting("gta")) {
        // States must match exactly, without blanks around the commas. An automatic advert goes
        // through showAd, so it obeys the same skip rules and raises the same count; the state
        // "win" asks for the location "win_autoAd".
        const std::vector<std::string> states = splitAt(*gta, ',');
        if (std::find(states.begin(), states.end(), gameState) != states.end()) showAd(gameState + "_autoAd");
    }
    // A copy: an adapter's answer may register another one.
    const std::vector<AdNetworkBase*> adapters = m_adProviders;
    for (AdNetworkBase* a : adapters) a->receiveGameState(gameState);
}

// Shuffles the shared list itself, so that supporting networks take turns. This also changes the
// order that getNetworkByName and the backup index work on.
AdNetworkBase* InterstitialAdManager::getMoreGamesProvider() {
    textDebug("getMoreGamesProvider");
    Utility::shuffleKnuth(m_adProviders);
    for (AdNetworkBase* a : m_adProviders) {
        if (a->isSupportsMoreGames()) {
            textDebug("found:" + a->nameForLog());
            return a;
        }
    }
    return nullptr;
}

// Looks the provider up afresh at each call, so two calls may settle on different networks.
bool InterstitialAdManager::isSupportsMoreGames() {
    m_moreGamesProvider = getMoreGamesProvider();
    if (!m_moreGamesProvider) return false;
    return m_moreGamesProvider->isSupportsMoreGames();
}

void InterstitialAdManager::showMoreGames() {
    // The test also sets m_moreGamesProvider, so the pointer is non-null and belongs to this
    // lookup.
    if (isSupportsMoreGames()) m_moreGamesProvider->showMoreGames();
}

}  // namespace wr

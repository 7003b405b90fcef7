/*
 * Sends statistics and e-mail subscriptions as GET requests under the game id, device and context
 * that init stores. send wraps each request in an APICall, which passes a JSON object without an
 * error member to onSuccess and other outcomes to onError. In a combo game, loading one of its
 * games swaps the current game id, and unloading it restores the main id and reports the time
 * played. init has to come first: logStat and subscribe throw without it.
 */
#include "wrapper/services/KTGameDataAPI.hpp"

#include "runtime/Clock.hpp"
#include "runtime/Log.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/platform/UriEncoding.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace wr {
namespace {

struct State {
    std::string gameId;
    std::string deviceId;
    std::string context;
    bool comboGame = false;
    bool initialized = false;
    // The id given to init, kept because gameId changes while a game of a combo is loaded.
    std::optional<std::string> mainGameId;
    bool comboGameLoaded = false;
    double comboGameStartedMs = 0;
    rt::Clock* clock = nullptr;
    // Tells whether the clock still exists, since clock is only a bare pointer.
    rt::LifeToken clockLife;
    HttpClient* http = nullptr;
    long timeoutMs = KTGameDataAPI::kDefaultRequestTimeoutMs;
};

State& state() {
    static State s;
    return s;
}

double nowMs() {
    const State& s = state();
    // A clock that has gone is replaced by the steady clock. The two need not count from the same
    // start, so only differences between readings have a meaning.
    if (s.clock && !rt::isExpired(s.clockLife)) return s.clock->now();
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

HttpClient& http() { return state().http ? *state().http : HttpClient::instance(); }

// Gives local failures the shape of a service error, so an onError handler can read the member
// error in either case.
nlohmann::json failure(const std::string& why) { return nlohmann::json{{"error", why}}; }

// A callback of the caller runs from the loop; what it throws is written to
// the trace and goes no further.
void deliver(const KTGameDataAPI::ReplyFn& fn, const nlohmann::json& reply) {
    if (!fn) return;
    try {
        fn(reply);
    } catch (const std::exception& e) {
        rt::log(std::string("[KTGameDataAPI] a reply handler failed: ") + e.what());
    } catch (...) {
        rt::log("[KTGameDataAPI] a reply handler failed");
    }
}

// One request of this client, alive until its reply (the APICall of the
// service's protocol); nobody outside holds on to it.
struct APICall {
    KTGameDataAPI::ReplyFn onSuccess;
    KTGameDataAPI::ReplyFn onError;
    nlohmann::json response;
    nlohmann::json errorDetails;
    bool responded = false;
    bool error = false;

    void onReply(const HttpResult& result) {
        responded = true;
        if (!result.ok()) {
            fail(failure(result.timedOut ? "request timed out: " + result.error : result.error));
            return;
        }
        nlohmann::json parsed = nlohmann::json::parse(result.body, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            // Not the object the service promises (garbage, empty, null, a
            // bare value): a failure, never a success.
            fail(failure(result.body.empty() ? "empty reply" : "reply is not a JSON object"));
            return;
        }
        // The mere presence of error decides, so even a null one makes the reply a failure;
        // KTCoinsAPI lets that case pass.
        if (parsed.contains("error")) {
            fail(std::move(parsed));
            return;
        }
        response = std::move(parsed);
        deliver(onSuccess, response);
    }

    void fail(nlohmann::json details) {
        error = true;
        response = nullptr;
        errorDetails = std::move(details);
        deliver(onError, errorDetails);
    }
};

void send(const std::string& call, const std::vector<std::pair<std::string, std::string>>& params,
          KTGameDataAPI::ReplyFn onSuccess, KTGameDataAPI::ReplyFn onError) {
    std::string url = ServiceAddresses::current().gameData + "/api/" + call + "?";
    bool first = true;
    for (const auto& [name, value] : params) {
        if (!first) url.push_back('&');
        first = false;
        url += name + "=" + encodeURIComponent(value);
    }
    rt::log("[APICall]" + url);

    auto apiCall = std::make_shared<APICall>();
    apiCall->onSuccess = std::move(onSuccess);
    apiCall->onError = std::move(onError);
    HttpRequest request = HttpRequest::get(std::move(url));
    request.timeoutMs = state().timeoutMs;
    // Small replies only: a statistic's answer is never read beyond its kind.
    request.maxBodyBytes = 1024 * 1024;
    http().send(std::move(request), [apiCall](const HttpResult& result) { apiCall->onReply(result); });
}

void requireInit() {
    // Thrown straight to the caller, unlike request failures, which go to onError.
    if (!state().initialized) throw std::logic_error("GameData API not initialized");
}

}  // namespace

void KTGameDataAPI::init(const std::string& gameId, const std::string& deviceId, const std::string& context,
                         bool comboGame) {
    State& s = state();
    s.gameId = gameId;
    s.deviceId = deviceId;
    s.context = context;
    s.comboGame = comboGame;
    s.mainGameId = gameId;
    s.initialized = true;
}

bool KTGameDataAPI::initialized() { return state().initialized; }

void KTGameDataAPI::logStat(int stat, const std::string& data, ReplyFn onSuccess, ReplyFn onError) {
    requireInit();
    const State& s = state();
    std::vector<std::pair<std::string, std::string>> params = {
        {"game_id", s.gameId}, {"device", s.deviceId}, {"context", s.context}, {"stat", std::to_string(stat)}};
    // An empty text leaves the parameter out altogether instead of sending data with no value.
    if (!data.empty()) params.emplace_back("data", data);
    send("logStat", params, std::move(onSuccess), std::move(onError));
}

void KTGameDataAPI::subscribe(const std::string& email, const std::string& name, ReplyFn onSuccess, ReplyFn onError) {
    requireInit();
    const State& s = state();
    std::vector<std::pair<std::string, std::string>> params = {
        {"game_id", s.gameId}, {"device", s.deviceId}, {"context", s.context}, {"email", email}};
    if (!name.empty()) params.emplace_back("name", name);
    send("subscribe", params, std::move(onSuccess), std::move(onError));
}

void KTGameDataAPI::comboGameLoaded(const std::string& gameId) {
    State& s = state();
    if (!s.comboGame) return;
    if (s.comboGameLoaded) rt::log("[KTGameDataAPI] Bad game switch, no unload called for previous combo game.");
    // Must come before the id changes, so the load counts for the game that was current: with main
    // game 10 and loaded game 42 it sends game_id=10 and data=42.
    logStat(STAT_COMBOGAME_LOAD, gameId);
    s.gameId = gameId;
    s.comboGameStartedMs = nowMs();
    s.comboGameLoaded = true;
}

void KTGameDataAPI::unloadComboGame() {
    State& s = state();
    if (!s.comboGame || !s.comboGameLoaded) return;
    // Copied before gameId goes back to the main game, because the unload is sent under the main
    // id and names the played game in its data.
    const std::string played = s.gameId;
    s.gameId = s.mainGameId.value_or("");
    s.comboGameLoaded = false;
    // A clock set or lost between load and unload can make the difference negative; it is then
    // reported as 0. Part seconds are cut off below: 95900 ms of game 42 gives the data 42,95.
    const double ms = std::max(0.0, nowMs() - s.comboGameStartedMs);
    const auto seconds = static_cast<long long>(std::floor(ms / 1000.0));
    logStat(STAT_COMBOGAME_UNLOAD, played + "," + std::to_string(seconds));
}

// The reference points into the shared state, so the text behind it changes when a combo game is
// loaded or unloaded; a caller that needs the old id must copy it.
const std::string& KTGameDataAPI::gameId() { return state().gameId; }
const std::string& KTGameDataAPI::deviceId() { return state().deviceId; }
const std::string& KTGameDataAPI::context() { return state().context; }
bool KTGameDataAPI::comboGame() { return state().comboGame; }

void KTGameDataAPI::setClock(rt::Clock* clock) {
    state().clock = clock;
    state().clockLife = clock ? clock->lifeToken() : rt::LifeToken{};
}
void KTGameDataAPI::setHttpClient(HttpClient* client) { state().http = client; }
void KTGameDataAPI::setRequestTimeoutMs(long ms) { state().timeoutMs = ms > 0 ? ms : 1; }

void KTGameDataAPI::installAsStatistics() { Role<IStatistics>::install(std::make_shared<GameDataStatistics>()); }

// Clears initialized as well, so logStat and subscribe throw until the next init.
void KTGameDataAPI::resetForTests() { state() = State{}; }

// No handlers are passed, so the outcome of the request is dropped, but a call before init still
// throws.
void GameDataStatistics::logStat(int stat, const std::string& data) { KTGameDataAPI::logStat(stat, data); }

}  // namespace wr

/*
 * Builds GET requests for the coin account, checks their JSON replies and keeps the results in
 * static fields. send makes an APICall for each request, which sorts the reply into success or
 * failure; the success handlers then update balance, apps or currencies, and changes of the first
 * two are announced through callbacks. Login comes first: its reply fills the identity that
 * account() adds to later calls, then the balance and the apps list are requested. Install grants
 * made before that list is known wait in State.
 */
#include "wrapper/services/KTCoinsAPI.hpp"

#include "runtime/Log.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/platform/UriEncoding.hpp"

#include <exception>
#include <memory>
#include <utility>

namespace wr {

int KTCoinsAPI::gameId = 1;
bool KTCoinsAPI::loggedIn = false;
std::string KTCoinsAPI::auth;
std::string KTCoinsAPI::username;
std::string KTCoinsAPI::deviceId;
nlohmann::json KTCoinsAPI::userObject;
std::map<std::string, nlohmann::json> KTCoinsAPI::balance;
std::optional<std::vector<std::string>> KTCoinsAPI::apps;
std::map<std::string, nlohmann::json> KTCoinsAPI::currencies;
std::function<void()> KTCoinsAPI::onAuth;
std::function<void()> KTCoinsAPI::onBalanceChange;
std::function<void()> KTCoinsAPI::onAppsChange;

namespace {

using nlohmann::json;
using Params = std::vector<std::pair<std::string, std::string>>;

struct State {
    HttpClient* http = nullptr;
    long timeoutMs = KTCoinsAPI::kDefaultRequestTimeoutMs;
    // Install grants asked for before the first apps list was known.
    std::vector<std::string> pendingInstallGrants;
};

State& state() {
    static State s;
    return s;
}

HttpClient& http() { return state().http ? *state().http : HttpClient::instance(); }

// Every trace line of the client passes here: the account's auth value (as
// it is and as sent) never reaches a log, whatever a server echoes back.
std::string redacted(std::string line) {
    for (const std::string& secret : {KTCoinsAPI::auth, encodeURIComponent(KTCoinsAPI::auth)}) {
        // An empty text is found at every position, so without this test the loop would keep
        // inserting stars and never end; auth is empty until the login.
        if (secret.empty()) continue;
        // The search goes on behind the three stars just written: with auth abc, the line auth=abc
        // matches at 5, becomes auth=*** and is searched again from 8.
        for (std::size_t at = line.find(secret); at != std::string::npos; at = line.find(secret, at + 3))
            line.replace(at, secret.size(), "***");
    }
    return line;
}

void trace(const std::string& line) { rt::log(redacted(line)); }

// A value of a reply as text: texts as they are, anything else as JSON.
std::string textOf(const json& v) {
    // dump would put quotes round a text. This way an id sent as the number 7 and one sent as the
    // text 7 give the same map key.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "null";
    return v.dump();
}

std::string errorText(const json& error) {
    return error.is_object() && error.contains("error") ? textOf(error["error"]) : textOf(error);
}

// A caller's function runs from the loop; what it throws stops here.
void deliver(const KTCoinsAPI::ReplyFn& fn, const json& value) {
    if (!fn) return;
    try {
        fn(value);
    } catch (const std::exception& e) {
        trace(std::string("[KTCoinsAPI] a reply handler failed: ") + e.what());
    } catch (...) {
        trace("[KTCoinsAPI] a reply handler failed");
    }
}

void notify(const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        trace(std::string("[KTCoinsAPI] a change handler failed: ") + e.what());
    } catch (...) {
        trace("[KTCoinsAPI] a change handler failed");
    }
}

void defaultError(const json& error) { trace("[APICall] Error " + errorText(error)); }

// One request, alive until its reply.
struct APICall {
    KTCoinsAPI::ReplyFn onSuccess;
    KTCoinsAPI::ReplyFn onError;
    json response;
    json errorDetails;
    bool responded = false;
    bool error = false;

    void onReply(const HttpResult& result) {
        responded = true;
        if (!result.ok()) {
            fail(json{{"error", result.timedOut ? "request timed out: " + result.error : result.error}});
            return;
        }
        // With exceptions off, malformed text gives a discarded value instead of a throw. Lists
        // pass as well as objects, since entries reads both; a bare 5 or null does not.
        json parsed = json::parse(result.body, nullptr, false);
        if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_array())) {
            fail(json{{"error", result.body.empty() ? "empty reply" : "reply is not JSON"}});
            return;
        }
        // An error member that is null counts as no error, and the reply goes on to onSuccess.
        if (parsed.is_object() && parsed.contains("error") && !parsed["error"].is_null()) {
            fail(std::move(parsed));
            return;
        }
        response = std::move(parsed);
        deliver(onSuccess, response);
    }
    void fail(json details) {
        error = true;
        errorDetails = std::move(details);
        deliver(onError, errorDetails);
    }
};

void send(const std::string& call, const Params& params, KTCoinsAPI::ReplyFn onSuccess,
          KTCoinsAPI::ReplyFn onError = defaultError) {
    // With no parameters the address ends in the question mark. Only values are encoded, as the
    // names are plain literals: device d1 and auth x&y give device=d1&auth=x%26y.
    std::string url = ServiceAddresses::current().coins + "/api/" + call + "?";
    bool first = true;
    for (const auto& [name, value] : params) {
        if (!first) url.push_back('&');
        first = false;
        url += name + "=" + encodeURIComponent(value);
    }
    // The call's name only: the address carries the auth value.
    trace("[APICall]" + call);
    auto apiCall = std::make_shared<APICall>();
    apiCall->onSuccess = std::move(onSuccess);
    apiCall->onError = onError ? std::move(onError) : defaultError;
    HttpRequest request = HttpRequest::get(std::move(url));
    request.timeoutMs = state().timeoutMs;
    request.maxBodyBytes = 4 * 1024 * 1024;
    // The lambda's copy of apiCall keeps the object alive after send returns, until the client
    // lets go of the lambda.
    http().send(std::move(request), [apiCall](const HttpResult& result) { apiCall->onReply(result); });
}

// Reads the identity at the moment of the call, so the paths that lead here test loggedIn first.
Params account() { return {{"device", KTCoinsAPI::deviceId}, {"auth", KTCoinsAPI::auth}}; }

// The entries of a reply part: the items of a list or the members of an
// object; anything else has none.
std::vector<json> entries(const json& part) {
    std::vector<json> out;
    if (part.is_array() || part.is_object())
        for (const auto& item : part) out.push_back(item);
    return out;
}

// Takes either the whole balance reply or the balance part of an install grant's reply. Entries
// lacking an id or amount are skipped, and a currency the reply does not name keeps its old
// amount. An entry with currency_id 3 and amount 50 stores 50 under the key 3. The callback runs
// once per reply, even if nothing changed.
void balanceUpdate(const json& part) {
    for (const json& entry : entries(part)) {
        if (!entry.is_object() || !entry.contains("currency_id") || !entry.contains("amount")) continue;
        const std::string id = textOf(entry["currency_id"]);
        KTCoinsAPI::balance[id] = entry["amount"];
        trace(id + " : " + textOf(entry["amount"]));
    }
    notify(KTCoinsAPI::onBalanceChange);
}

// Sends without looking at apps; grantAppInstall and releasePendingGrants make that decision. The
// reply may carry an apps list, a balance, both or neither, and only the parts present are
// applied.
void sendInstallGrant(const std::string& appId) {
    Params params = account();
    params.emplace_back("app_id", appId);
    params.emplace_back("game_id", std::to_string(KTCoinsAPI::gameId));
    send("grantAppInstall", params, [](const json& reply) {
        trace("App install!");
        if (reply.is_object() && reply.contains("apps")) {
            std::vector<std::string> list;
            for (const json& entry : entries(reply["apps"]))
                if (entry.is_object() && entry.contains("app_id")) list.push_back(textOf(entry["app_id"]));
            KTCoinsAPI::apps = std::move(list);
            notify(KTCoinsAPI::onAppsChange);
        }
        if (reply.is_object() && reply.contains("balance")) balanceUpdate(reply["balance"]);
    });
}

// Replaces the list as a whole. A reply without usable entries still leaves apps set, to an empty
// list, which counts as known: later grants are then sent at once instead of waiting.
void appsUpdate(const json& part) {
    std::vector<std::string> list;
    for (const json& entry : entries(part))
        if (entry.is_object() && entry.contains("app_id")) list.push_back(textOf(entry["app_id"]));
    KTCoinsAPI::apps = std::move(list);
    notify(KTCoinsAPI::onAppsChange);
}

// Install grants that waited for the first list: the list decides now; a
// list that could not be had lets them go unchecked (the server knows).
void releasePendingGrants(bool listKnown) {
    // Emptying the queue before the loop means a waiting grant leaves it once, and a later apps
    // list does not send it again.
    std::vector<std::string> pending = std::exchange(state().pendingInstallGrants, {});
    for (const std::string& appId : pending) {
        if (listKnown) {
            KTCoinsAPI::grantAppInstall(appId);
        } else if (KTCoinsAPI::loggedIn) {
            // While apps has no value, grantAppInstall would only queue the grant again, so this
            // path sends directly.
            sendInstallGrant(appId);
        }
    }
}

void transfer(const char* call, const std::string& currency, long long amount, const std::string& reason,
              const std::string& trigger, KTCoinsAPI::ReplyFn successCallback, KTCoinsAPI::ReplyFn failedCallback) {
    if (!KTCoinsAPI::loggedIn) return;
    Params params = account();
    params.emplace_back("currency", currency);
    params.emplace_back("amount", std::to_string(amount));
    params.emplace_back("reason", reason);
    params.emplace_back("trigger", trigger);
    params.emplace_back("game_id", std::to_string(KTCoinsAPI::gameId));
    send(
        call, params,
        [ok = std::move(successCallback)](const json& reply) {
            trace("Succesful Transfer");
            KTCoinsAPI::requestBalance();
            deliver(ok, reply);
        },
        [failed = std::move(failedCallback)](const json& error) {
            trace("Transfer Error " + errorText(error));
            // A failure does not prove that nothing happened: a request that timed out may still
            // have been carried out by the server, so the balance is fetched here too.
            KTCoinsAPI::requestBalance();
            deliver(failed, error);
        });
}

}  // namespace

void KTCoinsAPI::loginFromDevice(const std::string& deviceIdentifier, int) {
    send("loginFromDevice", {{"device", deviceIdentifier}}, [](const json& reply) {
        if (!reply.is_object()) {
            trace("[APICall] Error login reply is not an object");
            return;
        }
        // The identity must be filled in before onAuth and the two requests, since the calls they
        // make read it through account(). A grantAppInstall made inside onAuth waits in the queue
        // if no list is known yet, and the reply to getInstalledApps releases it. A failed login
        // changes none of these fields and is only traced.
        loggedIn = true;
        auth = reply.contains("auth_hash") ? textOf(reply["auth_hash"]) : "";
        username = reply.contains("username") ? textOf(reply["username"]) : "";
        deviceId = reply.contains("device_id") ? textOf(reply["device_id"]) : "";
        userObject = reply;
        notify(onAuth);
        requestBalance();
        getInstalledApps();
    });
}

void KTCoinsAPI::requestBalance() {
    if (!loggedIn) return;
    send("balance", account(), [](const json& reply) { balanceUpdate(reply); });
}

void KTCoinsAPI::grantCurrency(const std::string& currency, long long amount, const std::string& reason,
                               const std::string& trigger, ReplyFn successCallback, ReplyFn failedCallback) {
    transfer("grantCurrency", currency, amount, reason, trigger, std::move(successCallback), std::move(failedCallback));
}

void KTCoinsAPI::spendCurrency(const std::string& currency, long long amount, const std::string& reason,
                               const std::string& trigger, ReplyFn successCallback, ReplyFn failedCallback) {
    transfer("spendCurrency", currency, amount, reason, trigger, std::move(successCallback), std::move(failedCallback));
}

void KTCoinsAPI::getInstalledApps() {
    if (!loggedIn) return;
    send(
        "getInstalledApps", account(),
        [](const json& reply) {
            // Has to run before the release, which hands the grants to grantAppInstall; with apps
            // still unset they would go back into the queue.
            appsUpdate(reply);
            releasePendingGrants(true);
        },
        [](const json& error) {
            trace("AppsListError: " + errorText(error));
            releasePendingGrants(false);
        });
}

void KTCoinsAPI::grantAppInstall(const std::string& appId) {
    if (!loggedIn) return;
    if (!apps) {
        // The login's own grant comes before the first list: it waits for it.
        state().pendingInstallGrants.push_back(appId);
        return;
    }
    for (const std::string& known : *apps)
        if (known == appId) return;
    sendInstallGrant(appId);
}

void KTCoinsAPI::getCurrencySchemas() {
    send("getCurrencySchemas", {}, [](const json& reply) {
        // Built aside and then moved in, so currencies the server no longer names disappear,
        // unlike in balance, while a failed request leaves the old schemas. Of two schemas for one
        // currency the later wins.
        std::map<std::string, json> rebuilt;
        for (const json& schema : entries(reply))
            if (schema.is_object() && schema.contains("currency")) rebuilt[textOf(schema["currency"])] = schema;
        currencies = std::move(rebuilt);
    });
}

std::string KTCoinsAPI::formatCurrency(const std::string& currency, const std::string& amount) {
    const auto it = currencies.find(currency);
    if (it == currencies.end()) return amount;
    const json& schema = it->second;
    const auto part = [&schema](const char* name) {
        // contains comes first because [] on a const json must not be given an absent key. Missing
        // and null parts become empty: prefix $ and a null suffix turn 5 into $5.
        return schema.contains(name) && !schema[name].is_null() ? textOf(schema[name]) : std::string();
    };
    return part("prefix") + amount + part("suffix");
}

// Kept as a bare pointer and not owned: the client must stay alive until null or another client is
// set.
void KTCoinsAPI::setHttpClient(HttpClient* client) { state().http = client; }
// Zero and negative times become 1 ms. Requests already sent keep the time they were given.
void KTCoinsAPI::setRequestTimeoutMs(long ms) { state().timeoutMs = ms > 0 ? ms : 1; }

void KTCoinsAPI::resetForTests() {
    gameId = 1;
    loggedIn = false;
    auth.clear();
    username.clear();
    deviceId.clear();
    userObject = nullptr;
    balance.clear();
    apps.reset();
    currencies.clear();
    onAuth = {};
    onBalanceChange = {};
    onAppsChange = {};
    state() = State{};
}

}  // namespace wr

#pragma once
// The client of the maker's coin-account web API: an account bound to the
// device, with a balance per currency, into which games grant and from
// which they spend currency, and which records the maker's apps installed
// on the device. A static facade on the process's HTTP client; every reply
// (or failure) arrives through the loop, never inside a call.
//
// Every call but the login and the currency schemas needs the login: while
// logged out it does nothing at all (no request, no callback). A reply is a
// JSON value; one whose member "error" is present and not null is the
// call's error, and a request without a usable reply (no network, status
// outside 2xx, time-out, not JSON) goes to the error handling with an
// object whose "error" says what failed.
//
// The account's auth value is a secret: it is sent with the requests and
// never written to the trace, the debug text or the device log.

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wr {

class HttpClient;

class KTCoinsAPI final {
public:
    KTCoinsAPI() = delete;

    using ReplyFn = std::function<void(const nlohmann::json&)>;

    // Sent as game_id with grants, spends and install grants.
    static int gameId;
    static bool loggedIn;
    static std::string auth;
    static std::string username;
    // The server's device id from the login, sent as device afterwards.
    static std::string deviceId;
    static nlohmann::json userObject;
    // Currency id to amount; overwritten by balance replies, never removed.
    static std::map<std::string, nlohmann::json> balance;
    // nullopt until the first apps list arrives.
    static std::optional<std::vector<std::string>> apps;
    // Currency name to its schema (currency, prefix, suffix).
    static std::map<std::string, nlohmann::json> currencies;
    static std::function<void()> onAuth;
    static std::function<void()> onBalanceChange;
    static std::function<void()> onAppsChange;

    // The gameId argument is not used: game_id always comes from gameId.
    static void loginFromDevice(const std::string& deviceIdentifier, int gameIdArgument = 0);
    static void requestBalance();
    // Success and failure both refresh the balance, then call their
    // callback (after the balance request is sent, before its reply).
    static void grantCurrency(const std::string& currency, long long amount, const std::string& reason,
                              const std::string& trigger, ReplyFn successCallback = {}, ReplyFn failedCallback = {});
    static void spendCurrency(const std::string& currency, long long amount, const std::string& reason,
                              const std::string& trigger, ReplyFn successCallback = {}, ReplyFn failedCallback = {});
    static void getInstalledApps();
    // Sends nothing for an app already in apps. Before the first apps list
    // is known the grant waits for it (a failed list lets it go unchecked).
    static void grantAppInstall(const std::string& appId);
    static void getCurrencySchemas();
    // prefix + amount + suffix of the currency's schema; the amount
    // unchanged for a currency without one.
    static std::string formatCurrency(const std::string& currency, const std::string& amount);

    // The client requests go through; null is the process's shared client.
    static void setHttpClient(HttpClient* client);
    static void setRequestTimeoutMs(long ms);
    static constexpr long kDefaultRequestTimeoutMs = 30000;

    // Back to the state of a fresh run (tests).
    static void resetForTests();
};

}  // namespace wr

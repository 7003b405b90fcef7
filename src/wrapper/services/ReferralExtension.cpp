#include "wrapper/services/ReferralExtension.hpp"

#include "runtime/AtomicFile.hpp"
#include "runtime/Log.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/platform/UriEncoding.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <utility>

namespace wr {
namespace {

struct State {
    bool made = false;
    std::shared_ptr<ExtensionContext> context;
    std::deque<std::string> log;
    bool internalLogEnabled = false;
    HttpClient* http = nullptr;
    long timeoutMs = ReferralExtension::kDefaultRequestTimeoutMs;
};

State& state() {
    static State s;
    return s;
}

// A text answer of the native side; anything else counts as its error.
std::string textCall(const char* name, const char* missing, const char* failed) {
    ExtensionContext* ctx = ReferralExtension::context();
    if (!ctx) return missing;
    try {
        const ExtValue answer = ctx->call(name, {});
        if (answer.is_string()) return answer.get<std::string>();
    } catch (...) {
    }
    return failed;
}

void callQuietly(const char* name, std::vector<ExtValue> args) {
    ExtensionContext* ctx = ReferralExtension::context();
    if (!ctx) return;
    try {
        ctx->call(name, args);
    } catch (...) {
    }
}

std::string valueText(const ExtValue& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// ---- the local store ".znqtrans": one JSON object of destination -> true.

// One log line for an unreadable store, not one per look at it.
bool& unreadableReported() {
    static bool reported = false;
    return reported;
}

nlohmann::json readStore() {
    const std::filesystem::path file = ReferralTransmitter::storePath();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return nlohmann::json::object();
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Only "already sent" marks live here: starting empty costs at most
        // one more report per destination.
        if (!unreadableReported())
            rt::log("[ReferralTransmitter] " + file.string() + " is unreadable; treating every destination as not reported");
        unreadableReported() = true;
        return nlohmann::json::object();
    }
    return parsed;
}

bool markTransmitted(const std::string& destination) {
    nlohmann::json store = readStore();
    store[destination] = true;
    std::string error;
    if (!rt::writeFileAtomically(ReferralTransmitter::storePath(), store.dump() + "\n", &error)) {
        rt::log("[ReferralTransmitter] cannot save " + ReferralTransmitter::storePath().string() + ": " + error);
        return false;
    }
    unreadableReported() = false;
    return true;
}

}  // namespace

// ------------------------------------------------------------ ReferralExtension

ExtensionContext* ReferralExtension::context() {
    State& s = state();
    if (!s.made) {
        s.made = true;
        s.context = ExtensionRegistry::create(EXTENSION_ID, CONTEXT_TYPE);
    }
    return s.context.get();
}

void ReferralExtension::resetForTests() { state() = State{}; }

std::string ReferralExtension::getDeviceID() { return textCall("getDeviceID", "x0000000-00000000", "x100000-00000000"); }

std::string ReferralExtension::getPackageName() { return textCall("getPackageName", "unknown(1)", "unknown(2)"); }

std::string ReferralExtension::getReferralTag() {
    ExtensionContext* ctx = context();
    if (!ctx) return "";
    try {
        const ExtValue answer = ctx->call("getReferralTag", {});
        if (answer.is_null()) return "";
        if (answer.is_string()) return answer.get<std::string>();
    } catch (...) {
    }
    return "unknown(2)";
}

std::optional<std::map<std::string, std::string>> ReferralExtension::getReferral() {
    ExtensionContext* ctx = context();
    if (!ctx) return std::nullopt;
    try {
        const ExtValue answer = ctx->call("getReferral", {});
        if (answer.is_array()) {
            std::map<std::string, std::string> data;
            // Pairs only: a key without its value at the end is dropped.
            for (std::size_t i = 0; i + 1 < answer.size(); i += 2) data[valueText(answer[i])] = valueText(answer[i + 1]);
            return data;
        }
    } catch (...) {
    }
    return std::map<std::string, std::string>{{"transmitted", "false"}};
}

void ReferralExtension::init() { callQuietly("init", {}); }

void ReferralExtension::setLoggingEnabled(bool enabled) {
    state().internalLogEnabled = enabled;
    callQuietly("setLogging", {enabled});
}

void ReferralExtension::log(const std::vector<std::string>& parts) {
    if (!state().internalLogEnabled) return;
    std::string line;
    for (const std::string& p : parts) line += (line.empty() ? "" : " ") + p;
    state().log.push_back(std::move(line));
}

std::string ReferralExtension::getLog(int truncateTo) {
    std::deque<std::string>& entries = state().log;
    const std::size_t keep = truncateTo > 0 ? static_cast<std::size_t>(truncateTo) : 0;
    while (entries.size() > keep) entries.pop_front();
    std::string out;
    for (const std::string& e : entries) out += (out.empty() ? "" : "\n") + e;
    return out;
}

void ReferralExtension::run(const std::string& context) {
    if (!ReferralExtension::context()) return;
    init();
    const ServiceAddresses& at = ServiceAddresses::current();
    ReferralTransmitter znq("znq", context, at.gameData + "/api/logInstall", "true");
    ReferralTransmitter appebee("appebee", context, at.referralPartner + "/web_services/google_play_notification.php",
                                "", "appebee");
    znq.run();
    appebee.run();
}

void ReferralExtension::setHttpClient(HttpClient* client) { state().http = client; }
HttpClient& ReferralExtension::httpClient() { return state().http ? *state().http : HttpClient::instance(); }
void ReferralExtension::setRequestTimeoutMs(long ms) { state().timeoutMs = ms > 0 ? ms : 1; }
long ReferralExtension::requestTimeoutMs() { return state().timeoutMs; }

// ----------------------------------------------------------- ReferralTransmitter

ReferralTransmitter::ReferralTransmitter(std::string destination, std::string context, std::string endpoint,
                                         std::string expectedResponse, std::string tagFilter)
    : m_destination(std::move(destination)),
      m_context(std::move(context)),
      m_endpoint(std::move(endpoint)),
      m_expectedResponse(std::move(expectedResponse)),
      m_tagFilter(std::move(tagFilter)) {}

std::string ReferralTransmitter::storeFileName(const std::string& storeName) {
    // Letters, digits, "-", "_" and "." are kept, every other byte becomes
    // "%XX"; the fixed suffix means the result is never "." or "..".
    constexpr std::size_t kMaxStem = 96;
    std::string stem;
    for (const char ch : storeName) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.') {
            stem.push_back(ch);
        } else {
            char esc[4];
            std::snprintf(esc, sizeof esc, "%%%02X", c);
            stem += esc;
        }
    }
    if (stem.empty()) stem = "_";
    if (stem.size() > kMaxStem) {
        // Long names stay distinct through a hash of the whole name.
        std::uint64_t h = 1469598103934665603ull;
        for (const char ch : storeName) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        stem = stem.substr(0, kMaxStem - 17) + "~" + hex;
    }
    return stem + ".json";
}

std::filesystem::path ReferralTransmitter::storePath() {
    // A folder of its own, apart from the downloaded files (whose names come
    // from outside and could otherwise land on a store).
    return FileStorage::getStorageDirectory() / "local-stores" / storeFileName(STORE_NAME);
}

bool ReferralTransmitter::transmitted(const std::string& destination) {
    const nlohmann::json store = readStore();
    const auto it = store.find(destination);
    return it != store.end() && it->is_boolean() && it->get<bool>();
}

void ReferralTransmitter::run() {
    ReferralExtension::log({"Running transmitter for", m_destination});
    if (transmitted(m_destination)) {
        ReferralExtension::log({"Already transmitted succesfully"});
        return;
    }

    const std::string deviceId = ReferralExtension::getDeviceID();
    const std::string packageName = ReferralExtension::getPackageName();
    const std::map<std::string, std::string> referral =
        ReferralExtension::getReferral().value_or(std::map<std::string, std::string>{});
    std::string tag = ReferralExtension::getReferralTag();
    if (tag == "null") tag.clear();

    if (!m_tagFilter.empty() && m_tagFilter != tag) {
        ReferralExtension::log({"Referral tag mismatch:", tag, "vs", m_tagFilter, "for", m_destination});
        return;
    }

    const auto raw = referral.find("raw_referrer");
    const std::string referralData = raw != referral.end() ? raw->second : "";

    // The service expects these five encoded once by us and once more by
    // the form encoding; the referral's own fields only by the form.
    HttpFields fields = {
        {"package_name", encodeURIComponent(packageName)}, {"device_id", encodeURIComponent(deviceId)},
        {"referral_tag", encodeURIComponent(tag)},         {"referral_data", encodeURIComponent(referralData)},
        {"context", encodeURIComponent(m_context)},
    };
    for (const auto& [key, value] : referral) fields.emplace_back("ref_" + key, value);

    HttpRequest request = HttpRequest::postForm(m_endpoint, std::move(fields));
    request.timeoutMs = ReferralExtension::requestTimeoutMs();
    request.maxBodyBytes = 64 * 1024;
    ReferralExtension::httpClient().send(
        std::move(request), [destination = m_destination, expected = m_expectedResponse](const HttpResult& result) {
            if (!result.ok()) {
                // Tried again at the next launch.
                rt::log("[ReferralTransmitter] report to " + destination + " failed: " + result.error);
                return;
            }
            if (expected.empty() || result.body == expected) {
                ReferralExtension::log({"Succesful storage for", destination});
                markTransmitted(destination);
            } else {
                ReferralExtension::log({"Bad return from server for", destination});
            }
        });
}

}  // namespace wr

#include "wrapper/services/ReferralExtension.hpp"

#include "runtime/Log.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/LocalSharedObject.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/platform/UriEncoding.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <nlohmann/json.hpp>

#include <deque>
#include <memory>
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
// Only "already sent" marks live here: a store that cannot be read is set
// aside by the store itself and costs at most one more report per
// destination.

std::unique_ptr<LocalSharedObject> openStore() {
    return LocalSharedObject::open(ReferralTransmitter::storePath().parent_path(), ReferralTransmitter::STORE_NAME);
}

bool markTransmitted(const std::string& destination) {
    const std::unique_ptr<LocalSharedObject> store = openStore();
    store->data()[destination] = true;
    return store->flush();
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
    return LocalSharedObject::fileNameFor(storeName);
}

std::filesystem::path ReferralTransmitter::storePath() {
    // The wrapper's local-store folder, apart from the downloaded files
    // (whose names come from outside and could otherwise land on a store).
    return FileStorage::getStorageDirectory() / LocalSharedObject::kFolder / storeFileName(STORE_NAME);
}

bool ReferralTransmitter::transmitted(const std::string& destination) {
    const std::unique_ptr<LocalSharedObject> opened = openStore();
    const nlohmann::json& store = opened->data();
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
                rt::log("[ReferralTransmitter] report to " + destination + " failed: the server answered otherwise");
            }
        });
}

}  // namespace wr

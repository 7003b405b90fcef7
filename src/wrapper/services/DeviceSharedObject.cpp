/*
 * Keeps one JSON object per device identifier in a local store and exchanges it with a server over
 * HTTP. prefetch() builds the run's object over a cached or newly opened store; for a new store,
 * startFetch() arms the time-out and sends the GET. Replies to fetches, pushes and events alike
 * pass through onReply() to handleReplyText(), which merges them into the store, saves it and
 * dispatches EVENT_SYNCED, or ends in dsoOffline(). Objects made for the same identifier share one
 * store through the registry.
 */
#include "wrapper/services/DeviceSharedObject.hpp"

#include "runtime/Log.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <stdexcept>
#include <utility>

namespace wr {
namespace {

using Json = nlohmann::json;

// Both key forms must stay in step with isReserved(): a prefix it does not know would be sent back
// to the server by pushBody().
constexpr const char* kPackageNamesKey = "s:packageNames";
constexpr const char* kServerSettingPrefix = "s.";
constexpr std::size_t kMaxLoggedReply = 300;

struct Registry {
    // Replacing this drops the registry's hold on the former object; if nobody else holds it, its
    // destructor cancels its unanswered requests.
    std::shared_ptr<DeviceSharedObject> instance;
    // Device identifier to its local store, for the whole run.
    std::map<std::string, std::shared_ptr<LocalSharedObject>> fetchCache;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Handed out by reference so that setTransferTimeoutMs() can change it; sendRequest() reads it
// anew, so a change affects later requests only.
long& transferTimeout() {
    static long ms = DeviceSharedObject::kTransferTimeoutMs;
    return ms;
}

// The replace handler swaps invalid UTF-8 for a substitute character; with the default handler
// dump() would throw on such a string.
std::string dumpJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A value as a text: strings as they are, anything else as its JSON text.
std::string asText(const Json& value) { return value.is_string() ? value.get<std::string>() : dumpJson(value); }

// "s.ads" and "s:packageNames" are reserved; "score" and a bare "s" are ordinary keys.
bool isReserved(const std::string& key) {
    return key.size() >= 2 && key[0] == 's' && (key[1] == '.' || key[1] == ':');
}

// A header value must stay one header: line breaks (and NUL, which would cut
// it short) are dropped.
std::string headerValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (const char ch : value)
        if (ch != '\r' && ch != '\n' && ch != '\0') out.push_back(ch);
    return out;
}

// Outside text as it may appear in a log line: control characters shown as
// "?", and only its start.
std::string printable(const std::string& text) {
    std::string out;
    for (const char ch : text.substr(0, kMaxLoggedReply)) {
        // Compared as unsigned: where char is signed, bytes from 0x80 up would count as negative
        // and UTF-8 text would turn into "?".
        const auto c = static_cast<unsigned char>(ch);
        out.push_back(c < 0x20 || c == 0x7F ? '?' : ch);
    }
    if (text.size() > kMaxLoggedReply) out += "...";
    return out;
}

std::string baseAddress() {
    std::string base = ServiceAddresses::current().deviceSharedObject;
    // sendRequest() appends its path directly, so without the final slash "event" would run into
    // the last part of the address.
    if (base.empty() || base.back() != '/') base.push_back('/');
    return base;
}

}  // namespace

std::shared_ptr<DeviceSharedObject> DeviceSharedObject::prefetch(rt::Clock& clock, const std::string& deviceID,
                                                                 const std::string& currentPackageName,
                                                                 const std::string& context, HttpClient* http) {
    Registry& reg = registry();
    HttpClient& client = http ? *http : HttpClient::instance();
    if (const auto cached = reg.fetchCache.find(deviceID); cached != reg.fetchCache.end()) {
        // The new object takes over the store as it stands, including values merged or set earlier
        // in the run. Its own synced and offline flags start false, and no timer is armed. Plain
        // new is used because the constructor is private, out of reach of make_shared.
        reg.instance.reset(new DeviceSharedObject(clock, client, deviceID, currentPackageName, context, cached->second));
        return reg.instance;
    }
    std::shared_ptr<LocalSharedObject> store =
        LocalSharedObject::open(FileStorage::getStorageDirectory() / LocalSharedObject::kFolder, deviceID);
    reg.fetchCache[deviceID] = store;
    // Registered before the fetch starts, so instance() already returns this object while
    // startFetch() runs.
    reg.instance.reset(new DeviceSharedObject(clock, client, deviceID, currentPackageName, context, std::move(store)));
    // Still inside prefetch: an offline outcome here reaches no listener.
    reg.instance->startFetch();
    return reg.instance;
}

void DeviceSharedObject::setTransferTimeoutMs(long ms) { transferTimeout() = ms > 0 ? ms : kTransferTimeoutMs; }

DeviceSharedObject* DeviceSharedObject::instance() { return registry().instance.get(); }

void DeviceSharedObject::resetForTests() { registry() = Registry{}; }

DeviceSharedObject::DeviceSharedObject(rt::Clock& clock, HttpClient& http, std::string paxi, std::string packageName,
                                       std::string context, std::shared_ptr<LocalSharedObject> store)
    : m_clock(clock),
      m_clockLife(clock.lifeToken()),
      m_http(http),
      m_paxi(std::move(paxi)),
      m_packageName(std::move(packageName)),
      m_context(std::move(context)),
      m_store(std::move(store)) {}

DeviceSharedObject::~DeviceSharedObject() {
    // No reply may reach an object that is gone.
    for (const HttpRequestId id : m_open) m_http.cancel(id);
}

void DeviceSharedObject::startFetch() {
    // Armed before anything can end the fetch, so that dsoOffline() and a reply both find a timer
    // to cancel. The life token ties the callback, which uses this, to the object's lifetime.
    m_timeout = rt::ScopedTimer(m_clock, m_clock.setTimeout(
                                             kFetchTimeoutMs,
                                             [this] {
                                                 textDebug("Manual Timeout triggered.  DSO if offline.");
                                                 rt::log("[DSO] no reply from the server within 20 s; offline");
                                                 dsoOffline();
                                             },
                                             lifeToken()));
    if (m_context == "desktop") {
        dsoOffline();
        return;
    }
    sendRequest(HttpRequest::Method::Get, "", std::nullopt);
}

void DeviceSharedObject::stopTimeout() {
    // The clock is held by reference and may be destroyed first; its life token is checked so that
    // the timer is not cancelled on a dead clock.
    if (!rt::isExpired(m_clockLife)) m_timeout.cancel();
}

// Sends any of the three kinds of request: the fetch, a push or an event. The reply is handled the
// same way for each, so a push's reply can merge new values and a failed event can take the object
// offline.
void DeviceSharedObject::sendRequest(HttpRequest::Method method, const std::string& path,
                                     std::optional<std::string> body) {
    HttpRequest request;
    request.method = method;
    request.url = baseAddress() + path;
    request.headers = {{"dso-paxi", headerValue(m_paxi)},
                       {"dso-package", headerValue(m_packageName)},
                       {"dso-ctx", headerValue(m_context)}};
    if (body) {
        request.rawBody = std::move(body);
        // The JSON goes as the body itself under the form content type, as
        // the server expects it.
        request.contentType = "application/x-www-form-urlencoded";
    }
    request.timeoutMs = transferTimeout();
    request.maxBodyBytes = kMaxReplyBytes;

    textDebug("|----------------------------------------");
    textDebug("| DUMPING DSO REQUEST");
    textDebug("| url: " + request.url);
    textDebug(std::string("| method: ") + (method == HttpRequest::Method::Get ? "GET" : "POST"));
    textDebug("| headers: " + std::to_string(request.headers.size()));
    for (const auto& [name, value] : request.headers) textDebug("|   " + name + ": " + value);
    textDebug("|----------------------------------------");

    // The id is known only once send() returns, and the reply always comes
    // from a later pump, so the callback finds it recorded.
    auto id = std::make_shared<HttpRequestId>(0);
    const rt::LifeToken life = lifeToken();
    *id = m_http.send(std::move(request), [this, id, life](const HttpResult& result) {
        // The token was copied into the callback, so it can be tested without touching this, which
        // may already be gone.
        if (rt::isExpired(life)) return;
        onReply(*id, result);
    });
    m_open.insert(*id);
}

void DeviceSharedObject::onReply(HttpRequestId id, const HttpResult& result) {
    // Taken out first, so that listeners called further down no longer see this request in
    // openRequests() and the destructor does not cancel it.
    m_open.erase(id);
    if (!result.ok()) {
        // The client's refusal of an address is a policy, not the network.
        const bool refused = result.error.rfind("refused", 0) == 0;
        textDebug(std::string(refused ? "DSO: Security Error event:" : "DSO: IO Error event:") + result.error);
        rt::log("[DSO] request to the server failed: " + result.error);
        dsoOffline();
        return;
    }
    handleReplyText(result.body);
}

void DeviceSharedObject::handleReplyText(const std::string& text) {
    // Any reply that arrives ends the wait, even one that is rejected below; the 20 s limit is
    // about silence only.
    stopTimeout();
    // With exceptions turned off, a parse failure comes back as a discarded value, tested next.
    Json reply = Json::parse(text, nullptr, false);
    // Not JSON, or JSON null: the server gave nothing usable, which is the
    // offline outcome, never a sync.
    if (reply.is_discarded() || reply.is_null()) {
        rt::log(std::string("Error:") + (reply.is_discarded() ? "the reply is not JSON: " : "the reply is null: ") +
                printable(text));
        dsoOffline();
        return;
    }
    // Gives null for a missing member, a JSON null and a reply that is no object, so the optional
    // members need only one test. The pointers lead into reply and live as long as it does.
    const auto member = [&reply](const char* name) -> const Json* {
        if (!reply.is_object()) return nullptr;
        const auto it = reply.find(name);
        return it == reply.end() || it->is_null() ? nullptr : &*it;
    };
    const Json* subObjects = member("subObjects");
    // Valid JSON without subObjects, such as {"error":1}, is only logged: nothing is merged and
    // neither event is dispatched.
    if (!subObjects) {
        rt::log("API Error:" + printable(text));
        return;
    }
    const Json* serverSettings = member("serverSettings");
    const Json* packageNames = member("packageNames");
    // The shape is checked before anything is merged, so a malformed reply
    // changes nothing.
    if (!subObjects->is_object() || (serverSettings && !serverSettings->is_object()) ||
        (packageNames && !packageNames->is_array())) {
        rt::log("Error:the reply's members have the wrong types: " + printable(text));
        dsoOffline();
        return;
    }

    Json& d = m_store->data();
    // The server wins key by key, and keys it does not mention stay: {"a":2} merged over
    // {"a":1,"b":3} gives {"a":2,"b":3}.
    for (const auto& [key, value] : subObjects->items()) d[key] = value;
    if (serverSettings)
        for (const auto& [key, value] : serverSettings->items()) d[kServerSettingPrefix + key] = value;
    // The list is replaced whole, not merged. A reply without packageNames stores an empty array,
    // so getPackageNames() then gives an empty list rather than nullopt.
    Json names = Json::array();
    if (packageNames)
        for (const Json& name : *packageNames) names.push_back(asText(name));
    d[kPackageNamesKey] = std::move(names);
    // m_offline is not reset: a reply that comes after the time-out still merges and leaves both
    // flags set. The flag and the local write precede the event, so listeners find the new data in
    // place.
    m_synced = true;
    m_store->flush();
    dispatchEventWith(EVENT_SYNCED);
}

void DeviceSharedObject::dsoOffline() {
    if (m_offline) return;
    stopTimeout();
    // Set before the event, so a listener that causes another dsoOffline() call returns at once
    // instead of dispatching again.
    m_offline = true;
    dispatchEventWith(EVENT_OFFLINE);
}

nlohmann::json& DeviceSharedObject::data() { return m_store->data(); }

// Builds the body from the whole store, not just the latest change: {"coins":5,"s.ads":true} gives
// {"coins":5}, and a store with only reserved keys gives {}.
std::string DeviceSharedObject::pushBody() const {
    Json body = Json::object();
    for (const auto& [key, value] : m_store->data().items())
        if (!isReserved(key)) body[key] = value;
    return dumpJson(body);
}

// Sent whether or not the object is offline.
void DeviceSharedObject::push() { sendRequest(HttpRequest::Method::Post, "", pushBody()); }

std::string DeviceSharedObject::flush(int /*minDiskSpace*/) {
    push();
    // The text tells of the local write only; the push has merely been started, and its result
    // arrives later in onReply().
    return m_store->flush() ? "flushed" : "failed";
}

void DeviceSharedObject::flush() { flush(0); }

void DeviceSharedObject::setDirty(const std::string&) { push(); }

void DeviceSharedObject::setProperty(const std::string& propertyName, const nlohmann::json& value) {
    // Changes the data in memory and pushes it, but does not write the store; a later flush, such
    // as the one after a merged reply, does that.
    m_store->data()[propertyName] = value;
    push();
}

void DeviceSharedObject::close() { flush(0); }

void DeviceSharedObject::clear() {}

void DeviceSharedObject::connect(const std::string&) {
    throw std::logic_error("connect() is unavailable for the DeviceSharedObject class");
}

void DeviceSharedObject::send() { throw std::logic_error("send() is unavailable for the DeviceSharedObject class"); }

void DeviceSharedObject::transmitEvent(const std::string& event, const nlohmann::json& value) {
    // Gives a body such as {"data":"","event":"start"}, posted to the address ending in "event".
    sendRequest(HttpRequest::Method::Post, "event", dumpJson(Json{{"event", event}, {"data", value}}));
}

std::optional<nlohmann::json> DeviceSharedObject::getServerSetting(const std::string& setting) const {
    const Json& d = m_store->data();
    // "ads" is looked up as "s.ads". Unlike getValue(), a stored JSON null is returned as a value,
    // not as nullopt.
    const auto it = d.find(kServerSettingPrefix + setting);
    if (it == d.end()) return std::nullopt;
    return *it;
}

std::optional<std::vector<std::string>> DeviceSharedObject::getPackageNames() const {
    const Json& d = m_store->data();
    const auto it = d.find(kPackageNamesKey);
    if (it == d.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> names;
    for (const Json& name : *it) names.push_back(asText(name));
    return names;
}

std::optional<std::string> DeviceSharedObject::getValue(const std::string& name) const {
    const Json& d = m_store->data();
    const auto it = d.find(name);
    if (it == d.end() || it->is_null()) return std::nullopt;
    // The number 5 and the string "5" both come back as "5", so a caller cannot tell the stored
    // type.
    return asText(*it);
}

// Local only: unlike setProperty() it does not push, so the server learns of the value with the
// next push.
void DeviceSharedObject::setValue(const std::string& name, const std::string& value) { m_store->data()[name] = value; }

void DeviceSharedObject::dump() {
    if (!m_store) {
        textDebug("No local store to dump.");
        return;
    }
    textDebug("Dump--------------");
    for (const auto& [key, value] : m_store->data().items()) textDebug(key + ": " + asText(value));
}

}  // namespace wr

#pragma once
// A key-value store for the whole device, kept in step with the maker's
// device-shared-object server. The server keeps one object per device
// identifier; each of the maker's apps fetches it at start-up into a local
// store named by that identifier, reads flags and variables from it, and
// pushes its own changes back. Server settings ("s." + name) and the
// server's list of package names ("s:packageNames") arrive in the same
// replies and are never pushed back.
//
// One object is made per run by prefetch(). Its outcome is an event on the
// object: EVENT_SYNCED once a reply has been merged (again for every later
// merged reply), EVENT_OFFLINE once, when the server did not answer within
// 20 s, a request failed, a reply was no JSON object at all, or the context
// is "desktop". With "desktop" the object goes offline inside prefetch(),
// before anyone can listen, and sends no fetch.
//
// Every request has its own transfer time-out and every reply arrives
// through the loop (HttpClient::pump); nothing here waits.

#include "runtime/Clock.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/LocalSharedObject.hpp"
#include "wrapper/shell/StartupServices.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wr {

class DeviceSharedObject final : public IDeviceSharedObject {
public:
    static constexpr const char* EVENT_SYNCED = DSOEvent::SYNCED;
    static constexpr const char* EVENT_OFFLINE = DSOEvent::OFFLINE;
    // Without a reply this long after the fetch, the object goes offline.
    static constexpr double kFetchTimeoutMs = 20000;
    // Each transfer's own limit; longer than the fetch's time-out, since a
    // reply after it still counts.
    static constexpr long kTransferTimeoutMs = 60000;
    // Tests shorten it to see a held transfer end; 0 restores the default.
    static void setTransferTimeoutMs(long ms);
    // Larger replies are failures (the local store refuses far less than
    // the client's general limit).
    static constexpr std::size_t kMaxReplyBytes = 1024u * 1024u;

    // Makes the run's object (also kept as instance()) for the device
    // identifier, the app's package name and the store context as the
    // descriptor names it. The first object for an identifier opens its
    // local store and fetches; a later one in the same run shares that store
    // and neither fetches nor times out. `http` null takes the process's
    // client.
    static std::shared_ptr<DeviceSharedObject> prefetch(rt::Clock& clock, const std::string& deviceID,
                                                        const std::string& currentPackageName = {},
                                                        const std::string& context = {}, HttpClient* http = nullptr);
    static DeviceSharedObject* instance();
    // Forgets the instance and the run's stores (a new run, in tests).
    static void resetForTests();

    ~DeviceSharedObject() override;

    const std::string& paxi() const { return m_paxi; }
    const std::string& packageName() const { return m_packageName; }
    const std::string& context() const { return m_context; }
    bool synced() const { return m_synced; }
    bool isOffline() const { return m_offline; }

    // The local store's data itself; writes stay local until the next push
    // and reach the device at the next local flush.
    nlohmann::json& data();

    // Pushes, then writes the local store; "flushed", or "failed" when the
    // local write failed. The disk-space hint has no use on this platform.
    std::string flush(int minDiskSpace);
    // Pushes (every pushable key, whatever the name).
    void setDirty(const std::string& propertyName);
    // Sets the key, then pushes.
    void setProperty(const std::string& propertyName, const nlohmann::json& value = nullptr);
    // flush(0); the file-backed store has nothing else to close.
    void close();
    // Does nothing: the device's object is never cleared from one app.
    void clear();
    // A local store's network calls, which this object does not offer: both throw.
    [[noreturn]] void connect(const std::string& connection);
    [[noreturn]] void send();

    // Sends an event record to the server.
    void transmitEvent(const std::string& event, const nlohmann::json& value = "");
    // "s." + setting, or nullopt.
    std::optional<nlohmann::json> getServerSetting(const std::string& setting) const;
    // The list under "s:packageNames", or nullopt when there is none.
    std::optional<std::vector<std::string>> getPackageNames() const;
    // Goes offline; acts once.
    void dsoOffline();

    // IDeviceSharedObject: a string value as it is, any other value as its
    // JSON text; absent and null are nullopt.
    std::optional<std::string> getValue(const std::string& name) const override;
    void setValue(const std::string& name, const std::string& value) override;
    // "Dump--------------", then "key: value" per key, to the debug text.
    void dump() override;
    void flush() override;

    // The push body for the current data (keys starting "s." or "s:" left out).
    std::string pushBody() const;
    // Requests not answered yet.
    std::size_t openRequests() const { return m_open.size(); }

private:
    DeviceSharedObject(rt::Clock& clock, HttpClient& http, std::string paxi, std::string packageName,
                       std::string context, std::shared_ptr<LocalSharedObject> store);
    void startFetch();
    void push();
    void sendRequest(HttpRequest::Method method, const std::string& path, std::optional<std::string> body);
    void onReply(HttpRequestId id, const HttpResult& result);
    void handleReplyText(const std::string& text);
    void stopTimeout();

    rt::Clock& m_clock;
    rt::LifeToken m_clockLife;
    HttpClient& m_http;
    std::string m_paxi;
    std::string m_packageName;
    std::string m_context;
    std::shared_ptr<LocalSharedObject> m_store;
    rt::ScopedTimer m_timeout;
    std::set<HttpRequestId> m_open;
    bool m_synced = false;
    bool m_offline = false;
};

}  // namespace wr

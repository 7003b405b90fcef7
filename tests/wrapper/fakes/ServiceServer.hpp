#pragma once
// One HTTP server on 127.0.0.1 (ephemeral port) standing in for every
// outside service the wrapper calls. Tests script it per path: a reply for
// every request to a path, replies queued for the next requests of a method
// and path, a default for everything else, replies held until release() (a
// server that stalls). Every request is recorded on arrival (method, path,
// decoded parameters, headers, raw body); requests are also counted once
// their answer has been written.
//
// For the fault tests it knows the wrapper's endpoints (Endpoint): each has
// a normal answer (serveNormally()) and can be switched to a Fault. A
// refused connection belongs to a host, not to a path: refusing an endpoint
// points its whole host at an address where nothing listens (addresses()),
// so the game-data API's endpoints are refused together.

#include "runtime/Canvas.hpp"
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/Md5.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wr::fakes {

struct SeenRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> params;
    std::multimap<std::string, std::string> headers;
    std::string body;

    // The one value of a parameter ("<absent>" / "<repeated>" otherwise).
    std::string param(const std::string& name) const {
        const auto n = params.count(name);
        if (n == 0) return "<absent>";
        if (n > 1) return "<repeated>";
        return params.find(name)->second;
    }
    std::map<std::string, std::string> paramMap() const { return {params.begin(), params.end()}; }
    std::string header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string("<absent>") : it->second;
    }
};

struct ScriptedReply {
    int status = 200;
    std::string body;
    bool hold = false;  // answer only after release() (or never, past a time-out)
    std::string type = "text/plain";
};

// What an endpoint does instead of answering normally.
enum class Fault {
    Normal,
    Refused,    // nothing listens at its host
    Status500,  // "500" with a short body
    Garbage,    // "200" with bytes that are no reply of any service
    Empty,      // "200" with no body
    Truncated,  // announces the whole normal body, sends half, closes
    Stalled,    // holds the request until release(): past any client's time-out
    SlowDrip,   // the normal body one byte at a time (see setDripInterval)
};
inline constexpr std::array<Fault, 8> kAllFaults = {Fault::Normal,  Fault::Refused,   Fault::Status500, Fault::Garbage,
                                                    Fault::Empty,   Fault::Truncated, Fault::Stalled,   Fault::SlowDrip};
inline const char* faultName(Fault f) {
    switch (f) {
        case Fault::Normal: return "Normal";
        case Fault::Refused: return "Refused";
        case Fault::Status500: return "Status500";
        case Fault::Garbage: return "Garbage";
        case Fault::Empty: return "Empty";
        case Fault::Truncated: return "Truncated";
        case Fault::Stalled: return "Stalled";
        case Fault::SlowDrip: return "SlowDrip";
    }
    return "?";
}

// The outside services' hosts, one ServiceAddresses field each. Each is
// served under its own prefix so that one server tells them apart.
enum class Host { GameData, Coins, DeviceSharedObject, MoreGames, AdSelector, ReferralPartner };

// Every endpoint the wrapper (or a web view it opens) calls.
enum class Endpoint {
    Statistics,          // /api/logStat, /api/subscribe
    NetworkWeights,      // /api/network
    RewardedOrder,       // /api/getRewardedAdOrder
    InstallLog,          // /api/logInstall
    DeviceSharedObject,  // the DSO server (GET fetch, POST push)
    Coins,               // the coin API
    Referral,            // the referral partner's notification
    AdSelector,          // the advert selector's feed
    AdPictures,          // the pictures an advert feed names
    Newsfeed,            // /newsfeed/<platform>/<name>
    MoreGames,           // /v/2/<platform>/<game>/
    DailyManifest,       // /daily_level/<game>/
    DailyFiles,          // /daily_level/<game>/<file>
};
inline constexpr std::array<Endpoint, 13> kAllEndpoints = {
    Endpoint::Statistics, Endpoint::NetworkWeights, Endpoint::RewardedOrder, Endpoint::InstallLog,
    Endpoint::DeviceSharedObject, Endpoint::Coins, Endpoint::Referral, Endpoint::AdSelector,
    Endpoint::AdPictures, Endpoint::Newsfeed, Endpoint::MoreGames, Endpoint::DailyManifest,
    Endpoint::DailyFiles};

inline const char* endpointName(Endpoint e) {
    switch (e) {
        case Endpoint::Statistics: return "Statistics";
        case Endpoint::NetworkWeights: return "NetworkWeights";
        case Endpoint::RewardedOrder: return "RewardedOrder";
        case Endpoint::InstallLog: return "InstallLog";
        case Endpoint::DeviceSharedObject: return "DeviceSharedObject";
        case Endpoint::Coins: return "Coins";
        case Endpoint::Referral: return "Referral";
        case Endpoint::AdSelector: return "AdSelector";
        case Endpoint::AdPictures: return "AdPictures";
        case Endpoint::Newsfeed: return "Newsfeed";
        case Endpoint::MoreGames: return "MoreGames";
        case Endpoint::DailyManifest: return "DailyManifest";
        case Endpoint::DailyFiles: return "DailyFiles";
    }
    return "?";
}

inline Host hostOf(Endpoint e) {
    switch (e) {
        case Endpoint::DeviceSharedObject: return Host::DeviceSharedObject;
        case Endpoint::Coins: return Host::Coins;
        case Endpoint::Referral: return Host::ReferralPartner;
        case Endpoint::AdSelector:
        case Endpoint::AdPictures: return Host::AdSelector;
        case Endpoint::MoreGames: return Host::MoreGames;
        default: return Host::GameData;
    }
}

// The prefix a host is served under (ServiceAddresses' form: the DSO's and
// the more-games root end in "/", the others do not).
inline std::string hostPrefix(Host h) {
    switch (h) {
        case Host::GameData: return "";
        case Host::Coins: return "/coins";
        case Host::DeviceSharedObject: return "/dso/";
        case Host::MoreGames: return "/";
        case Host::AdSelector: return "/ads";
        case Host::ReferralPartner: return "/partner";
    }
    return "";
}

inline bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Whether a request's path belongs to the endpoint.
inline bool endpointServes(Endpoint e, const std::string& path) {
    switch (e) {
        case Endpoint::Statistics: return path == "/api/logStat" || path == "/api/subscribe";
        case Endpoint::NetworkWeights: return path == "/api/network";
        case Endpoint::RewardedOrder: return path == "/api/getRewardedAdOrder";
        case Endpoint::InstallLog: return path == "/api/logInstall";
        case Endpoint::DeviceSharedObject: return path == "/dso/";
        case Endpoint::Coins: return startsWith(path, "/coins/api/");
        case Endpoint::Referral: return startsWith(path, "/partner/");
        case Endpoint::AdSelector: return startsWith(path, "/ads/selector/ads/");
        case Endpoint::AdPictures: return startsWith(path, "/ads/pics/");
        case Endpoint::Newsfeed: return startsWith(path, "/newsfeed/");
        case Endpoint::MoreGames: return startsWith(path, "/v/2/");
        case Endpoint::DailyManifest: return startsWith(path, "/daily_level/") && path.back() == '/';
        case Endpoint::DailyFiles: return startsWith(path, "/daily_level/") && path.back() != '/';
    }
    return false;
}

// A small PNG of one colour, as bytes.
inline std::string pngBytes(int w, int h, std::uint32_t rgb, const std::filesystem::path& scratch) {
    rt::Canvas canvas(w, h);
    canvas.fillRect(0, 0, w, h, rgb);
    canvas.savePng(scratch.string());
    std::ifstream in(scratch, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An address on the loopback where nothing listens (connections are
// refused): "http://127.0.0.1:port", no trailing "/".
inline std::string refusedBase() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);  // bound, never listening, now closed
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}
inline std::string refusedUrl(const std::string& path = "/") { return refusedBase() + path; }

class ServiceServer final {
public:
    // Unscripted requests get defaultReply (200 with no body unless given).
    explicit ServiceServer(ScriptedReply defaultReply = {}) : m_default(std::move(defaultReply)) {
        m_server.set_tcp_nodelay(true);
        // One request per connection: a client that keeps its connections
        // (the process's HttpClient does) must not hold the server's stop.
        m_server.set_keep_alive_max_count(1);
        // A web engine opens connections ahead of navigations it may never
        // make; an idle one must not hold the stop either.
        m_server.set_keep_alive_timeout(1);
        const auto handler = [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); };
        m_server.Get(".*", handler);
        m_server.Post(".*", handler);
        m_server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard lock(m_mutex);
            m_answered.push_back(req.path);
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ServiceServer() {
        release();
        m_server.stop();
        m_thread.join();
    }
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;

    // "http://127.0.0.1:port" (no trailing "/").
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string url(const std::string& path = "/") const { return base() + path; }

    // Every request to path (any method) gets this reply.
    void reply(const std::string& path, ScriptedReply r) {
        std::lock_guard lock(m_mutex);
        m_replies[path] = std::move(r);
    }
    void reply(const std::string& path, std::string body, int status = 200,
               std::string type = "application/octet-stream") {
        reply(path, ScriptedReply{status, std::move(body), false, std::move(type)});
    }
    // Every request to a path under prefix without a reply() of its own.
    void replyUnder(const std::string& prefix, ScriptedReply r) {
        std::lock_guard lock(m_mutex);
        m_prefixReplies[prefix] = std::move(r);
    }
    // The next request to method + path gets this reply (before any reply()).
    void queue(const std::string& method, const std::string& path, ScriptedReply r) {
        std::lock_guard lock(m_mutex);
        m_queued[method + " " + path].push_back(std::move(r));
    }
    // Everything not scripted (200 with no body unless set).
    void setDefault(ScriptedReply r) {
        std::lock_guard lock(m_mutex);
        m_default = std::move(r);
    }
    // Answers nothing at path until release().
    void stall(const std::string& path) { reply(path, ScriptedReply{200, "late", true}); }
    // Sends `first` at once in a chunked reply (no length), then holds the
    // rest until release().
    void chunkedThenStall(const std::string& path, std::string first, std::string rest) {
        std::lock_guard lock(m_mutex);
        m_chunked[path] = {std::move(first), std::move(rest)};
    }
    // Lets every held reply go, now and later.
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

    // The endpoint answers with the fault from now on (Fault::Refused acts
    // through addresses()).
    void setFault(Endpoint e, Fault f) {
        std::lock_guard lock(m_mutex);
        m_faults[e] = f;
    }
    void setFaultEverywhere(Fault f) {
        for (Endpoint e : kAllEndpoints) setFault(e, f);
    }
    Fault faultOf(Endpoint e) {
        std::lock_guard lock(m_mutex);
        const auto it = m_faults.find(e);
        return it == m_faults.end() ? Fault::Normal : it->second;
    }
    // A slow drip sends one byte per interval (default 100 ms).
    void setDripInterval(std::chrono::milliseconds interval) {
        std::lock_guard lock(m_mutex);
        m_drip = interval;
    }

    // Every host pointed at this server, in ServiceAddresses' form; a host
    // with a refused endpoint at an address where nothing listens.
    ServiceAddresses addresses() {
        ServiceAddresses a = ServiceAddresses::builtIn();
        a.gameData = baseOf(Host::GameData);
        a.coins = baseOf(Host::Coins);
        a.deviceSharedObject = baseOf(Host::DeviceSharedObject);
        a.moreGames = baseOf(Host::MoreGames);
        a.adSelector = baseOf(Host::AdSelector);
        a.referralPartner = baseOf(Host::ReferralPartner);
        return a;
    }
    std::string baseOf(Host h) {
        bool refused = false;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& [e, f] : m_faults) refused = refused || (f == Fault::Refused && hostOf(e) == h);
        }
        if (refused) {
            if (m_refused.empty()) m_refused = refusedBase();
            return m_refused + hostPrefix(h);
        }
        return base() + hostPrefix(h);
    }

    // Normal answers for every endpoint: what each service's client takes as
    // a success. The daily manifest lists one file, `dailyFile`, whose bytes
    // are `dailyBytes`; the advert feed names two pictures on this server.
    void serveNormally(const std::filesystem::path& scratch, const std::string& game = "lnf",
                       const std::string& dailyFile = "daily_1.xml",
                       const std::string& dailyBytes = "<level id=\"daily\"/>") {
        reply("/api/logStat", {200, "{}"});
        reply("/api/subscribe", {200, "{}"});
        reply("/api/network",
              {200, R"({"network":"heyzap","packageNetworkWeights":[{"network":"heyzap","weight":2}]})", false,
               "application/json"});
        reply("/api/getRewardedAdOrder", {200, R"(["hyprmx","mediabrix"])", false, "application/json"});
        reply("/api/logInstall", {200, "true"});
        reply("/dso/", {200, R"({"subObjects":{"music":"on"}})", false, "application/json"});
        reply("/coins/api/loginFromDevice", {200, R"({"auth_hash":"h4sh","username":"moth","device_id":"d-9"})"});
        reply("/coins/api/balance", {200, R"([{"currency_id":"gold","amount":10}])"});
        reply("/coins/api/getInstalledApps", {200, "[]"});
        reply("/coins/api/grantAppInstall", {200, R"({"apps":[]})"});
        reply("/coins/api/getCurrencySchemas", {200, R"([{"currency":"gold","prefix":"","suffix":" g"}])"});
        reply("/coins/api/grantCurrency", {200, R"({"granted":5})"});
        reply("/coins/api/spendCurrency", {200, R"({"spent":5})"});
        reply("/partner/web_services/google_play_notification.php", {200, "ok"});
        const std::string png = pngBytes(40, 20, 0x3366CC, scratch / "service_server_picture.png");
        reply("/ads/pics/a.png", {200, png, false, "image/png"});
        reply("/ads/pics/b.png", {200, png, false, "image/png"});
        const std::string feed = "<adverts><advert id=\"1\" imageUrl=\"" + url("/ads/pics/a.png") +
                                 "\" link=\"https://store.example/a\"/><advert id=\"2\" imageUrl=\"" +
                                 url("/ads/pics/b.png") + "\" link=\"https://store.example/b\"/></adverts>";
        reply("/ads/selector/ads/", {200, feed, false, "text/xml"});
        replyUnder("/newsfeed/", {200, "<html><body><h1>News</h1></body></html>", false, "text/html"});
        replyUnder("/v/2/", {200, "<html><body><h1>More games</h1></body></html>", false, "text/html"});
        reply("/daily_level/" + game + "/",
              {200,
               "<daily><file name=\"" + dailyFile + "\" md5=\"" + md5Hex(dailyBytes).value_or("") + "\" size=\"" +
                   std::to_string(dailyBytes.size()) + "\"/></daily>",
               false, "text/xml"});
        reply("/daily_level/" + game + "/" + dailyFile, {200, dailyBytes});
    }

    std::vector<SeenRequest> seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    std::vector<SeenRequest> seenAt(const std::string& path) {
        std::vector<SeenRequest> out;
        for (auto& s : seen())
            if (s.path == path) out.push_back(s);
        return out;
    }
    std::vector<SeenRequest> seenAt(Endpoint e) {
        std::vector<SeenRequest> out;
        for (auto& s : seen())
            if (endpointServes(e, s.path)) out.push_back(s);
        return out;
    }
    // The paths asked for, in order of arrival.
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const SeenRequest& r : seen()) out.push_back(r.path);
        return out;
    }
    // The paths whose answer has been written (or abandoned), in that order.
    std::vector<std::string> answeredPaths() {
        std::lock_guard lock(m_mutex);
        return m_answered;
    }
    void clearSeen() {
        std::lock_guard lock(m_mutex);
        m_seen.clear();
        m_answered.clear();
    }

private:
    std::optional<Endpoint> endpointFor(const std::string& path) const {
        for (Endpoint e : kAllEndpoints)
            if (endpointServes(e, path)) return e;
        return std::nullopt;
    }

    // With the lock held: the reply the script gives.
    ScriptedReply scripted(const httplib::Request& req) {
        auto& q = m_queued[req.method + " " + req.path];
        if (!q.empty()) {
            ScriptedReply r = std::move(q.front());
            q.pop_front();
            return r;
        }
        if (const auto it = m_replies.find(req.path); it != m_replies.end()) return it->second;
        for (const auto& [prefix, r] : m_prefixReplies)
            if (startsWith(req.path, prefix)) return r;
        return m_default;
    }

    // With the lock held: waits for release() (bounded, so a forgotten
    // release never hangs a test).
    void holdUntilReleased(std::unique_lock<std::mutex>& lock) {
        m_cv.wait_for(lock, std::chrono::seconds(20), [this] { return m_released; });
    }

    void answer(const httplib::Request& req, httplib::Response& res) {
        ScriptedReply reply;
        Fault fault = Fault::Normal;
        std::chrono::milliseconds drip{};
        {
            std::unique_lock lock(m_mutex);
            m_seen.push_back({req.method, req.path, {req.params.begin(), req.params.end()},
                              {req.headers.begin(), req.headers.end()}, req.body});
            if (const auto it = m_chunked.find(req.path); it != m_chunked.end()) {
                const auto parts = it->second;
                res.set_chunked_content_provider(
                    "application/octet-stream", [this, parts, step = 0](size_t, httplib::DataSink& sink) mutable {
                        if (step == 0) {
                            sink.write(parts.first.data(), parts.first.size());
                        } else if (step == 1) {
                            std::unique_lock held(m_mutex);
                            holdUntilReleased(held);
                            held.unlock();
                            sink.write(parts.second.data(), parts.second.size());
                        } else {
                            sink.done();
                        }
                        ++step;
                        return true;
                    });
                return;
            }
            reply = scripted(req);
            if (const auto e = endpointFor(req.path)) {
                const auto it = m_faults.find(*e);
                if (it != m_faults.end()) fault = it->second;
            }
            drip = m_drip;
            if (reply.hold || fault == Fault::Stalled) holdUntilReleased(lock);
        }
        switch (fault) {
            case Fault::Normal:
            case Fault::Refused:  // reached only through an address that was not refused
            case Fault::Stalled: break;
            case Fault::Status500:
                reply.status = 500;
                reply.body = "Internal Server Error";
                reply.type = "text/plain";
                break;
            case Fault::Garbage:
                reply.status = 200;
                reply.body = std::string("\x89\x00\xff{<?garbage \x01\x02 [[\"", 20) + "]]}>" + std::string(64, '\x7f');
                break;
            case Fault::Empty:
                reply.status = 200;
                reply.body.clear();
                break;
            case Fault::Truncated: {
                std::string full = reply.body.size() >= 2 ? reply.body : std::string(64, 'x');
                const std::size_t half = full.size() / 2;
                res.status = 200;
                // The whole length, announced: this library leaves it out
                // for a provided body, which would make half a body whole.
                res.set_header("Content-Length", std::to_string(full.size()));
                res.set_content_provider(full.size(), reply.type,
                                         [full = std::move(full), half](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset >= half) return false;  // drops the connection
                                             sink.write(full.data() + offset, half - offset);
                                             return true;
                                         });
                return;
            }
            case Fault::SlowDrip: {
                std::string full = reply.body.empty() ? std::string(64, 'x') : reply.body;
                res.status = reply.status;
                res.set_header("Content-Length", std::to_string(full.size()));
                res.set_content_provider(
                    full.size(), reply.type,
                    [this, full = std::move(full), drip](size_t offset, size_t, httplib::DataSink& sink) {
                        std::unique_lock lock(m_mutex);
                        const bool released = m_cv.wait_for(lock, drip, [this] { return m_released; });
                        lock.unlock();
                        // Once released, the rest goes at once.
                        const std::size_t n = released ? full.size() - offset : 1;
                        sink.write(full.data() + offset, n);
                        return true;
                    });
                return;
            }
        }
        res.status = reply.status;
        res.set_content(reply.body, reply.type);
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_released = false;
    std::map<std::string, ScriptedReply> m_replies;
    std::map<std::string, ScriptedReply> m_prefixReplies;
    std::map<std::string, std::deque<ScriptedReply>> m_queued;
    std::map<std::string, std::pair<std::string, std::string>> m_chunked;
    ScriptedReply m_default;  // declared before the server starts answering
    std::map<Endpoint, Fault> m_faults;
    std::chrono::milliseconds m_drip{100};
    std::string m_refused;
    std::vector<SeenRequest> m_seen;
    std::vector<std::string> m_answered;
};

// Pumps a client the way the loop does until cond holds (false after limit).
template <class Cond>
bool pumpUntil(HttpClient& client, Cond cond, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        client.pump();
        client.waitForActivity(5);
    }
    return true;
}

// Pumps until no request of the client is open.
inline bool pumpUntilIdle(HttpClient& client, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    return pumpUntil(client, [&] { return client.openCount() == 0; }, limit);
}

}  // namespace wr::fakes

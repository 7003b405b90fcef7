#pragma once
// The wrapper's one HTTP client. Requests run on libcurl's multi interface;
// the application loop calls pump() once per frame, and every outcome
// (success, failure, progress) is handed to its callback from inside pump(),
// never from inside send() or cancel(). Nothing here blocks and no thread is
// started.
//
// One failure rule for every caller: no connection, a time-out, a refused
// address or a status outside 200..299 is a failure (ok() false, error set).
// Every transfer has a time-out; a request that names none gets the
// client's default, so a server that never answers cannot hold a request
// for ever.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wr {

struct HttpResult {
    // The reply's status; 0 when no reply arrived.
    long status = 0;
    std::string body;
    // Empty on success; otherwise one line saying what failed.
    std::string error;
    // True when the transfer ran out of time.
    bool timedOut = false;

    bool ok() const { return error.empty() && status >= 200 && status <= 299; }
};

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Get;
    std::string url;
    // Extra request headers, name and value. CR and LF are taken out of
    // values; a name that is empty or holds CR, LF or ":" fails the request.
    HttpFields headers;
    // A POST body of form fields (application/x-www-form-urlencoded, each
    // name and value encoded as a URI component). Ignored when rawBody is set.
    HttpFields form;
    // A POST body sent as it is, with contentType (default
    // application/octet-stream).
    std::optional<std::string> rawBody;
    std::string contentType;
    // Whole-transfer time-out in milliseconds; 0 takes the client's default.
    long timeoutMs = 0;
    // Larger replies are cut off and count as a failure.
    std::size_t maxBodyBytes = 64u * 1024u * 1024u;

    static HttpRequest get(std::string url) {
        HttpRequest r;
        r.url = std::move(url);
        return r;
    }
    static HttpRequest postForm(std::string url, HttpFields fields) {
        HttpRequest r;
        r.method = Method::Post;
        r.url = std::move(url);
        r.form = std::move(fields);
        return r;
    }
    static HttpRequest postRaw(std::string url, std::string body, std::string contentType) {
        HttpRequest r;
        r.method = Method::Post;
        r.url = std::move(url);
        r.rawBody = std::move(body);
        r.contentType = std::move(contentType);
        return r;
    }
};

using HttpRequestId = std::uint64_t;
using HttpDoneFn = std::function<void(const HttpResult&)>;
// Bytes received so far and the total the server announced (0 when unknown).
using HttpProgressFn = std::function<void(std::uint64_t received, std::uint64_t total)>;

class HttpClient final {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process's client, the one the application loop pumps.
    static HttpClient& instance();

    // Starts a request; onDone runs exactly once from a later pump() unless
    // the request is cancelled first. Never 0.
    HttpRequestId send(HttpRequest request, HttpDoneFn onDone, HttpProgressFn onProgress = {});
    // Drops a request: its callbacks never run. True when it was still open.
    bool cancel(HttpRequestId id);
    void cancelAll();

    // Moves every transfer on without waiting, then delivers progress and
    // finished requests. Callbacks may send and cancel requests.
    void pump();
    // Tests only: waits up to maxMs for socket activity (the loop never calls it).
    void waitForActivity(int maxMs);

    std::size_t openCount() const { return m_requests.size(); }
    // The curl transfer handles alive in the process, of every client (a
    // long run's check that none is left behind).
    static std::size_t liveCurlHandles();

    // Used when a request names no time-out.
    void setDefaultTimeoutMs(long ms) { m_defaultTimeoutMs = ms > 0 ? ms : kDefaultTimeoutMs; }
    long defaultTimeoutMs() const { return m_defaultTimeoutMs; }
    static constexpr long kDefaultTimeoutMs = 30000;
    static constexpr long kConnectTimeoutMs = 10000;

    // Test builds turn this on (or the environment variable
    // CM_WRAPPER_LOOPBACK_ONLY=1): every address but the loopback is
    // refused, also after a redirect, so a test can never reach a real
    // server.
    static void setLoopbackOnly(bool on);
    static bool loopbackOnly();

    // Tests and fuzz targets only: while set, every request that passes the
    // checks above is answered by this function instead of the network, on
    // the next pump as a reply would arrive. The request's size limit and
    // the failure rule (a status outside 200..299) still apply.
    using ReplySource = std::function<HttpResult(const HttpRequest&)>;
    void setReplySourceForTests(ReplySource source) { m_replySource = std::move(source); }

private:
    struct Transfer;

    void finish(Transfer& t, HttpResult result);
    std::unique_ptr<Transfer> detach(HttpRequestId id);

    void* m_multi = nullptr;  // CURLM*
    // Follows curl's word on a socket: what it waits for, or its removal.
    void watchSocket(int socket, int what);

    // The sockets curl waits on (what it waits for, as curl names it), the
    // epoll set holding them, and curl's timer, as its callbacks report them.
    std::map<int, int> m_sockets;
    int m_epoll = -1;
    bool m_timerSet = false;
    std::chrono::steady_clock::time_point m_timerDue;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> m_requests;
    // The open requests answered without curl (failed before reaching it,
    // or by the test reply source), delivered on the next pump in id order;
    // and those with a progress callback.
    std::vector<HttpRequestId> m_earlyIds;
    std::vector<HttpRequestId> m_progressIds;
    HttpRequestId m_nextId = 1;
    long m_defaultTimeoutMs = kDefaultTimeoutMs;
    ReplySource m_replySource;
};

// Builds an application/x-www-form-urlencoded body.
std::string formEncode(const HttpFields& fields);

}  // namespace wr

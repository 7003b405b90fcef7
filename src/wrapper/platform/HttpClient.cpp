/*
 * Runs HTTP requests on libcurl's multi interface without blocking the caller. send checks a
 * request and either hands it to curl or stores a ready result; both kinds wait in m_requests
 * until pump, which drives the ready sockets and the due timer and then runs the progress and
 * completion callbacks. Without regular pump calls no reply arrives. curl's own callbacks keep the
 * socket list, the epoll set and the timer up to date. A process-wide flag can hold requests to
 * the loopback, checked on the host name and again on the resolved address.
 */
#include "wrapper/platform/HttpClient.hpp"

#include "runtime/Log.hpp"
#include "wrapper/platform/UriEncoding.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <unistd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace wr {
namespace {

// Also on when the process starts with CM_WRAPPER_LOOPBACK_ONLY=1, so a whole
// wrapper run under test can be held to the loopback too.
bool& loopbackOnlyFlag() {
    // The environment is read once, on first use; a later setLoopbackOnly overwrites the value.
    static bool on = [] {
        const char* env = std::getenv("CM_WRAPPER_LOOPBACK_ONLY");
        return env && std::string(env) == "1";
    }();
    return on;
}

// The static makes curl_global_init run once however many clients are built. A failure is only
// logged.
void ensureCurlGlobal() {
    static const bool ready = [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            rt::log("[HttpClient] libcurl could not start");
            return false;
        }
        return true;
    }();
    (void)ready;
}

bool isLoopbackAddress(const sockaddr* sa) {
    if (sa->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (sa->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) return in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

bool isLoopbackHostName(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return false;
}

// The scheme and host of an address, through curl's own parser so that the
// check sees the address the way the transfer will.
bool splitAddress(const std::string& url, std::string& scheme, std::string& host) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* s = nullptr;
    char* h = nullptr;
    // The chain stops at the first failure and leaves the unread pointers null, which curl_free
    // accepts, so one clean-up serves every path.
    ok = ok && curl_url_get(u, CURLUPART_SCHEME, &s, 0) == CURLUE_OK && curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK;
    if (ok) {
        scheme = s;
        host = h;
    }
    curl_free(s);
    curl_free(h);
    curl_url_cleanup(u);
    return ok;
}

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// The transfer handles alive, of every client: made and freed only here.
std::size_t g_liveCurlHandles = 0;

CURL* newEasy() {
    CURL* easy = curl_easy_init();
    if (easy) ++g_liveCurlHandles;
    return easy;
}

void freeEasy(CURL* easy) {
    if (!easy) return;
    curl_easy_cleanup(easy);
    --g_liveCurlHandles;
}

}  // namespace

std::size_t HttpClient::liveCurlHandles() { return g_liveCurlHandles; }

// One request, from send until its result is delivered or it is cancelled. curl holds raw pointers
// to this object and to errorText, so it must stay at one heap address while its handle is in use.
struct HttpClient::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpDoneFn onDone;
    HttpProgressFn onProgress;
    std::optional<HttpResult> early;  // failed before it reached curl
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    bool refusedAddress = false;
    curl_off_t received = 0;
    curl_off_t total = 0;
    curl_off_t reportedReceived = -1;
    curl_off_t reportedTotal = -1;
    char errorText[CURL_ERROR_SIZE] = {};

    // The handle goes first, because curl refers to the header list and to errorText without
    // copying them. It must have left the multi handle by now.
    ~Transfer() {
        freeEasy(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        // A chunk that would pass the limit is dropped whole: with a limit of 10 and 8 bytes held,
        // 3 more make 11 and abort, and the 8 are delivered along with the error. Exactly 10 is
        // accepted.
        if (t->body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;  // aborts the transfer
        }
        t->body.append(data, n);
        return n;
    }

    // Runs inside curl, so it only notes the numbers; pump calls onProgress later. The total is 0
    // while the length is unknown.
    static int onXfer(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(self);
        t->received = dlNow;
        t->total = dlTotal;
        return 0;
    }

    // curl calls this for each connection it opens, redirects included, with the address already
    // resolved. refusedAddress lets pump give this reason in place of curl's general connection
    // error.
    static curl_socket_t onOpenSocket(void* self, curlsocktype, curl_sockaddr* addr) {
        auto* t = static_cast<Transfer*>(self);
        if (loopbackOnlyFlag() && !isLoopbackAddress(&addr->addr)) {
            t->refusedAddress = true;
            return CURL_SOCKET_BAD;
        }
        return ::socket(addr->family, addr->socktype, addr->protocol);
    }
};

HttpClient::HttpClient() {
    ensureCurlGlobal();
    m_multi = curl_multi_init();
    if (!m_multi) {
        rt::log("[HttpClient] no multi handle; every request will fail");
        return;
    }
    // curl tells which sockets it waits on and when its next timer is due;
    // the sockets go into an epoll set, so that a pump asks the kernel only
    // for the ready ones and hands curl just those.
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0) rt::log(std::string("[HttpClient] no epoll set (") + std::strerror(errno) + "); requests poll");
    auto* multi = static_cast<CURLM*>(m_multi);
    using SocketFn = int (*)(CURL*, curl_socket_t, int, void*, void*);
    using TimerFn = int (*)(CURLM*, long, void*);
    SocketFn onSocket = [](CURL*, curl_socket_t s, int what, void* self, void*) {
        static_cast<HttpClient*>(self)->watchSocket(s, what);
        return 0;
    };
    TimerFn onTimer = [](CURLM*, long ms, void* self) {
        auto* client = static_cast<HttpClient*>(self);
        // A negative delay drops the timer; any other replaces the earlier one, and 0 is due at
        // the next pump.
        client->m_timerSet = ms >= 0;
        if (ms >= 0) client->m_timerDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        return 0;
    };
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, onSocket);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, onTimer);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
}

HttpClient::~HttpClient() {
    // Easy handles leave the multi handle before either is freed.
    for (auto& [id, t] : m_requests)
        if (t->easy && m_multi) curl_multi_remove_handle(static_cast<CURLM*>(m_multi), t->easy);
    m_requests.clear();
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    // Closed last, because removing handles and cleaning up the multi handle may still call
    // watchSocket.
    if (m_epoll >= 0) ::close(m_epoll);
}

// curl calls this when its interest in a socket changes. m_sockets is kept beside the epoll set:
// it tells add from modify, and without epoll it is the list pump offers to curl.
void HttpClient::watchSocket(int socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        m_sockets.erase(socket);
        // The socket may be closed already, which has taken it out.
        if (m_epoll >= 0) epoll_ctl(m_epoll, EPOLL_CTL_DEL, socket, nullptr);
        return;
    }
    const bool known = m_sockets.contains(socket);
    m_sockets[socket] = what;
    if (m_epoll < 0) return;
    epoll_event ev{};
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) ev.events |= EPOLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) ev.events |= EPOLLOUT;
    ev.data.fd = socket;
    // A number curl reuses for a new socket may or may not still be in the
    // set: whichever of add and modify fails, the other one holds.
    const int first = known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
    if (epoll_ctl(m_epoll, first, socket, &ev) != 0 && (errno == ENOENT || errno == EEXIST))
        epoll_ctl(m_epoll, known ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, socket, &ev);
}

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

void HttpClient::setLoopbackOnly(bool on) { loopbackOnlyFlag() = on; }
bool HttpClient::loopbackOnly() { return loopbackOnlyFlag(); }

// Returns an id even on failure: the error arrives through onDone in a later pump, so callers have
// one path for results and onDone never runs before send returns.
HttpRequestId HttpClient::send(HttpRequest request, HttpDoneFn onDone, HttpProgressFn onProgress) {
    auto t = std::make_unique<Transfer>();
    const HttpRequestId id = m_nextId++;
    t->id = id;
    t->onDone = std::move(onDone);
    t->onProgress = std::move(onProgress);
    if (t->onProgress) m_progressIds.push_back(id);
    t->maxBody = request.maxBodyBytes;

    // Moves t into m_requests, so the code that calls this must return at once and not touch t
    // again. pump finds the stored result through m_earlyIds.
    auto failEarly = [&](std::string why) {
        HttpResult r;
        r.error = std::move(why);
        t->early = std::move(r);
        m_requests.emplace(id, std::move(t));
        m_earlyIds.push_back(id);
        return id;
    };

    std::string scheme;
    std::string host;
    if (!splitAddress(request.url, scheme, host)) return failEarly("not a valid address: " + request.url);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return failEarly("unsupported scheme: " + scheme);
    if (loopbackOnlyFlag() && !isLoopbackHostName(host)) return failEarly("refused in a test build (not loopback): " + host);
    for (auto& [name, value] : request.headers) {
        if (name.empty() || hasLineBreak(name) || name.find(':') != std::string::npos)
            return failEarly("malformed request header");
        // A value built from outside data (a device id, a context name) loses
        // its line breaks rather than starting a header of its own.
        std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    }
    // A reply source, when set, answers in place of the network, after the same address and header
    // checks. An error it gives is kept; otherwise an oversized body is cut to the limit and
    // marked, and failing that a status outside 200 to 299 becomes the error.
    if (m_replySource) {
        HttpResult r = m_replySource(request);
        if (r.error.empty() && r.body.size() > request.maxBodyBytes) {
            r.error = "reply larger than " + std::to_string(request.maxBodyBytes) + " bytes";
            r.body.resize(request.maxBodyBytes);
        } else if (r.error.empty() && (r.status < 200 || r.status > 299)) {
            r.error = "HTTP status " + std::to_string(r.status);
        }
        t->early = std::move(r);
        m_requests.emplace(id, std::move(t));
        m_earlyIds.push_back(id);
        return id;
    }
    if (!m_multi) return failEarly("HTTP client unavailable");

    CURL* easy = newEasy();
    if (!easy) return failEarly("could not create a transfer");
    t->easy = easy;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // The pointer stays good when t moves into m_requests, because only the unique_ptr moves. pump
    // uses it to get from a finished handle back to its request.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // A loopback server is never reached through a proxy; in a test build
    // nothing is.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, loopbackOnlyFlag() ? "*" : "localhost,127.0.0.1,::1");
    // A request without a positive time-out takes the default. The connect limit is capped by it,
    // so connecting never gets longer than the whole transfer.
    const long timeout = request.timeoutMs > 0 ? request.timeoutMs : m_defaultTimeoutMs;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout, kConnectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onXfer);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Transfer::onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, t.get());

    bool hasContentType = false;
    for (const auto& [name, value] : request.headers) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        hasContentType = hasContentType || lower == "content-type";
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    }
    if (request.method == HttpRequest::Method::Post) {
        const std::string body = request.rawBody ? *request.rawBody : formEncode(request.form);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size is set before the copy, so that curl takes that many bytes instead of stopping
        // at a null byte. The copy lets body go out of scope before the transfer runs.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
        if (!hasContentType) {
            const std::string type = request.rawBody
                                         ? (request.contentType.empty() ? "application/octet-stream" : request.contentType)
                                         : "application/x-www-form-urlencoded";
            t->headers = curl_slist_append(t->headers, ("Content-Type: " + type).c_str());
        }
        // No 100-continue round trip before the body.
        t->headers = curl_slist_append(t->headers, "Expect:");
    }
    if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);

    if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy) != CURLM_OK) {
        // The handle is freed and cleared here, so the destructor does not free it again and
        // detach does not remove one that was never added.
        freeEasy(easy);
        t->easy = nullptr;
        return failEarly("could not start the transfer");
    }
    m_requests.emplace(id, std::move(t));
    return id;
}

// Takes the request out of the map and the multi handle and gives it to the caller; null when the
// id is unknown or already gone. The Transfer can then be destroyed without curl still using it.
std::unique_ptr<HttpClient::Transfer> HttpClient::detach(HttpRequestId id) {
    auto it = m_requests.find(id);
    if (it == m_requests.end()) return nullptr;
    std::unique_ptr<Transfer> t = std::move(it->second);
    m_requests.erase(it);
    if (t->easy && m_multi) curl_multi_remove_handle(static_cast<CURLM*>(m_multi), t->easy);
    return t;
}

// The dropped Transfer takes its callbacks with it, so onDone does not run.
bool HttpClient::cancel(HttpRequestId id) { return detach(id) != nullptr; }

void HttpClient::cancelAll() {
    std::vector<HttpRequestId> ids;
    for (const auto& entry : m_requests) ids.push_back(entry.first);
    for (HttpRequestId id : ids) detach(id);
}

void HttpClient::finish(Transfer& t, HttpResult result) {
    // The callback may send or cancel requests; t is already detached.
    if (t.onDone) t.onDone(result);
}

void HttpClient::pump() {
    auto* multi = static_cast<CURLM*>(m_multi);
    if (multi) {
        // Transfers waiting on silent servers cost nothing but their place
        // in the epoll set: curl runs only for the sockets that are ready
        // and when its timer (a new request, a time-out, a resolver check)
        // is due.
        int running = 0;
        std::vector<std::pair<curl_socket_t, int>> ready;
        if (m_epoll >= 0) {
            epoll_event events[64];
            // The zero time-out means it never blocks. At most 64 sockets are taken per pump; the
            // others stay ready for the next one. On an error n is -1 and the loop does not run.
            const int n = epoll_wait(m_epoll, events, 64, 0);
            for (int i = 0; i < n; ++i) {
                int mask = 0;
                if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLRDHUP)) mask |= CURL_CSELECT_IN;
                if (events[i].events & EPOLLOUT) mask |= CURL_CSELECT_OUT;
                if (events[i].events & EPOLLERR) mask |= CURL_CSELECT_ERR;
                const int socket = events[i].data.fd;  // a packed field
                ready.emplace_back(socket, mask);
            }
        } else {
            // Without an epoll set every socket curl waits on is offered.
            for (const auto& [socket, what] : m_sockets) ready.emplace_back(socket, 0);
        }
        // Handing a socket to curl may open and close others: the ready ones
        // are taken first.
        for (const auto& [socket, mask] : ready) curl_multi_socket_action(multi, socket, mask, &running);
        if (m_timerSet && std::chrono::steady_clock::now() >= m_timerDue) {
            // Cleared before the call, since curl may set a new timer from inside it and clearing
            // afterwards would lose that one.
            m_timerSet = false;
            curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
        }
    }

    // Collect first, deliver after: a callback may change m_requests. Only
    // the requests that can have something to say are looked at, not every
    // open one (a frame with hundreds waiting costs nothing for them).
    std::vector<std::pair<HttpRequestId, HttpResult>> done;
    for (HttpRequestId id : std::exchange(m_earlyIds, {}))
        if (auto it = m_requests.find(id); it != m_requests.end() && it->second->early)
            done.emplace_back(id, *it->second->early);

    std::vector<HttpRequestId> progressed;
    // Ids of ended requests go first, which makes the unchecked find in the loop below valid.
    std::erase_if(m_progressIds, [this](HttpRequestId id) { return m_requests.find(id) == m_requests.end(); });
    for (HttpRequestId id : m_progressIds) {
        const Transfer& t = *m_requests.find(id)->second;
        if ((t.received != t.reportedReceived || t.total != t.reportedTotal) && t.received > 0) progressed.push_back(id);
    }

    if (multi) {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            if (!t) continue;
            HttpResult r;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &r.status);
            const CURLcode code = msg->data.result;
            // These two flags come before curl's code: both cases abort the transfer, and curl
            // would report only a general failure.
            if (t->refusedAddress) {
                r.error = "refused in a test build (not loopback)";
            } else if (t->tooLarge) {
                r.error = "reply larger than " + std::to_string(t->maxBody) + " bytes";
            } else if (code != CURLE_OK) {
                r.error = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
                r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
            } else if (r.status < 200 || r.status > 299) {
                r.error = "HTTP status " + std::to_string(r.status);
            }
            // The body goes along even with an error, so the page of a 404 still reaches the
            // callback.
            r.body = std::move(t->body);
            done.emplace_back(t->id, std::move(r));
        }
    }

    // Progress goes out before results, so a request that finished in this pump reports its last
    // bytes first. The lookup is repeated because an earlier callback may have cancelled the
    // request.
    for (HttpRequestId id : progressed) {
        auto it = m_requests.find(id);
        if (it == m_requests.end()) continue;
        Transfer& t = *it->second;
        t.reportedReceived = t.received;
        t.reportedTotal = t.total;
        // Copied: the callback may cancel its own request.
        const HttpProgressFn fn = t.onProgress;
        fn(static_cast<std::uint64_t>(t.received), static_cast<std::uint64_t>(std::max<curl_off_t>(0, t.total)));
    }

    for (auto& [id, result] : done) {
        // Null means that an earlier callback cancelled this request; its result is then dropped.
        std::unique_ptr<Transfer> t = detach(id);
        if (t) finish(*t, std::move(result));
    }
}

// Only waits, with a negative time taken as 0; results are delivered by the next pump.
void HttpClient::waitForActivity(int maxMs) {
    if (!m_multi) return;
    int fds = 0;
    curl_multi_poll(static_cast<CURLM*>(m_multi), nullptr, 0, std::max(0, maxMs), &fds);
}

// Names and values are encoded separately, so an & or = inside one is not taken for a separator:
// the pairs a, 1 and b, 2 give a=1&b=2. No fields give an empty string.
std::string formEncode(const HttpFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out.push_back('&');
        out += encodeURIComponent(name);
        out.push_back('=');
        out += encodeURIComponent(value);
    }
    return out;
}

}  // namespace wr

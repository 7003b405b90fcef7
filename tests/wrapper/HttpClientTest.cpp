/*
 * Runs HttpClient against a real httplib server on the loopback and checks how replies, failures,
 * time-outs and cancellations reach the caller. The server answers on threads of its own and
 * records requests under a mutex, while the client moves on only when the test thread pumps it. A
 * test therefore sends, pumps until its callback has filled a local variable, and then looks at
 * the result and at what the server recorded. The closing tests cover the percent-encoding helpers
 * and the platform pump, which drives the shared client.
 */
#include "wrapper/platform/HttpClient.hpp"
#include "wrapper/platform/PlatformPump.hpp"
#include "wrapper/platform/UriEncoding.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using wr::HttpClient;
using wr::HttpRequest;
using wr::HttpResult;

// A copy of the parts the tests look at, because httplib's request object does not outlive its
// handling. The parameters are already decoded, and repeated names are kept.
struct Seen {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> params;
    std::multimap<std::string, std::string> headers;
    std::string body;
};

// A loopback server on an ephemeral port that records every request it gets.
class LoopbackServer {
public:
    LoopbackServer() {
        // Sends small replies at once instead of letting them wait to be merged into larger
        // packets, which would blur the timing tests.
        m_server.set_tcp_nodelay(true);
        // Called on the server's threads while the test thread may be reading, hence the lock.
        m_server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard lock(m_mutex);
            m_seen.push_back({req.method, req.path, {req.params.begin(), req.params.end()},
                              {req.headers.begin(), req.headers.end()}, req.body});
        });
        // Binding comes before the thread starts, so the port is known to url() by the time the
        // constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // The loop after this holds the constructor until the server is running, so no test can
        // send or stop too early.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(1ms);
    }
    // The order matters: held handlers are let go first, or stopping would have to wait for them,
    // up to 10 s. stop() then ends the listening call, and only after that can the join return.
    ~LoopbackServer() {
        release();
        m_server.stop();
        m_thread.join();
    }

    httplib::Server& server() { return m_server; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // A handler that holds its reply until release().
    void addStall(const std::string& path) {
        // The wait gives up the mutex, so release() and seen() still get in. If nobody releases
        // it, the handler replies after 10 s, so that a test cannot hang on it.
        m_server.Get(path, [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            m_cv.wait_for(lock, 10s, [this] { return m_released; });
            res.set_content("late", "text/plain");
        });
    }
    // Stays in force: a stall path asked after this replies at once.
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

    // Returns a copy made under the lock, so the caller can go through it while the server goes on
    // recording.
    std::vector<Seen> seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_released = false;
    std::vector<Seen> m_seen;
};

class HttpClientTest : public ::testing::Test {
protected:
    // Pumps the way the loop does until cond holds (false after 5 s).
    template <class Cond>
    bool pumpUntil(Cond cond, std::chrono::milliseconds limit = 5000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // The condition comes before the deadline check, so a reply delivered by the last pump
        // still counts.
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            client.pump();
            client.waitForActivity(5);
        }
        return true;
    }

    // For stretches with no event to wait for, such as letting a request travel to the server.
    void pumpFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            client.pump();
            client.waitForActivity(5);
        }
    }

    // Sends one request and pumps until it is answered. The result is empty if no answer came
    // within the limit, so callers assert it before reading it.
    std::optional<HttpResult> run(HttpRequest request) {
        std::optional<HttpResult> result;
        client.send(std::move(request), [&](const HttpResult& r) { result = r; });
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
        return result;
    }

    // The server is declared first so that the client is destroyed first, closing its connections
    // before the server shuts down.
    LoopbackServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetSendsHeadersAndReturnsTheReply) {
    server.server().Get("/api/logStat", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"ok\":1}", "application/json");
    });
    // Without the encoding, the ampersand would end the value: the server would see data as "a b"
    // and a separate parameter c.
    HttpRequest req = HttpRequest::get(server.url("/api/logStat?stat=6&data=") + wr::encodeURIComponent("a b&c=d/é"));
    req.headers = {{"X-Game", "lantern"}, {"Accept", "application/json"}};
    const auto r = run(req);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "{\"ok\":1}");
    EXPECT_EQ(r->error, "");

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].params.find("data")->second, "a b&c=d/é");  // decoded once, whole
    EXPECT_EQ(seen[0].params.find("stat")->second, "6");
    EXPECT_EQ(seen[0].headers.find("X-Game")->second, "lantern");
}

TEST_F(HttpClientTest, PostBodiesArriveAsSent) {
    server.server().Post("/form", [](const httplib::Request&, httplib::Response& res) { res.set_content("f", "text/plain"); });
    server.server().Post("/raw", [](const httplib::Request&, httplib::Response& res) { res.set_content("r", "text/plain"); });

    // An unescaped plus sign would be decoded as a space, and an unescaped ampersand or equals
    // sign would split the name. The empty value must still be sent.
    const auto form = run(HttpRequest::postForm(server.url("/form"), {{"email", "a+b@x.org"}, {"name", "Zoë & co=1"}, {"empty", ""}}));
    ASSERT_TRUE(form && form->ok());
    // The length is given because the text holds a zero byte, at which a plain C string would end;
    // the 10 bytes include it.
    const std::string raw("{\"k\":\0\"v\"}", 10);
    const auto rawReply = run(HttpRequest::postRaw(server.url("/raw"), raw, "application/json"));
    ASSERT_TRUE(rawReply && rawReply->ok());

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].params.find("email")->second, "a+b@x.org");
    EXPECT_EQ(seen[0].params.find("name")->second, "Zoë & co=1");
    EXPECT_EQ(seen[0].params.find("empty")->second, "");
    EXPECT_EQ(seen[1].headers.find("Content-Type")->second, "application/json");
    EXPECT_EQ(seen[1].body, raw);
}

// An error status, an oversized body and a refused connection all arrive through the same callback
// with ok() false; status, error and timedOut tell them apart.
TEST_F(HttpClientTest, EveryFailureFollowsOneRule) {
    server.server().Get("/500", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"error\":\"down\"}", "application/json");
    });
    server.server().Get("/204", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server.server().Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(4096, 'x'), "text/plain"); });

    const auto e500 = run(HttpRequest::get(server.url("/500")));
    ASSERT_TRUE(e500);
    EXPECT_FALSE(e500->ok());
    EXPECT_EQ(e500->status, 500);
    EXPECT_EQ(e500->error, "HTTP status 500");
    EXPECT_EQ(e500->body, "{\"error\":\"down\"}");  // kept for callers that read error replies

    // A success without a body is still a success; an empty body alone is no error.
    const auto e204 = run(HttpRequest::get(server.url("/204")));
    ASSERT_TRUE(e204);
    EXPECT_TRUE(e204->ok());
    EXPECT_EQ(e204->body, "");

    HttpRequest big = HttpRequest::get(server.url("/big"));
    // The reply has 4096 bytes, well past this limit, so the request must fail even though the
    // server answered it properly.
    big.maxBodyBytes = 1000;
    const auto tooBig = run(big);
    ASSERT_TRUE(tooBig);
    EXPECT_FALSE(tooBig->ok());

    // Refused: a port that was just free.
    int freePort = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and bind() lets the system pick a free one; getsockname() then
        // tells which.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        freePort = ntohs(addr.sin_port);
        ::close(fd);  // bound, never listening, now closed
    }
    const auto refused = run(HttpRequest::get("http://127.0.0.1:" + std::to_string(freePort) + "/"));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok());
    // Status 0 means that no HTTP reply came at all, and timedOut stays false so that a refusal
    // can be told from a silent server.
    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.empty());
    EXPECT_FALSE(refused->timedOut);
}

TEST_F(HttpClientTest, AStallEndsAtTheTimeOutAndTheDefaultAppliesWhenNoneIsGiven) {
    server.addStall("/stall");
    HttpRequest own = HttpRequest::get(server.url("/stall"));
    // The handler would hold its reply for 10 s, so finishing within 3 s shows that this limit
    // ended the request.
    own.timeoutMs = 200;
    const auto start = std::chrono::steady_clock::now();
    const auto r = run(own);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    EXPECT_TRUE(r->timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    // Applies to a request that sets no time-out of its own, like the next one.
    client.setDefaultTimeoutMs(150);
    const auto byDefault = run(HttpRequest::get(server.url("/stall")));
    ASSERT_TRUE(byDefault);
    EXPECT_TRUE(byDefault->timedOut);
}

TEST_F(HttpClientTest, RepliesArriveOnlyThroughPumpAndACancelledRequestNeverAnswers) {
    server.addStall("/stall");
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });

    // The count covers the whole process, so the test compares with the value at the start and not
    // with zero.
    const std::size_t handles = HttpClient::liveCurlHandles();
    int cancelledCalls = 0;
    const auto stalled = client.send(HttpRequest::get(server.url("/stall")), [&](const HttpResult&) { ++cancelledCalls; });
    // The handle is taken inside send(), before any pumping.
    EXPECT_EQ(HttpClient::liveCurlHandles(), handles + 1);
    std::optional<HttpResult> early;
    client.send(HttpRequest::get("not an address"), [&](const HttpResult& r) { early = r; });
    EXPECT_FALSE(early);  // even an immediate failure waits for the loop
    // The malformed address counts as open too, until a pump has delivered its failure.
    EXPECT_EQ(client.openCount(), 2u);

    ASSERT_TRUE(pumpUntil([&] { return early.has_value(); }));
    EXPECT_FALSE(early->ok());
    pumpFor(100ms);  // the stalled request is now at the server
    // The first cancel finds the request and drops its callback; the second finds nothing and says
    // so.
    EXPECT_TRUE(client.cancel(stalled));
    EXPECT_FALSE(client.cancel(stalled));
    // Releases the held reply after the cancel, so a callback that was still connected would now
    // be called and counted.
    server.release();
    // A request sent from inside a callback runs too.
    std::optional<HttpResult> second;
    std::optional<HttpResult> first;
    // The callback calls send() on the client that is just delivering to it, so pump() must cope
    // with its set of requests growing meanwhile.
    client.send(HttpRequest::get(server.url("/ok")), [&](const HttpResult& r) {
        first = r;
        client.send(HttpRequest::get(server.url("/ok")), [&](const HttpResult& r2) { second = r2; });
    });
    // The second request is sent only from the first one's callback, so its answer implies the
    // first.
    ASSERT_TRUE(pumpUntil([&] { return second.has_value(); }));
    EXPECT_TRUE(first->ok());
    EXPECT_TRUE(second->ok());
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_EQ(client.openCount(), 0u);
    // Answered, failed and cancelled alike leave no curl handle behind.
    EXPECT_EQ(HttpClient::liveCurlHandles(), handles);
}

// The loop pumps once a frame and never waits: requests held by a silent
// server must still reach their time-out, and a reply arriving meanwhile
// must still be delivered, although quiet frames skip running the transfers.
TEST_F(HttpClientTest, AFrameLoopThatOnlyPumpsStillTimesOutHeldRequestsAndDeliversTheRest) {
    server.addStall("/stall");
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    constexpr int kHeld = 3;
    int timedOut = 0;
    for (int i = 0; i < kHeld; ++i) {
        HttpRequest r = HttpRequest::get(server.url("/stall"));
        r.timeoutMs = 300;
        // Counts only results marked as time-outs; a held request that failed in another way would
        // leave the count short.
        client.send(r, [&](const HttpResult& res) { timedOut += res.timedOut ? 1 : 0; });
    }
    std::optional<HttpResult> ok;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; timedOut < kHeld && std::chrono::steady_clock::now() - start < 3s; ++frame) {
        // Five frames of 16 ms put this about 80 ms in, while all three held requests are still
        // waiting for their 300 ms to pass.
        if (frame == 5) client.send(HttpRequest::get(server.url("/ok")), [&](const HttpResult& r) { ok = r; });
        client.pump();
        std::this_thread::sleep_for(16ms);
    }
    EXPECT_EQ(timedOut, kHeld);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->ok());
    // The held requests wait side by side, so together they need little more than 300 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(HttpClientTest, ProgressCountsUpToTheAnnouncedTotal) {
    // Three mebibytes do not arrive in one piece, so several progress calls can be expected.
    const std::string body(3 * 1024 * 1024, 'z');
    server.server().Get("/file", [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/octet-stream"); });
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    std::optional<HttpResult> result;
    client.send(HttpRequest::get(server.url("/file")), [&](const HttpResult& r) { result = r; },
                [&](std::uint64_t got, std::uint64_t total) { progress.emplace_back(got, total); });
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->ok());
    EXPECT_EQ(result->body.size(), body.size());
    ASSERT_FALSE(progress.empty());
    // Equal neighbours are allowed: a report may repeat the count, but never go back.
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
    // Only the last report's total is checked, as the total is unknown until the reply's headers
    // have been read.
    EXPECT_EQ(progress.back().second, body.size());
}

TEST_F(HttpClientTest, ATestBuildReachesTheLoopbackOnly) {
    ASSERT_TRUE(HttpClient::loopbackOnly());
    // A redirect may not leave the loopback either.
    server.server().Get("/away", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("http://192.0.2.10/x"); });

    for (const std::string& url : std::vector<std::string>{"https://gamedata.maker.example/api/logStat", "http://192.0.2.10/", server.url("/away")}) {
        const auto r = run(HttpRequest::get(url));
        ASSERT_TRUE(r) << url;
        EXPECT_FALSE(r->ok()) << url;
        // The text shows that the client itself refused; a plain network failure would not pass.
        EXPECT_NE(r->error.find("refused in a test build"), std::string::npos) << url << ": " << r->error;
    }
    // Here the scheme is the reason to fail, even with a loopback host.
    for (const std::string url : {"ftp://127.0.0.1/x", "file:///etc/passwd"}) {
        const auto r = run(HttpRequest::get(url));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok()) << url;
    }
}

TEST_F(HttpClientTest, HeaderValuesLoseLineBreaksAndBadNamesFailTheRequest) {
    server.server().Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    HttpRequest injected = HttpRequest::get(server.url("/x"));
    // The line breaks are removed, not replaced, so the first value becomes "1X-Injected: 2" and
    // stays inside its own header; the second is left as "b".
    injected.headers = {{"X-A", "1\r\nX-Injected: 2"}, {"X-B", "\nb\r"}};
    const auto r = run(injected);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok()) << r->error;
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].headers.count("X-Injected"), 0u);
    EXPECT_EQ(seen[0].headers.find("X-A")->second, "1X-Injected: 2");
    EXPECT_EQ(seen[0].headers.find("X-B")->second, "b");

    // Names are not cleaned the way values are: an empty one, one with a line break and one with a
    // colon each fail the whole request.
    for (const std::string name : {"", "X-C\r\nX-D", "X-E: f"}) {
        HttpRequest bad = HttpRequest::get(server.url("/x"));
        bad.headers = {{name, "v"}};
        const auto refused = run(bad);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->error, "malformed request header") << name;
    }
    // Still just the first request: the three bad ones never reached the server.
    EXPECT_EQ(server.seen().size(), 1u);
}

TEST(EncodeURIComponent, KeepsExactlyTheComponentSet) {
    // Inputs are std::string so that the one with a zero byte keeps its full length of 3. Encoding
    // goes byte by byte, so a character of two or four UTF-8 bytes gives as many escapes.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"AZaz09-_.!~*'()", "AZaz09-_.!~*'()"},
        {" ", "%20"},
        {"+", "%2B"},
        {"%", "%25"},
        {";/?:@&=$,#", "%3B%2F%3F%3A%40%26%3D%24%2C%23"},
        {"[]{}|\\^`\"<>", "%5B%5D%7B%7D%7C%5C%5E%60%22%3C%3E"},
        {"é", "%C3%A9"},
        {"\xF0\x9F\x8E\xB2", "%F0%9F%8E%B2"},
        {std::string("a\0b", 3), "a%00b"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(wr::encodeURIComponent(c.in), c.out) << c.in;
    // Names are encoded as well as values, a space becomes %20 and not a plus sign, and an empty
    // value keeps its equals sign.
    EXPECT_EQ(wr::formEncode({{"a b", "c&d"}, {"e", ""}}), "a%20b=c%26d&e=");
}

}  // namespace

namespace {

// Uses the shared client and pumpPlatform() alone, which shows that the application's loop needs
// no separate call to pump that client.
TEST(PlatformPump, OneLoopTurnDeliversTheSharedClientsReplies) {
    LoopbackServer server;
    server.server().Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("y", "text/plain"); });
    std::optional<wr::HttpResult> result;
    // The shared client outlives the server: no kept-alive connection may
    // hold the server's shutdown.
    wr::HttpRequest req = wr::HttpRequest::get(server.url("/x"));
    req.headers = {{"Connection", "close"}};
    wr::HttpClient::instance().send(req, [&](const wr::HttpResult& r) { result = r; });
    const auto end = std::chrono::steady_clock::now() + 5s;
    // The fixture's helpers pump another client, so this loop keeps its own deadline; the
    // assertion after it catches a reply that never came.
    while (!result && std::chrono::steady_clock::now() < end) {
        wr::pumpPlatform();
        wr::HttpClient::instance().waitForActivity(5);
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "y");
}

}  // namespace

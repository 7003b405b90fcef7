#pragma once
// An in-process HTTP server on 127.0.0.1 (ephemeral port) for the web
// services' tests. Each path answers what the test scripted (status, body),
// or holds its reply until released; every request is recorded with its
// parameters decoded once, its headers and its raw body.

#include "wrapper/platform/HttpClient.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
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
};

struct ScriptedReply {
    int status = 200;
    std::string body;
    bool hold = false;  // answer only after release() (or never, past a time-out)
};

class ReplyServer final {
public:
    ReplyServer() {
        m_server.set_tcp_nodelay(true);
        m_server.set_keep_alive_max_count(1);
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            ScriptedReply reply;
            {
                std::unique_lock lock(m_mutex);
                m_seen.push_back({req.method, req.path, {req.params.begin(), req.params.end()},
                                  {req.headers.begin(), req.headers.end()}, req.body});
                const auto it = m_replies.find(req.path);
                if (it != m_replies.end()) reply = it->second;
                if (reply.hold) m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_released; });
            }
            res.status = reply.status;
            res.set_content(reply.body, "text/plain");
        };
        m_server.Get(".*", handler);
        m_server.Post(".*", handler);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ReplyServer() {
        release();
        m_server.stop();
        m_thread.join();
    }
    ReplyServer(const ReplyServer&) = delete;
    ReplyServer& operator=(const ReplyServer&) = delete;

    // "http://127.0.0.1:port" (no trailing "/").
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    void reply(const std::string& path, ScriptedReply r) {
        std::lock_guard lock(m_mutex);
        m_replies[path] = std::move(r);
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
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
    void clearSeen() {
        std::lock_guard lock(m_mutex);
        m_seen.clear();
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_released = false;
    std::map<std::string, ScriptedReply> m_replies;
    std::vector<SeenRequest> m_seen;
};

// An address on the loopback where nothing listens (connections are refused).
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

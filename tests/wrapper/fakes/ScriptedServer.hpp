#pragma once
// An HTTP server on 127.0.0.1 (ephemeral port) for the web services' tests.
// It records every request it receives and answers from a script: replies
// queued per method and path, else a default reply. A reply can be held
// until release(), to stand for a server that stalls.

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wr::fakes {

class ScriptedServer final {
public:
    struct Reply {
        int status = 200;
        std::string body;
        bool held = false;  // waits for release() before answering
    };
    struct Seen {
        std::string method;
        std::string path;
        std::multimap<std::string, std::string> headers;
        std::string body;

        std::string header(const std::string& name) const {
            const auto it = headers.find(name);
            return it == headers.end() ? std::string("<absent>") : it->second;
        }
    };

    ScriptedServer() {
        const auto handler = [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); };
        m_server.Get(".*", handler);
        m_server.Post(".*", handler);
        // One request per connection: a client that keeps its connections
        // (the process's HttpClient does) must not hold the server's stop.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ScriptedServer() {
        release();
        m_server.stop();
        m_thread.join();
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // The next request to method + path gets this reply.
    void queue(const std::string& method, const std::string& path, Reply reply) {
        std::lock_guard lock(m_mutex);
        m_script[method + " " + path].push_back(std::move(reply));
    }
    void setDefault(Reply reply) {
        std::lock_guard lock(m_mutex);
        m_default = std::move(reply);
    }
    // Lets every held reply go, now and later.
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

    std::vector<Seen> seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

    // An address on which nothing listens (the connection is refused).
    static std::string refusedUrl() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    }

private:
    void answer(const httplib::Request& req, httplib::Response& res) {
        Reply reply;
        {
            std::unique_lock lock(m_mutex);
            m_seen.push_back({req.method, req.path, {req.headers.begin(), req.headers.end()}, req.body});
            auto& q = m_script[req.method + " " + req.path];
            if (!q.empty()) {
                reply = std::move(q.front());
                q.pop_front();
            } else {
                reply = m_default;
            }
            if (reply.held) m_cv.wait_for(lock, std::chrono::seconds(20), [this] { return m_released; });
        }
        res.status = reply.status;
        res.set_content(reply.body, "application/json");
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_released = false;
    std::map<std::string, std::deque<Reply>> m_script;
    Reply m_default{200, R"({"subObjects":{}})", false};
    std::vector<Seen> m_seen;
};

}  // namespace wr::fakes

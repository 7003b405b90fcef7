/*
 * Gives download tests a real HTTP peer whose timing they control. A test scripts paths with
 * reply(), chunkedThenStall() or stall(), points the client at url(), and reads back seen() or
 * paths(). The server runs on its own thread, so the request record and the release flag are
 * shared under m_mutex, and m_cv wakes the held handlers. The free functions below make image
 * bytes and move whole files to and from disk for the same tests.
 */
#pragma once
// A loopback HTTP server for the promotion tests: scripted replies per path,
// stalls held until released, and a record of every request's path and
// query. Runs cpp-httplib on 127.0.0.1 at an ephemeral port.

#include "runtime/Canvas.hpp"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace promo_test {

using namespace std::chrono_literals;

struct SeenRequest {
    std::string path;
    std::multimap<std::string, std::string> params;
};

class PromoServer {
public:
    PromoServer() {
        m_server.set_tcp_nodelay(true);
        // The logger is handed the response as well, so it runs only once there is one: a request
        // held by stall() is missing from seen() until it is released or times out.
        m_server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard lock(m_mutex);
            m_seen.push_back({req.path, {req.params.begin(), req.params.end()}});
        });
        // Bound before the thread starts, so the port is known by the time base() can be called.
        // The wait below then keeps a test from using or stopping a server that is not running
        // yet.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~PromoServer() {
        // Must come first: a handler still waiting would otherwise hold up the join for as long as
        // its 10 s limit.
        release();
        m_server.stop();
        m_thread.join();
    }
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string url(const std::string& path) const { return base() + path; }

    void reply(const std::string& path, std::string body, int status = 200,
               std::string type = "application/octet-stream") {
        // The handler owns the body and copies it into each response, so a path can be fetched
        // repeatedly. Handlers are tried in order of registration, so a second reply() for a path
        // does not replace the first.
        m_server.Get(path, [body = std::move(body), status, type = std::move(type)](const httplib::Request&,
                                                                                      httplib::Response& res) {
            res.status = status;
            res.set_content(body, type);
        });
    }
    // Sends `first` at once in a chunked reply (no length), then holds the
    // rest until release().
    void chunkedThenStall(const std::string& path, std::string first, std::string rest) {
        m_server.Get(path, [this, first = std::move(first), rest = std::move(rest)](const httplib::Request&,
                                                                                    httplib::Response& res) {
            // The provider runs after this handler has returned, so it carries its own copies of
            // both texts. Its step counter is also its own, which lets each request start again
            // from the first part.
            res.set_chunked_content_provider("application/octet-stream", [this, first, rest, step = 0](
                                                                              size_t, httplib::DataSink& sink) mutable {
                // Called once per step: 0 sends the first part, 1 waits and sends the rest, 2 ends
                // the reply. Returning true asks for the next call.
                if (step == 0) {
                    sink.write(first.data(), first.size());
                } else if (step == 1) {
                    waitForRelease();
                    sink.write(rest.data(), rest.size());
                } else {
                    sink.done();
                }
                ++step;
                return true;
            });
        });
    }
    // Answers nothing until release() (or 10 s).
    void stall(const std::string& path) {
        m_server.Get(path, [this](const httplib::Request&, httplib::Response& res) {
            waitForRelease();
            res.set_content("late", "text/plain");
        });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        // Never reset, so one release() frees all current waiters and lets later stalls pass
        // straight through.
        m_released = true;
        m_cv.notify_all();
    }

    std::vector<SeenRequest> seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        // Goes through seen() for a locked copy; taking m_mutex here as well would deadlock, as it
        // is not recursive.
        for (const SeenRequest& r : seen()) out.push_back(r.path);
        return out;
    }

private:
    void waitForRelease() {
        std::unique_lock lock(m_mutex);
        // The wait gives up the mutex while sleeping, so release() and the logger can take it. The
        // predicate covers a release that came before the wait, and after 10 s the handler goes on
        // regardless.
        m_cv.wait_for(lock, 10s, [this] { return m_released; });
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_released = false;
    std::vector<SeenRequest> m_seen;
};

// A small PNG of one colour, as bytes.
inline std::string pngBytes(int w, int h, std::uint32_t rgb, const std::filesystem::path& scratch) {
    rt::Canvas canvas(w, h);
    canvas.fillRect(0, 0, w, h, rgb);
    // The canvas saves to a path, so the image goes through the scratch file, which is left behind
    // and overwritten by a later call with the same path.
    canvas.savePng(scratch.string());
    std::ifstream in(scratch, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the function returns. Existing content is replaced.
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string readFile(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace promo_test

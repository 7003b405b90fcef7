#include "runtime/SharedObjectFile.hpp"

#include "runtime/Log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace rt {

namespace {

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void SharedObjectFile::logLine(const std::string& message) const { rt::log(m_logTag + " " + message); }

SharedObjectFile::SharedObjectFile(std::filesystem::path directory, std::string name, std::string logTag)
    : m_directory(std::move(directory)),
      m_name(std::move(name)),
      m_logTag(std::move(logTag)),
      m_file(m_directory / (m_name + ".json")) {
    load();
}

void SharedObjectFile::load() {
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec)) return;  // a fresh store
    std::ifstream in(m_file, std::ios::binary);
    if (!in) {
        setAside("cannot be read");
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        setAside("cannot be read");
        return;
    }
    in.close();
    // The store itself writes flat values only. Anything nested deeper than
    // this is dropped: written back indented, deep junk would grow the file
    // with the square of its depth at every save.
    constexpr int kMaxDepth = 16;
    bool dropped = false;
    nlohmann::json parsed = nlohmann::json::parse(
        buffer.str(),
        [&dropped](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth <= kMaxDepth) return true;
            dropped = true;
            return false;
        },
        false);
    if (dropped) logLine(m_file.filename().string() + ": values nested too deep were dropped");
    if (parsed.is_discarded()) {
        setAside("is not valid JSON");
        return;
    }
    if (!parsed.is_object()) {
        setAside("does not hold a JSON object");
        return;
    }
    m_data = std::move(parsed);
}

void SharedObjectFile::setAside(const std::string& why) {
    using namespace std::chrono;
    const auto stamp = static_cast<long long>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    std::filesystem::path target;
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = m_file.filename().string() + ".corrupt-" + std::to_string(stamp);
        if (n > 0) candidate += "-" + std::to_string(n);
        target = m_directory / candidate;
        if (!std::filesystem::exists(target, ec)) break;
    }
    std::filesystem::rename(m_file, target, ec);
    if (!ec) {
        m_setAside = target;
        logLine("store file " + m_file.string() + " " + why + "; kept as " + target.string() +
                ", starting from defaults");
        return;
    }
    // Could not move it: keep it as it is and never save over it.
    m_saveBlocked = true;
    logLine("store file " + m_file.string() + " " + why + " and cannot be moved aside (" + ec.message() +
            "); starting from defaults, changes will not be saved");
}

bool SharedObjectFile::flush() {
    if (m_saveBlocked) return false;
    const bool ok = writeAtomically(m_data.dump(2) + "\n");
    if (ok) m_failing = false;
    return ok;
}

bool SharedObjectFile::writeAtomically(const std::string& text) {
    auto fail = [this](const std::string& what) {
        if (!m_failing) logLine("cannot save " + m_file.string() + ": " + what);
        m_failing = true;
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(m_directory, ec);
    const std::filesystem::path tmp = m_directory / (m_file.filename().string() + ".tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::string("open temporary file: ") + std::strerror(errno));
    const bool written = writeAll(fd, text);
    const int writeErr = errno;
    const bool synced = written && ::fsync(fd) == 0;
    const int syncErr = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !synced || !closed) {
        ::unlink(tmp.c_str());
        return fail(std::string(!written ? "write: " : !synced ? "sync: " : "close: ") +
                    std::strerror(!written ? writeErr : syncErr));
    }
    if (::rename(tmp.c_str(), m_file.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail(std::string("rename: ") + std::strerror(err));
    }
    // Make the rename itself durable.
    const int dirFd = ::open(m_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace rt

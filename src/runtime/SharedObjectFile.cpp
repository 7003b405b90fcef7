#include "runtime/SharedObjectFile.hpp"

#include "runtime/AtomicFile.hpp"
#include "runtime/Log.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace rt {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int err) { return std::strerror(err); }

}  // namespace

void SharedObjectFile::logLine(const std::string& message) const { rt::log(m_logTag + " " + message); }

SharedObjectFile::SharedObjectFile(fs::path directory, std::string name, std::string logTag, Mode mode)
    : m_directory(std::move(directory)),
      m_name(std::move(name)),
      m_logTag(std::move(logTag)),
      m_mode(mode),
      m_file(m_directory / (m_name + ".json")) {
    load();
    if (m_mode == Mode::ReadWrite) removeLeftoverTemporaries();
}

void SharedObjectFile::load() {
    FileRead read = readRegularFile(m_file, kMaxFileBytes);
    if (read.status == FileRead::Status::Missing) return;  // a fresh store
    if (!read.ok()) {
        setAside(read.why);
        return;
    }
    const std::string text = std::move(read.bytes);
    // The store itself writes flat values only. Anything nested deeper than
    // this is dropped: written back indented, deep junk would grow the file
    // with the square of its depth at every save.
    constexpr int kMaxDepth = 16;
    bool dropped = false;
    nlohmann::json parsed = nlohmann::json::parse(
        text,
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

void SharedObjectFile::removeLeftoverTemporaries() { rt::removeLeftoverTemporaries(m_file); }

void SharedObjectFile::setAside(const std::string& why) {
    if (m_mode == Mode::ReadOnly) {
        // Another process owns the folder; the file is its business.
        logLine("store file " + m_file.string() + " " + why + "; starting from defaults");
        return;
    }
    using namespace std::chrono;
    const auto stamp =
        static_cast<long long>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    fs::path target;
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = m_file.filename().string() + ".corrupt-" + std::to_string(stamp);
        if (n > 0) candidate += "-" + std::to_string(n);
        target = m_directory / candidate;
        if (!fs::exists(fs::symlink_status(target, ec))) break;
    }
    // rename moves the directory entry itself: a symlink is moved, not its target.
    fs::rename(m_file, target, ec);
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
    if (m_mode == Mode::ReadOnly || m_saveBlocked) return false;
    // Bytes that are not UTF-8 (a string from outside) are written as U+FFFD
    // rather than failing the save.
    constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
    std::string text = m_data.dump(2, ' ', false, kReplace) + "\n";
    // Indented for people who look; compact when indenting would pass the
    // cap, since a file over it would be set aside at the next start.
    if (text.size() > kMaxFileBytes) text = m_data.dump(-1, ' ', false, kReplace) + "\n";
    if (text.size() > kMaxFileBytes) {
        if (!m_failing) logLine("cannot save " + m_file.string() + ": the store is larger than the file limit");
        m_failing = true;
        return false;
    }
    std::string error;
    if (!writeFileAtomically(m_file, text, &error)) {
        if (!m_failing) logLine("cannot save " + m_file.string() + ": " + error);
        m_failing = true;
        return false;
    }
    m_failing = false;
    return true;
}

// --------------------------------------------------------------- FolderLock

FolderLock::FolderLock(int fd, fs::path directory, fs::path lockFile)
    : m_fd(fd), m_directory(std::move(directory)), m_lockFile(std::move(lockFile)) {}

FolderLock::~FolderLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing the last descriptor releases the lock
}

FolderLock::Attempt FolderLock::tryAcquire(const fs::path& directory, const std::string& lockName) {
    Attempt attempt;
    std::error_code ec;
    fs::create_directories(directory, ec);
    const fs::path file = directory / lockName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        attempt.why = "cannot open " + file.string() + ": " + errnoText(errno);
        return attempt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        attempt.why = file.string() + " is not a regular file";
        return attempt;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR) continue;
        ::close(fd);
        attempt.heldElsewhere = err == EWOULDBLOCK;
        attempt.why = attempt.heldElsewhere ? "another instance is using " + directory.string()
                                            : "cannot lock " + file.string() + ": " + errnoText(err);
        return attempt;
    }
    attempt.lock.reset(new FolderLock(fd, directory, file));
    return attempt;
}

}  // namespace rt

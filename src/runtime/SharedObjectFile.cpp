#include "runtime/SharedObjectFile.hpp"

#include "runtime/Log.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <system_error>

namespace rt {

namespace fs = std::filesystem;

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

std::string errnoText(int err) { return std::strerror(err); }

// A name no other writer picks: the process, a count and random bits. The
// exclusive create is what guarantees it; this only makes clashes rare.
std::string uniqueSuffix() {
    static std::mt19937_64 rng(std::random_device{}() ^
                               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    static std::uint64_t counter = 0;
    return std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + std::to_string(rng() & 0xffffffffu);
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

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
    struct stat st {};
    if (::lstat(m_file.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return;  // a fresh store
        setAside("cannot be read (" + errnoText(errno) + ")");
        return;
    }
    // Never through a symlink (it could name a device or another user's
    // file), and never block on a FIFO someone left at the store's name.
    if (S_ISLNK(st.st_mode)) {
        setAside("is a symbolic link, not a file");
        return;
    }
    const int fd = ::open(m_file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setAside("cannot be read (" + errnoText(errno) + ")");
        return;
    }
    std::string text;
    std::string problem;
    if (::fstat(fd, &st) != 0) {
        problem = "cannot be read (" + errnoText(errno) + ")";
    } else if (!S_ISREG(st.st_mode)) {
        problem = kindOf(st.st_mode);
    } else if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
        problem = "is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB";
    } else {
        // Read at most one byte past the cap, in case the file grew since fstat.
        text.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        for (;;) {
            if (got == text.size()) {
                if (text.size() > kMaxFileBytes) break;
                text.resize(std::min(text.size() * 2, kMaxFileBytes + 1));
            }
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                problem = "cannot be read (" + errnoText(errno) + ")";
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        if (problem.empty() && got > kMaxFileBytes) {
            problem = "is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB";
        }
    }
    ::close(fd);
    if (!problem.empty()) {
        setAside(problem);
        return;
    }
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

void SharedObjectFile::removeLeftoverTemporaries() {
    std::error_code ec;
    const std::string prefix = m_file.filename().string() + ".tmp";
    for (fs::directory_iterator it(m_directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // Only files and links are ours to remove; unlink never follows a link.
        std::error_code typeEc;
        const fs::file_status status = it->symlink_status(typeEc);
        if (typeEc || fs::is_directory(status)) continue;
        ::unlink(it->path().c_str());
    }
}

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
    std::string text = m_data.dump(2) + "\n";
    // Indented for people who look; compact when indenting would pass the
    // cap, since a file over it would be set aside at the next start.
    if (text.size() > kMaxFileBytes) text = m_data.dump() + "\n";
    if (text.size() > kMaxFileBytes) {
        if (!m_failing) logLine("cannot save " + m_file.string() + ": the store is larger than the file limit");
        m_failing = true;
        return false;
    }
    const bool ok = writeAtomically(text);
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
    fs::create_directories(m_directory, ec);
    fs::path tmp;
    int fd = -1;
    int openErr = 0;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = m_directory / (m_file.filename().string() + ".tmp-" + uniqueSuffix());
        // O_EXCL: never an existing file or a link planted at the name.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        openErr = errno;
        if (fd < 0 && openErr != EEXIST) break;
    }
    if (fd < 0) return fail("open temporary file: " + errnoText(openErr));
    const bool written = writeAll(fd, text);
    const int writeErr = errno;
    const bool synced = written && ::fsync(fd) == 0;
    const int syncErr = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !synced || !closed) {
        ::unlink(tmp.c_str());
        return fail(std::string(!written ? "write: " : !synced ? "sync: " : "close: ") +
                    errnoText(!written ? writeErr : syncErr));
    }
    if (::rename(tmp.c_str(), m_file.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail("rename: " + errnoText(err));
    }
    // Make the rename itself durable.
    const int dirFd = ::open(m_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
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

/*
 * Replaces files in one step, clears up temporaries left by interrupted writes, and reads regular
 * files up to a size cap. writeFileAtomically() fills a uniquely named temporary beside the
 * target, syncs it and renames it over the target, so a reader sees the old content or the new,
 * never a mixture. removeLeftoverTemporaries() relies on the same naming pattern to find what a
 * crash left behind. readRegularFile() checks the file type before and after opening, and returns
 * failures as a status with a phrase for messages.
 */
#include "runtime/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <system_error>

namespace rt {
namespace {

// write() may take fewer bytes than asked or be interrupted by a signal, so it is repeated until
// nothing is left. On false, errno still holds the reason, which the caller must save at once.
// Empty input succeeds without a write.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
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
    if (S_ISLNK(mode)) return "is a symbolic link, not a file";
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

// Whole megabytes are shown as such: 8388608 gives "8 MB", while 1572864 (one and a half) stays in
// bytes. The first test keeps a cap of 0 from reading as "0 MB".
std::string largerThan(std::size_t maxBytes) {
    constexpr std::size_t kMB = 1024 * 1024;
    if (maxBytes >= kMB && maxBytes % kMB == 0) return "is larger than " + std::to_string(maxBytes / kMB) + " MB";
    return "is larger than " + std::to_string(maxBytes) + " bytes";
}

FileRead problem(FileRead::Status status, std::string why) {
    FileRead r;
    r.status = status;
    r.why = std::move(why);
    return r;
}

FileRead unreadable(int err) { return problem(FileRead::Status::Unreadable, "cannot be read (" + errnoText(err) + ")"); }

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
    auto fail = [error](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    // The temporary must be in the target's own folder, because rename() cannot cross file
    // systems.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    // An error here is not reported by itself; if the folder is unusable, the open below fails and
    // gives the reason.
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path tmp;
    int fd = -1;
    int openErr = 0;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = dir / (file.filename().string() + ".tmp-" + uniqueSuffix());
        // O_EXCL: never an existing file or a link planted at the name.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        openErr = errno;
        // Only a name clash is worth another try with a new suffix; any other error would just
        // repeat.
        if (fd < 0 && openErr != EEXIST) break;
    }
    if (fd < 0) return fail("open temporary file: " + errnoText(openErr));
    const bool written = writeAll(fd, bytes);
    // errno is saved after each step because the next call may overwrite it. Each saved value
    // means something only if its own step failed.
    const int writeErr = errno;
    const bool synced = written && ::fsync(fd) == 0;
    const int syncErr = errno;
    // Runs even after a failed write or sync, so the descriptor is released on every path.
    const bool closed = ::close(fd) == 0;
    const int closeErr = errno;
    if (!written || !synced || !closed) {
        ::unlink(tmp.c_str());
        return fail(std::string(!written ? "write: " : !synced ? "sync: " : "close: ") +
                    errnoText(!written ? writeErr : !synced ? syncErr : closeErr));
    }
    // Until this succeeds the old file is untouched. A symbolic link at the target name is itself
    // replaced; the file it points to stays as it was.
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail("rename: " + errnoText(err));
    }
    // Make the rename itself durable.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place, so failing to open or sync the folder does not turn the
    // result into a failure.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// Call it while nobody is writing this file: a temporary still in use matches too, and its
// writer's rename would then fail.
void removeLeftoverTemporaries(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // <file>.tmp-<unique> is what writeFileAtomically makes; a bare
    // <file>.tmp is an older writer's.
    const std::string bare = file.filename().string() + ".tmp";
    const std::string prefix = bare + "-";
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For "save.json" this accepts "save.json.tmp" and "save.json.tmp-12-1-99" but not
        // "save.json.tmpl".
        if (name != bare && name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code typeEc;
        const fs::file_status status = it->symlink_status(typeEc);
        if (typeEc || fs::is_directory(status)) continue;
        // unlink never follows a link.
        ::unlink(it->path().c_str());
    }
}

FileRead readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, Links links) {
    // Look before opening: opening a device can have effects of its own.
    struct stat st {};
    const int looked = links == Links::Refuse ? ::lstat(file.c_str(), &st) : ::stat(file.c_str(), &st);
    if (looked != 0) {
        const int err = errno;
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either.
        if (err == ENOENT || err == ENOTDIR) {
            // A link to nothing is still something planted at the name.
            struct stat lst {};
            if (links == Links::Follow && ::lstat(file.c_str(), &lst) == 0) {
                return problem(FileRead::Status::NotAFile, "is a symbolic link to nothing");
            }
            return problem(FileRead::Status::Missing, "does not exist");
        }
        return unreadable(err);
    }
    if (!S_ISREG(st.st_mode)) return problem(FileRead::Status::NotAFile, kindOf(st.st_mode));
    // O_NOFOLLOW and O_NONBLOCK again, in case something else was swapped in
    // since the look; fstat then says what was really opened.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        const int err = errno;
        // With O_NOFOLLOW, open() reports a link at the final name as ELOOP.
        if (err == ELOOP) return problem(FileRead::Status::NotAFile, kindOf(S_IFLNK));
        if (err == ENOENT) return problem(FileRead::Status::Missing, "does not exist");
        return unreadable(err);
    }
    FileRead result;
    if (::fstat(fd, &st) != 0) {
        result = unreadable(errno);
    } else if (!S_ISREG(st.st_mode)) {
        result = problem(FileRead::Status::NotAFile, kindOf(st.st_mode));
    } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        result = problem(FileRead::Status::TooLarge, largerThan(maxBytes));
    } else {
        // Read at most one byte past the cap, in case the file grew since fstat.
        std::string text(std::min(static_cast<std::size_t>(st.st_size), maxBytes) + 1, '\0');
        std::size_t got = 0;
        int readErr = 0;
        for (;;) {
            if (got == text.size()) {
                // A full buffer of maxBytes + 1 proves that the file is over the cap, so reading
                // stops there. Below that size the buffer doubles, but never past the cap plus
                // one.
                if (text.size() > maxBytes) break;
                text.resize(std::min(text.size() * 2, maxBytes + 1));
            }
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                readErr = errno;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        // A read error discards what was read so far; callers never get part of a file as a
        // success.
        if (readErr != 0) {
            result = unreadable(readErr);
        } else if (got > maxBytes) {
            result = problem(FileRead::Status::TooLarge, largerThan(maxBytes));
        } else {
            result.status = FileRead::Status::Read;
            result.bytes = std::move(text);
        }
    }
    ::close(fd);
    return result;
}

}  // namespace rt

#pragma once
// What the fuzz targets share: quiet logging (every broken input logs a line,
// and millions of them would only slow the run down), a hard stop that
// libFuzzer reports as a crash together with the input that caused it, and a
// private scratch folder for the readers that take files.

#include "runtime/Log.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace cm_fuzz {

// Set CM_FUZZ_VERBOSE=1 to see the log lines while reproducing a crash.
inline void quietLogs() {
    if (!std::getenv("CM_FUZZ_VERBOSE")) rt::setLogSink([](const std::string&) {});
}

// Headless SDL for the targets that touch it.
inline void headlessSdl() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
}

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void check(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

// Where scratch folders go: CM_FUZZ_TMPDIR, else shared memory when there is
// some (the save store syncs every write, which is cheap only there), else
// the system temp folder.
inline std::filesystem::path scratchRoot() {
    if (const char* chosen = std::getenv("CM_FUZZ_TMPDIR"); chosen && *chosen) return chosen;
    if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec);
}

// A folder of this process's own, empty on first return; it is removed when
// the process ends normally.
inline const std::filesystem::path& scratchFolder(const std::string& name) {
    static const std::filesystem::path dir = [&] {
        std::error_code ec;
        std::filesystem::path d = scratchRoot() / ("cm_fuzz_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(d, ec);
        std::filesystem::create_directories(d, ec);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(""), ignored);
        });
        return d;
    }();
    return dir;
}

// Removes everything inside `dir`, keeping `dir` itself.
inline void emptyFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace cm_fuzz

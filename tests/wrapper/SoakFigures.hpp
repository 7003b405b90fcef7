#pragma once
// The figures that betray a leak over a long run (live textures, resident
// memory, open file descriptors, curl transfer handles), printed as "soak:"
// lines (the test script collects them for the log), and the band later
// readings must stay in.

#include "HostFixture.hpp"

#include "runtime/FontCache.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Texture.hpp"
#include "wrapper/platform/HttpClient.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace host_test {

#ifdef __SANITIZE_ADDRESS__
// The sanitizer keeps freed memory in quarantine: resident memory says
// nothing there.
inline constexpr bool kSoakMeasuresMemory = false;
#else
inline constexpr bool kSoakMeasuresMemory = true;
#endif

// The open file descriptors, and of them those on font files: the text
// renderer keeps each face and size it has opened for the run (a bounded
// cache that grows whenever a page first shows a new size, in whichever
// cycle a random choice first shows it).
inline std::pair<int, int> openFds() {
    std::error_code ec;
    int all = 0, fonts = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        ++all;
        std::error_code linkError;
        const std::string target = std::filesystem::read_symlink(it->path(), linkError).string();
        if (target.find("/fonts/") != std::string::npos) ++fonts;
    }
    return {all, fonts};
}

struct Figures {
    int textures = 0;
    long residentKb = 0;
    int fds = 0;  // without the font files
    int fontFiles = 0;
    std::size_t curlHandles = 0;
    // Opened font faces (sizes and styles) of both font caches: each holds
    // its glyph caches, and the text renderer reads a face's file into
    // memory, so a first showing of a size adds memory without a file
    // descriptor.
    std::size_t fontFaces = 0;

    static Figures now() {
        const auto [fds, fonts] = openFds();
        return {rt::Texture::liveCount(), host_test::residentKb(), fds - fonts, fonts, wr::HttpClient::liveCurlHandles(),
                rt::Fonts::cachedCount() + static_cast<std::size_t>(rt::FontCache::shared().openCount())};
    }
};

inline void printRow(const std::string& run, const std::string& step, const Figures& f, const std::string& extra = {}) {
    std::printf("soak: %-9s %-12s textures %4d  resident %7ld kB  fds %3d (+%2d font files)  curl handles %2zu  font faces %3zu%s%s\n",
                run.c_str(), step.c_str(), f.textures, f.residentKb, f.fds, f.fontFiles, f.curlHandles, f.fontFaces,
                extra.empty() ? "" : "  ", extra.c_str());
    std::fflush(stdout);
}

// The band every later figure must stay in: the most of the readings taken
// after the warm-up (a busy machine can take pages back from the process at
// any moment, which would make one reading too low a baseline). A reading
// at which the font cache has grown widens the band instead: the faces it
// opened account for the step. Textures, descriptors and curl handles must
// stay inside the band exactly. Resident memory may take one step on a busy
// machine (the allocator's arenas grow in large steps, and did so once in
// forty cycles under load) but must not keep growing: a reading may pass the
// band by twice the slack, and the last ten readings by half of it at most.
struct Band {
    Figures most;
    std::vector<long> checkedKb;

    bool fontCacheGrew(const Figures& f) const { return f.fontFiles > most.fontFiles || f.fontFaces > most.fontFaces; }
    void widen(const Figures& f) {
        most.fontFiles = std::max(most.fontFiles, f.fontFiles);
        most.fontFaces = std::max(most.fontFaces, f.fontFaces);
        most.textures = std::max(most.textures, f.textures);
        most.residentKb = std::max(most.residentKb, f.residentKb);
        most.fds = std::max(most.fds, f.fds);
        most.curlHandles = std::max(most.curlHandles, f.curlHandles);
    }
    void expectWithin(const Figures& f, const std::string& where, long residentSlackKb) {
        EXPECT_LE(f.textures, most.textures) << where << ": live textures grew";
        EXPECT_LE(f.fds, most.fds) << where << ": file descriptors grew";
        EXPECT_LE(f.curlHandles, most.curlHandles) << where << ": curl handles grew";
        if (kSoakMeasuresMemory) {
            checkedKb.push_back(f.residentKb);
            EXPECT_LT(f.residentKb - most.residentKb, 2 * residentSlackKb) << where << ": resident memory grew";
        }
    }
    // At the end of a run: memory has stopped growing.
    void expectMemorySettled(long residentSlackKb) const {
        if (!kSoakMeasuresMemory || checkedKb.size() < 2) return;
        const std::size_t from = checkedKb.size() > 10 ? checkedKb.size() - 10 : 0;
        const long low = *std::min_element(checkedKb.begin() + static_cast<std::ptrdiff_t>(from), checkedKb.end());
        EXPECT_LT(checkedKb.back() - low, residentSlackKb / 2) << "resident memory still grows at the end of the run";
    }
};

}  // namespace host_test

#pragma once
// The container of an overlay bundle: a POSIX ustar archive of pictures,
// fonts and documents, read in entry order. Nothing in a bundle is code and
// nothing is written to disk: entry names are only keys.
//
// Reading is strict about the archive's own structure (header checksums,
// sizes that fit the data, limits on total size, entry count and entry
// size) and lenient about content: regular files become entries,
// directories and every other entry type are skipped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wr {

struct BundleEntry {
    std::string name;
    std::string data;
};

struct BundleReadResult {
    enum class Status {
        Ok,
        // No archive header at the start: a data file that is no bundle.
        NotABundle,
        // An archive that is truncated, oversized or has a broken header.
        Malformed,
    };
    Status status = Status::NotABundle;
    std::vector<BundleEntry> entries;
    // One line saying what was wrong (Malformed, NotABundle).
    std::string error;
};

namespace BundleLimits {
inline constexpr std::size_t kMaxBundleBytes = 32u * 1024u * 1024u;
inline constexpr std::size_t kMaxEntryBytes = 16u * 1024u * 1024u;
inline constexpr std::size_t kMaxEntries = 4096;
}  // namespace BundleLimits

BundleReadResult readBundle(std::string_view bytes);

// Packs entries into a ustar archive in the given order (tests and tools).
// Names longer than the format holds are cut.
std::string writeBundle(const std::vector<BundleEntry>& entries);

}  // namespace wr

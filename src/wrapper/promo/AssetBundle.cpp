/*
 * Reads and writes ustar archives held in memory. readBundle walks the bytes block by block: it
 * checks each header, bounds the size it declares, keeps regular files and steps over the padded
 * data to the next header until it meets a zero block. A failure on the way returns a fresh result
 * without entries, so callers never see half an archive. writeBundle produces the same layout,
 * computing each checksum after the other header fields are filled in.
 */
#include "wrapper/promo/AssetBundle.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace wr {
namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kNameOff = 0, kNameLen = 100;
constexpr std::size_t kSizeOff = 124, kSizeLen = 12;
constexpr std::size_t kSumOff = 148, kSumLen = 8;
constexpr std::size_t kTypeOff = 156;
constexpr std::size_t kMagicOff = 257;
constexpr std::size_t kPrefixOff = 345, kPrefixLen = 155;

bool hasMagic(std::string_view header) {
    // POSIX "ustar\0" and the older GNU "ustar  \0" both start so.
    return header.size() >= kMagicOff + 5 && header.substr(kMagicOff, 5) == "ustar";
}

// A value that fills its whole field has no NUL, as with a name of exactly 100 bytes; then the
// full width is taken.
std::string field(std::string_view header, std::size_t off, std::size_t len) {
    std::string_view f = header.substr(off, len);
    const std::size_t end = f.find('\0');
    return std::string(end == std::string_view::npos ? f : f.substr(0, end));
}

// An octal number padded with blanks or NULs; nullopt for anything else
// (base-256 sizes included: they only occur for entries past the limits).
std::optional<std::uint64_t> octal(std::string_view f) {
    std::size_t i = 0;
    while (i < f.size() && f[i] == ' ') ++i;
    std::uint64_t v = 0;
    bool any = false;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '7'; ++i) {
        // Stops before the shift by 3 would push bits out of the top.
        if (v > (UINT64_MAX >> 3)) return std::nullopt;
        // Each digit adds three bits: "0000644" becomes 6 * 64 + 4 * 8 + 4 = 420.
        v = (v << 3) | static_cast<std::uint64_t>(f[i] - '0');
        any = true;
    }
    for (; i < f.size(); ++i)
        if (f[i] != ' ' && f[i] != '\0') return std::nullopt;
    if (!any) return std::nullopt;
    return v;
}

bool checksumMatches(std::string_view header) {
    const auto stored = octal(header.substr(kSumOff, kSumLen));
    if (!stored) return false;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < kBlock; ++i) {
        // The stored sum was made with its own eight bytes counted as blanks, so they are replaced
        // by blanks here too. Bytes are added as unsigned, or names with bytes above 127 would
        // give a different sum.
        const bool inSum = i >= kSumOff && i < kSumOff + kSumLen;
        sum += inSum ? static_cast<unsigned char>(' ') : static_cast<unsigned char>(header[i]);
    }
    return sum == *stored;
}

bool allZero(std::string_view block) {
    return std::all_of(block.begin(), block.end(), [](char c) { return c == '\0'; });
}

BundleReadResult malformed(std::string why) {
    BundleReadResult r;
    r.status = BundleReadResult::Status::Malformed;
    r.error = std::move(why);
    return r;
}

// Writes len - 1 digits, filled from the right with leading zeros, and a closing NUL: 420 in a
// field of 8 becomes "0000644" and NUL.
void putOctal(std::string& header, std::size_t off, std::size_t len, std::uint64_t v) {
    std::string digits(len - 1, '0');
    for (std::size_t i = len - 1; i-- > 0;) {
        digits[i] = static_cast<char>('0' + (v & 7));
        v >>= 3;
    }
    header.replace(off, len - 1, digits);
    header[off + len - 1] = '\0';
}

}  // namespace

BundleReadResult readBundle(std::string_view bytes) {
    // The magic is tested before the size limit, so a huge file of another kind is NotABundle, not
    // Malformed. An archive with no entries is only zero blocks and therefore also NotABundle.
    if (bytes.size() < kMagicOff + 5 || !hasMagic(bytes.substr(0, kBlock))) {
        BundleReadResult r;
        r.status = BundleReadResult::Status::NotABundle;
        r.error = "no archive header";
        return r;
    }
    if (bytes.size() > BundleLimits::kMaxBundleBytes) return malformed("bundle larger than the limit");
    BundleReadResult out;
    std::size_t at = 0;
    for (;;) {
        // An archive ends with a block of zeros; one that stops before it
        // was cut short.
        if (bytes.size() - at < kBlock) return malformed("truncated at byte " + std::to_string(at));
        const std::string_view header = bytes.substr(at, kBlock);
        if (allZero(header)) break;
        if (!hasMagic(header) || !checksumMatches(header))
            return malformed("bad header at byte " + std::to_string(at));
        const auto size = octal(header.substr(kSizeOff, kSizeLen));
        if (!size) return malformed("bad size field at byte " + std::to_string(at));
        // Bounding the size first keeps the rounding below from overflowing. The limit also covers
        // entries of types that are skipped.
        if (*size > BundleLimits::kMaxEntryBytes) return malformed("entry larger than the limit");
        const std::size_t dataAt = at + kBlock;
        // Data is padded to whole blocks: 513 bytes take 1024, 512 take 512 and 0 take none.
        const std::size_t padded = (*size + kBlock - 1) / kBlock * kBlock;
        if (bytes.size() - dataAt < padded) return malformed("truncated entry at byte " + std::to_string(at));
        const char type = header[kTypeOff];
        // Both '0' and the older NUL mark a regular file. Other types add no entry, but their data
        // is still stepped over.
        if (type == '0' || type == '\0') {
            if (out.entries.size() >= BundleLimits::kMaxEntries) return malformed("too many entries");
            std::string name = field(header, kNameOff, kNameLen);
            const std::string prefix = field(header, kPrefixOff, kPrefixLen);
            // Long paths are stored in two parts: prefix "a/b" and name "c.png" give "a/b/c.png".
            if (!prefix.empty()) name = prefix + "/" + name;
            out.entries.push_back({std::move(name), std::string(bytes.substr(dataAt, *size))});
        }
        at = dataAt + padded;
    }
    out.status = BundleReadResult::Status::Ok;
    return out;
}

std::string writeBundle(const std::vector<BundleEntry>& entries) {
    std::string out;
    for (const BundleEntry& e : entries) {
        std::string header(kBlock, '\0');
        header.replace(kNameOff, std::min(e.name.size(), kNameLen), e.name.substr(0, kNameLen));
        putOctal(header, 100, 8, 0644);
        putOctal(header, 108, 8, 0);
        putOctal(header, 116, 8, 0);
        putOctal(header, kSizeOff, kSizeLen, e.data.size());
        putOctal(header, 136, 12, 0);
        header[kTypeOff] = '0';
        header.replace(kMagicOff, 6, std::string("ustar\0", 6));
        header.replace(263, 2, "00");
        // The sum must be taken with blanks in its field and after the other fields are written; a
        // later change to the header would make checksumMatches refuse it.
        header.replace(kSumOff, kSumLen, std::string(kSumLen, ' '));
        std::uint64_t sum = 0;
        for (unsigned char c : header) sum += c;
        // Six digits, a NUL and then a blank. The largest possible sum, 512 * 255 = 130560, fits
        // below 8^6 = 262144.
        putOctal(header, kSumOff, 7, sum);
        header[kSumOff + 7] = ' ';
        out += header;
        out += e.data;
        // The outer remainder avoids a whole extra block when the data already ends on a block
        // boundary.
        out.append((kBlock - e.data.size() % kBlock) % kBlock, '\0');
    }
    // The format ends with two zero blocks; readBundle stops at the first.
    out.append(2 * kBlock, '\0');
    return out;
}

}  // namespace wr

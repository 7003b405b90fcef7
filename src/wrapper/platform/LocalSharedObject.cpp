/*
 * Maps a store name to a bounded file name and leaves the JSON itself to the rt::SharedObjectFile
 * each store owns. open() derives that name, takes off the suffix the runtime adds again, and
 * builds the object through the private constructor. flush() then passes on that file object's own
 * answer.
 */
#include "wrapper/platform/LocalSharedObject.hpp"

#include <cstdio>
#include <string_view>

namespace wr {
namespace {

constexpr std::size_t kMaxPlainName = 64;
constexpr std::size_t kMaxHashedPrefix = 40;
// What the runtime's store adds to the name it is given.
constexpr const char* kSuffix = ".json";

bool isPlainChar(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
}

std::uint64_t fnv1a64(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char ch : s) {
        // Without the cast, a byte above 0x7F would be sign-extended where char is signed, so the
        // same name would hash to another file there.
        h ^= static_cast<unsigned char>(ch);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string LocalSharedObject::fileNameFor(const std::string& name) {
    bool plain = !name.empty() && name.size() <= kMaxPlainName;
    for (const char ch : name) plain = plain && isPlainChar(ch);
    if (plain) return name + kSuffix;
    std::string prefix;
    for (const char ch : name) {
        if (prefix.size() >= kMaxHashedPrefix) break;
        if (isPlainChar(ch)) prefix.push_back(ch);
    }
    // Sixteen zero-padded digits and the final null; the longest hashed name is 40 + 1 + 16 + 5 =
    // 62 characters.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a64(name)));
    return prefix + "~" + hex + kSuffix;
}

std::unique_ptr<LocalSharedObject> LocalSharedObject::open(const std::filesystem::path& folder, const std::string& name) {
    std::string stem = fileNameFor(name);
    // "abc.json" less 5 characters leaves "abc".
    stem.resize(stem.size() - std::string_view(kSuffix).size());
    return std::unique_ptr<LocalSharedObject>(
        new LocalSharedObject(name, std::make_unique<rt::SharedObjectFile>(folder, std::move(stem), "[LocalSharedObject]")));
}

LocalSharedObject::LocalSharedObject(std::string name, std::unique_ptr<rt::SharedObjectFile> file)
    : m_name(std::move(name)), m_file(std::move(file)) {}

LocalSharedObject::~LocalSharedObject() = default;

bool LocalSharedObject::flush() { return m_file->flush(); }

}  // namespace wr

/*
 * Decides whether a file name is served from app storage or from the packaged data, and writes
 * downloaded files into storage. Lookups and writes share one path: the name is checked,
 * flattened, joined to the storage folder, resolved through symbolic links and then tested for
 * still lying inside that folder. The folder is worked out on first use and kept in one
 * process-wide slot that a setter can replace or clear.
 */
#include "wrapper/shell/FileStorage.hpp"

#include "runtime/AtomicFile.hpp"
#include "runtime/Log.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace wr {
namespace {

constexpr const char* kAppFolder = "copper_moths_wrapper";

std::optional<std::filesystem::path>& chosen() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

void logLine(const std::string& message) { rt::log("[FileStorage] " + message); }

// A name as it may appear in a log line.
std::string printable(const std::string& name) {
    std::string out;
    // Cut to 200 bytes and stripped of control characters, so a hostile or broken name cannot
    // split the log line or flood it.
    for (const char ch : name.substr(0, 200)) {
        const auto c = static_cast<unsigned char>(ch);
        out.push_back(c < 0x20 || c == 0x7F ? '?' : ch);
    }
    return out;
}

// Compares whole path components, not text: against root /a/store, /a/store2/x gives ../store2/x
// and is outside, though the strings share a prefix. The root itself gives "." and is refused too,
// since it is no file.
bool isInside(const std::filesystem::path& root, const std::filesystem::path& p) {
    const std::filesystem::path rel = p.lexically_relative(root);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

}  // namespace

std::filesystem::path FileStorage::getStorageDirectory() {
    if (chosen()) return *chosen();
    std::filesystem::path dir;
    // SDL allocates the returned text, so it is copied into the path before SDL_free.
    if (char* pref = SDL_GetPrefPath("", kAppFolder)) {
        dir = pref;
        SDL_free(pref);
    } else {
        std::error_code ec;
        dir = std::filesystem::temp_directory_path(ec) / kAppFolder;
        logLine(std::string("no user data folder (") + SDL_GetError() + "); using " + dir.string());
    }
    chosen() = dir;
    return dir;
}

void FileStorage::setStorageDirectory(std::optional<std::filesystem::path> dir) { chosen() = std::move(dir); }

std::string FileStorage::flattenName(const std::string& name) {
    // Only the first of each separator changes: "a/b/c" becomes "a_b/c", so the result can still
    // name a subfolder.
    std::string flat = name;
    if (auto slash = flat.find('/'); slash != std::string::npos) flat[slash] = '_';
    if (auto back = flat.find('\\'); back != std::string::npos) flat[back] = '_';
    return flat;
}

bool FileStorage::isAcceptableName(const std::string& name) {
    // The two dots are refused anywhere, even in "a..b", which is stricter than checking path
    // components.
    if (name.empty() || name.find("..") != std::string::npos) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    // A drive path such as "C:\x" or "C:/x".
    if (name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' && (name[2] == '/' || name[2] == '\\'))
        return false;
    for (const char ch : name) {
        // Without the cast, UTF-8 bytes above 0x7F would be negative where char is signed, and
        // would be refused as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool FileStorage::isCodeFileName(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 5> kSuffixes = {".so", ".dll", ".dylib", ".exe", ".bundle"};
    for (std::string_view s : kSuffixes)
        if (lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0) return true;
    return lower.find(".so.") != std::string::npos;  // versioned shared objects
}

std::optional<std::filesystem::path> FileStorage::storagePathFor(const std::string& name) {
    if (!isAcceptableName(name)) return std::nullopt;
    std::error_code ec;
    // The root is resolved as well, because a symbolic link in its own path would otherwise make
    // every resolved file look outside. The weak form accepts a file that does not exist yet,
    // which storeFile needs.
    const std::filesystem::path root = std::filesystem::weakly_canonical(getStorageDirectory(), ec);
    if (ec) return std::nullopt;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(root / flattenName(name), ec);
    if (ec || !isInside(root, resolved)) return std::nullopt;
    return resolved;
}

std::string FileStorage::getFilePath(const std::string& name) {
    if (!isAcceptableName(name)) {
        logLine("refused the file name \"" + printable(name) + "\"");
        return {};
    }
    if (isCodeFileName(name)) return name;  // code never comes from storage
    const auto path = storagePathFor(name);
    if (!path) {
        logLine("refused the file name \"" + printable(name) + "\": outside app storage");
        return {};
    }
    std::error_code ec;
    // A missing file, a folder or a failed query all fall through to the packaged name.
    if (std::filesystem::is_regular_file(*path, ec)) return path->string();
    return name;
}

bool FileStorage::storeFile(const std::string& name, std::string_view bytes) {
    if (!isAcceptableName(name) || isCodeFileName(name)) {
        logLine("refused to store \"" + printable(name) + "\"");
        return false;
    }
    const auto path = storagePathFor(name);
    if (!path) {
        logLine("refused to store \"" + printable(name) + "\": outside app storage");
        return false;
    }
    std::string error;
    if (!rt::writeFileAtomically(*path, bytes, &error)) {
        logLine("could not store " + path->string() + ": " + error);
        return false;
    }
    return true;
}

}  // namespace wr

#include "wrapper/platform/LocalSharedObject.hpp"

#include "runtime/AtomicFile.hpp"
#include "runtime/Log.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace wr {
namespace {

constexpr std::size_t kMaxPlainName = 64;
constexpr std::size_t kMaxHashedPrefix = 40;

bool isPlainChar(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
}

std::uint64_t fnv1a64(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char ch : s) {
        h ^= static_cast<unsigned char>(ch);
        h *= 1099511628211ull;
    }
    return h;
}

void logLine(const std::string& line) { rt::log("[LocalSharedObject] " + line); }

}  // namespace

std::string LocalSharedObject::fileNameFor(const std::string& name) {
    bool plain = !name.empty() && name.size() <= kMaxPlainName;
    for (const char ch : name) plain = plain && isPlainChar(ch);
    if (plain) return name + ".json";
    std::string prefix;
    for (const char ch : name) {
        if (prefix.size() >= kMaxHashedPrefix) break;
        if (isPlainChar(ch)) prefix.push_back(ch);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a64(name)));
    return prefix + "~" + hex + ".json";
}

std::unique_ptr<LocalSharedObject> LocalSharedObject::open(const std::filesystem::path& folder, const std::string& name) {
    std::unique_ptr<LocalSharedObject> store(new LocalSharedObject(name, folder / fileNameFor(name)));
    store->load();
    return store;
}

LocalSharedObject::LocalSharedObject(std::string name, std::filesystem::path path)
    : m_name(std::move(name)), m_path(std::move(path)) {}

void LocalSharedObject::load() {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::symlink_status(m_path, ec);
    if (ec || st.type() == std::filesystem::file_type::not_found) return;  // a first launch
    if (st.type() != std::filesystem::file_type::regular) {
        setAside("not a regular file");
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(m_path, ec);
    if (ec) {
        logLine("cannot read " + m_path.string() + ": " + ec.message() + "; starting empty");
        m_writable = false;
        return;
    }
    if (size > kMaxFileBytes) {
        setAside("larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return;
    }
    std::ifstream in(m_path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        // Unreadable now is not proof of damage: keep the file as it is.
        logLine("cannot read " + m_path.string() + "; starting empty and leaving the file alone");
        m_writable = false;
        return;
    }
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        setAside(parsed.is_discarded() ? "not JSON" : "not a JSON object");
        return;
    }
    m_data = std::move(parsed);
}

void LocalSharedObject::setAside(const std::string& why) {
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::filesystem::path aside = m_path;
    aside += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(m_path, aside, ec);
    if (ec) {
        logLine("store " + m_path.string() + " is unusable (" + why + ") and could not be set aside (" + ec.message() +
                "); starting empty, the file is left as it is");
        m_writable = false;
        return;
    }
    logLine("store " + m_path.string() + " is unusable (" + why + "); kept as " + aside.filename().string() +
            ", starting empty");
}

bool LocalSharedObject::flush() {
    if (!m_writable) {
        logLine("not writing " + m_path.string() + ": an unreadable file is in its place");
        return false;
    }
    const std::string text = m_data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kMaxFileBytes) {
        logLine("not writing " + m_path.string() + ": " + std::to_string(text.size()) + " bytes is above the limit");
        return false;
    }
    std::string error;
    if (!rt::writeFileAtomically(m_path, text, &error)) {
        logLine("could not write " + m_path.string() + ": " + error);
        return false;
    }
    return true;
}

}  // namespace wr

/*
 * Forwards device calls by name to one lazily made extension context, and computes device ids and
 * checksums. Most calls pass through callQuietly, which turns a missing context or a thrown error
 * into a null answer that the caller maps to its fallback. A device id is built in stages: an id
 * text comes from the extension, the hardware address source, the stored file or a random
 * generator, and deviceHash then turns it into two checksums. The context and the address source
 * live in one shared state object.
 */
#include "wrapper/services/WrapperTools.hpp"

#include "runtime/AtomicFile.hpp"
#include "runtime/Log.hpp"
#include "wrapper/platform/DeviceLog.hpp"
#include "wrapper/shell/FileStorage.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>

namespace wr {
namespace {

constexpr const char* kUniqueIdFile = ".uniqid";
// A lower bound only: newUniqueId appends whole numbers until it is reached, so ids can be longer.
constexpr std::size_t kMinUniqueIdLength = 128;

struct State {
    // Kept apart from the pointer because a null context is a valid outcome; without the flag each
    // call would ask the registry again.
    bool made = false;
    std::shared_ptr<ExtensionContext> context;
    WrapperTools::HardwareAddressSource hardwareAddress;
};

State& state() {
    static State s;
    return s;
}

// One guarded call: an extension error is dropped.
ExtValue callQuietly(const char* name, std::vector<ExtValue> args) {
    ExtensionContext* ctx = WrapperTools::context();
    if (!ctx) return nullptr;
    try {
        return ctx->call(name, args);
    } catch (...) {
        return nullptr;
    }
}

// The installed-apps text split into records; unguarded on purpose.
std::optional<std::vector<PackageInfo>> readInstalledPackages() {
    ExtensionContext* ctx = WrapperTools::context();
    if (!ctx) return std::nullopt;
    const ExtValue answer = ctx->call("getInstalledPackages", {});
    // A null or numeric answer is raised as an error, so it can't be mistaken for a device with no
    // apps, which gives an empty list.
    if (!answer.is_string()) throw ExtensionError("getInstalledPackages answered no text");
    const std::string text = answer.get<std::string>();
    std::vector<PackageInfo> packages;
    std::size_t start = 0;
    // The last row needs no newline. For "com.a.bcde\tX\nabc" the first row ends at 12 and is
    // kept, "abc" starts at 13 and is skipped as too short, and start becomes 17, past the size of
    // 16, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string row = text.substr(start, end - start);
        // The length tested is that of the whole row, tabs and label included, not of the id
        // alone.
        if (row.size() >= WrapperTools::kMinPackageRow) packages.push_back(PackageInfo::parseFromTabbedRow(row));
        start = end + 1;
    }
    return packages;
}

std::string hex8(std::uint32_t v) {
    // Eight digits and the terminator; the format pads with zeros, so 0x1A gives "0000001A".
    char out[9];
    std::snprintf(out, sizeof out, "%08X", static_cast<unsigned>(v));
    return out;
}

std::optional<std::string> readUniqueIdFile(const std::filesystem::path& file) {
    rt::FileRead read = rt::readRegularFile(file, WrapperTools::kMaxUniqueIdBytes);
    // A failed read counts as no stored id, which sends getUniqueID on to make a new one.
    if (!read.ok()) return std::nullopt;
    return std::move(read.bytes);
}

std::string newUniqueId() {
    std::random_device seed;
    // Two draws fill the upper and lower halves of the 64-bit seed.
    std::mt19937_64 engine((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    std::uniform_real_distribution<double> below(0.0, 4294967296.0);
    std::string id;
    while (id.size() < kMinUniqueIdLength) {
        std::array<char, 64> buf{};
        const double value = below(engine);
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // value. Text that doesn't fit the buffer is dropped and another number is drawn.
        const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
        if (ec != std::errc()) continue;
        // A value of 123.5 is appended as "123-5", with nothing between one number and the next.
        for (char* p = buf.data(); p != end; ++p) id.push_back(*p == '.' ? '-' : *p);
    }
    return id;
}

}  // namespace

PackageInfo PackageInfo::parseFromTabbedRow(const std::string& row) {
    PackageInfo info;
    const std::size_t tab = row.find('\t');
    // Without a tab the position is npos, so substr takes the whole row as the id.
    info.packageId = row.substr(0, tab);
    if (tab != std::string::npos) {
        const std::size_t next = row.find('\t', tab + 1);
        // For "com.a\tMaps\tx" the tabs are at 5 and 10, so the label is the 4 characters "Maps".
        // A tab at the very end gives an empty label, not nullopt.
        info.label = row.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
    }
    return info;
}

ExtensionContext* WrapperTools::context() {
    State& s = state();
    if (!s.made) {
        // Set before the registry is asked, so a failed creation isn't tried again until the state
        // is reset.
        s.made = true;
        s.context = ExtensionRegistry::create(EXTENSION_ID, CONTEXT_TYPE);
    }
    return s.context.get();
}

void WrapperTools::resetForTests() {
    // Assigning a fresh State would also clear the address source, so it is moved out first and
    // put back afterwards.
    HardwareAddressSource source = std::move(state().hardwareAddress);
    state() = State{};
    state().hardwareAddress = std::move(source);
}

void WrapperTools::logDebug(const std::string& tag, const std::string& message) {
    // Only a missing context leads to the platform log. When the context exists but its call
    // throws, the message is dropped.
    if (!context()) {
        deviceLog().logDebug(tag, message);
        return;
    }
    callQuietly("logDebug", {tag, message});
}

void WrapperTools::logError(const std::string& tag, const std::string& message) {
    if (!context()) {
        deviceLog().logError(tag, message);
        return;
    }
    callQuietly("logError", {tag, message});
}

void WrapperTools::makeToast(const std::string& text) { callQuietly("makeToast", {text}); }

void WrapperTools::launchNabiStore(const std::string& appId) { callQuietly("launchNabiStore", {appId}); }

std::optional<std::vector<std::string>> WrapperTools::getInstalledPackageIDs() {
    const auto packages = readInstalledPackages();
    if (!packages) return std::nullopt;
    std::vector<std::string> ids;
    for (const PackageInfo& p : *packages) ids.push_back(p.packageId);
    return ids;
}

std::optional<std::vector<std::string>> WrapperTools::getInstalledPackageLabels() {
    const auto packages = readInstalledPackages();
    if (!packages) return std::nullopt;
    std::vector<std::string> labels;
    // Since rows can be left out, positions in this list need not match those of
    // getInstalledPackageIDs.
    for (const PackageInfo& p : *packages)
        if (p.label && !p.label->empty()) labels.push_back(*p.label);
    return labels;
}

std::optional<std::vector<PackageInfo>> WrapperTools::getInstalledPackages() { return readInstalledPackages(); }

std::string WrapperTools::getDeviceID() {
    const ExtValue answer = callQuietly("getAndroidID", {});
    // The raw id is never returned, only its hash. The fallback depends on the answer being text,
    // not on its content.
    if (answer.is_string()) return deviceHash(answer.get<std::string>());
    return deviceHash(getUniqueID());
}

std::string WrapperTools::getAndroidID() {
    rt::log("getAndroidID has been deprecated, please use getDeviceID instead.");
    return getDeviceID();
}

void WrapperTools::setHardwareAddressSource(HardwareAddressSource source) {
    state().hardwareAddress = std::move(source);
}

std::string WrapperTools::getUniqueID() {
    // An unset source, nullopt and an empty address all fall through to the stored file.
    if (const HardwareAddressSource& source = state().hardwareAddress) {
        if (auto address = source(); address && !address->empty()) return *address;
    }
    const std::filesystem::path file = FileStorage::getStorageDirectory() / kUniqueIdFile;
    // A writer killed mid-write leaves its temporary file behind.
    rt::removeLeftoverTemporaries(file);
    // Three characters are the shortest stored text accepted; anything shorter is replaced by a
    // new id.
    if (const auto stored = readUniqueIdFile(file); stored && stored->size() > 2) return *stored;
    const std::string id = newUniqueId();
    std::string error;
    // A failed write is only logged and the new id is still returned, but with nothing stored a
    // later call draws a different one.
    if (!rt::writeFileAtomically(file, id, &error)) rt::log("[WrapperTools] could not write " + file.string() + ": " + error);
    return id;
}

void WrapperTools::initGameCircle() {
    if (ExtensionContext* ctx = context()) {
        // Added before the init call below, so status events raised during initialisation already
        // find a listener. Codes other than these four are ignored.
        ctx->addStatusListener([](const ExtStatusEvent& e) {
            if (e.code == "ktGameCircleInitError" || e.code == "ktGameCircleReady" || e.code == "ktScoreSubmitError" ||
                e.code == "ktScoreSubmit")
                logDebug("WrapperToolsLib", e.code);
        });
    }
    callQuietly("initGameCircle", {});
}

void WrapperTools::submitGameCircleScore(const std::string& scoreboardId, int score, const std::string& userData) {
    callQuietly("submitGameCircleScore", {scoreboardId, score, userData});
}

void WrapperTools::showGameCircleScoreboard(const std::string& scoreboardId) {
    callQuietly("showGameCircleScoreboard", {scoreboardId});
}

void WrapperTools::setGameCircleAchievementProgress(const std::string& achievementId, double progress) {
    callQuietly("setGameCircleAchievementProgress", {achievementId, progress});
}

void WrapperTools::showGameCircleAchievements() { callQuietly("showGameCircleAchievements", {}); }
void WrapperTools::initPocketChange(const std::string& appId) { callQuietly("initPocketChange", {appId}); }
void WrapperTools::initPocketChangeInTestMode(const std::string& appId) {
    callQuietly("initPocketChangeInTestMode", {appId});
}
void WrapperTools::showPocketChangeRewards() { callQuietly("showPocketChangeRewards", {}); }
void WrapperTools::showPocketChangeShop() { callQuietly("showPocketChangeShop", {}); }

void WrapperTools::initChartBoost(const std::string& appId, const std::string& appSignature) {
    if (ExtensionContext* ctx = context())
        ctx->addStatusListener([](const ExtStatusEvent& e) { logDebug("EVENT", e.code); });
    callQuietly("initChartBoost", {appId, appSignature});
}

void WrapperTools::chartBoostShowInterstitial(const std::string& name) {
    // Calls the context directly instead of through callQuietly, because a failure here has to
    // leave a line in the log.
    ExtensionContext* ctx = context();
    if (!ctx) return;
    logDebug("WrapperTools", "chartBoostShowInterstitial");
    try {
        // An empty name is sent as no argument at all, not as an empty text.
        if (name.empty()) {
            ctx->call("chartBoostShowInterstitial", {});
        } else {
            ctx->call("chartBoostShowInterstitial", {name});
        }
    } catch (...) {
        logDebug("WrapperTools", "chartBoostShowInterstitial Error");
    }
}

void WrapperTools::chartBoostShowMoreApps() { callQuietly("chartBoostShowMoreApps", {}); }
void WrapperTools::initMouseEvents() { callQuietly("initMouseEvents", {}); }

double WrapperTools::getMouseX() {
    const ExtValue v = callQuietly("getMouseX", {});
    // The null from a failed call isn't a number, so it ends in the same -1 as an answer of the
    // wrong type.
    return v.is_number() ? v.get<double>() : -1;
}

double WrapperTools::getMouseY() {
    const ExtValue v = callQuietly("getMouseY", {});
    return v.is_number() ? v.get<double>() : -1;
}

std::string WrapperTools::getLocaleCountry() {
    ExtensionContext* ctx = context();
    if (!ctx) return {};
    const ExtValue v = ctx->call("getLocaleCountry", {});
    return v.is_string() ? v.get<std::string>() : std::string();
}

void CRC32::update(const std::uint8_t* bytes, std::size_t length) {
    // Built once, on the first update. Entry n is the result of shifting byte value n through
    // eight polynomial steps, which lets the loop below handle a whole byte with one lookup.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // m_crc holds the finished, inverted value, so it is inverted back on entry and again on exit.
    // That lets data arrive in pieces: updating with "a" and then "b" gives the same value as
    // "ab", and a length of 0 changes nothing.
    std::uint32_t c = ~m_crc;
    for (std::size_t i = 0; i < length; ++i) c = table[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
    m_crc = ~c;
}

namespace {
std::uint32_t adler32(const std::uint8_t* bytes, std::size_t length) {
    // Reducing at every step keeps both sums below 65521, so each fits 16 bits when packed. For
    // the single byte 97, a and b both become 98 and the result is 0x00620062.
    constexpr std::uint32_t kMod = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::size_t i = 0; i < length; ++i) {
        a = (a + bytes[i]) % kMod;
        b = (b + a) % kMod;
    }
    return (b << 16) | a;
}
}  // namespace

std::uint32_t Adler::stringChecksum(std::string_view text) {
    return adler32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::uint32_t Adler::checkSum(const std::vector<std::uint8_t>& bytes, std::size_t start, std::size_t length) {
    // A start at or past the end, including any start in an empty vector, gives the checksum of no
    // bytes, which is 1.
    if (start >= bytes.size()) return adler32(nullptr, 0);
    const std::size_t left = bytes.size() - start;
    // Comparing with the bytes left avoids adding start and length, which could overflow. With 10
    // bytes, start 4 and length 8, 6 are left and 6 are summed.
    const std::size_t n = length == 0 || length > left ? left : length;
    return adler32(bytes.data() + start, n);
}

// Both checksums run over the same bytes, so equal texts always give equal hashes: "a" gives
// "E8B7BE43-00620062".
std::string deviceHash(std::string_view text) {
    CRC32 crc;
    crc.writeString(text);
    return hex8(crc.getValue()) + "-" + hex8(Adler::stringChecksum(text));
}

}  // namespace wr

#pragma once
// Facade of the maker's device-tools extension. The context is made once,
// on first use; when the build has no such extension (as on this platform)
// the device log falls to the platform's own device log (IDeviceLog) and
// every other call does nothing or answers its fallback.
//
// Every call is guarded, except the installed-apps readers and
// getLocaleCountry: their extension errors (and an answer that is not a
// text) reach the caller, who catches them.

#include "wrapper/platform/NativeExtensions.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wr {

// One installed app.
struct PackageInfo {
    std::string packageId;
    // The app's display name; nullopt when the row had no tab.
    std::optional<std::string> label;

    // Splits at tab characters: the first piece is the id, the second the
    // label; further pieces are ignored.
    static PackageInfo parseFromTabbedRow(const std::string& row);
};

class WrapperTools final {
public:
    WrapperTools() = delete;

    static constexpr const char* EXTENSION_ID = "com.quellon.wrappertools";
    static constexpr const char* CONTEXT_TYPE = "WrapperTools";
    // Rows of the installed-apps text shorter than this are skipped.
    static constexpr std::size_t kMinPackageRow = 10;

    // The device log. Errors of the extension are ignored.
    static void logDebug(const std::string& tag, const std::string& message);
    static void logError(const std::string& tag, const std::string& message);
    static void makeToast(const std::string& text);
    // Opens the Nabi store on the given app.
    static void launchNabiStore(const std::string& appId);

    // Installed apps, in the order of the extension's rows; nullopt without
    // the extension. These throw what the extension throws.
    static std::optional<std::vector<std::string>> getInstalledPackageIDs();
    // Rows without a label, or with an empty one, are left out.
    static std::optional<std::vector<std::string>> getInstalledPackageLabels();
    static std::optional<std::vector<PackageInfo>> getInstalledPackages();

    // The device hash (CRC-32 and Adler-32 of the text, "XXXXXXXX-XXXXXXXX")
    // of the extension's Android id, else of getUniqueID().
    static std::string getDeviceID();
    // Deprecated name of getDeviceID (one trace line).
    static std::string getAndroidID();
    // The hardware address of the first active interface when the platform
    // gives network information; else the text of ".uniqid" in app storage
    // (when longer than 2 characters); else a new random id of at least 128
    // characters, written to ".uniqid". Reading the file first removes the
    // temporary files of a write that was killed.
    static std::string getUniqueID();
    // The platform's network information: the hardware address of the first
    // active interface without a parent. This platform gives none (an empty
    // function); tests put one in place.
    using HardwareAddressSource = std::function<std::optional<std::string>()>;
    static void setHardwareAddressSource(HardwareAddressSource source);
    // ".uniqid" files above this size are not read.
    static constexpr std::uintmax_t kMaxUniqueIdBytes = 4096;

    static void initGameCircle();
    static void submitGameCircleScore(const std::string& scoreboardId, int score, const std::string& userData);
    static void showGameCircleScoreboard(const std::string& scoreboardId);
    static void setGameCircleAchievementProgress(const std::string& achievementId, double progress);
    static void showGameCircleAchievements();
    static void initPocketChange(const std::string& appId);
    static void initPocketChangeInTestMode(const std::string& appId);
    static void showPocketChangeRewards();
    static void showPocketChangeShop();
    static void initChartBoost(const std::string& appId, const std::string& appSignature);
    static void chartBoostShowInterstitial(const std::string& name = {});
    static void chartBoostShowMoreApps();
    static void initMouseEvents();
    // -1 without the extension or on an error.
    static double getMouseX();
    static double getMouseY();
    // "" without the extension; errors reach the caller.
    static std::string getLocaleCountry();

    // The extension context, made on first use; null without the extension.
    static ExtensionContext* context();
    // Forgets the context so that the next use asks the registry again (tests).
    static void resetForTests();
};

// CRC-32 with the IEEE polynomial, as zlib computes it.
class CRC32 final {
public:
    void reset() { m_crc = 0; }
    void update(const std::uint8_t* bytes, std::size_t length);
    void update(const std::vector<std::uint8_t>& bytes) { update(bytes.data(), bytes.size()); }
    // The text's UTF-8 bytes.
    void writeString(std::string_view text) {
        update(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    std::uint32_t getValue() const { return m_crc; }

private:
    std::uint32_t m_crc = 0;
};

// Adler-32 (RFC 1950).
class Adler final {
public:
    Adler() = delete;
    static std::uint32_t stringChecksum(std::string_view text);
    // Over bytes[start .. start+length); a length of 0 means to the end, and
    // a range past the end is clipped.
    static std::uint32_t checkSum(const std::vector<std::uint8_t>& bytes, std::size_t start = 0, std::size_t length = 0);
};

// CRC-32 and Adler-32 of the text as 8 upper-case hex digits each, joined by "-".
std::string deviceHash(std::string_view text);

}  // namespace wr

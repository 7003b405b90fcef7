#pragma once
// The partner's install-referral extension and the install report built on
// it. ReferralExtension is a static facade over the extension (made on first
// use; without it, as on this platform, every call answers its fallback and
// run() does nothing). run() reports the install's referral data to the
// maker's game-data service and, for installs that came through the
// referral partner, to that partner: each destination until it has once
// answered as expected, remembered in the local store ".znqtrans".

#include "wrapper/platform/NativeExtensions.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wr {

class HttpClient;

class ReferralExtension final {
public:
    ReferralExtension() = delete;

    static constexpr const char* EXTENSION_ID = "com.znq.extensions.referral";
    static constexpr const char* CONTEXT_TYPE = "SampleExtension";

    // "x0000000-00000000" without the extension, "x100000-00000000" on an
    // extension error.
    static std::string getDeviceID();
    // "unknown(1)" without the extension, "unknown(2)" on an error.
    static std::string getPackageName();
    // "" without the extension (and for a null answer), "unknown(2)" on an error.
    static std::string getReferralTag();
    // The referral data (the extension answers a flat list of alternating
    // keys and values). nullopt without the extension; the one entry
    // "transmitted" = "false" on an extension error.
    static std::optional<std::map<std::string, std::string>> getReferral();
    static void init();
    static void setLoggingEnabled(bool enabled);

    // The report's own trail, kept in memory while logging is enabled.
    static void log(const std::vector<std::string>& parts);
    // Drops the oldest entries for good until at most truncateTo remain,
    // then answers the rest joined by "\n".
    static std::string getLog(int truncateTo = 100);

    // The install report for this platform name (once per launch).
    static void run(const std::string& context = "unknown");

    static ExtensionContext* context();

    // The client the reports go through; null is the process's shared one.
    static void setHttpClient(HttpClient* client);
    static HttpClient& httpClient();
    // The time-out of each report (milliseconds, at least 1).
    static void setRequestTimeoutMs(long ms);
    static long requestTimeoutMs();
    static constexpr long kDefaultRequestTimeoutMs = 30000;

    // Forgets the context, the log and the settings above (tests).
    static void resetForTests();
};

// One destination of the install report.
class ReferralTransmitter final {
public:
    ReferralTransmitter(std::string destination, std::string context, std::string endpoint,
                        std::string expectedResponse = "", std::string tagFilter = "");

    // Reports once, unless the store says this destination already has it
    // or the install's tag does not pass the filter. Returns at once; the
    // reply is handled on a later loop turn. Only a 2xx reply whose text is
    // the expected one (any text when none is expected) counts as sent.
    void run();

    const std::string& destination() const { return m_destination; }

    static constexpr const char* STORE_NAME = ".znqtrans";
    // Whether the store marks a destination as reported.
    static bool transmitted(const std::string& destination);
    // The store's file: a local store (LocalSharedObject) in the wrapper's
    // local-store folder, so its file name is derived from the store name
    // (no separator, "..", control character or unbounded length reaches
    // the file system).
    static std::filesystem::path storePath();
    static std::string storeFileName(const std::string& storeName);

private:
    std::string m_destination;
    std::string m_context;
    std::string m_endpoint;
    std::string m_expectedResponse;
    std::string m_tagFilter;
};

}  // namespace wr

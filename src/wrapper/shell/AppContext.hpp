#pragma once
// The store context: everything that depends on the app store a build is
// made for. Exactly one exists per run, chosen from the setting "ctx".

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Clock;
}

namespace wr {

class IURLHandler;

namespace PlatformType {
inline constexpr int NOOK = 0;
inline constexpr int AMAZON = 1;
inline constexpr int DESKTOP = 2;
inline constexpr int SAMSUNG = 3;
inline constexpr int APPWORLD = 4;
inline constexpr int NABI = 5;
inline constexpr int GOOGLEPLAY = 6;
inline constexpr int ARK = 7;
inline constexpr int SNAPPCLOUD = 8;
inline constexpr int IOS = 9;
inline constexpr int MEEP = 10;
inline constexpr int MOBIROO = 11;
inline constexpr int TSTORE = 12;
inline constexpr int SYNAPSY = 13;
inline constexpr int APPEBEE = 14;
inline constexpr int MOBILE8 = 15;
inline constexpr int OPERA = 16;
// "unknown" for any other number.
std::string platformToString(int id);
}  // namespace PlatformType

struct AppPurchasePageLinks {
    AppPurchasePageLinks(std::string packageName, std::string url)
        : packageName(std::move(packageName)), url(std::move(url)) {}
    std::string packageName;
    std::string url;
};

// What a context needs from its surroundings: the loop's timers (the store
// links file is read on a later loop turn; without a clock it is read at
// once), the install folder that holds directLinks.xml, and the application
// id (ALSettings::applicationId()) for the Google Play referrer.
struct ContextEnv {
    rt::Clock* clock = nullptr;
    std::filesystem::path installDir;
    std::string applicationId;
};

class AppContext final {
public:
    // The context for the setting "ctx" as written (nullopt when missing),
    // with its debug line written. Unknown and missing values give the
    // desktop context.
    static std::unique_ptr<AppContext> fromSetting(const std::optional<std::string>& ctxRaw, const ContextEnv& env);

    static std::unique_ptr<AppContext> nookContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> amazonContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> appWorldContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> nabiContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> arkContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> mobil8Context(const ContextEnv& env);
    static std::unique_ptr<AppContext> operaContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> mobirooContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> meepContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> tstoreContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> synapsyContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> googlePlayContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> snappCloudContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> iOSContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> samsungContext(const ContextEnv& env);
    static std::unique_ptr<AppContext> desktopContext(const ContextEnv& env);

    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    std::string getPlatformName() const { return PlatformType::platformToString(platform); }

    // The first store link whose package name equals packageName exactly.
    const AppPurchasePageLinks* findDirectLink(const std::string& packageName) const;
    // Opens that link through urlHandler; false (nothing opened) when there
    // is none, so the caller applies its own fallback. Sends no statistic of
    // its own: a caller that counts the store-page request finds the link
    // first, counts, then calls this.
    bool openDirectLink(const std::string& packageName) const;
    // True once directLinks.xml has been read (or failed to be).
    bool directLinksLoaded() const { return m_directLinksLoaded; }

    int platform = PlatformType::DESKTOP;
    std::shared_ptr<IURLHandler> urlHandler;
    int yOffset = 0;
    bool wrapperTapToResume = false;
    bool skipSplash = false;
    bool testing = false;
    bool useMoreGames = true;
    std::optional<std::string> developer;
    std::string moreGamesBaseURL;
    std::vector<AppPurchasePageLinks> directLinks;
    std::string inGameAdURL;
    std::string localAdURL;
    std::string defaultDirectLink = "NA";

private:
    static std::unique_ptr<AppContext> make(int platform, const ContextEnv& env);
    // The last step of every factory.
    void commonSetup(const ContextEnv& env);
    void readDirectLinks(const std::filesystem::path& file);

    bool m_useReferrerInDirectLinks = false;
    bool m_directLinksLoaded = false;
    std::string m_applicationId;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

}  // namespace wr

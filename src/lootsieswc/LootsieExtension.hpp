#pragma once
// The partner's facade over its Lootsie rewards extension. One extension
// context is made with the facade; without one (the extension is missing on
// the device, as on this platform) every call does nothing. The native
// side's calls return nothing; an error it raises is logged and goes no
// further.

#include <memory>
#include <optional>
#include <string>

namespace wr {

class ExtensionContext;

class LootsieExtension final {
public:
    static constexpr const char* EXTENSION_ID = "com.znq.LootsieExtension";

    LootsieExtension();
    ~LootsieExtension();
    LootsieExtension(const LootsieExtension&) = delete;
    LootsieExtension& operator=(const LootsieExtension&) = delete;

    bool available() const { return m_context != nullptr; }

    // The application key; none is passed as null.
    void init(const std::optional<std::string>& key);
    void awardAchievement(const std::string& achievementId, const std::string& positionId = "");
    void showWebView();

private:
    std::shared_ptr<ExtensionContext> m_context;
};

}  // namespace wr

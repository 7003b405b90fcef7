/*
 * Decides whether a link may leave the application and, if so, passes it to the platform.
 * openPlatformLink() first refuses control characters, then takes the scheme from linkScheme() and
 * looks it up in the fixed list, and only then calls the current opener. Each refusal is logged
 * through printable() and answers false, as a failed SDL call does.
 */
#include "wrapper/platform/PlatformOpener.hpp"

#include "runtime/Log.hpp"

#include <SDL.h>

#include <array>
#include <cctype>
#include <string_view>

namespace wr {
namespace {

class SdlOpener final : public IPlatformOpener {
public:
    bool openURL(const std::string& url) override {
        // SDL answers 0 for success and -1 for an error.
        if (SDL_OpenURL(url.c_str()) != 0) {
            rt::log(std::string("[links] the platform could not open a link: ") + SDL_GetError());
            return false;
        }
        return true;
    }
};

bool hasControlCharacter(const std::string& s) {
    for (const char ch : s) {
        // As a signed char, a UTF-8 byte such as 0xC3 would be negative and count as a control
        // character.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

// A link as it may appear in a log line: control characters shown as "?",
// long links cut.
std::string printable(const std::string& url) {
    std::string out;
    // The cut counts bytes of the link: one of 250 shows its first 200 and then "...".
    for (const char ch : url.substr(0, 200)) {
        const auto c = static_cast<unsigned char>(ch);
        out.push_back(c < 0x20 || c == 0x7F ? '?' : ch);
    }
    if (url.size() > 200) out += "...";
    return out;
}

}  // namespace

std::shared_ptr<IPlatformOpener> IPlatformOpener::platformDefault() { return std::make_shared<SdlOpener>(); }

std::string linkScheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
        scheme.push_back(static_cast<char>(std::tolower(c)));
    }
    return scheme;
}

// Compares exactly, so the scheme must already be in lower case, as linkScheme() returns it.
bool isAllowedLinkScheme(const std::string& scheme) {
    static constexpr std::array<std::string_view, 9> kAllowed = {
        "http", "https", "mailto",
        // Store schemes: the Android market, and the device stores whose
        // links a context may hand on when it has no native call for them.
        "market", "nookdetails", "nabidetails", "appplace", "meepstore", "samsungapps"};
    for (std::string_view a : kAllowed)
        if (scheme == a) return true;
    return false;
}

bool openPlatformLink(const std::string& url) {
    if (hasControlCharacter(url)) {
        rt::log("[links] refused a link holding a control character: " + printable(url));
        return false;
    }
    const std::string scheme = linkScheme(url);
    // An empty scheme is not in the list, so relative links end here too.
    if (!isAllowedLinkScheme(scheme)) {
        rt::log("[links] refused a link with " + (scheme.empty() ? std::string("no scheme") : "the scheme \"" + scheme + "\"") +
                ": " + printable(url));
        return false;
    }
    // The opener gets the link as it came; only the copy used for the check was put in lower case.
    return Role<IPlatformOpener>::get().openURL(url);
}

}  // namespace wr

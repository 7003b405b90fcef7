#include "hidden_objects/utils/Browser.hpp"

#include "hidden_objects/utils/Log.hpp"

#include <SDL.h>

#include <cctype>
#include <string_view>

namespace ho {

namespace {

// SDL starts the desktop's URL opener (xdg-open on Linux) with the address
// as its single argument, without a shell in between.
bool systemLaunch(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        log(std::string("[Browser] the system could not open the address: ") + SDL_GetError());
        return false;
    }
    return true;
}

Browser::Launcher& launcher() {
    static Browser::Launcher current;
    return current;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Empty when the address is fine, else why it is refused.
std::string refusal(const std::string& url) {
    if (url.empty()) return "empty address";
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return "blank or control character in the address";
    const auto colon = url.find(':');
    if (colon == std::string::npos) return "no scheme";
    const std::string scheme = lower(std::string_view(url).substr(0, colon));
    if (scheme != "http" && scheme != "https") return "scheme \"" + scheme + "\" is not http or https";
    if (url.compare(colon, 3, "://") != 0) return "not an absolute address";
    const std::string_view rest = std::string_view(url).substr(colon + 3);
    const auto hostEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, hostEnd);
    const auto at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host.front() == ':') return "no host";
    return {};
}

// The address as it may appear in a log line: control characters shown as
// '?', and cut short, so a hostile address cannot forge or flood log lines.
std::string printable(const std::string& url) {
    constexpr std::size_t kMax = 200;
    std::string out;
    for (unsigned char c : url.substr(0, kMax)) out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    if (url.size() > kMax) out += "...";
    return out;
}

}  // namespace

bool Browser::isAllowed(const std::string& url) { return refusal(url).empty(); }

bool Browser::open(const std::string& url) {
    const std::string why = refusal(url);
    if (!why.empty()) {
        log("[Browser] refused to open \"" + printable(url) + "\": " + why);
        return false;
    }
    const Launcher& custom = launcher();
    return custom ? custom(url) : systemLaunch(url);
}

void Browser::setLauncher(Launcher l) { launcher() = std::move(l); }

}  // namespace ho

// TEMPORARY: a minimal store context until the real one lands; delete this
// file when AppContext.cpp arrives. It knows the platform names and the
// desktop fallback, nothing else (no link opener, no store links).
#include "wrapper/shell/AppContext.hpp"

#include <array>

namespace wr {
namespace {
constexpr std::array<const char*, 17> kNames = {"nook",       "amazon", "desktop", "samsung", "appworld", "nabi",
                                                "googleplay", "ark",    "snappcloud", "ios",  "meep",     "mobiroo",
                                                "tstore",     "synapsy", "appebee", "mobile8", "opera"};
}  // namespace

std::string PlatformType::platformToString(int id) {
    return id >= 0 && id < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(id)] : "unknown";
}

AppContext::AppContext() = default;
AppContext::~AppContext() = default;

std::unique_ptr<AppContext> AppContext::fromSetting(const std::optional<std::string>& ctxRaw, const ContextEnv&) {
    auto context = std::make_unique<AppContext>();
    context->platform = PlatformType::DESKTOP;
    for (std::size_t i = 0; ctxRaw && i < kNames.size(); ++i) {
        if (*ctxRaw == kNames[i]) context->platform = static_cast<int>(i);
    }
    if (ctxRaw && *ctxRaw == "nookhub") context->platform = PlatformType::NOOK;
    if (ctxRaw && *ctxRaw == "mobil8") context->platform = PlatformType::MOBILE8;
    if (context->platform == PlatformType::APPEBEE) context->platform = PlatformType::GOOGLEPLAY;
    if (context->platform == PlatformType::MOBIROO) context->platform = PlatformType::ARK;
    if (context->platform == PlatformType::MOBILE8 && *ctxRaw != "mobil8") context->platform = PlatformType::DESKTOP;
    context->testing = context->platform == PlatformType::DESKTOP;
    return context;
}

}  // namespace wr

// Temporary stand-ins for shell code that is written in parallel (the
// descriptor settings, the store context and the root's statics), so that
// the host's tests link before they land. Delete this file when they do.

#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppContext.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/ads/IInterstitialAdManager.hpp"
#include "wrapper/ads/IRewardAdManager.hpp"
#include "wrapper/shell/AppController.hpp"

#include <pugixml.hpp>

namespace wr {

namespace {
std::map<std::string, std::string>& settings() {
    static std::map<std::string, std::string> s;
    return s;
}
std::string& appId() {
    static std::string s;
    return s;
}
}  // namespace

void ALSettings::loadXML(const std::string& xml) {
    reset();
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) return;
    pugi::xml_node app = doc.first_child();
    appId() = app.child("id").text().as_string();
    for (pugi::xml_node t : app.child("description").children("text"))
        settings()[t.attribute("lang").as_string()] = t.text().as_string();
}
void ALSettings::reset() {
    settings().clear();
    appId().clear();
}
std::optional<std::string> ALSettings::getSetting(const std::string& key) {
    auto it = settings().find(key);
    if (it == settings().end()) return std::nullopt;
    return it->second;
}
const std::string& ALSettings::applicationId() { return appId(); }

GameConfig::Map& GameConfig::vars() {
    static Map m;
    return m;
}
std::optional<std::string> GameConfig::get(const std::string& name) {
    auto it = vars().find(name);
    return it == vars().end() ? std::nullopt : it->second;
}
void GameConfig::set(const std::string& name, std::optional<std::string> value) { vars()[name] = std::move(value); }

std::string PlatformType::platformToString(int id) {
    switch (id) {
        case AMAZON: return "amazon";
        case DESKTOP: return "desktop";
        case GOOGLEPLAY: return "googleplay";
        case IOS: return "ios";
        default: return "unknown";
    }
}

AppContext::AppContext() = default;
AppContext::~AppContext() = default;
const AppPurchasePageLinks* AppContext::findDirectLink(const std::string& packageName) const {
    for (const auto& l : directLinks)
        if (l.packageName == packageName) return &l;
    return nullptr;
}

// The class's key function: its type information (which sanitized builds
// need for the root's fields) is emitted with it.
KTGameWrapper::~KTGameWrapper() = default;

KTGameWrapper* KTGameWrapper::instance = nullptr;
std::unique_ptr<AppContext> KTGameWrapper::ctx;
std::shared_ptr<AppController> KTGameWrapper::appController;
std::shared_ptr<IInterstitialAdManager> KTGameWrapper::interstitialAdManager;
std::shared_ptr<IRewardAdManager> KTGameWrapper::rewardAdManager;
std::string KTGameWrapper::ORIENTATION = "unknown";
rt::Rectangle KTGameWrapper::originalScreenRect;
std::string KTGameWrapper::renderMode = "cpu";

}  // namespace wr

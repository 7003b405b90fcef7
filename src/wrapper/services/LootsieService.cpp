#include "wrapper/services/LootsieService.hpp"

#include "runtime/Log.hpp"
#include "wrapper/services/GameServicesManager.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"

#include <cstdlib>

namespace wr {
namespace {

constexpr const char* kSetting = "lts";

// The leading integer of a text, as parseInt reads it; 0 when there is none.
long long leadingInteger(const std::string& s) {
    const char* begin = s.c_str();
    char* end = nullptr;
    const long long v = std::strtoll(begin, &end, 10);
    return end == begin ? 0 : v;
}

}  // namespace

LootsieService::LootsieService(GameServiceEnv env) : m_env(std::move(env)) {
    textDebug("Creating Lootsie Game Service");
    initialize();
}

LootsieService::~LootsieService() = default;

std::shared_ptr<LootsieService> LootsieService::create(GameServiceEnv env) {
    auto service = std::make_shared<LootsieService>(std::move(env));
    GameServicesManager::addProvider(service);
    return service;
}

void LootsieService::initialize() {
    if (m_initialized) return;
    m_initialized = true;
    const std::optional<std::string> key = ALSettings::getSubSetting(kSetting, "id");
    // The key itself stays out of the logs.
    textDebug(std::string("Init Lootsie: ") + (key ? "(application key set)" : "null"));
    m_extension.init(key);

    if (const auto location = ALSettings::getSubSetting(kSetting, "location")) {
        textDebug("Display at location: " + *location);
        m_location = *location;
    }
    m_delay = TIMER_DELAY;
    if (const auto timer = ALSettings::getSubSetting(kSetting, "timer")) {
        const long long v = leadingInteger(*timer);
        if (v > 0) {
            textDebug("Timer override: " + *timer);
            m_delay = static_cast<double>(v);
        }
    }
    if (m_env.clock) {
        m_awardTimer = rt::ScopedTimer(*m_env.clock, m_env.clock->setInterval(m_delay, [this] { onTimer(); }, m_life));
    } else {
        rt::log("[LootsieService] no timers: play time is not awarded");
    }
    m_button = std::make_unique<ServiceButton>(m_env.stage, m_env.pictureDir / BUTTON_PICTURE,
                                               [this] { onButtonClick(); });
    m_button->setCount("1");
}

void LootsieService::onTimer() {
    textDebug("Lootsie:: onTimer - award achievement");
    m_extension.awardAchievement("timer", "");
}

void LootsieService::onButtonClick() {
    m_button->setCount("0");
    textDebug("Lootsie: Opening Web View");
    m_extension.showWebView();
}

void LootsieService::displayAchievements() { m_extension.showWebView(); }

void LootsieService::grantAchievement(const std::string& id) {
    textDebug("Lootsie:: grantAchievement - " + id);
    m_extension.awardAchievement(id, "");
}

void LootsieService::receiveGameState(const std::string& state) {
    if (state == "level_end") {
        textDebug("Lootsie:: receiveGameState - award levelComplete");
        m_extension.awardAchievement("levelComplete", "");
    }
    textDebug("Lootsie: received game state: " + state);
    if (state == "main_menu") {
        m_button->setCount("1");
        m_button->show();
    } else {
        m_button->hide();
    }
}

}  // namespace wr

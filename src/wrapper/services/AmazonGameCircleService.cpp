/*
 * Turns the setting agc into feature flags, starts the shared IGameCircle with them and passes the
 * game's scores and achievements on to it. Construction does all the starting: the flags are read
 * first, then initialize() sets the log listener and creates the circle. create() also registers
 * the provider, once construction has succeeded. Later calls go straight to m_circle, with scores
 * passing through toScore().
 */
#include "wrapper/services/AmazonGameCircleService.hpp"

#include "wrapper/services/GameServicesManager.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace wr {

AmazonGameCircleService::AmazonGameCircleService() : m_circle(Role<IGameCircle>::shared()) {
    std::string value = ALSettings::getSetting("agc").value_or("");
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A plain substring search on the lowered text: "Achievements;WHISPERSYNC" sets two flags, a
    // missing setting none.
    hasAchievements = value.find("achievements") != std::string::npos;
    hasLeaderboards = value.find("leaderboards") != std::string::npos;
    hasWhispersync = value.find("whispersync") != std::string::npos;
    initialize();
}

AmazonGameCircleService::~AmazonGameCircleService() { m_circle->setListener({}); }

std::shared_ptr<AmazonGameCircleService> AmazonGameCircleService::create() {
    // Built before it is added, so an exception here leaves the composite untouched.
    auto service = std::make_shared<AmazonGameCircleService>();
    GameServicesManager::addProvider(service);
    return service;
}

std::vector<std::string> AmazonGameCircleService::features() const {
    std::vector<std::string> list;
    if (hasAchievements) list.emplace_back("Achievements");
    if (hasLeaderboards) list.emplace_back("Leaderboards");
    if (hasWhispersync) list.emplace_back("Whispersync");
    return list;
}

void AmazonGameCircleService::initialize() {
    const std::vector<std::string> list = features();
    std::string joined;
    for (const std::string& f : list) joined += (joined.empty() ? "" : ",") + f;
    textDebug("Creating game circle with features:" + joined);
    IGameCircle::Listener l;
    l.serviceReady = [](const std::string& text) { textDebug("Gamecircle is ready to be used." + text); };
    l.serviceNotReady = [](const std::string& text) { textDebug("Gamecircle NOT READY" + text); };
    // Set before create(), so that a readiness report made during that call is logged. The
    // callbacks capture nothing and stay valid even if create() throws and the destructor never
    // runs.
    m_circle->setListener(std::move(l));
    m_circle->create(list);  // a refused list leaves the constructor here, unregistered
}

std::int32_t AmazonGameCircleService::toScore(double score) {
    // The whole part; a score beyond 32 bits is held at the limit rather
    // than wrapped into a different (possibly negative) score.
    if (std::isnan(score)) return 0;
    const double whole = std::trunc(score);
    // The range is checked while the value is still a double, since converting an out-of-range
    // double to an integer is undefined. 3e9 gives 2147483647, and -3.7 gives -3.
    if (whole >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (whole <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(whole);
}

void AmazonGameCircleService::displayScoreboard(const std::string& id) {
    textDebug("Showing Leaderboard:" + id);
    m_circle->showLeaderboards();
}

void AmazonGameCircleService::submitScore(const std::string& id, double score, const std::string&) {
    m_circle->submitScore(id, toScore(score));
}

void AmazonGameCircleService::displayAchievements() { m_circle->showAchievements(); }

void AmazonGameCircleService::grantAchievement(const std::string& id) { m_circle->submitAchievement(id, 100); }

}  // namespace wr

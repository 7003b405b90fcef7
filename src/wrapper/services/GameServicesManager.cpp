/*
 * Passes each game-service call on to the registered providers and, for the yes-or-no questions,
 * joins their answers. REFERENCE names the current composite: constructing one makes it current,
 * and getInstance() makes one when there is none. Providers belong to the composite that was
 * current when they were added, so a newer composite starts without them.
 */
#include "wrapper/services/GameServicesManager.hpp"

namespace wr {

GameServicesManager* GameServicesManager::REFERENCE = nullptr;

namespace {
// The composite made by getInstance() when nothing had made one.
std::unique_ptr<GameServicesManager>& implicitInstance() {
    static std::unique_ptr<GameServicesManager> s_instance;
    return s_instance;
}
}  // namespace

GameServicesManager::GameServicesManager() { REFERENCE = this; }

GameServicesManager::~GameServicesManager() {
    // Cleared only while still current; otherwise destroying an older composite would unhook the
    // newer one that replaced it.
    if (REFERENCE == this) REFERENCE = nullptr;
}

GameServicesManager* GameServicesManager::getInstance() {
    if (!REFERENCE) {
        implicitInstance() = std::make_unique<GameServicesManager>();
        REFERENCE = implicitInstance().get();
    }
    return REFERENCE;
}

void GameServicesManager::addProvider(std::shared_ptr<IGameServicesAPI> provider) {
    // A null provider is ignored before getInstance() is reached, so it does not bring a composite
    // into being.
    if (provider) getInstance()->m_activeServices.push_back(std::move(provider));
}

void GameServicesManager::openOverlay() {
    for (const auto& p : snapshot()) p->openOverlay();
}
void GameServicesManager::displayScoreboard(const std::string& id) {
    for (const auto& p : snapshot()) p->displayScoreboard(id);
}
void GameServicesManager::hideScoreboard() {
    for (const auto& p : snapshot()) p->hideScoreboard();
}
void GameServicesManager::submitScore(const std::string& id, double score, const std::string& extra) {
    for (const auto& p : snapshot()) p->submitScore(id, score, extra);
}
void GameServicesManager::displayAchievements() {
    for (const auto& p : snapshot()) p->displayAchievements();
}
void GameServicesManager::grantAchievement(const std::string& id) {
    for (const auto& p : snapshot()) p->grantAchievement(id);
}
void GameServicesManager::receiveGameState(const std::string& state) {
    for (const auto& p : snapshot()) p->receiveGameState(state);
}

bool GameServicesManager::hasAchievement(const std::string& id) {
    bool any = false;
    for (const auto& p : snapshot()) any = p->hasAchievement(id) || any;  // every provider is asked
    return any;
}

bool GameServicesManager::disableAds() {
    bool any = false;
    // The call stands left of ||, so it runs even when any is already true. Without providers the
    // answer is false.
    for (const auto& p : snapshot()) any = p->disableAds() || any;
    return any;
}

}  // namespace wr

/*
 * Passes the game's leaderboard, score and achievement commands to the platform's Google Play
 * object and turns score events back into messages for the game. Construction already connects,
 * hooks up the listener and starts the sign-in, so a new provider needs no further call. Commands
 * are then gated by m_supported, the provider's own switch; leaderboard and score commands also
 * ask the platform object for its live support and sign-in state. Score results arrive later
 * through the listener and leave through notifyGame.
 */
#include "wrapper/services/GooglePlayGameService.hpp"

#include "wrapper/services/GameServicesManager.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/GameWrapper.hpp"

#include <sstream>

namespace wr {
namespace {

std::string shown(const std::optional<std::string>& id) { return id.value_or("null"); }

std::string number(double v) { return dararevir::Value::formatNumber(v); }

}  // namespace

GooglePlayGameService::GooglePlayGameService(GameServiceEnv env)
    : m_env(std::move(env)), m_games(Role<IGooglePlayGames>::shared()) {
    textDebug("Creating GooglePlay Game Service");
    initialize();
}

GooglePlayGameService::~GooglePlayGameService() {
    // The listener's functions hold a bare this, and the shared m_games can outlive the provider,
    // so they are taken out here; a late event would otherwise call into a destroyed object.
    if (m_supported || m_initialized) m_games->setListener({});
}

std::shared_ptr<GooglePlayGameService> GooglePlayGameService::create(GameServiceEnv env) {
    auto service = std::make_shared<GooglePlayGameService>(std::move(env));
    GameServicesManager::addProvider(service);
    return service;
}

std::optional<std::string> GooglePlayGameService::googleId(const std::string& gameId) {
    return ALSettings::getSubSetting("goo", gameId);
}

void GooglePlayGameService::initialize() {
    if (m_initialized) return;
    // Set before the support test, so a repeated call does nothing even where the platform has no
    // support.
    m_initialized = true;
    if (!m_games->isSupported()) {
        textDebug("GooglePlay Service Not Supported");
        return;
    }
    textDebug("Initializing Google Game Service");
    m_games->create();
    textDebug("Done");
    // Must be true before signIn: a failure reported during that call clears it, and setting it
    // afterwards would undo that. The listener also goes in before signIn, or an early result
    // would be lost.
    m_supported = true;
    IGooglePlayGames::Listener l;
    l.signInSucceeded = [this] { onSignInSucceeded(); };
    l.signInFailed = [this] { onSignInFailed(); };
    l.scoreSubmitted = [this] { onScoreSuccess(); };
    l.scoreSubmitFailed = [this] { onScoreFailed(); };
    m_games->setListener(std::move(l));
    m_games->signIn();
}

void GooglePlayGameService::onSignInSucceeded() {
    textDebug("player signed in \u2013 ready to use google games services!");
}

void GooglePlayGameService::onSignInFailed() {
    textDebug("something went wrong signing into GooglePlay Services.");
    // Nothing sets this back: initialize returns early from now on, and a later successful sign-in
    // only writes a trace.
    m_supported = false;
}

void GooglePlayGameService::onScoreSuccess() {
    textDebug("GooglePlayGameServices::onScoreSuccess");
    notifyGame(GameWrapper::CMD_SCORE_SUBMIT_SUCCESS);
}

void GooglePlayGameService::onScoreFailed() {
    textDebug("GooglePlayGameServices::onScoreFailed");
    notifyGame(GameWrapper::CMD_SCORE_SUBMIT_FAILED);
}

void GooglePlayGameService::notifyGame(const std::string& message) {
    if (m_env.notifyGame) m_env.notifyGame(message);
}

void GooglePlayGameService::displayScoreboard(const std::string& id) {
    textDebug("Showing Leaderboard:" + id);
    const char* notSupported = "DisplayScoreboard, but GooglePlay service is not supported";
    if (!m_games->isSupported()) {
        textDebug(notSupported);
        return;
    }
    if (!m_games->isSignedIn()) {
        // This call shows nothing; the next one may, once signed in.
        m_games->signIn();
        return;
    }
    if (!m_supported) {
        textDebug(notSupported);
        return;
    }
    const std::optional<std::string> google = googleId(id);
    textDebug("Showing leaderboardId of:" + id + " which maps to:" + shown(google) + " on google.");
    m_games->showLeaderboard(google);
}

void GooglePlayGameService::submitScore(const std::string& id, double score, const std::string&) {
    // Looked up before the tests, so the trace shows the mapping even for a score that is then
    // dropped.
    const std::optional<std::string> google = googleId(id);
    textDebug("Score of:" + number(score) + " leaderboardId of:" + id + " which maps to:" + shown(google) +
              " on google.");
    const char* notSupported = "Submit Score, but GooglePlay service is not supported";
    if (!m_games->isSupported()) {
        textDebug(notSupported);
        return;
    }
    if (!m_games->isSignedIn()) {
        textDebug("Submit Score, but GooglePlay service not signed in");
        m_games->signIn();
        return;  // this score is dropped
    }
    if (!m_supported) {
        textDebug(notSupported);
        return;
    }
    // An id without a pair still goes out, as an empty optional. The outcome is known only when
    // onScoreSuccess or onScoreFailed runs; the early returns above send the game no message.
    m_games->submitScore(google, score);
    textDebug("GooglePlayGameServices:  Score submitted");
}

void GooglePlayGameService::displayAchievements() {
    if (!m_supported) {
        textDebug("DisplayAchievements, but GooglePlay service is not supported");
        return;
    }
    m_games->showAchievements();
}

void GooglePlayGameService::grantAchievement(const std::string& id) {
    if (!m_supported) {
        textDebug("Grant Achievement, but GooglePlay service is not supported");
        return;
    }
    const std::optional<std::string> google = googleId(id);
    textDebug("AchievementId of:" + id + " which maps to:" + shown(google) + " on google.");
    m_games->unlockAchievement(google);
}

}  // namespace wr

/*
 * Keeps one bridge object and its class-level state in a function-local static, and carries
 * traffic between a game and its host. Commands with a game id go through send and
 * containerDispatch to the stored callback, direct calls go through apiCall to the wrapperAPI
 * object, and host messages are mapped to events dispatched on the instance. create must come
 * first; after it, gameReady and hostContainerReady may arrive in either order, and the later one
 * runs completeHandshake. hostDispose empties only the instance slot, so the readiness flags, the
 * callback and the host object are still there for a bridge created afterwards. Nothing here
 * locks, and callbacks can re-enter these functions, so state is written or copied before control
 * leaves.
 */
#include "dararevir/DARareVIR.hpp"

#include "runtime/Log.hpp"

#include <stdexcept>
#include <utility>

namespace dararevir {

namespace {

// The class-level state of this copy of the bridge (one per loaded module).
struct ClassState {
    std::string platform;
    std::string playerName = "NotSet";
    // Shared ownership lets apiCall keep the host object alive through a call that replaces this
    // field.
    std::shared_ptr<HostObject> wrapperAPI;
    bool gameHandlesBackButton = false;
    // Both helper objects are made by create and outlive hostDispose; the next create replaces
    // them.
    std::unique_ptr<ConfigAPI> config;
    std::unique_ptr<GamedataAPI> gamedata;
    // Sole owner of the bridge. It is null before create and again after hostDispose, even when
    // both readiness flags are true.
    std::unique_ptr<DARareVIR> instance;
    // Once set, both readiness flags go back to false only through resetForTesting, so a second
    // bridge in the same module starts with the values the first one left.
    bool isGameReady = false;
    bool isContainerReady = false;
    // True only while create runs the constructor, which reads it to refuse construction from
    // elsewhere.
    bool isCreating = false;
    CommandCallback containerCallback;
};

// The state is built on first use, so it does not depend on the initialization order of other
// static objects. The returned reference stays valid after resetForTesting, which assigns into
// this same object.
ClassState& classState() {
    static ClassState state;
    return state;
}

void trace(const std::string& line) { rt::log("[DARareVIR] " + line); }

// Container message type -> event type; null for messages the game never gets.
const char* eventTypeForMessage(const std::string& type) {
    static constexpr std::pair<const char*, const char*> kMessages[] = {
        {"ktSetPlatform", KTGameEvent::SETTING_PLATFORM},
        {"ktProfileChanged", KTGameEvent::PROFILE_CHANGED},
        {"rewardVideoComplete", KTGameEvent::REWARD_VIDEO_COMPLETE},
        {"rewardVideoFail", KTGameEvent::REWARD_VIDEO_FAIL},
        {"ktUserPressedBackButton", KTGameEvent::USER_PRESSED_BACK_BUTTON},
        {"ktwGamePausing", KTGameEvent::GAME_PAUSING},
        {"ktwGameResumed", KTGameEvent::GAME_RESUMED},
        {"ktwMoreGamesShowing", KTGameEvent::MORE_GAMES_SHOWING},
        {"ktwMoreGamesDismissed", KTGameEvent::MORE_GAMES_DISMISSED},
        {"ktwGameQuitting", KTGameEvent::GAME_QUITTING},
    };
    // The match is exact and case-sensitive. For example, "ktwGamePausing" gives
    // KTGameEvent::GAME_PAUSING, while "ktwgamepausing" runs through the table and gives null.
    for (const auto& [message, event] : kMessages)
        if (type == message) return event;
    return nullptr;
}

}  // namespace

// ---- Construction -----------------------------------------------------------

DARareVIR::DARareVIR(rt::Stage* stage, std::string gameId) : m_stage(stage), m_gameId(std::move(gameId)) {
    // The constructor is public, so that std::make_unique can reach it, and this flag is what
    // restricts its use to create.
    if (!classState().isCreating) throw BridgeError(USE_CREATE);
    // Each creation overwrites the platform, so a value set before create is lost and the host has
    // to write it afterwards.
    classState().platform = PLATFORM_PENDING;
}

DARareVIR::~DARareVIR() = default;

DARareVIR& DARareVIR::create(rt::Stage* stage, std::string gameId) {
    ClassState& s = classState();
    // Tested before anything changes, so a refused second create leaves the running bridge and its
    // helper objects as they were.
    if (s.instance) throw BridgeError(ALREADY_INITIALIZED);
    s.isCreating = true;
    std::unique_ptr<DARareVIR> made;
    // The flag has to be cleared on failure too; left true, it would let a later direct
    // construction pass the constructor's check.
    try {
        made = std::make_unique<DARareVIR>(stage, std::move(gameId));
    } catch (...) {
        s.isCreating = false;
        throw;
    }
    s.isCreating = false;
    // Replacing the helpers deletes those of an earlier bridge, so pointers obtained from config()
    // or gamedata() before this create must not be used after it.
    s.gamedata.reset(new GamedataAPI);
    s.config.reset(new ConfigAPI);
    // The instance is published last: if an allocation above throws, the new bridge is destroyed
    // and the slot stays empty, so create can be called again.
    s.instance = std::move(made);
    return *s.instance;
}

DARareVIR& DARareVIR::getInstance() {
    ClassState& s = classState();
    if (!s.instance) throw BridgeError(NOT_INITIALIZED);
    return *s.instance;
}

void DARareVIR::resetForTesting() {
    ClassState& s = classState();
    // The slot is emptied before the bridge is destroyed, so code run by its destruction finds no
    // instance. The remaining fields are reset only after that. The objects behind coins() and
    // insights() live outside ClassState and are not touched.
    std::unique_ptr<DARareVIR> gone = std::move(s.instance);
    gone.reset();
    s = ClassState{};
}

// ---- Readiness and handshake --------------------------------------------------

bool DARareVIR::isContainerReady() const { return classState().isContainerReady; }

void DARareVIR::gameReady() {
    // Throws when there is no bridge, before the flag is set, so a call made too early does not
    // count as the game being ready.
    DARareVIR& bridge = getInstance();
    ClassState& s = classState();
    // The flag survives hostDispose. On a bridge created later in the same module this returns at
    // once, and the handshake then runs only from a new hostContainerReady call.
    if (s.isGameReady) return;
    // Set before the handshake because listeners run inside it: a nested gameReady then returns
    // early, and a container message arriving meanwhile is accepted.
    s.isGameReady = true;
    if (s.isContainerReady) completeHandshake(bridge);
}

void DARareVIR::hostContainerReady(CommandCallback callback) {
    // Checked before the state changes, so a refused call keeps any callback stored earlier.
    if (!callback) throw std::invalid_argument("__containerReady needs a command callback");
    ClassState& s = classState();
    // Callback and flag are both stored before the handshake, since containerDispatch requires
    // both and the listeners may send commands from inside the dispatch.
    s.containerCallback = std::move(callback);
    s.isContainerReady = true;
    // If the game is not ready yet, gameReady completes the handshake later. If it is, each
    // further call here runs the handshake again with the new callback.
    if (!s.isGameReady) return;
    if (!s.instance) {
        // The game was ready once, but its bridge has been disposed since.
        trace("container ready, but the bridge has been disposed; no handshake.");
        return;
    }
    completeHandshake(*s.instance);
}

void DARareVIR::completeHandshake(DARareVIR& bridge) {
    // The game starts inside this dispatch and may quit at once, which
    // disposes the bridge: copy what the command needs first.
    const std::string gameId = bridge.m_gameId;
    // The token can be asked about the bridge without touching the bridge, whose reference may
    // dangle after the dispatch below.
    const rt::LifeToken life = bridge.lifeToken();
    KTGameEvent ready(KTGameEvent::CONTAINER_READY);
    bridge.dispatchEvent(ready);
    // This concerns the very bridge that was passed in. If a listener disposes it and creates
    // another, the token is still expired and nothing is sent with the old game id.
    if (life.expired()) {
        trace("bridge disposed while the game started; ktGameReady not sent.");
        return;
    }
    containerDispatch("ktGameReady", gameId);
}

// ---- Listeners ------------------------------------------------------------------

rt::ListenerId DARareVIR::addEventListener(const std::string& type, rt::Listener listener, bool useCapture,
                                           int priority, bool /*useWeakReference*/) {
    DARareVIR& bridge = getInstance();
    // The qualified name selects the base class's method. Unqualified, the call would find this
    // class's static function of the same name, which hides the base one, and recurse.
    const rt::ListenerId id = bridge.rt::EventDispatcher::addEventListener(type, std::move(listener), priority);
    bridge.m_activeListeners.push_back({type, id, useCapture});
    return id;
}

rt::ListenerId DARareVIR::addEventListener(const rt::EventDispatcher& owner, const std::string& type,
                                           rt::Listener listener) {
    DARareVIR& bridge = getInstance();
    // The wrapper holds a life token rather than a reference to the owner, so an event that
    // arrives after the owner's destruction is skipped instead of calling into a dead object.
    rt::Listener guarded = [life = owner.lifeToken(), fn = std::move(listener)](rt::Event& e) {
        if (!life.expired()) fn(e);
    };
    // Registered with priority 0 and tagged with the owner's address, which is what
    // removeListenersOf later matches on.
    const rt::ListenerId id = bridge.rt::EventDispatcher::addEventListener(type, std::move(guarded), 0, &owner);
    bridge.m_activeListeners.push_back({type, id, false, &owner});
    return id;
}

void DARareVIR::removeListenersOf(const void* owner) {
    ClassState& s = classState();
    // The null test matters: listeners added without an owner are recorded with a null owner, so a
    // null argument would match all of their records below.
    if (!s.instance || !owner) return;
    DARareVIR& bridge = *s.instance;
    // Owners are compared by address only and never dereferenced, so this may run while the owner
    // is being destroyed. The pointer must be the address of the owner's rt::EventDispatcher part,
    // as that is what was stored; under multiple inheritance it can differ from the address of the
    // whole object.
    bridge.rt::EventDispatcher::removeEventListenersOwnedBy(owner);
    std::erase_if(bridge.m_activeListeners, [owner](const ListenerContainer& c) { return c.owner == owner; });
}

bool DARareVIR::removeEventListener(const std::string& type, rt::ListenerId listener, bool useCapture) {
    const bool removed = removeSuperListener(type, listener, useCapture);
    // Erases every record equal in type, id and useCapture, whether or not the dispatcher still
    // had the listener.
    std::erase_if(m_activeListeners,
                  [&](const ListenerContainer& c) { return c.equals(type, listener, useCapture); });
    return removed;
}

bool DARareVIR::removeSuperListener(const std::string& type, rt::ListenerId listener, bool /*useCapture*/) {
    return rt::EventDispatcher::removeEventListener(type, listener);
}

void DARareVIR::disposeListeners() {
    // Works from the newest record to the oldest. Each record is copied and popped before its
    // listener is removed, so the list shrinks on every pass and no reference into the vector is
    // held during the removal.
    while (!m_activeListeners.empty()) {
        const ListenerContainer record = m_activeListeners.back();
        m_activeListeners.pop_back();
        // A listener may already be gone while its record remains, for instance after a direct
        // removeSuperListener call; the removal is skipped when no listener of that type is left.
        if (hasEventListener(record.type)) removeSuperListener(record.type, record.listener, record.useCapture);
    }
}

void DARareVIR::hostDispose() {
    ClassState& s = classState();
    // Makes a repeated dispose harmless: the second call finds the slot empty and returns.
    if (!s.instance) return;
    s.instance->disposeListeners();
    // Clear the slot before the object dies, so anything its destruction
    // triggers already sees the bridge as gone.
    std::unique_ptr<DARareVIR> gone = std::move(s.instance);
    gone.reset();
}

// ---- Container messages ---------------------------------------------------------

void DARareVIR::hostContainerMessage(const std::string& type, const List& params) {
    // Logged before any check, so messages dropped below leave a trace as well. A "ktwGameResumed"
    // with two parameters is logged as "on container message:ktwGameResumed/2".
    trace("on container message:" + type + "/" + std::to_string(params.size()));
    ClassState& s = classState();
    if (!s.isGameReady) {
        trace("container msg ignored, game not ready.");
        return;
    }
    // A type outside the table ends here with no trace beyond the one above, whether or not a
    // bridge exists.
    const char* eventType = eventTypeForMessage(type);
    if (!eventType) return;
    if (!s.instance) {
        trace("container msg ignored, bridge disposed.");
        return;
    }
    // Only the event type reaches the listeners. "ktSetPlatform", for example, dispatches
    // SETTING_PLATFORM without this function writing the platform field. The dispatch comes last
    // because a listener may dispose the bridge.
    KTGameEvent event(eventType);
    s.instance->dispatchEvent(event);
}

// ---- Class-level fields -------------------------------------------------------------

const std::string& DARareVIR::platform() { return classState().platform; }
void DARareVIR::setPlatform(std::string platform) { classState().platform = std::move(platform); }
const std::string& DARareVIR::playerName() { return classState().playerName; }
void DARareVIR::setPlayerName(std::string name) { classState().playerName = std::move(name); }
std::shared_ptr<HostObject> DARareVIR::wrapperAPI() { return classState().wrapperAPI; }
// Setting null detaches the host; later direct calls then give an empty answer instead of
// throwing.
void DARareVIR::setWrapperAPI(std::shared_ptr<HostObject> host) { classState().wrapperAPI = std::move(host); }
bool DARareVIR::gameHandlesBackButton() { return classState().gameHandlesBackButton; }
void DARareVIR::setGameHandlesBackButton(bool handles) { classState().gameHandlesBackButton = handles; }
// The pointer is borrowed from the class-level state. It stays valid after hostDispose and until
// the next create or resetForTesting.
ConfigAPI* DARareVIR::config() { return classState().config.get(); }
GamedataAPI* DARareVIR::gamedata() { return classState().gamedata.get(); }

CoinsAPI& DARareVIR::coins() {
    // Built on first use and kept outside ClassState, so the reference holds across dispose,
    // create and reset.
    static CoinsAPI coins;
    return coins;
}

InsightsAPI& DARareVIR::insights() {
    static InsightsAPI insights;
    return insights;
}

// ---- Channels ---------------------------------------------------------------------------

void DARareVIR::containerDispatch(const std::string& command, const std::string& gameId, List args) {
    const ClassState& s = classState();
    // Does not ask for an instance, which lets apiCall report a failure when no bridge exists.
    if (!s.isContainerReady || !s.containerCallback) throw BridgeError(API_NOT_READY);
    trace("**dispatch internal:" + command);
    // The host may hand over a new callback while this one runs.
    CommandCallback callback = s.containerCallback;
    callback(command, gameId, args);
}

void DARareVIR::send(const std::string& command, List args) {
    // A copy, because the callback may dispose the bridge while containerDispatch still refers to
    // the id. With no bridge this throws NOT_INITIALIZED, ahead of any API_NOT_READY.
    const std::string gameId = getInstance().m_gameId;
    containerDispatch(command, gameId, std::move(args));
}

Value DARareVIR::apiCall(std::string_view name, List args) {
    // Hold the host object: the call may replace `wrapperAPI`.
    const std::shared_ptr<HostObject> host = classState().wrapperAPI;
    // An empty Value stands for no answer; callers turn it into false with truthy() or into an
    // empty optional with toText().
    if (!host) return {};
    std::string message;
    int errorId = 0;
    // The existence check is inside the try as well, so a host that throws from has() is handled
    // like one that throws from invoke().
    try {
        if (!host->has(name)) return {};
        return host->invoke(name, args);
    } catch (const HostError& e) {
        // Only HostError carries an id; the other two handlers leave errorId at 0.
        message = e.what();
        errorId = e.errorId();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown error";
    }
    // A HostError "timeout" with id 7 from submitScore reads "failed api call of:submitScore
    // message:timeout error id:7".
    const std::string report = "failed api call of:" + std::string(name) + " message:" + message +
                               " error id:" + std::to_string(errorId);
    // The text "failed" takes the place of the game id, so no bridge is needed for the report.
    // This runs outside the try, so an exception thrown by the command callback reaches the caller
    // of the direct call.
    if (classState().isContainerReady)
        containerDispatch("ktLog", "failed", {Value(report)});
    else
        trace(report);  // no command channel yet: keep the report local
    return {};
}

// ---- Commands ---------------------------------------------------------------------------

void DARareVIR::log(const std::string& m) { send("ktLog", {Value(m)}); }
// The one-line commands here go through send and so need both a bridge and a ready host. Command
// texts are part of the protocol and need not match the method name: showMoreGames sends
// "ktRequestShowMoreGames".
void DARareVIR::setFrameRate(double frameRate) { send("ktSetFrameRate", {Value(frameRate)}); }
void DARareVIR::changeProfile() { send("ktChangeProfile"); }
void DARareVIR::showLeaderboard(const std::string& name) { send("ktShowLeaderBoard", {Value(name)}); }
void DARareVIR::openAppPurchasePage(const std::string& packageName) {
    getInstance().openAppPurchagePage(packageName);
}
void DARareVIR::openAppPurchagePage(const std::string& packageName) {
    containerDispatch("openAppPurchasePage", m_gameId, {Value(packageName)});
}
void DARareVIR::showAd(double xPos, double yPos) { send("ktShowAd", {Value(xPos), Value(yPos)}); }
void DARareVIR::removeAd() { send("ktRemoveAd"); }
void DARareVIR::showNextAd() { send("ktShowNextAd"); }
void DARareVIR::customCommand(const std::string& cCommand) { send("customCommand", {Value(cCommand)}); }
void DARareVIR::showMoreGames() { send("ktRequestShowMoreGames"); }
void DARareVIR::setStageQuality(const std::string& stageQuality) {
    send("ktSetStageQuality", {Value(stageQuality)});
}
void DARareVIR::requestPause() { send("ktRequestPauseGame"); }
void DARareVIR::requestResume() { send("ktRequestResumeGame"); }
// The host may dispose the bridge before this returns, so callers must not use a reference to the
// instance afterwards.
void DARareVIR::requestQuit() { send("ktRequestQuitGame"); }

void DARareVIR::submitStat(const std::string& name, int value, bool displayLeaderboard, const std::string& type) {
    // The operands are std::string against a C string, so the text is compared, not the pointer,
    // and case counts: "max" passes and "MAX" throws.
    if (type != STAT_TYPE_MIN && type != STAT_TYPE_MAX && type != STAT_TYPE_REPLACE)
        throw BridgeError(INVALID_STAT_TYPE);
    containerDispatch("ktReceiveStat", m_gameId, {Value(name), Value(value), Value(displayLeaderboard), Value(type)});
}

// ---- Direct calls -----------------------------------------------------------------------

bool DARareVIR::isPackageInstalled(const std::string& packageId) {
    // Called only for its exception: a direct call without a bridge throws NOT_INITIALIZED, where
    // apiCall alone would not notice. The other static direct calls below open the same way.
    getInstance();
    return apiCall("isPackageInstalled", {Value(packageId)}).truthy();
}
bool DARareVIR::usingGameServices() {
    getInstance();
    return apiCall("usingGameServices").truthy();
}
std::optional<std::string> DARareVIR::getGameServicesName() {
    getInstance();
    return apiCall("getGameServicesName").toText();
}
void DARareVIR::displayScoreboard(const std::string& scoreboardId) {
    getInstance();
    // The answer is discarded, so a missing host or method goes unnoticed by the game; a method
    // that throws is still reported by apiCall.
    apiCall("displayScoreboard", {Value(scoreboardId)});
}
void DARareVIR::hideScoreboard() {
    getInstance();
    apiCall("hideScoreboard");
}
void DARareVIR::submitScore(const std::string& scoreboardId, double score, const std::string& extra) {
    getInstance();
    apiCall("submitScore", {Value(scoreboardId), Value(score), Value(extra)});
}
void DARareVIR::grantAchievement(const std::string& achievementId) {
    getInstance();
    apiCall("grantAchievement", {Value(achievementId)});
}
void DARareVIR::showAchievements() {
    getInstance();
    apiCall("showAchievements");
}
bool DARareVIR::hasAchievement(const std::string& achievementId) {
    getInstance();
    return apiCall("hasAchievement", {Value(achievementId)}).truthy();
}
void DARareVIR::initChartBoost(const std::string& appId, const std::string& appSignature) {
    getInstance();
    apiCall("initChartBoost", {Value(appId), Value(appSignature)});
}
void DARareVIR::chartBoostShowInterstitial(const std::string& location) {
    getInstance();
    apiCall("chartBoostShowInterstitial", {Value(location)});
}
void DARareVIR::chartBoostShowMoreApps() {
    getInstance();
    apiCall("chartBoostShowMoreApps");
}
void DARareVIR::show3rdPartyAd(const std::string& location, const std::string& extraData) {
    getInstance();
    apiCall("showAdvertisement", {Value(location), Value(extraData)});
}
std::optional<std::string> DARareVIR::getFilePath(const std::string& filename) {
    getInstance();
    return apiCall("getFilePath", {Value(filename)}).toText();
}
std::optional<std::string> DARareVIR::getConfigVariable(const std::string& varName) {
    getInstance();
    return apiCall("getConfigVariable", {Value(varName)}).toText();
}
bool DARareVIR::isRewardedVideoAvailable(const std::string& videoType, const std::string& videoTitle,
                                         const std::string& bonusOffer, const std::string& bonusConfirmation) {
    getInstance();
    // A missing bridge is reported before a wrong type, and a wrong type before the host is asked.
    if (videoType != REWARD_VIDEO_STANDARD && videoType != REWARD_VIDEO_ACHIEVEMENT && videoType != REWARD_VIDEO_HELP)
        throw BridgeError("Vide type:" + videoType +
                          " is invalid.  It must be DARareVIR.REWARD_VIDEO_STANDARD, "
                          "DARareVIR.REWARD_VIDEO_ACHIEVEMENT or videoType!=DARareVIR.REWARD_VIDEO_HELP");
    // False covers both a host that says no and one that gives no answer; the caller cannot tell
    // them apart.
    return apiCall("isRewardedVideoAvailable",
                   {Value(videoType), Value(videoTitle), Value(bonusOffer), Value(bonusConfirmation)})
        .truthy();
}
void DARareVIR::requestRewardedVideo() {
    getInstance();
    apiCall("requestRewardedVideo");
}
void DARareVIR::initPocketChange(const std::string& id) {
    getInstance();
    apiCall("initPocketChange", {Value(id)});
}
void DARareVIR::showRewardScreen() {
    getInstance();
    apiCall("showRewardScreen");
}
void DARareVIR::showShopScreen() {
    getInstance();
    apiCall("showShopScreen");
}
void DARareVIR::showMorePocketChangeGames() {
    getInstance();
    apiCall("showMorePocketChangeGames");
}
void DARareVIR::scheduleLocalNotification(double time, const std::string& title, const std::string& message) {
    getInstance();
    // The time is handed over unchanged; no unit is converted or range checked here.
    apiCall("scheduleLocalNotification", {Value(time), Value(title), Value(message)});
}
void DARareVIR::reportGameState(const std::string& currentGameState) {
    getInstance();
    apiCall("reportGameState", {Value(currentGameState)});
}
void DARareVIR::showRewardsOverlay(const std::string& location, const std::string& extraData) {
    getInstance();
    apiCall("showRewardsOverlay", {Value(location), Value(extraData)});
}
void DARareVIR::hideRewardsOverlay() {
    getInstance();
    apiCall("hideRewardsOverlay");
}

// ---- Sub-objects --------------------------------------------------------------------------

void CoinsAPI::init(const std::string& appId, int gameId) const {
    // Unlike the bridge's own direct calls, the sub-objects do not call getInstance first, so they
    // work without a bridge as long as a host object is set. They reach the private apiCall as
    // friends.
    DARareVIR::apiCall("coinsInit", {Value(appId), Value(gameId)});
}
bool CoinsAPI::loggedIn() const { return DARareVIR::apiCall("coinsGetLoggedIn").truthy(); }
std::optional<std::string> CoinsAPI::username() const { return DARareVIR::apiCall("coinsGetUsername").toText(); }
void CoinsAPI::grantCurrency(const std::string& currency, int amount, const std::string& reason,
                             const std::string& trigger, Value onSuccess, Value onFailed) const {
    // The argument order is the host method's signature. The two handlers come last and are moved
    // into the list, and nothing on this side invokes them.
    DARareVIR::apiCall("coinsGrant", {Value(currency), Value(amount), Value(reason), Value(trigger),
                                      std::move(onSuccess), std::move(onFailed)});
}
void CoinsAPI::spendCurrency(const std::string& currency, int amount, const std::string& reason,
                             const std::string& trigger, Value onSuccess, Value onFailed) const {
    DARareVIR::apiCall("coinsSpend", {Value(currency), Value(amount), Value(reason), Value(trigger),
                                      std::move(onSuccess), std::move(onFailed)});
}

void GamedataAPI::subscribe(const std::string& email, const std::string& name, Value onSuccess,
                            Value onFailed) const {
    DARareVIR::apiCall("gamedataSubscribeEmail",
                       {Value(email), Value(name), std::move(onSuccess), std::move(onFailed)});
}
void GamedataAPI::logStat(int stat, const std::string& data, Value onSuccess, Value onFailed) const {
    // The stat number is passed on without a range check.
    DARareVIR::apiCall("gamedataLogStat", {Value(stat), Value(data), std::move(onSuccess), std::move(onFailed)});
}

void InsightsAPI::init(const std::string& applicationKey, const std::string& privateKey) const {
    DARareVIR::apiCall("insightsInit", {Value(applicationKey), Value(privateKey)});
}
void InsightsAPI::loadAB(const std::string& projectName) const {
    DARareVIR::apiCall("insightsLoadAB", {Value(projectName)});
}
void InsightsAPI::recordEvent(const std::string& event) const {
    DARareVIR::apiCall("insightsEvent", {Value(event)});
}
bool InsightsAPI::isABLoaded(const std::string& projectName) const {
    return DARareVIR::apiCall("insightsIsABLoaded", {Value(projectName)}).truthy();
}
std::optional<std::string> InsightsAPI::getABVariable(const std::string& projectName, const std::string& variable,
                                                      const std::string& defaultValue) const {
    // The default is only an argument for the host. When there is no host, no such method or the
    // call throws, the result is an empty optional and not defaultValue.
    return DARareVIR::apiCall("insightsGetABVariable", {Value(projectName), Value(variable), Value(defaultValue)})
        .toText();
}

}  // namespace dararevir

/*
 * Offers rewarded videos to the game and sees one attempt through from question to outcome. An
 * availability question picks and holds an adapter; a request then goes to the game's opt-in, to
 * the opt-in screen or straight to the video, and the adapter's report comes back through
 * videoSuccess, videoFail or passOwnScreenOutcome. m_attempt decides which calls count: the opt-in
 * and outcome handlers check it first and drop a call that does not fit. m_held is the adapter on
 * offer and is emptied when its video starts. A screen changes owner between its Screen record and
 * the stage, and game input is switched along with it.
 */
#include "wrapper/ads/RewardAdManager.hpp"

#include "wrapper/ads/AdNetworkBase.hpp"
#include "wrapper/ads/TrackingEvents.hpp"
#include "wrapper/ads/TrackingManager.hpp"
#include "wrapper/platform/ServiceAddresses.hpp"
#include "wrapper/shell/ALSettings.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/Commands.hpp"
#include "wrapper/shell/Debug.hpp"
#include "wrapper/shell/GameWrapper.hpp"
#include "wrapper/shell/KTGameWrapper.hpp"
#include "wrapper/shell/ScreenDocument.hpp"

#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

#include <nlohmann/json.hpp>

namespace wr {

namespace {

// A text equal to this word asks for the default wording below; applyTextDefaults makes the swap.
constexpr const char* kReplace = "replace";
constexpr const char* kDefaultTitle = "Good job!";
constexpr const char* kDefaultOffer = "Get a bonus!";
constexpr const char* kDefaultConfirmation = "Bonus Awarded!";

void track(const std::string& name) { TrackingManager::trackCustomEvent(name); }

}  // namespace

// Stands in for the server's list when the reply is not a list of names. m_priority starts with
// the same five names but is a separate list, so a change here does not alter which adapter is
// picked.
std::vector<std::string> RewardAdManager::defaultServerOrder() {
    return {"mediabrix", "hyprmx", "supersonic", "inmobi", "adcolony"};
}

// The two functions are filled in first, because later code calls them without testing for empty.
// An adapter whose networkName is not in m_priority is never picked; testRewardVideoAd comes last,
// so it gets a turn only when the five names before it had nothing ready.
RewardAdManager::RewardAdManager(RewardAdManagerEnv env)
    : m_env(std::move(env)),
      m_priority{"mediabrix", "hyprmx", "supersonic", "inmobi", "adcolony", "testRewardVideoAd"} {
    if (!m_env.notifyGame) {
        m_env.notifyGame = [](const std::string& message) {
            // The controller is looked up at each message, so it may be set after the manager is
            // made; with none set the message is dropped.
            if (KTGameWrapper::appController) KTGameWrapper::appController->notifyGame(message);
        };
    }
    if (!m_env.setGameInput) {
        m_env.setGameInput = [](bool on) {
            KTGameWrapper* w = KTGameWrapper::instance;
            if (w && w->usesGpuEngine && w->gpuEngineRoot) w->gpuEngineRoot->setTouchable(on);
        };
    }
    loadOverlays();
    if (m_env.requestOrder) requestOrder();
}

RewardAdManager::~RewardAdManager() {
    // The id is 0 when no request was sent or its reply has been handled, so only a pending
    // request is cancelled.
    if (m_orderRequest) HttpClient::instance().cancel(m_orderRequest);
    // Screens still on the stage stay the stage's; the manager forgets them.
}

// ---- screens -------------------------------------------------------------

void RewardAdManager::loadOverlays() {
    loadScreen(m_failure, FAILURE_SCREEN);
    loadScreen(m_success, SUCCESS_SCREEN);
    loadScreen(m_optIn, OPT_IN_SCREEN);
}

void RewardAdManager::loadScreen(Screen& screen, const std::string& baseName) {
    std::string name, why;
    std::unique_ptr<ScreenClip> clip = ScreenDocument::loadOriented(
        m_env.screenDir, baseName, m_env.orientation.value_or(KTGameWrapper::ORIENTATION), &name, &why);
    // A screen that fails to load is not fatal: ptr stays null, and requestRewardedVideo and
    // showResult test for that before they use it.
    if (!clip) {
        textDebug("Error loading overlay");
        textDebug(name + ": " + why);
        return;
    }
    // Taken before the move, ptr goes on naming the clip when ownership later passes to the stage;
    // onStage and remove depend on that.
    screen.ptr = clip.get();
    screen.owned = std::move(clip);
    sizeOverlay(*screen.ptr);
    parseChildren(*screen.ptr);
}

// The search follows the chain of first children: only a container at
// index 0 is searched, and before its later siblings.
void RewardAdManager::parseChildren(rt::DisplayObjectContainer& container) {
    visitFirstChildChain(container, [this](rt::DisplayObject& child) {
        const std::string& name = child.name();
        auto* text = dynamic_cast<rt::TextField*>(&child);
        auto* clip = dynamic_cast<rt::DisplayObjectContainer*>(&child);
        auto bindButton = [&](const char* label, void (RewardAdManager::*handler)()) {
            if (!clip) return;
            // A clip left on the stage can outlive the manager, so its button holds only a weak
            // link to m_life and does nothing once the manager is gone.
            std::weak_ptr<const int> life = m_life;
            StageButtonAdapter(clip, std::make_shared<InlineCommand>(label, [this, life, handler](const auto&) {
                                   if (!life.expired()) (this->*handler)();
                               }));
        };
        // A name counts only with the right kind of object: texts must be TextFields, buttons must
        // be containers. The field is remembered so that applyTextDefaults can rewrite it later;
        // if two screens carry the same name, the one loaded last is kept, in the order failure,
        // success, opt-in.
        if (name == "achievementText" && text) {
            m_titleTextField = text;
            text->setText(m_videoTitle);
        } else if (name == "rewardText" && text) {
            m_rewardTextField = text;
            text->setText(m_bonusOffer);
        } else if (name == "finalRewardText" && text) {
            m_finalRewardText = text;
            text->setText(m_bonusConfirmation);
        } else if (name == "btn_claimReward") {
            bindButton("userOptIn", &RewardAdManager::userOptIn);
        } else if (name == "btn_cancel") {
            bindButton("userCancel", &RewardAdManager::userCancel);
        } else if (name == "btn_closeConfirmation") {
            bindButton("closeConfirmation", &RewardAdManager::closeConfirmation);
        } else if (name == "btn_closeFailure") {
            bindButton("closeFailure", &RewardAdManager::closeFailure);
        }
    });
}

// Stretches the screen from its design size to the stage, each axis on its own, when the stg
// setting is noScaleForced. A landscape stage of 2048 by 900 gives 2048 / 1024 = 2 across and 900
// / 600 = 1.5 down; in portrait the two design lengths swap. With any other setting the clip keeps
// the scale it has.
void RewardAdManager::sizeOverlay(ScreenClip& screen) {
    if (ALSettings::getSetting("stg") != std::optional<std::string>("noScaleForced") || !m_env.stage) return;
    const bool landscape = m_env.orientation.value_or(KTGameWrapper::ORIENTATION) == "landscape";
    const float w = static_cast<float>(m_env.stage->stageWidth());
    const float h = static_cast<float>(m_env.stage->stageHeight());
    screen.setScaleX(w / (landscape ? kDesignLong : kDesignShort));
    screen.setScaleY(h / (landscape ? kDesignShort : kDesignLong));
}

bool RewardAdManager::onStage(const ScreenClip* screen) const {
    return screen && m_env.stage && screen->parent() == m_env.stage;
}

void RewardAdManager::show(Screen& screen) {
    // While the screen is up, owned is empty, so a second call returns here instead of adding it
    // twice.
    if (!screen.owned || !m_env.stage) return;
    m_env.stage->addChild(std::move(screen.owned));
}

// Takes the screen back from the stage into owned so it can be shown again. The answer is false
// when it was not up; userCancel and the close handlers use that to restore input only for a
// screen they really took down.
bool RewardAdManager::remove(Screen& screen) {
    if (!onStage(screen.ptr)) return false;
    std::unique_ptr<rt::DisplayObject> back = m_env.stage->removeChild(screen.ptr);
    // Without the release, back and screen.owned would both delete the clip.
    back.release();  // the same object as screen.ptr
    screen.owned.reset(screen.ptr);
    return true;
}

void RewardAdManager::stopInput() { m_env.setGameInput(false); }
void RewardAdManager::resumeInput() { m_env.setGameInput(true); }

// A host that throws a std::exception is logged and the error goes no further, so the steps after
// a message, such as the result screen in endAttempt, still run.
void RewardAdManager::sendGame(const std::string& message) {
    try {
        m_env.notifyGame(message);
    } catch (const std::exception& e) {
        textDebug("RewardAdManager: sending " + message + " failed: " + e.what());
    }
}

// ---- availability ----------------------------------------------------------

void RewardAdManager::applyTextDefaults() {
    // The swap to defaults has to come first, because the mbr settings replace a text only where
    // it equals the default by then. With "replace" as the title and achievementText set to "Well
    // done", the title becomes "Good job!" and then "Well done"; a title of the game's own is
    // kept. The confirmation has no setting.
    if (m_videoTitle == kReplace) m_videoTitle = kDefaultTitle;
    if (m_bonusOffer == kReplace) m_bonusOffer = kDefaultOffer;
    if (m_bonusConfirmation == kReplace) m_bonusConfirmation = kDefaultConfirmation;
    if (const auto t = ALSettings::getSubSetting("mbr", "achievementText"); t && m_videoTitle == kDefaultTitle)
        m_videoTitle = *t;
    if (const auto t = ALSettings::getSubSetting("mbr", "rewardText"); t && m_bonusOffer == kDefaultOffer)
        m_bonusOffer = *t;
    if (m_titleTextField) m_titleTextField->setText(m_videoTitle);
    if (m_rewardTextField) m_rewardTextField->setText(m_bonusOffer);
    if (m_finalRewardText) m_finalRewardText->setText(m_bonusConfirmation);
}

// Priority order outside, registration order inside: with inmobi registered before hyprmx and both
// ready, hyprmx is returned. Adapters are asked with the stored type and texts, so those must be
// set and defaulted beforehand. The search stops at the first yes.
AdNetworkBase* RewardAdManager::getRewardedVideoProvider() {
    track(TrackingEvent::REWARD_STATS_GET_PROVIDER);
    for (const std::string& name : m_priority) {
        for (AdNetworkBase* p : m_providers) {
            if (p->networkName != name) continue;
            track(TrackingEvent::rewardStatsCheck(name));
            if (p->isRewardedVideoAvailable(m_videoType, m_videoTitle, m_bonusOffer, m_bonusConfirmation)) {
                track(TrackingEvent::rewardStatsSuccess(name));
                return p;
            }
            track(TrackingEvent::rewardStatsFail(name));
        }
    }
    return nullptr;
}

bool RewardAdManager::isRewardedVideoAvailable(const std::string& videoType, const std::string& videoTitle,
                                               const std::string& bonusOffer, const std::string& bonusConfirmation) {
    track(TrackingEvent::isRewardedVideoAvailable(videoType));
    textDebug("Rewarded Media Video Type:" + videoType);
    m_videoType = videoType;
    m_videoTitle = videoTitle;
    m_bonusOffer = bonusOffer;
    m_bonusConfirmation = bonusConfirmation;
    applyTextDefaults();
    // The result overwrites m_held, so an earlier offer is dropped even when nothing is found now.
    m_held = getRewardedVideoProvider();
    if (!m_held) {
        textDebug("RewardAdManager:: no ad providers found");
        track(TrackingEvent::isRewardedVideoAvailableFail(videoType));
        return false;
    }
    // The chosen adapter is asked a second time for the answer. It stays held whatever it says, so
    // a later request still goes to it.
    return m_held->isRewardedVideoAvailable(m_videoType, m_videoTitle, m_bonusOffer, m_bonusConfirmation);
}

// Filters are not supported by this manager: the answer is always no, and
// requestRewardedVideoFiltered and customOptInFiltered do nothing.
bool RewardAdManager::isRewardedVideoAvailableFiltered(const std::string&, const dararevir::Value&) { return false; }

void RewardAdManager::pause() {
    textDebug("RewardAdManager - pause");
    for (AdNetworkBase* p : m_providers) p->pause();
}

void RewardAdManager::resume() {
    textDebug("RewardAdManager - resume");
    for (AdNetworkBase* p : m_providers) p->resume();
}

// ---- the attempt -----------------------------------------------------------

std::string RewardAdManager::network() const { return m_held ? m_held->nameForLog() : m_attemptNetwork; }

// A running attempt outranks a held adapter: an availability question during a video can fill
// m_held, and the state is still VideoRunning.
RewardAdManager::State RewardAdManager::state() const {
    switch (m_attempt) {
        case Attempt::OptIn: return State::OptInShown;
        case Attempt::GameOptIn: return State::GameOptIn;
        case Attempt::Video: return State::VideoRunning;
        case Attempt::None: break;
    }
    return m_held ? State::Offered : State::Idle;
}

void RewardAdManager::requestRewardedVideo() {
    track(TrackingEvent::requestRewardedVideo(m_videoType));
    if (m_attempt == Attempt::OptIn || m_attempt == Attempt::GameOptIn) {
        // The player is still answering the offer of this very attempt; its
        // one outcome answers this request too.
        textDebug("RewardAdManager: a request while the opt-in is open joins it");
        return;
    }
    if (!m_held) {
        textDebug("No rewarded video providers found");
        track(TrackingEvent::REQUEST_REWARDED_VIDEO_NO_PROVIDERS);
        sendGame(GameWrapper::CMD_REWARD_VIDEO_FAIL);
        return;
    }
    const std::string net = m_held->nameForLog();
    // Kept apart from m_held because showRewardVideo empties that, and network() still needs a
    // name if the player cancels during the video.
    m_attemptNetwork = net;
    // The game's opt-in function wins over the manager's own screen; a network that brings its own
    // reward UI skips both and goes straight to the video at the end.
    if (!m_held->includesRewardUI() && m_showOptInFunction.isFunction()) {
        track(TrackingEvent::rewardStatsShowCustomOptIn(net));
        track(TrackingEvent::rewardStatsShowCustomOptIn(m_videoType, net));
        // Set before the call, since the game may answer with customOptIn from inside its
        // function, and that answer counts only in this state.
        m_attempt = Attempt::GameOptIn;
        try {
            m_showOptInFunction.call({dararevir::Value(m_videoType), dararevir::Value(m_videoTitle)});
        } catch (const std::exception& e) {
            textDebug(std::string("RewardAdManager: the game's opt-in failed: ") + e.what());
            m_attempt = Attempt::None;
            sendGame(GameWrapper::CMD_REWARD_VIDEO_FAIL);
        }
        return;
    }
    if (!m_held->includesRewardUI()) {
        if (!m_optIn.ptr || !m_env.stage) {
            // Nothing to opt in on: fail now rather than leave the game waiting.
            textDebug("RewardAdManager: no opt-in screen to show");
            sendGame(GameWrapper::CMD_REWARD_VIDEO_FAIL);
            return;
        }
        track(TrackingEvent::rewardStatsShowOptIn(net));
        track(TrackingEvent::rewardStatsShowOptIn(m_videoType, net));
        m_attempt = Attempt::OptIn;
        // A screen still up is left as it is. Otherwise it is scaled for the present stage size
        // and sent back to its first frame before it is added.
        if (!onStage(m_optIn.ptr)) {
            sizeOverlay(*m_optIn.ptr);
            stopInput();
            m_optIn.ptr->gotoAndStop(1);
            show(m_optIn);
        }
        return;
    }
    showRewardVideo();
}

// Where all three opt-in routes meet. The offer is used up here: another video needs a new
// availability question to fill m_held.
void RewardAdManager::showRewardVideo() {
    AdNetworkBase* p = m_held;
    if (!p) return;
    m_attemptNetwork = p->nameForLog();
    // Cleared before the adapter runs, so an adapter that reports at once
    // finds the attempt already running.
    m_held = nullptr;
    m_attempt = Attempt::Video;
    track(TrackingEvent::showRewardedVideoCalled(m_attemptNetwork));
    p->showRewardedVideo();
}

// Counts only while the manager's opt-in screen is open, so a second press after the video has
// started does nothing. The screen stays on the stage during the video until the outcome removes
// it.
void RewardAdManager::userOptIn() {
    if (m_attempt != Attempt::OptIn || !m_held) return;
    track(TrackingEvent::rewardStatsUserOptIn(m_held->nameForLog()));
    showRewardVideo();
}

// Accepted in the opt-in and during the video, and a failure for the game in both cases; an
// outcome the adapter reports afterwards is ignored. After a cancel in the opt-in the adapter
// stays held, so the same offer can be requested again.
void RewardAdManager::userCancel() {
    if (m_attempt != Attempt::OptIn && m_attempt != Attempt::Video) return;
    track(TrackingEvent::rewardStatsUserCancel(network()));
    if (remove(m_optIn)) resumeInput();
    m_attempt = Attempt::None;
    sendGame(GameWrapper::CMD_REWARD_VIDEO_FAIL);
}

// The game's answer to its own opt-in. A no ends the attempt without a message to the game and
// leaves the adapter held, so state() goes back to Offered.
void RewardAdManager::customOptIn(bool optIn) {
    if (m_attempt != Attempt::GameOptIn || !m_held) return;
    const std::string net = m_held->nameForLog();
    if (optIn) {
        track(TrackingEvent::rewardStatsCustomOptIn(net));
        track(TrackingEvent::rewardStatsCustomOptIn(m_videoType, net));
        showRewardVideo();
    } else {
        track(TrackingEvent::rewardStatsCustomOptOut(net));
        track(TrackingEvent::rewardStatsCustomOptOut(m_videoType, net));
        m_attempt = Attempt::None;
    }
}

void RewardAdManager::videoSuccess() {
    if (m_attempt != Attempt::Video) {
        textDebug("RewardAdManager: Reward Video Success with no video running, ignored");
        return;
    }
    textDebug("RewardAdManager: Reward Video Success");
    endAttempt(true);
}

void RewardAdManager::videoFail() {
    if (m_attempt != Attempt::Video) {
        textDebug("RewardAdManager: Reward Video Failed with no video running, ignored");
        return;
    }
    textDebug("RewardAdManager: Reward Video Failed");
    endAttempt(false);
}

// Ends the attempt as endAttempt does, but with the network's own message and without a result
// screen.
bool RewardAdManager::passOwnScreenOutcome(const std::string& message) {
    if (m_attempt != Attempt::Video) {
        textDebug("RewardAdManager: " + message + " with no video running, ignored");
        return false;
    }
    m_attempt = Attempt::None;
    remove(m_optIn);
    sendGame(message);
    return true;
}

// The attempt is closed before the game hears of it, so a call the game makes from inside the
// message finds no attempt running. A game that supplied its own opt-in function gets no result
// screen from the manager.
void RewardAdManager::endAttempt(bool success) {
    m_attempt = Attempt::None;
    remove(m_optIn);
    sendGame(success ? GameWrapper::CMD_REWARD_VIDEO_COMPLETE : GameWrapper::CMD_REWARD_VIDEO_FAIL);
    if (!m_showOptInFunction.isFunction()) showResult(success);
}

void RewardAdManager::showResult(bool success) {
    Screen& screen = success ? m_success : m_failure;
    if (!screen.ptr) return;
    // Rescaled even when already up, so it follows a changed stage size; the show and a new timer
    // are then skipped.
    sizeOverlay(*screen.ptr);
    if (onStage(screen.ptr) || !m_env.stage) return;
    stopInput();
    show(screen);
    if (m_env.clock) {
        m_env.clock->setTimeout(kResultScreenMs, [this] { closeFromTimer(); }, m_life);
    }
}

// Reached from the button and from the timer; whichever comes second finds the screen gone and
// does nothing here.
void RewardAdManager::closeConfirmation() {
    if (remove(m_success)) resumeInput();
}

void RewardAdManager::closeFailure() {
    if (remove(m_failure)) resumeInput();
}

// The timer does not know which result screen it was started for, so both closes are tried; the
// one that is not up is left alone.
void RewardAdManager::closeFromTimer() {
    textDebug("RewardAdManager: Closing Overlays from Timer");
    closeConfirmation();
    closeFailure();
    resumeInput();
}

// ---- the rest of the interface --------------------------------------------

void RewardAdManager::requestRewardedVideoFiltered(const std::string&, const dararevir::Value&) {}
// The value is looked at afresh for each request and each outcome, so a new one takes effect at
// once; one that is not a function brings the manager's own screens back.
void RewardAdManager::supplyRewardUI(const dararevir::Value& showFunction) { m_showOptInFunction = showFunction; }
void RewardAdManager::listenForCurrencyEvent(const dararevir::Value&) {}
void RewardAdManager::customOptInFiltered(bool, const dararevir::Value&) {}
void RewardAdManager::includeAdProvider(AdNetworkBase* adProvider) {
    // The pointer is kept without ownership, so the adapter has to stay alive as long as the
    // manager may call it. One added twice is asked twice in a search that finds it not ready.
    if (adProvider) m_providers.push_back(adProvider);
}
void RewardAdManager::showCurrencyOffer() {}
void RewardAdManager::changeMediabrixZone(const std::string&, const std::string&, const std::string&, bool,
                                          const std::string&) {}

// ---- the server's order ---------------------------------------------------

void RewardAdManager::requestOrder() {
    const std::string url = ServiceAddresses::current().gameData + "/api/getRewardedAdOrder";
    textDebug("Rewarded Ad flow request:" + url);
    std::weak_ptr<const int> life = m_life;
    m_orderRequest = HttpClient::instance().send(HttpRequest::get(url), [this, life](const HttpResult& r) {
        // The reply can arrive after the manager is gone, so the weak link is tested before any
        // member is touched.
        if (life.expired()) return;
        m_orderRequest = 0;
        // A failed transfer leaves m_serverOrder empty, unlike a reply that cannot be read, which
        // stores the default list.
        if (!r.ok()) {
            textDebug("RewardAdManager: error receiving json data");
            return;
        }
        std::vector<std::string> order;
        try {
            const nlohmann::json j = nlohmann::json::parse(r.body);
            if (!j.is_array()) throw std::runtime_error("not a list");
            for (const auto& e : j) {
                // One entry of another type rejects the whole list, names already collected
                // included. The type is tested before the limit, so a bad 65th entry still rejects
                // it, while entries after that are not looked at.
                if (!e.is_string()) throw std::runtime_error("not a name");
                if (order.size() == kMaxServerOrderNames) break;
                order.push_back(e.get<std::string>());
            }
        } catch (const std::exception&) {
            textDebug("RewardAdManager: the rewarded order is not a list of names; using the default");
            order = defaultServerOrder();
        }
        m_serverOrder = std::move(order);
    });
}

}  // namespace wr

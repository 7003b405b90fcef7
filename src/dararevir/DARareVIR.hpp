#pragma once
// The game's side of the bridge to its host.
//
// One bridge instance exists at a time, made by create(stage, gameId) and
// reached through static operations that forward to it; before create they
// throw. Everything the host touches is class-level and reached through the
// class handle (classHandle(), found by BRIDGE_CLASS_NAME): the fields the
// host writes at binding, "__containerReady", "__onContainerMessage" and
// "__dispose". The class-level state belongs to this copy of the library,
// that is to the loaded module: every load of a module starts afresh.
//
// Three channels:
//  - commands, game to host: a command text, the game id and an argument
//    list, passed to the callback the host handed over with
//    "__containerReady"; before that they throw;
//  - direct calls, game to host: a method invoked by name on the host object
//    (`wrapperAPI`); a missing host, method or null method answers null, a
//    method that throws answers null and is reported to the host's log;
//  - container messages, host to game: turned into KTGameEvents on the
//    instance, and dropped until the game has called gameReady().
//
// Handshake: whichever of gameReady() and "__containerReady" comes second
// dispatches "ktwContainerReady" on the instance and then sends "ktGameReady",
// inside its own call.
//
// Every call is synchronous, and the host may dispose the bridge from inside
// any of them (a quit command does). Nothing here touches the instance after
// a call that may have destroyed it; keep no reference to it across a quit.

#include "dararevir/BridgeApis.hpp"
#include "dararevir/KTGameEvent.hpp"
#include "dararevir/Protocol.hpp"
#include "runtime/EventDispatcher.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Stage;
}

namespace dararevir {

class DARareVIR final : public rt::EventDispatcher {
public:
    static constexpr const char* VERSION = "0.3";
    static constexpr const char* QUALIFIED_CLASS_NAME = BRIDGE_CLASS_NAME;

    static constexpr const char* GAMESTATE_MAIN_MENU = "main_menu";
    static constexpr const char* GAMESTATE_LEVEL_SELECT = "level_select";
    static constexpr const char* GAMESTATE_PLAYING = "playing";
    static constexpr const char* GAMESTATE_LEVEL_END = "level_end";
    static constexpr const char* GAMESTATE_GAME_END = "game_end";

    static constexpr const char* STAT_TYPE_MIN = "min";
    static constexpr const char* STAT_TYPE_MAX = "max";
    static constexpr const char* STAT_TYPE_REPLACE = "replace";

    static constexpr const char* REWARD_VIDEO_STANDARD = "standard";
    static constexpr const char* REWARD_VIDEO_ACHIEVEMENT = "achievement";
    static constexpr const char* REWARD_VIDEO_HELP = "help";

    static constexpr const char* NOT_INITIALIZED = "DARareVIR Not initialized; call create(Stage,gameId).";
    static constexpr const char* ALREADY_INITIALIZED = "DARareVIR Already Initialized.";
    static constexpr const char* USE_CREATE = "Initialize DARareVIR with DARareVIR.create(Stage,gameId).";
    static constexpr const char* API_NOT_READY = "API not ready; wait for KTGameEvent.CONTAINER_READY.";
    static constexpr const char* INVALID_STAT_TYPE =
        "Invalid stat type.  Valid types are DARareVIR.STAT_TYPE_MIN, DARareVIR.STAT_TYPE_MAX, "
        "DARareVIR.STAT_TYPE_REPLACE";

    // The value `platform` takes when the bridge is created.
    static constexpr const char* PLATFORM_PENDING = "willBeSetAfterAPIReadyEvent";

    // Only create() constructs the bridge; any other construction throws
    // USE_CREATE.
    DARareVIR(rt::Stage* stage, std::string gameId);
    ~DARareVIR() override;

    // ---- Creation and readiness --------------------------------------------
    // Throws ALREADY_INITIALIZED while an instance exists.
    static DARareVIR& create(rt::Stage* stage, std::string gameId);
    // Throws NOT_INITIALIZED before create (and after the host disposed it).
    static DARareVIR& getInstance();
    // The game declares itself ready; later calls do nothing.
    static void gameReady();
    // Adds a listener on the instance and records it, so that disposing the
    // bridge removes it. Capture and weak references do not exist in this
    // runtime: `useCapture` only takes part in matching a removal, and
    // `useWeakReference` is accepted and ignored.
    static rt::ListenerId addEventListener(const std::string& type, rt::Listener listener,
                                           bool useCapture = false, int priority = 0,
                                           bool useWeakReference = false);
    // The same on behalf of `owner`, for a listener that calls into it: the
    // listener runs only while `owner` is alive, and removeListenersOf(owner),
    // which the owner calls when it goes, takes it and its record away. The
    // host may destroy the game's objects before or after it disposes the
    // bridge, and send messages in between.
    static rt::ListenerId addEventListener(const rt::EventDispatcher& owner, const std::string& type,
                                           rt::Listener listener);
    // Removes every listener `owner` added; nothing when no bridge exists
    // (disposing it removed them all already).
    static void removeListenersOf(const void* owner);

    rt::Stage* stage() const { return m_stage; }
    const std::string& gameId() const { return m_gameId; }
    bool isContainerReady() const;
    // Removes the listener and every record of it.
    bool removeEventListener(const std::string& type, rt::ListenerId listener, bool useCapture = false);
    // Removes the listener and leaves the records alone.
    bool removeSuperListener(const std::string& type, rt::ListenerId listener, bool useCapture = false);
    std::size_t recordedListenerCount() const { return m_activeListeners.size(); }

    // ---- Class-level fields --------------------------------------------------
    static const std::string& platform();
    static void setPlatform(std::string platform);
    static const std::string& playerName();
    static void setPlayerName(std::string name);
    static std::shared_ptr<HostObject> wrapperAPI();
    static void setWrapperAPI(std::shared_ptr<HostObject> host);
    static bool gameHandlesBackButton();
    static void setGameHandlesBackButton(bool handles);
    // Null until create.
    static ConfigAPI* config();
    static GamedataAPI* gamedata();
    // Always there.
    static CoinsAPI& coins();
    static InsightsAPI& insights();

    // ---- Commands (throw API_NOT_READY before the host is ready) --------------
    static void log(const std::string& m);
    static void setFrameRate(double frameRate);
    static void changeProfile();
    static void showLeaderboard(const std::string& name);
    static void openAppPurchasePage(const std::string& packageName);
    static void showAd(double xPos, double yPos);
    static void removeAd();
    static void showNextAd();
    static void customCommand(const std::string& cCommand);
    static void showMoreGames();
    static void setStageQuality(const std::string& stageQuality);
    static void requestPause();
    static void requestResume();
    static void requestQuit();
    // Instance only. Throws INVALID_STAT_TYPE for a type other than min, max
    // and replace, before anything is sent.
    void submitStat(const std::string& name, int value, bool displayLeaderboard = true,
                    const std::string& type = STAT_TYPE_MAX);
    // The instance operation behind openAppPurchasePage.
    void openAppPurchagePage(const std::string& packageName);

    // ---- Direct calls (false or null when the host has no answer) ------------
    static bool isPackageInstalled(const std::string& packageId);
    static bool usingGameServices();
    static std::optional<std::string> getGameServicesName();
    static void displayScoreboard(const std::string& scoreboardId);
    static void hideScoreboard();
    static void submitScore(const std::string& scoreboardId, double score, const std::string& extra);
    static void grantAchievement(const std::string& achievementId);
    static void showAchievements();
    static bool hasAchievement(const std::string& achievementId);
    static void initChartBoost(const std::string& appId, const std::string& appSignature);
    static void chartBoostShowInterstitial(const std::string& location = "");
    static void chartBoostShowMoreApps();
    // The direct call "showAdvertisement".
    static void show3rdPartyAd(const std::string& location = "", const std::string& extraData = "");
    static std::optional<std::string> getFilePath(const std::string& filename);
    static std::optional<std::string> getConfigVariable(const std::string& varName);
    // Throws for a type other than standard, achievement and help; the host
    // is not called then.
    static bool isRewardedVideoAvailable(const std::string& videoType = REWARD_VIDEO_STANDARD,
                                         const std::string& videoTitle = "replace",
                                         const std::string& bonusOffer = "replace",
                                         const std::string& bonusConfirmation = "replace");
    static void requestRewardedVideo();
    static void initPocketChange(const std::string& id);
    static void showRewardScreen();
    static void showShopScreen();
    static void showMorePocketChangeGames();
    static void scheduleLocalNotification(double time, const std::string& title, const std::string& message);
    static void reportGameState(const std::string& currentGameState);
    static void showRewardsOverlay(const std::string& location, const std::string& extraData);
    static void hideRewardsOverlay();

    // ---- Host entry points (the class handle's "__" members) -----------------
    // "__containerReady": stores the callback, marks the host ready and
    // completes the handshake when the game is ready. An empty callback is
    // refused (std::invalid_argument).
    static void hostContainerReady(CommandCallback callback);
    // "__onContainerMessage": only the length of `params` is read.
    static void hostContainerMessage(const std::string& type, const List& params);
    // "__dispose": removes every recorded listener and drops the instance;
    // the readiness flags, the callback and the class-level fields stay.
    static void hostDispose();

    // The class-level members as the host reaches them.
    static ClassHandle& classHandle();
    // The class handle when `qualifiedName` names the bridge class, else null
    // (also for a null name).
    static ClassHandle* classHandleFor(std::string_view qualifiedName);
    static ClassHandle* classHandleFor(const char* qualifiedName);

    // Puts every piece of class-level state back to its initial value and
    // destroys the instance, as a fresh load of the module would.
    static void resetForTesting();

private:
    friend class CoinsAPI;
    friend class GamedataAPI;
    friend class InsightsAPI;

    struct ListenerContainer {
        std::string type;
        rt::ListenerId listener = 0;
        bool useCapture = false;
        const void* owner = nullptr;
        bool equals(const std::string& t, rt::ListenerId l, bool c) const {
            return type == t && listener == l && useCapture == c;
        }
    };

    // The direct-call channel: the host's answer, or null.
    static Value apiCall(std::string_view name, List args = {});
    // The command channel.
    static void containerDispatch(const std::string& command, const std::string& gameId, List args = {});
    // A command with the instance's game id.
    static void send(const std::string& command, List args = {});
    // Dispatches "ktwContainerReady", then sends "ktGameReady".
    static void completeHandshake(DARareVIR& bridge);
    void disposeListeners();

    rt::Stage* m_stage = nullptr;
    std::string m_gameId;
    std::vector<ListenerContainer> m_activeListeners;
};

}  // namespace dararevir

#pragma once
// The launcher: with the setting "mod" = "multi" the wrapper hosts a picker
// of several games instead of one game. The picker is a screen document
// ("combopicker-l.xml" or "-p.xml") that gets its behaviour purely from the
// instance names of its children: pages, page buttons, state reports, a
// house-advert slot, a newsfeed, more-games and store-page buttons, game
// buttons, a quit button, the player's name and a hidden device-id field.
// A game picked there is hosted by the same game host as in one-game mode;
// when it quits (or is left by the back key) the picker comes back with the
// stage's scale mode it had.
//
// Names are split at "_": the first part picks the rule, only the second
// and third parts are read. A game button's third part names a module of
// the install's module folder (letters, digits and "-"; each "-" stands for
// a "_" of the module's name, since "_" separates the parts); a downloaded
// file never becomes a game.

#include "wrapper/promo/DailyLevelUpdater.hpp"
#include "wrapper/shell/AppController.hpp"
#include "wrapper/shell/Commands.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rt {
class DisplayObjectContainer;
class TextField;
}  // namespace rt

namespace wr {

class IURLHandler;
class LocalSharedObject;
class ScreenClip;
class WebViewReviews;

// What the launcher reads and reaches beyond the game host's environment.
struct LauncherEnv {
    // The install's wrapper folder, which holds the picker documents.
    std::filesystem::path pickerDir;
    // "landscape" or "portrait"; empty: the start-up's orientation.
    std::string orientation;
    // The folder of the local stores ("sel_name"); empty: app storage's.
    std::filesystem::path storeFolder;
    // The stage's scale mode by name ("showAll", "noScale", "noBorder",
    // "exactFit"); unset: a mode the launcher only remembers.
    std::function<std::string()> stageScaleMode;
    std::function<void(const std::string&)> setStageScaleMode;
    // The daily file updater's environment (setting "dup").
    DailyUpdaterEnv dailyUpdater;
    // The newsfeed's host; empty: the game-data host.
    std::string newsfeedHost;
};

class MultiAppController;

// A game button's command: loads the game and hides the picker.
class StartGameCommand final : public ICommand {
public:
    StartGameCommand(std::string gameURL, MultiAppController& controller);
    std::string getLabel() const override { return "StartGameCommand: " + gameURL; }
    void execute() override;

    const std::string gameURL;

private:
    MultiAppController* m_controller;
    std::weak_ptr<const int> m_life;
};

class MultiAppController final : public AppController {
public:
    static constexpr double START_DELAY = 500;
    static constexpr const char* PICKER_NAME = "combopicker";
    static constexpr const char* NAME_STORE = "sel_name";
    static constexpr const char* DEFAULT_PLAYER_NAME = "Player";
    // The descriptor setting holding the developer code, and its default.
    static constexpr const char* DEVELOPER_CODE_SETTING = "dvc";
    static constexpr const char* DEFAULT_DEVELOPER_CODE = "pex.wun47";
    static constexpr int STAT_APP_PURCHASE_PAGE = 7;

    MultiAppController(rt::Stage& stage, rt::Rectangle screenRect, AppContext& context, HostEnv env,
                       LauncherEnv launcher = {});
    ~MultiAppController() override;

    // Waits 500 ms, runs the daily updater when "dup" is set, then loads
    // and shows the picker.
    void start() override;

    void hidePicker();
    void showPicker();
    void shutDownAd();
    void showMoreGames(const std::string& catName = "", const std::string& newBaseUrl = "") override;
    void showMoreGamesCategory(const std::string& catName);
    void showMorePocketChangeGames();
    void closeMoreGames() override;
    // The page named "page_" + n of the picker's root becomes the current
    // one; a page the picker does not have changes nothing (one log line).
    void showPageNumber(const std::string& n);
    void openAppPurchasePage(const std::string& packageName);
    // Loads a game from the module folder and hides the picker. A module
    // still waiting for its unload goes first.
    void startGame(const std::string& gameURL);

    // For inspection.
    rt::DisplayObjectContainer* pickerLoader() const { return m_loader; }
    ScreenClip* comboPicker() const { return m_picker; }
    bool pickerOnStage() const;
    rt::DisplayObjectContainer* currentPage() const { return m_currentPage; }
    bool showingAd() const { return m_showingAd; }
    bool showingReview() const { return m_showingReview; }
    const IHouseAdvert* inGameAd() const { return m_inGameAd.get(); }
    WebViewReviews* webViewReview() const { return m_webViewReview.get(); }
    const std::string& combiPickerStageState() const { return m_pickerStageState; }
    const std::string& playerName() const { return m_playerName; }
    rt::TextField* playerNameField() const;
    rt::TextField* deviceIdField() const;
    bool updating() const { return m_updater != nullptr; }
    // (child name, command label) of every button bound so far, in order.
    const std::vector<std::pair<std::string, std::string>>& bindings() const { return m_bindings; }
    std::weak_ptr<const int> lifeToken() const { return m_launcherLife; }

    // A hosted game has ended: it is shut down and the picker comes back.
    void onGameQuit() override;
    // The back key: the more-games page, the game, or back to the picker.
    void onMainKeyDown(AppKeyEvent& e) override;

private:
    void afterWait();
    void loadPicker();
    void placePicker();
    void searchContainer(rt::DisplayObjectContainer& container);
    void handleChild(rt::DisplayObjectContainer& container, rt::DisplayObject& child);
    void handleContent(rt::DisplayObjectContainer& container, rt::DisplayObject& child,
                       const std::optional<std::string>& kind, const std::optional<std::string>& param);
    void handleButton(rt::DisplayObject& child, const std::optional<std::string>& kind,
                      const std::optional<std::string>& param);
    void bindButton(rt::DisplayObject& child, std::shared_ptr<ICommand> command);
    std::shared_ptr<ICommand> command(std::string label, std::function<void()> fn);
    void bindPlayerName(rt::TextField& field);
    void bindDeviceId(rt::TextField& field);
    void showDeviceIdFor(const std::string& name);
    void openAdSlot(rt::DisplayObject& child, const std::string& id);
    void openNewsfeed(rt::DisplayObjectContainer& container, rt::DisplayObject& child, const std::string& name);
    // The container and every ancestor up to the picker's root are visible.
    bool shownInPicker(const rt::DisplayObjectContainer& container) const;
    std::string scaleMode() const;
    void setScaleMode(const std::string& mode);
    void error(const std::string& childName, const std::string& text);

    LauncherEnv m_env;
    std::shared_ptr<IURLHandler> m_urlHandler;
    rt::ScopedTimer m_startTimer;
    std::unique_ptr<DailyLevelUpdater> m_updater;
    rt::ScopedTimer m_updaterDropTimer;

    // The picker's loader: owned here while off the stage.
    std::unique_ptr<rt::DisplayObject> m_loaderOwned;
    rt::DisplayObjectContainer* m_loader = nullptr;
    ScreenClip* m_picker = nullptr;
    rt::DisplayObjectContainer* m_currentPage = nullptr;
    std::string m_pickerStageState;
    std::string m_rememberedScaleMode = "showAll";

    bool m_showingAd = false;
    bool m_showingReview = false;
    std::unique_ptr<IHouseAdvert> m_inGameAd;
    std::unique_ptr<WebViewReviews> m_webViewReview;

    std::unique_ptr<LocalSharedObject> m_nameStore;
    std::string m_playerName;
    rt::TextField* m_playerNameField = nullptr;
    rt::LifeToken m_playerNameLife;
    rt::TextField* m_deviceIdField = nullptr;
    rt::LifeToken m_deviceIdLife;

    std::vector<std::pair<std::string, std::string>> m_bindings;
    std::shared_ptr<const int> m_launcherLife = std::make_shared<const int>(0);
};

}  // namespace wr

#pragma once
// The screen manager and the game state of the run. The state lives in
// static fields that every screen reads and writes directly; Root shows one
// page at a time, answers the pages' bubbling events, handles Back, opens
// levels with coins or a rewarded video and composes the menu backgrounds.

#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Texture.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace pugi {
class xml_document;
}
namespace rt {
class AssetManager;
class Image;
class Juggler;
class Stage;
class Clock;
}  // namespace rt

namespace ho {

class LocalStorage;
class SoundManager;
class ProgressBar;

class Root final : public rt::Sprite {
public:
    static inline const char* DIFFICULTY_EASY = "easy";
    static inline const char* DIFFICULTY_NORMAL = "normal";
    static inline const char* DIFFICULTY_HARD = "hard";
    static inline const char* GAME_MODE_NORMAL = "normal";
    static inline const char* GAME_MODE_SILHOUETTE = "silhouette";
    static inline const char* GAME_MODE_TEXT = "text";
    static inline const char* GAME_MODE_RANDOM = "random";

    static inline Root* inst = nullptr;
    static inline const char* GAME_ID = "copper_moths";
    static inline std::string DIFFICULTY = "easy";
    static inline std::string GAME_PLAY_MODE = "normal";
    static inline bool TRAINING_MODE = false;
    static inline int CURRENT_GAME_LEVEL = 1;
    static inline int HINTS_NORMAL = 10;
    static inline int HINTS_HARD = 10;
    static inline int NUM_LEVELS = 0;
    static inline int LEVELS_PLAYED = 1;
    static inline int NUM_LEVELS_UNLOCKED = 0;
    static inline int GAME_SCORE = 0;
    static inline double SCORE_MULTIPLIER = 1;
    static inline constexpr int LEVEL_PRICE = 50;
    static inline int VIDEO_COINS_REWARD = 5;
    static inline rt::AssetManager* assets = nullptr;
    static inline rt::TexturePtr PAPER_TEX;
    static inline rt::TexturePtr GRANITE_TEX;

    // The coin balance; setting it also saves it.
    static int numTokens();
    static void setNumTokens(int value);

    Root();
    ~Root() override;
    std::string qualifiedClassName() const override { return "hidden_objects.Root"; }

    void start();
    void updateFromConfig();
    void update();
    void loadPageByID(const std::string& pageID);
    void createBG(bool dimm = false, int menuYpos = -1, int menuHeight = -1, int margin = -1,
                  double transparency = 0.5);
    void clearBG();
    // The texture createBG shows for these arguments, drawn now when it is
    // not drawn yet; nothing on screen changes (drawing ahead).
    rt::TexturePtr prepareBG(bool dimm = false, int menuYpos = -1, int menuHeight = -1, int margin = -1,
                             double transparency = 0.5);
    rt::TexturePtr createTokenTex(int w, int h, bool useOutline = false, double tokensAmount = -1);
    bool unlockNextLevel();
    void unlockNextLevelReward();
    void playRewardVideo(std::function<void()> onVideoClosed = {});
    void onRewardVideoComplete();
    void onRewardVideoFail();
    void showLevelUnlockedVideoReward();
    void showCoinsVideoAward();
    void toggleMusic(bool isOn);
    void toggleSoundFX(bool isOn);
    void resetScore();
    void quitApp();
    void navigateBack();
    void DEBUG_loadNextLevel();
    void DEBUG_loadPrevLevel();

    // Page-level state that screens read.
    bool useCoins = false;
    rt::DisplayObject* currentScreen = nullptr;
    std::string ScreenClass;
    LocalStorage* storage = nullptr;
    rt::Sprite* bgSprite = nullptr;
    SoundManager* sound_mgr = nullptr;
    std::function<void()> onBackButtonPressed;
    bool dontShowAd = false;
    const pugi::xml_document* story_xml = nullptr;
    bool isIOS = false;
    bool gameInsideKTWrapper = false;
    bool gameInsideConfigurator = false;
    bool gameInsideTester = false;

    // Set once the app has started (after loading); tests wait for it.
    bool appStarted() const { return m_appStarted; }

    // Called when the player confirms leaving the program.
    static inline std::function<void()> onQuitRequested;
    // Builds the quit confirmation shown by Back on the main menu.
    using QuitConfirmationFactory = std::function<std::unique_ptr<rt::DisplayObject>(std::function<void()> onConfirm)>;
    static inline QuitConfirmationFactory quitConfirmationFactory;

private:
    void showPage(const std::string& pageID);
    void onAssetsProgress(double ratio);
    void appStart();
    void showFirstPage();
    void onPlayGame(bool training);
    void onDifficultySelected(const std::string& difficulty);
    void onGamePlayModeSelected(const std::string& mode);
    void onGameLevelSelected(int level);
    void onNextLevel();
    void listenOnce(const char* type, rt::ListenerId& id, std::function<void(rt::Event&)> fn);
    void refreshCoins();
    void openQuitConfirmation();
    void addRewardText(const std::string& text, bool flyToCorner);

    rt::Image* m_bgImage = nullptr;
    // Composed page backgrounds by everything they are drawn from: pages
    // come back to the same few, which are drawn once.
    using BackgroundKey = std::tuple<const void*, const void*, const void*, int, int, int, int, int, double>;
    std::map<BackgroundKey, rt::TexturePtr> m_bgCache;
    // The stretched start-up picture, with and without the veil, that every
    // background starts from: made once per size instead of per page. The
    // start-up picture is held with it, so its address stays its own.
    using BackdropKey = std::tuple<const void*, const void*, int, int>;
    std::map<BackdropKey, std::pair<PicturePtr, PicturePtr>> m_backdrops;
    rt::Stage* m_listenStage = nullptr;
    rt::LifeToken m_listenStageLife;
    ProgressBar* m_loadingBar = nullptr;
    std::function<void()> m_onVideoClosed;
    bool m_videoRequested = false;
    bool m_appStarted = false;
    bool m_started = false;
    rt::ListenerId m_deferredWriteListener = 0;
    rt::ListenerId m_difficultyListener = 0;
    rt::ListenerId m_playModeListener = 0;
    rt::ListenerId m_levelListener = 0;
    static inline int s_numTokens = 0;
};

}  // namespace ho

#pragma once
// The level screen: the page Root shows for the level CURRENT_GAME_LEVEL.
//
// From its creation until play starts it reads the game state, picks the
// level's files for the platform and art scale, loads them behind a loading
// screen, builds the scene from the scene data (background, objects, side
// edges), fits it to the screen above the object panel, makes the panel with
// the objects to find and shows the first-run help and the level's story.
//
// During play it judges every tap on the scene (finds, misses and every
// second miss's penalty), grants hints, pauses and resumes with the gear
// menu and the application's activation, ends the level in each of its ways
// (all nine found on "easy", time-out, end of the bonus round, end of the
// practice run), reports to the host, hands over to the result overlay
// 1300 ms later and answers it.
//
// Once a level's end has begun, nothing ends it again: finds no longer
// count, the result overlay opens once, and the countdown never restarts.
// clean() releases the level (its pictures, the atlas, its listeners, tweens
// and timers); it runs before a result answer leaves the screen and again
// when the screen leaves the stage, and is safe at any time, also while the
// level is still loading.
//
// One class, one file per job (all in this folder):
//   Game.cpp         creation, the game state read at the start, the delayed
//                    step, clean-up and the inspection accessors
//   GameLoading.cpp  choosing the level's files and art scale, the loading
//                    screen, the load itself, the level atlas
//   GameScene.cpp    building the level: background, scene objects, panel,
//                    side edges, first-run help and story
//   SceneData.cpp    the scene data's rules as a pure function (parseScene)
//   GamePlay.cpp     the play rules: taps, finds, score, penalties, hints,
//                    bonus round, time-out, pause and the gear menu
//   GamePreview.cpp  the enlarged preview of a panel object
//   GameResults.cpp  the level's end, the result overlay and its answers,
//                    and every report to the host

#include "hidden_objects/overlays/GameOverOverlay.hpp"
#include "hidden_objects/screens/Pages.hpp"
#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Geometry.hpp"
#include "runtime/Texture.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class AssetManager;
class Image;
class Stage;
class TextField;
class TextureAtlas;
}  // namespace rt

namespace ho {

class BonusModeOverlay;
class GamePanel;
class GuessItem;
class InGameMenuOverlay;
class ParticleAnim;
class ProgressBar;
class SceneItem;
class ZoomAndPanWrapper;

// The per-level files, relative to the application directory.
struct LevelFiles {
    std::string sceneAtlasPicture;  // every object's picture
    std::string sceneAtlasXml;      // the sub-textures, named after the objects
    std::string background;
    std::string foreground;         // optional
};

class Game final : public rt::Sprite, public ScoreSource, public BackHandler, public CoinsCounter {
public:
    static inline const char* NEXT_LEVEL = "nextLevel";
    static inline const char* LEVELS = "levels";
    static inline const char* MAIN_MENU = "mainMenu";
    static inline const char* GAME_RESTART = "gameRestart";
    static constexpr unsigned MENU_OVERLAY_DELAY = 1300;
    static constexpr int TOTAL_GAME_TIME_IN_MINUTES = 5;
    static constexpr int ITEMS_PER_ROW = 9;
    static constexpr int MIN_HIT_SIZE = 50;
    static constexpr double LOADING_PAUSE_SECONDS = 0.15;
    static constexpr double REMOVE_AD_DELAY_MS = 500;
    static constexpr double HINT_ZOOM_OUT_SECONDS = 0.6;
    static constexpr double PREVIEW_SLIDE_SECONDS = 0.2;
    // Stories shown in shuffled order instead of by level: off in this build.
    static constexpr bool funFactMode = false;

    // Number of scenes in the scene data, set at every scene parse.
    static inline int NUM_LEVELS = 0;
    // The level being built is the last one.
    static inline bool lastLevel = false;
    // Results shown in this run; the result overlay reads and raises it.
    static inline int& AD_COUNTER = GameOverOverlay::AD_COUNTER;
    // The story levels in their shuffled order (used with funFactMode).
    static inline std::vector<std::string> funFactOrder;

    Game();
    ~Game() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.Game"; }

    // ---- Rules that need no screen (public for tests) ------------------------
    // The four files of level `level` on `platform` at art scale `textureScale`.
    static LevelFiles levelFiles(const std::string& platform, int textureScale, int level);
    // The art scale for the configured resolution ("all", "sd", "hd").
    static int textureScaleFor(const std::string& resolution, int engineFactor);
    // The level's art scale on a wid x hei screen: as above, but where that
    // picks the 2x art for a scene shown small enough for the 1x art (a wide
    // screen fits the scene by its height), the 1x art.
    static int textureScaleFor(const std::string& resolution, int engineFactor, int wid, int hei);
    // The scene's size in the 1x art, and the fit scale up to which it serves.
    static constexpr int SCENE_WIDTH_1X = 640;
    static constexpr int SCENE_HEIGHT_1X = 880;
    static constexpr double SMALL_ART_FIT_LIMIT = 0.75;
    // Points per find: 100 on "hard", else 50, times the mode's multiplier,
    // cut toward zero; 50 in training.
    static int scoreIncrementFor(const std::string& difficulty, double multiplier, bool training);
    // A bonus-round find while `bonusItemsPerScreen` is what the panel says.
    static int bonusValue(int bonusItemsPerScreen, int scoreIncrement);
    // The scene-data name without the spaces at its ends.
    static std::string trimName(const std::string& name);
    // Opens, while the level page is shown, the face the loading screen's
    // text is set in and rasterizes the text, so that a level start does not
    // wait for either.
    static void prepareLoadingScreen(int wid, double scale);
    // Lets go of what prepareLoadingScreen kept (tests).
    static void disposePreparedLoadingScreen();
    // The picture's box widened to at least MIN_HIT_SIZE each way, same centre.
    static rt::Rectangle hitBox(const rt::Rectangle& pictureBounds);
    // The leaderboard of a play mode.
    static std::string scoreboardFor(const std::string& gameMode);

    // ---- What Root and the other screens use ---------------------------------
    // The running score (kept after clean-up).
    int score() const;
    int finalScore() const override { return score(); }
    void exitWithBackButton() override;
    void updateCoinsCount() override;
    void clean();
    void logGameState(const std::string& state);
    // The tap handler of every panel object: shows, swaps or hides the preview.
    void toggleScaledUpDisplay(GuessItem& item);

    // ---- Inspection ----------------------------------------------------------
    int currentLevel() const { return m_currentLevel; }
    const std::string& difficulty() const { return m_difficulty; }
    const std::string& gameMode() const { return m_gameMode; }
    bool trainingMode() const { return m_trainingMode; }
    int textureScaleFactor() const { return m_textureScaleFactor; }
    int scoreIncrement() const { return m_scoreIncrement; }
    int penaltyDecrement() const { return m_penaltyDecrement; }
    bool useProgressBar() const { return m_useProgressBar; }
    double seconds2findAll() const { return m_seconds2findAll; }
    const LevelFiles& files() const { return m_files; }
    bool foregroundFileExist() const { return m_foregroundFileExist; }
    bool loading() const { return m_loadingStarted && !m_levelStarted; }
    bool levelStarted() const { return m_levelStarted; }
    bool playing() const { return m_playStarted; }
    bool cleaned() const { return m_cleaned; }
    bool levelEnding() const { return m_levelEnding; }
    bool isGameOver() const { return m_isGameOver; }
    bool won() const { return m_won; }
    bool bonusMode() const { return m_bonusMode; }
    int wrongGuessNu() const { return m_wrongGuessNu; }
    bool delayedStepPending() const;
    rt::Sprite* container() const;
    rt::Sprite* gameBG() const;
    int bgWid() const { return m_bgWid; }
    int bgHei() const { return m_bgHei; }
    const std::vector<SceneItem*>& sceneItems() const { return m_sceneItemsArr; }
    GamePanel* gamePanel() const { return m_gamePanel.get(); }
    ZoomAndPanWrapper* zoomAndPan() const { return m_zoom.get(); }
    const rt::Rectangle& uiRect() const { return m_uiRect; }
    // A stage pixel where a tap finds `target` as the play rules judge it
    // (none while another object covers all of it, or it lies off the stage).
    std::optional<rt::Point> stagePointFinding(const SceneItem& target) const;
    const rt::Rectangle& contentPosRect() const { return m_contentPosRect; }
    int itemSize() const { return m_itemSize; }
    rt::Sprite* scaledUpGFX() const;
    GuessItem* previewedItem() const;
    InGameMenuOverlay* menuOverlay() const;
    BonusModeOverlay* bonusOverlay() const;
    GameOverOverlay* gameOverOverlay() const;
    // The side strips (null when the scene fills the width).
    rt::Image* leftEdge() const;
    rt::Image* rightEdge() const;
    const rt::TextureAtlas* sceneAtlas() const { return m_atlas.get(); }

private:
    // A level load in flight. When the screen is cleaned up before the load
    // ends, the files it asked for are dropped from the shared assets as soon
    // as the load is through, so an abandoned level leaves nothing behind.
    struct PendingLoad {
        rt::AssetManager* assets = nullptr;
        std::vector<std::string> names;
        bool done = false;
        bool abandoned = false;
        void releaseAssets() const;
    };
    // A display object the screen added, null once it is gone.
    template <class T>
    struct Handle {
        T* ptr = nullptr;
        rt::LifeToken life;
        void set(T* p) {
            ptr = p;
            life = p ? p->lifeToken() : rt::LifeToken{};
        }
        T* get() const { return ptr && !life.expired() ? ptr : nullptr; }
    };

    // Creation and the delayed step (Game.cpp).
    void init();
    void onAddedToStage();
    void scheduleStep(double ms, void (Game::*step)());
    void cancelStep();

    // The level's files (GameLoading.cpp).
    void showLoadingScreen();
    void queueLevelFiles();
    void startLoading();
    void onLoadProgress(double ratio);
    void buildSceneAtlas();
    void releaseLevelAssets();

    // Building the level (GameScene.cpp).
    void startLevel();
    void parseSceneData();
    void createOverlayEdges();
    void showZoomHint();
    void showStory();
    std::string storyFor(int level) const;
    std::string nextFunFactLevel();

    // Play (GamePlay.cpp).
    void startGame();
    void onBGTap(rt::Point global);
    SceneItem* identifyClickedObjViaBounds(rt::Point q) const;
    // The scene unit under a stage point; none below the panel's top edge.
    std::optional<rt::Point> sceneUnitAt(rt::Point global) const;
    bool isCorrectGuess(const SceneItem& item) const;
    void showPenalty(rt::Point global);
    void onItemSelected(SceneItem& item);
    void setScore(int value);
    void unlockNextLevel();
    void openBonusAnnouncement();
    void startBonusRound();
    void onTimeOut();
    void showHint();
    void hintFollows();
    void pauseGame();
    void resumeGame();
    void showMenu();
    void closeInGameMenuOverlay();
    void onKeyUp(int keyCode);

    // The preview (GamePreview.cpp).
    void initScaledUpDisplay();
    void positionScaledUpDisplay(GuessItem& item);
    void hideScaledUpItem();
    void slidePreview(float toY, bool hideAtEnd);

    // The level's end, the answers to the result overlay and the host
    // (GameResults.cpp).
    bool showGameOver(bool won);
    void loadGameOver();
    void showGoodJobOverlay();
    void onGameOver(bool won);
    void loadNextLevel();
    void loadMainMenu();
    void loadMainMenuFromPanel();
    void leaveWith(const char* event);
    void reportScore();
    void reportGameState(const char* state);
    // Asks the host, a little after the level is up, to remove its advert.
    void scheduleAdRemoval();

    // Game state read at creation.
    int m_currentLevel = 0;
    std::string m_difficulty;
    std::string m_gameMode;
    bool m_trainingMode = false;
    int m_textureScaleFactor = 1;
    double m_scale = 1;
    int m_wid = 480;
    int m_hei = 800;
    bool m_gameInsideKTWrapper = false;
    int m_scoreIncrement = 50;
    int m_penaltyDecrement = 25;
    bool m_useProgressBar = false;
    double m_seconds2findAll = 300;
    std::string m_platform;
    LevelFiles m_files;
    bool m_foregroundFileExist = false;
    bool m_atlasPictureQueued = false;
    std::vector<std::string> m_queuedNames;

    // Loading.
    bool m_loadingStarted = false;
    bool m_loadQueued = false;
    rt::ListenerId m_retryListener = 0;
    rt::Image* m_screenBG = nullptr;
    rt::TextField* m_loadingText = nullptr;
    ProgressBar* m_loadingBar = nullptr;
    std::shared_ptr<PendingLoad> m_pendingLoad;

    // The scene.
    Handle<rt::Sprite> m_container;
    Handle<rt::Sprite> m_gameBG;
    int m_bgWid = 0;
    int m_bgHei = 0;
    std::unique_ptr<rt::TextureAtlas> m_atlas;
    // Names this level added to the shared assets, with what they replaced.
    std::vector<std::pair<std::string, rt::TexturePtr>> m_addedTextures;
    std::vector<std::unique_ptr<SceneItem>> m_sceneItems;
    std::vector<SceneItem*> m_sceneItemsArr;
    std::unique_ptr<ZoomAndPanWrapper> m_zoom;
    rt::Rectangle m_uiRect;
    rt::Rectangle m_contentPosRect;
    Handle<rt::Sprite> m_gamePanelGFX;
    std::unique_ptr<GamePanel> m_gamePanel;
    int m_itemSize = 0;
    Handle<ParticleAnim> m_particles;
    Handle<rt::Image> m_leftEdge;
    Handle<rt::Image> m_rightEdge;
    Handle<rt::Sprite> m_scaledUpGFX;
    Handle<GuessItem> m_oldGuessItemClicked;
    rt::ListenerId m_tapListener = 0;
    rt::Stage* m_stage = nullptr;
    rt::LifeToken m_stageLife;

    // Play.
    bool m_levelStarted = false;
    bool m_playStarted = false;
    bool m_cleaned = false;
    bool m_levelEnding = false;
    bool m_isGameOver = false;
    bool m_won = false;
    bool m_bonusMode = false;
    int m_wrongGuessNu = 0;
    int m_lastScore = 0;
    std::uint64_t m_timeOutID = 0;
    Handle<InGameMenuOverlay> m_menuOverlay;
    Handle<BonusModeOverlay> m_bonusOverlay;
    Handle<GameOverOverlay> m_gameOverOverlay;
    std::string m_currentFactIndex;
};

}  // namespace ho

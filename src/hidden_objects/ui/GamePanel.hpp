#pragma once
// The strip along the bottom of the level screen: the objects to find (nine
// at a time, a bonus wave, or in practice one object in three forms), the
// countdown bar, and a lower bar with the score, the hints left, the level,
// the "Hint!" button and the gear (pause) button.
//
// It keeps the level's search list and the score, spends hints, runs the
// five-minute countdown in 100 ms ticks with its alarms, the practice
// sequence and the bonus round's growing waves, and calls the level screen
// back. It is a plain object, not a display object: everything it shows is
// drawn into the holder the level screen hands it, whose display parent is
// the level screen. The holder may be emptied or destroyed before the panel
// goes; the panel then touches none of its former pieces.
//
// The countdown and the practice hints run on the engine's timers, which go
// on while the view is paused; the level pauses the countdown explicitly
// (pauseCountDown), and the countdown and the practice hints stop for good
// when the holder leaves the stage or the panel is destroyed.

#include "hidden_objects/ui/ZoomAndPanWrapper.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Geometry.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
class Sprite;
class Timer;
}  // namespace rt

namespace ho {

class GuessItem;
class HintButton;
class IconButton;
class ProgressBar;
class SceneItem;
class ShadowTextField;

class GamePanel final {
public:
    static constexpr unsigned TRAINING_MODE_HINT_INTERVAL = 3500;  // ms between automatic practice hints
    static constexpr int minimumBonusRoundSeconds = 15;
    static constexpr std::array<const char*, 3> gameModes_arr = {"normal", "silhouette", "text"};
    static constexpr double COUNTDOWN_TICK_MS = 100;
    // Each bonus wave shortens the countdown's tick by this much...
    static constexpr double BONUS_TICK_STEP_MS = 10;
    // ...but never below this: from the tenth wave on the ticks stay at the
    // ninth wave's pace, instead of reaching 0 ms.
    static constexpr double MIN_BONUS_TICK_MS = 10;
    static constexpr int BONUS_SPEED_UP_DIVISOR = 500;

    using Callback = std::function<void()>;

    GamePanel(rt::DisplayObjectContainer* gfx, rt::Rectangle ui_rect, int itemsPerRow, std::string gameMode, int wid,
              int hei, Callback onShowHint, Callback onShowMenu, Callback onTimeOut, Callback onShowGoodJob);
    ~GamePanel();
    GamePanel(const GamePanel&) = delete;

    // The height of the object strip and the countdown row above the lower
    // bar, on a panel `W` wide.
    static int heightAboveLowerBar(double W, int itemsPerRow = 9);
    // What the panel needs below the scene on a wid x hei screen.
    static ZoomAndPanWrapper::PanelNeed needBelowScene(int wid, int hei, int itemsPerRow = 9);
    GamePanel& operator=(const GamePanel&) = delete;
    // Draws ahead, for the present difficulty, the two strips a panel whose
    // top is at `uiTop` on a wid x hei screen shows, so that building the
    // level only copies them; sizes its lower bar's contents for the widest
    // level counter, which opens their faces, draws its gear and rasterizes
    // its labels and first values.
    static void prepareAhead(int wid, int hei, int uiTop, int itemsPerRow = 9);
    // Strips drawn and kept now (tests).
    static std::size_t bakedStripCount();
    // Releases the kept strips and texts (shutdown, tests).
    static void disposePrepared();

    // Builds the search list (every "normal" object, in random order) and
    // shows the first objects: the first nine, or the practice sequence.
    void addGuessItems(const std::vector<SceneItem*>& sceneItems);
    // In practice: whether it is the object shown now; otherwise whether it
    // is among the objects asked for now.
    bool isCorrect(const SceneItem& item) const;

    int score() const { return m_score; }
    void setScore(int value);

    // The countdown.
    void startTimerCountdow(double seconds);
    void stopTimerCountdown();
    void pauseCountDown();
    void resumeCountDown();

    // The bonus round.
    void pauseForBonusRound();
    void startBonusRound();
    void onBonusItemFound(GuessItem* item);

    // Practice: shows the next object in its three forms.
    void renderGuessItems();
    // Cancels the pending automatic practice hint.
    void clean();

    // The level screen's enlarged preview, called with the tapped entry.
    std::function<void(GuessItem&)> toggleScaledUpDisplay;

    // The level screen: the display parent of the holder (null without one).
    rt::DisplayObjectContainer* game() const;

    // Public state the level screen reads.
    int itemSize = 0;
    std::unique_ptr<rt::Timer> timeCounter;
    std::vector<GuessItem*> items2guess_arr;
    std::map<std::string, GuessItem*> items2guess_dict;
    int bonusItemsPerScreen = 0;
    bool pausedToStartBonusRound = false;
    SceneItem* currentSceneItem = nullptr;

    // Layout and state, for the level screen and tests.
    const rt::Rectangle& uiRect() const { return m_uiRect; }
    int margins() const { return m_margins; }
    int columnSpace() const { return m_columnSpace; }
    int offset() const { return m_offset; }
    int progBarY() const { return m_progBarY; }
    int progBarHei() const { return m_progBarHei; }
    int lowerBarTop() const { return m_lowerBarTop; }
    // H, the height the lower bar's contents are sized by.
    int lowerBarContentHeight() const { return m_barH; }
    const std::string& difficulty() const { return m_difficulty; }
    bool trainingMode() const { return m_trainingMode; }
    bool useProgressBar() const { return m_useProgressBar; }
    bool showHintCounter() const { return m_showHintCounter; }
    bool showHintButton() const { return m_showHintButton; }
    double seconds2findAll() const { return m_seconds2findAll; }
    bool bonusMode() const { return m_bonusMode; }
    int speedUpCounter() const { return m_speedUpCounter; }
    int bonusIDXOffset() const { return m_bonusIDXOffset; }
    int currentItemIDX() const { return m_currentItemIDX; }
    bool practiceHintPending() const;
    const std::vector<SceneItem*>& searchList() const { return m_sceneItems; }
    const std::vector<GuessItem*>& bonusItems2guess() const { return m_bonusItems2guess; }
    // The entries on show now (the nine, the wave or the three practice forms).
    std::vector<GuessItem*> shownItems() const;

    // The pieces (null when not built, or once the holder disposed them).
    HintButton* hintButton() const;
    IconButton* gearButton() const;
    ProgressBar* progressBar() const;
    const ShadowTextField* scoreText() const { return m_scoreTxt.get(); }
    const ShadowTextField* hintsText() const { return m_hintsTxt.get(); }
    const ShadowTextField* levelsText() const { return m_levelsTxt.get(); }
    rt::Sprite* staticLayer() const;

private:
    template <class T>
    struct Handle {
        T* ptr = nullptr;
        rt::LifeToken life;
        T* get() const { return ptr && !life.expired() ? ptr : nullptr; }
    };

    void init(int wid, int hei);
    void drawStatic(int wid, int hei);
    void buildLowerBar(int wid);
    static std::string levelCounterText();
    // What the size of the lower bar's contents depends on.
    struct LowerBarInputs {
        int wid = 0, hei = 0, lowerBarTop = 0, offset = 0;
        bool hintCounter = false, hintButton = false;
        int score = 0;
        std::string levelText;
    };
    LowerBarInputs lowerBarInputs(int wid, int hei) const;
    // The lower bar's text sizes and value boxes for contents sized by H.
    struct LowerBarText {
        int labelSize = 0, valueSize = 0;
        int valueBox = 0, levelBox = 0;
    };
    static LowerBarText lowerBarText(double H);
    // The hints a level of that difficulty starts with.
    static int hintsAtStart(const std::string& difficulty);
    // Whether the lower bar's contents sized by H keep to their columns,
    // "Hint!" stays on one line and the gear ends inside the width.
    static bool lowerBarFits(const LowerBarInputs& bar, int H);
    static int fitLowerBarContent(const LowerBarInputs& bar);
    GuessItem* addEntry(SceneItem* item, const std::string& mode);
    std::string modeForEntry() const;
    // Takes every shown entry off the holder. The entries are kept,
    // undisplayed, for the panel's life: the level screen may still hold the
    // one it has just told found (or shows enlarged) when a wave is replaced.
    void retireShown();
    bool renderBonusItems();
    void showHint();
    void showMenu();
    void updateCountdown();
    void timeout();
    void freeze(bool frozen);
    void setText(const std::unique_ptr<ShadowTextField>& field, const rt::LifeToken& life, const std::string& text);
    rt::DisplayObjectContainer* holder() const;

    rt::DisplayObjectContainer* m_gfx = nullptr;
    rt::LifeToken m_gfxLife;
    rt::ListenerId m_removedListener = 0;
    rt::Rectangle m_uiRect;
    int m_itemsPerRow;
    std::string m_gameMode;
    int m_wid;
    int m_hei;
    Callback m_onShowHint;
    Callback m_onShowMenu;
    Callback m_onTimeOut;
    Callback m_onShowGoodJob;

    int m_margins = 0;
    int m_columnSpace = 0;
    int m_offset = 0;
    int m_progBarY = 0;
    int m_progBarHei = 0;
    int m_lowerBarTop = 0;
    int m_barH = 1;
    std::string m_difficulty;
    bool m_trainingMode = false;
    bool m_useProgressBar = false;
    bool m_showHintCounter = false;
    bool m_showHintButton = false;

    Handle<rt::Sprite> m_static;
    Handle<ProgressBar> m_progressBar;
    Handle<HintButton> m_hintBtn;
    Handle<IconButton> m_gear;
    std::unique_ptr<ShadowTextField> m_scoreTxt, m_hintsTxt, m_levelsTxt;
    rt::LifeToken m_scoreLife, m_hintsLife, m_levelsLife;
    int m_score = 0;

    double m_seconds2findAll = 0;
    bool m_countdownStopped = false;
    bool m_bonusMode = false;
    int m_speedUpCounter = 0;
    int m_bonusIDXOffset = 0;

    std::vector<SceneItem*> m_sceneItems;
    std::vector<Handle<GuessItem>> m_shown;
    std::vector<GuessItem*> m_bonusItems2guess;
    std::vector<std::unique_ptr<rt::DisplayObject>> m_retired;
    int m_currentItemIDX = 0;
    std::uint64_t m_timeOutID = 0;

    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

}  // namespace ho

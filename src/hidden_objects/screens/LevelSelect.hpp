#pragma once
// The level select: one card per level in a grid of 5 rows, split into
// pages that slide sideways when the levels do not fit on one screen. Each
// card shows the level's thumbnail and number and one of four states that
// follow from the level counters of Root. An open card starts its level; in
// the coin economy the one level on sale opens the coin unlock window.
//
// The cards are built 250 ms after the page opens and, in the coin
// economy, the coins button is raised above them at 350 ms; a page that
// leaves before then never runs either step. The page shown is remembered
// for the run, so the next visit opens where the player left.

#include "hidden_objects/screens/MenuScreen.hpp"
#include "hidden_objects/utils/Grid.hpp"
#include "runtime/Texture.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace rt {
class Image;
class Quad;
class TouchEvent;
}  // namespace rt

namespace ho {

class ButtonControl;
class IconButton;

// Recognises a swipe on a display object: one touch that travels at least
// minOffset pixels from where it began within maxDuration seconds. It
// reports once per touch, as soon as the distance is reached, with the
// offset travelled so far.
class PageSwipe final {
public:
    using Handler = std::function<void(rt::Point offset)>;

    PageSwipe(rt::DisplayObject& target, float minOffset, double maxDuration, Handler onSwipe);
    ~PageSwipe();
    PageSwipe(const PageSwipe&) = delete;
    PageSwipe& operator=(const PageSwipe&) = delete;

    // Whether the touch under way has been recognised as a swipe (a tap
    // that ends it is then no tap).
    bool swiping() const { return m_recognised; }
    // Stops listening; nothing is reported afterwards.
    void dispose();
    float minOffset() const { return m_minOffset; }
    double maxDuration() const { return m_maxDuration; }

private:
    void onTouch(rt::Event& event);

    rt::DisplayObject* m_target;
    rt::LifeToken m_targetLife;
    rt::ListenerId m_listener = 0;
    float m_minOffset;
    double m_maxDuration;
    Handler m_onSwipe;
    int m_touchId = -1;
    rt::Point m_start;
    double m_startTime = 0;
    bool m_recognised = false;
};

class LevelButton final : public rt::Sprite {
public:
    static constexpr const char* UNLOCKED_PLAYED = "unlockedPlayed";
    static constexpr const char* LOCKED_UNPLAYED = "lockedUnplayed";
    static constexpr const char* LOCKED = "locked";
    static constexpr const char* CAN_BE_UNLOCKED = "canBeUnlocked";

    using Selected = std::function<void(int idx, const std::string& state)>;

    LevelButton(int size, int idx, std::string state, Selected onSelected);
    ~LevelButton() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.LevelButton"; }

    int idx() const { return m_idx; }
    const std::string& state() const { return m_state; }
    int size() const { return m_size; }
    ButtonControl* thumbnail() const { return m_thumb; }
    rt::Image* padlock() const { return m_padlock; }
    rt::Image* coin() const { return m_coin; }
    rt::DisplayObject* number() const { return m_number; }
    // A touch that strays this far (pixels) from where it began is a drag
    // or a swipe, not a tap, wherever it ends. Unlimited until set.
    void setMaxTapTravel(float pixels) { m_maxTapTravel = pixels; }

    // Applies the greyscale colour matrix to an ARGB8888 picture in place.
    static SDL_Surface* setGrayScale(SDL_Surface* bitmap);
    // The run's shared card pictures (null until a card needed them).
    static const rt::TexturePtr& openBackground();
    static const rt::TexturePtr& greyBackground();
    static void disposeSharedTextures();

private:
    void onTapped();
    void trackTouch(rt::Event& event);

    int m_size;
    int m_idx;
    std::string m_state;
    Selected m_onSelected;
    float m_maxTapTravel = -1;
    int m_touchId = -1;
    rt::Point m_touchStart;
    float m_touchTravel = 0;
    ButtonControl* m_thumb = nullptr;
    rt::Image* m_padlock = nullptr;
    rt::Image* m_coin = nullptr;
    rt::DisplayObject* m_number = nullptr;
    rt::ListenerId m_tapListener = 0;
};

class LevelSelect final : public MenuScreen {
public:
    // Seconds after the page is made at which the level's papers are drawn.
    static constexpr double PAPER_PREFETCH_SECONDS = 0.5;
    static constexpr const char* GAME_LEVEL_SELECTED = "gameLevelSelected";
    // The page shown; -1 until the first paged build of the run.
    static inline int currentScreenIDX = -1;
    // When the cards are built and the coins button raised, after the page opens.
    static constexpr double BUILD_DELAY_MS = 250;
    static constexpr double RAISE_COINS_DELAY_MS = 350;
    // What counts as a swipe: the distance in design pixels (times SCALE)
    // and the longest time the finger may take.
    static constexpr float SWIPE_MIN_OFFSET = 40;
    static constexpr double SWIPE_MAX_DURATION = 0.6;

    LevelSelect();
    // The page's background, drawn ahead of its first visit.
    static rt::TexturePtr prepareBackground();
    ~LevelSelect() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.LevelSelect"; }

    // The state of level `i` (0-based) under the state rule: P the levels
    // counted as played, U the unlocked counter, levelsPlayed the real
    // played counter (the badge level is levelsPlayed + 1 in coin mode).
    static std::string stateOf(int i, int P, int U, int levelsPlayed, bool useCoins);
    // The state of level `i` with Root's counters now.
    std::string levelState(int i) const;

    // Layout, valid from construction.
    int columns() const { return m_columns; }
    int thumbSize() const { return m_thumbSize; }
    int thumbsPerScreen() const { return m_thumbsPerScreen; }
    int numPaginationScreens() const { return m_numPaginationScreens; }
    bool usePagination() const { return m_usePagination; }
    int paginationSize() const { return m_paginationSize; }
    const Grid& grid() const { return m_grid; }

    // Built 250 ms after opening.
    bool cardsBuilt() const { return m_cardsBuilt; }
    const std::vector<LevelButton*>& cards() const { return m_cards; }
    rt::Sprite* cardContainer() const { return m_container; }
    int defaultXPos() const { return m_defaultXPos; }
    IconButton* leftArrow() const { return m_leftArrow; }
    IconButton* rightArrow() const { return m_rightArrow; }
    rt::Sprite* dots() const { return m_dots; }
    // The fade-in delay of the k-th card built on this visit.
    static double cardDelay(int k) { return 0.2 + 0.02 * k; }

    void showPreviousPage();
    void showNextPage();

protected:
    void cleanUp() override;

private:
    void buildCards();
    void raiseCoinsButton();
    void addPagination();
    void drawDots();
    void updateArrows();
    void slideToCurrentPage();
    void onCardSelected(int idx, const std::string& state);

    int m_levelsPlayed = 0;
    int m_numLevels = 0;
    int m_columns = 4;
    int m_thumbSize = 0;
    int m_cardMargin = 0;  // between the cards and above the first row
    int m_thumbsPerScreen = 0;
    int m_numPaginationScreens = 1;
    bool m_usePagination = false;
    int m_levelIDX = 0;
    int m_defaultXPos = 0;
    int m_paginationSize = 0;
    int m_menuTop = 0;
    Grid m_grid;
    double m_delay = 0.2;  // the running fade-in delay
    bool m_cardsBuilt = false;
    rt::Quad* m_touchArea = nullptr;
    rt::Sprite* m_container = nullptr;
    rt::Sprite* m_dots = nullptr;
    IconButton* m_leftArrow = nullptr;
    IconButton* m_rightArrow = nullptr;
    std::vector<LevelButton*> m_cards;
    std::unique_ptr<PageSwipe> m_swipe;
    std::uint64_t m_buildTimer = 0;
    std::uint64_t m_raiseTimer = 0;
};

}  // namespace ho

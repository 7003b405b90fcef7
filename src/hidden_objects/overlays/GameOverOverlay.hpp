#pragma once
// The window that ends every level: won or failed, the score against the
// level's best score, the coins the level earned and the new total, and the
// ways on ("Next Level" or "Try Again", and "Main Menu").
//
// Opening it is where a level's results are kept: the best score is saved
// when beaten and floor(score / 100) coins are credited, exactly once per
// result. It also shows the host's banner advert, asks for a full-screen
// advert on the 1st, 4th, 7th ... result of the run, and, when the next
// level is locked in the coin economy, offers a rewarded video first and the
// coin unlock window after that.

#include "hidden_objects/overlays/Overlay.hpp"

#include <functional>
#include <string>

namespace rt {
class Image;
}

namespace ho {

class Label;
class MenuButton;

class GameOverOverlay final : public Overlay {
public:
    static constexpr const char* TITLE_PRACTICE = "GOOD JOB!";
    static constexpr const char* TITLE_WON = "LEVEL COMPLETE!";
    static constexpr const char* TITLE_LOST = "LEVEL FAILED";
    static constexpr const char* SCORE_TEXT = "Score: ";
    static constexpr const char* NEW_HIGHSCORE_TEXT = "New Highscore!";
    static constexpr const char* BEST_SCORE_TEXT = "Your Best Score: ";
    static constexpr const char* COINS_EARNED_TEXT = "Coins Earned :";
    static constexpr const char* COINS_TOTAL_TEXT = "Coins Total :";
    static constexpr const char* NEXT_LEVEL_LABEL = "Next Level";
    static constexpr const char* TRY_AGAIN_LABEL = "Try Again";
    static constexpr const char* MAIN_MENU_LABEL = "Main Menu";
    static constexpr int BANNER_Y = 250;
    static constexpr const char* AD_LOCATION = "level_end";

    // Results shown in this run. Never saved: the full-screen advert is
    // asked for whenever it is a multiple of 3 as a result opens.
    static inline int AD_COUNTER = 0;

    GameOverOverlay(std::function<void(bool won)> onGameOver, std::function<void()> onMainMenu, int score,
                    bool won = false, int currentLevel = 0);
    ~GameOverOverlay() override;
    std::string qualifiedClassName() const override { return "hidden_objects.overlays.GameOverOverlay"; }

    // Shows the current balance as the "Coins Total :" badge (after a
    // rewarded video opened the next level, and when an unlock window goes).
    void updateCoinsCount();
    // The host's banner advert at (150, 250).
    void showAdd();

    // Inspection.
    bool won() const { return m_won; }
    bool isHighScore() const { return m_isHighScore; }
    bool lastLevel() const { return m_lastLevel; }
    bool trainingMode() const { return m_trainingMode; }
    bool rewardedVideoOffered() const { return m_isRewardedVideoAvailable; }
    bool rewardShown() const { return m_rewardShown; }
    int coinsEarned() const { return m_earned; }
    int oldBestScore() const { return m_oldBestScore; }
    rt::Image* coinsImage() const { return m_coinsIMG; }
    Label* scoreText() const { return m_scoreText; }
    // The "Next Level" / "Try Again" button (null on the last level) and
    // "Main Menu".
    MenuButton* goOnButton() const { return m_goOn; }
    MenuButton* mainMenuButton() const { return m_mainMenu; }

protected:
    void cleanUp() override;

private:
    void onGoOn();
    void onMainMenuTapped();
    void openUnlockWindow();
    bool showsCoins() const { return m_useCoins; }
    rt::Image* addCoinLine(const std::string& caption, int y, int amount);

    std::function<void(bool)> m_onGameOver;
    std::function<void()> m_onMainMenu;
    int m_score;
    bool m_won;
    int m_currentLevel;
    bool m_trainingMode = false;
    bool m_lastLevel = false;
    bool m_isHighScore = false;
    bool m_isRewardedVideoAvailable = false;
    bool m_rewardShown = false;
    int m_tokenTexWid = 0;
    double m_coinCaptionSize = 0;
    int m_earned = 0;
    int m_oldBestScore = 0;
    rt::Image* m_coinsIMG = nullptr;
    rt::TexturePtr m_tex;
    Label* m_scoreText = nullptr;
    MenuButton* m_goOn = nullptr;
    MenuButton* m_mainMenu = nullptr;
    bool m_leaving = false;
};

}  // namespace ho

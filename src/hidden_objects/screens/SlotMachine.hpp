#pragma once
// The daily reward page: a three-reel slot machine that hands out sets of
// three free spins, each paying coins by the prize table. It is an overlay
// used as a whole page; closing it (glyph or back key) returns to the main
// menu. The spin count and the date the next set is due live in the save
// store; "now" is the save store's wall clock, which tests replace.

#include "hidden_objects/overlays/Overlay.hpp"
#include "runtime/Clock.hpp"

#include <string>
#include <vector>

namespace ho {

class LocalStorage;
class MenuButton;
class ShadowTextField;
class SlotsLegend;
class Wheels;

class SlotMachine final : public Overlay {
public:
    static constexpr int none = 5;
    static constexpr int first = 10;
    static constexpr int second = 20;
    static constexpr int third = 50;
    static constexpr int fourth = 100;
    static constexpr int SPINS_PER_SET = 3;
    static constexpr double DAY_MS = 86400000.0;
    static constexpr double COINS_INFO_DELAY_MS = 500;
    static constexpr double NOTIFICATION_SECONDS = 86400;
    static constexpr const char* NOTIFICATION_TITLE = "Daily Reward!";
    static constexpr const char* NOTIFICATION_TEXT = "Spin the wheels to earn your free coins!";
    static constexpr const char* TITLE = "DAILY REWARD";
    static constexpr const char* SPIN_LABEL = "Spin the wheels!";
    static constexpr const char* SPINS_LABEL = "Spins";
    static constexpr const char* FOOTER = "Get three free spins every day! Use coins to unlock new levels!";
    static constexpr std::uint32_t FRAME_COLOR = 0x716A52;

    struct Prize {
        int coins = 0;
        bool tripleWin = false;
    };
    // The prize for the three symbols on the midline, left to right.
    static Prize prizeFor(const std::string& a, const std::string& b, const std::string& c);
    // Whether a new set of spins is due: no date recorded, or now strictly
    // later than it. The main menu decides by this whether to open the page.
    static bool isDailyRewardDue(const LocalStorage& storage, double nowMs);

    SlotMachine();
    ~SlotMachine() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.SlotMachine"; }

    // The spin button's action.
    void startSpin();
    // The reel set's result.
    void onSpinFinished(const std::string& wheel1ID, const std::string& wheel2ID, const std::string& wheel3ID);
    // The close glyph's and the back key's action.
    void close() override;

    int numSpins() const { return m_numSpins; }
    bool timeRecorded() const { return m_timeRecorded; }
    bool spinning() const { return m_spinning; }
    bool coinsInfoPending() const { return m_coinsInfo.isPending(); }
    Wheels* wheels() const { return m_wheels; }
    MenuButton* spinButton() const { return m_spinBtn; }
    SlotsLegend* legend() const { return m_legend; }
    rt::Sprite* staticContent() const { return m_staticContentGFX; }
    const std::string& tokensText() const;
    const std::string& numSpinsText() const;
    // The textures of the background this page is drawn over, kept while
    // the page lives (the menu that drew them emptied the disposal list).
    const std::vector<rt::TexturePtr>& keptBackground() const { return m_keptBackground; }
    int reelAreaY() const { return m_reelY; }
    int reelAreaHeight() const { return m_reelHeight; }

protected:
    void cleanUp() override;

private:
    void keepBackground();
    void buildStaticContent();
    void buildCounters();
    void recordNextSet();
    void stopEverything();

    int m_numSpins = SPINS_PER_SET;
    bool m_timeRecorded = false;
    bool m_spinning = false;
    int m_reelY = 0;
    int m_reelHeight = 0;
    Wheels* m_wheels = nullptr;
    MenuButton* m_spinBtn = nullptr;
    SlotsLegend* m_legend = nullptr;
    rt::Sprite* m_staticContentGFX = nullptr;
    std::unique_ptr<ShadowTextField> m_tokens_txt;
    std::unique_ptr<ShadowTextField> m_numSpins_txt;
    rt::ScopedTimer m_coinsInfo;
    std::vector<rt::TexturePtr> m_keptBackground;
};

}  // namespace ho

#pragma once
// The base of every full-screen menu page: the shared references a page
// works with, the metrics of a column of equal buttons inside a menu panel,
// the coins button in the top left corner while the coin economy is on, and
// the clean-up that runs once when the page leaves the stage.
//
// Root builds a fresh page for every visit and takes the old one off the
// stage; that removal runs cleanUp(). A page's override calls the base
// first (which empties the disposal list) and then disposes its children.

#include "hidden_objects/screens/Pages.hpp"
#include "runtime/DisplayObjectContainer.hpp"

#include <functional>
#include <string>
#include <utility>

namespace rt {
class AssetManager;
}

namespace ho {

class Config;
class Engine;
class LocalStorage;
class Root;
class SoundManager;
class TokensButton;

// Which run of the game a cache of textures was drawn in. Textures live
// as long as the renderer of their run; a cache kept in a static field
// compares its stamp with the current one before it reuses anything.
struct RunStamp {
    rt::LifeToken engine;
    const void* renderer = nullptr;
    static RunStamp current();
    bool isCurrent() const;
};

class MenuScreen : public rt::Sprite, public CoinsCounter {
public:
    static constexpr const char* COINS_BUTTON_NAME = "coinsBtn";

    // The layout of a page that holds `menuBtnCount` buttons in a panel of
    // `menuHeightRatio` of the page height. Every value is cut toward zero.
    // Without a button count (or ratio) the button values are 0.
    struct Metrics {
        int margin = 0;
        int contentWid = 0;
        int menuHeight = 0;
        int menuMargin = 0;
        int hMargin = 0;     // the vertical gap between buttons
        int btnHeight = 0;
        int btnWidth = 0;
        int btnXpos = 0;     // the left edge of the button column
    };
    static Metrics metricsFor(int wid, int hei, int menuBtnCount, double menuHeightRatio);
    // The width and height a page is laid out in (the stage's height when
    // there is a stage).
    static std::pair<int, int> pageSize();

    ~MenuScreen() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.MenuScreen"; }

    // Redraws the coins button with the current balance; nothing without one.
    void updateCoinsCount() override;

    TokensButton* coinsButton() const { return m_coinsBtn; }
    bool cleanedUp() const { return m_cleanedUp; }
    Metrics metrics() const {
        return {m_margin, m_contentWid, m_menuHeight, m_menuMargin, m_hMargin, m_btnHeight, m_btnWidth, m_btnXpos};
    }
    int pageWidth() const { return m_wid; }
    int pageHeight() const { return m_hei; }

protected:
    explicit MenuScreen(int menuBtnCount = -1, double menuHeighRatio = -1);

    // Inside the host: reports the game state "level_select".
    void reportLevelSelectScreen();
    // Opens the coins status over the page (the coins button's action).
    void showCoinsInfo();
    // Asks Root for the page with that id.
    void loadPageByID(const std::string& pageID);
    // Runs once when the page leaves the stage. The base empties the
    // disposal list; overrides call it first, then dispose their children.
    virtual void cleanUp();
    // Removes and destroys every child (tweens on them die with them).
    void disposeChildren();
    // Calls into the host, logging instead of throwing when it fails.
    static void callHost(const char* what, const std::function<void()>& call);

    Engine* m_main = nullptr;
    int m_wid = 480;
    int m_hei = 800;
    double m_scale = 1;
    rt::AssetManager* m_assetsManager = nullptr;
    Root* m_rootInst = nullptr;
    LocalStorage* m_storage = nullptr;
    Config* m_config = nullptr;
    SoundManager* m_soundMgr = nullptr;
    int m_margin = 0;
    int m_contentWid = 0;
    int m_menuHeight = 0;
    int m_menuMargin = 0;
    int m_hMargin = 0;
    int m_btnHeight = 0;
    int m_btnWidth = 0;
    int m_btnXpos = 0;
    bool m_isOnIOS = false;
    bool m_gameInsideKTWrapper = false;
    bool m_gameInsideConfigurator = false;
    bool m_useCoins = false;

private:
    void runCleanUp();

    TokensButton* m_coinsBtn = nullptr;
    bool m_cleanedUp = false;
};

}  // namespace ho

#pragma once
// The main menu: the hub page the game starts on. A column of entries (an
// icon-font glyph and a label each) chosen by the configuration, the host's
// button flags and the level-opening mode; the sound switches; the follow-us
// button; and, inside the host, the full-screen advert at "main_menu" and
// the "main_menu" game state each time the page is built.
//
// The entries' faces are drawn once per entry id for the run and kept in
// two static maps; every later main menu reuses them (inside the
// scene-configuration tool they are drawn again on every visit).

#include "hidden_objects/screens/MenuScreen.hpp"
#include "runtime/Texture.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ho {

class ButtonControl;
class FacebookButton;

// One entry of the main menu, as the page describes it to its button.
struct MainMenuItem {
    std::string label;
    char32_t icon = 0;        // a glyph of the icon font
    int fontize = 0;          // label size before the menu-font size factor
    double iconSize = 0;      // design units, times SCALE x 0.9
    double hei = 0;           // the row height in pixels
    int wid = 0;              // the entry width in pixels
    double labelX = 0;        // design units, times SCALE x 0.9
    std::function<void(const std::string& id)> handler;
    std::string id;           // passed to the handler; the face cache key
    bool available = true;    // Daily Reward only: the slot machine can be played
};

class MainMenuButton final : public rt::Sprite {
public:
    // The faces are drawn now unless `drawFaces` is false; then the entry
    // shows the faces this run drew before, or none until drawFaces().
    explicit MainMenuButton(const MainMenuItem& menuItemObj, bool drawFaces = true);
    ~MainMenuButton() override;
    // Draws the faces this run has not drawn yet and shows them.
    void drawFaces();
    bool hasFaces() const;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.MainMenuButton"; }

    const std::string& id() const { return m_id; }
    ButtonControl* button() const { return m_btn; }
    // Stops the pulse, drops the tap listener and disposes the children.
    void clean();

    bool isAvailable = true;

    // The measures the faces are drawn with (tests read them).
    struct FaceMetrics {
        int glyphSize = 0;
        double labelSize = 0;  // before any shrinking to fit
        int labelX = 0;
        int pressedDx = 0;
        int pressedDy = 0;
        int outline = 0;
    };
    static FaceMetrics faceMetrics(const MainMenuItem& item);

private:
    void onTriggered();

    MainMenuItem m_item;
    std::string m_id;
    std::function<void(const std::string&)> m_onSelected;
    ButtonControl* m_btn = nullptr;
    rt::ListenerId m_tapListener = 0;
};

// One switch of the sound panel: a glyph over a small label; pressing shows
// the face a release switches to. It plays no sound itself.
class SoundButton final : public rt::Sprite {
public:
    struct Desc {
        std::string label;
        char32_t icon = 0;      // the on face's glyph
        char32_t iconDown = 0;  // the off face's glyph
        int wid = 0;
        int hei = 0;
        std::function<void(const std::string& id, bool isOn)> handler;
        std::string id;
        bool isOn = true;
    };
    explicit SoundButton(const Desc& desc);
    ~SoundButton() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.SoundButton"; }

    const std::string& id() const { return m_id; }
    bool isOn() const { return m_isOn; }
    ButtonControl* button() const { return m_btn; }
    const rt::TexturePtr& onTexture() const { return m_onTexture; }
    const rt::TexturePtr& offTexture() const { return m_offTexture; }

private:
    void applyState();

    std::string m_id;
    bool m_isOn = true;
    std::function<void(const std::string&, bool)> m_onSelected;
    ButtonControl* m_btn = nullptr;
    rt::TexturePtr m_onTexture;
    rt::TexturePtr m_offTexture;
};

// The effects and music switches at the bottom right of the main menu, on a
// half-transparent pill whose right end is cut square.
class SoundPanel final : public rt::Sprite {
public:
    // Its pill and switches are drawn now unless `drawNow` is false; then
    // by draw().
    SoundPanel(int wid, int hei, bool drawNow = true);
    ~SoundPanel() override;
    void draw();
    std::string qualifiedClassName() const override { return "hidden_objects.screens.SoundPanel"; }

    // The drawn width: the pill is cut to wid - hei / 2.
    int panelWidth() const { return m_width; }
    SoundButton* soundToggle() const { return m_sfx; }
    SoundButton* musicToggle() const { return m_music; }

private:
    int m_wid = 0;
    int m_hei = 0;
    int m_width = 0;
    SoundButton* m_sfx = nullptr;
    SoundButton* m_music = nullptr;
};

class MainMenu final : public MenuScreen {
public:
    // Seconds after the menu is built at which the level thumbnails load.
    static constexpr double THUMBNAIL_PREFETCH_SECONDS = 0.5;
    static constexpr const char* PLAY_GAME = "playGame";
    // The maker's hub app, whose store page the "Lanternfold" entry opens.
    static constexpr const char* HUB_APP_PACKAGE = "com.marrowfen.lanternfold";
    // The product's page on a social network, opened by the follow-us button.
#ifdef CM_FOLLOW_US_URL
    static constexpr const char* FOLLOW_US_URL = CM_FOLLOW_US_URL;
#else
    static constexpr const char* FOLLOW_US_URL = "https://www.facebook.com/coppermothsgame";
#endif

    // Up face by entry id, pressed face by id + "_d"; the pivot x by id.
    static std::map<std::string, rt::TexturePtr> MENU_TEXTURES_DIC;
    static std::map<std::string, float> MENU_TEXTURES_PIVOTX_DIC;
    // Drops the cached faces (whoever destroys the renderer calls it first).
    static void disposeFaceCache();

    MainMenu();
    ~MainMenu() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.MainMenu"; }

    // What the page shows, in order (tests and the screenshot tool).
    const std::vector<MainMenuButton*>& entries() const { return m_entries; }
    MainMenuButton* entry(const std::string& id) const;
    SoundPanel* soundPanel() const { return m_soundPanel; }
    FacebookButton* followUsButton() const { return m_followUs; }
    bool lotteryAvailable() const { return m_lotteryAvailable; }
    int itemHei() const { return m_itemHei; }
    // The final top of each entry, in order.
    const std::vector<int>& rowTops() const { return m_rowTops; }

protected:
    void cleanUp() override;

private:
    void build();
    void addEntry(MainMenuItem item);
    void onSelected(const std::string& id);

    int m_menuYOffset = 0;
    int m_itemHei = 0;
    bool m_lotteryAvailable = false;
    bool m_built = false;
    std::vector<MainMenuButton*> m_entries;
    rt::ListenerId m_drawLaterListener = 0;
    std::vector<int> m_rowTops;
    SoundPanel* m_soundPanel = nullptr;
    FacebookButton* m_followUs = nullptr;
};

}  // namespace ho

#pragma once
// The base of every modal window of the game. Whoever opens an overlay makes
// it and adds it as an ordinary child of itself (a page, Root or another
// overlay); there is no overlay stack.
//
// The base gives each window:
//  - layout units derived from the screen size (margin, content width, the
//    base font size);
//  - the darkening veil and the framed window, drawn once into a texture
//    that every overlay of the run shares (createBG);
//  - Root's single back-key hook: the newest overlay takes it in its
//    constructor, and the removal of any overlay clears it;
//  - the host's banner advert pair (show250Ad / remove250Ad, at most one
//    remove command per overlay) and the "level_select" report;
//  - clean-up, exactly once, when the overlay or any ancestor leaves the
//    display tree.
//
// Fades are tweens of the overlay's alpha on the display clock with a
// quintic ease-out.

#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Texture.hpp"

#include <functional>
#include <memory>
#include <string>

namespace rt {
class AssetManager;
}  // namespace rt

namespace ho {

class Config;
class Engine;
class IconButton;
class Label;
class MenuButton;
class LocalStorage;
class Root;
class SoundManager;

class Overlay : public rt::Sprite {
public:
    static constexpr double FADE_TIME = 0.7;
    // The quit confirmation, the bonus announcement and the result fade in
    // more slowly.
    static constexpr double LONG_FADE_TIME = 0.9;

    ~Overlay() override;
    std::string qualifiedClassName() const override { return "hidden_objects.overlays.Overlay"; }

    // Whether Root's back-key hook calls this overlay now.
    bool holdsBackHook() const;
    bool adRemoved() const { return m_adRemoved; }
    bool cleanedUp() const { return m_cleanedUp; }
    int margin() const { return m_margin; }
    int contentWid() const { return m_contentWid; }
    int fontsize() const { return m_fontsize; }
    int menuY() const { return m_menuY; }
    int menuHeight() const { return m_menuHeight; }
    rt::Sprite* bgSprite() const { return m_bgSprite; }

    // The window texture shared by the overlays of the run (null until the
    // first createBG).
    static rt::TexturePtr sharedWindowTexture();
    // Releases it; whoever destroys the renderer it belongs to calls this
    // first (tests, shutdown). The next createBG draws it again.
    static void disposeSharedWindowTexture();

protected:
    Overlay();

    // Inside the host: reports the game state "level_select".
    void reportLevelSelect();
    // The veil and the framed window from menuY with menuHeight; the window
    // is 80 % of the screen wide, or 90 % with `useHalfMargin`.
    void createBG(bool useHalfMargin = false);
    // What the back key does while this overlay holds the hook: nothing,
    // unless a kind that can be dismissed overrides it.
    virtual void close() {}
    // Opens the coins status over this overlay.
    void showCoinsInfo(bool moveDown = false);
    // Removes and disposes the window's pieces and every child. Overrides
    // add their own steps and call this one. Runs once, through runCleanUp.
    virtual void cleanUp();
    // The host's banner advert at (150, y), inside the host only.
    void show250Ad(int y);
    // Removes the banner, at most once per overlay; always sets adRemoved.
    void remove250Ad();

    // ---- Pieces the windows share ------------------------------------------
    // The close glyph in the top right corner.
    IconButton* addCloseGlyph(std::function<void()> action);
    // A menu button at (x, y) in `into`; its label shrinks where it would
    // not fit the button.
    MenuButton* addMenuButton(rt::DisplayObjectContainer& into, int x, int y, int w, int h, const std::string& label,
                              double fontsize, std::function<void()> action);
    // The y of the close glyph, where several windows put their title.
    int closeGlyphY() const;
    // How a window text meets its box: wrapped into as many lines as it
    // needs, or kept to its own lines (each explicit line one line) and made
    // smaller where one would not fit the width.
    enum class TextFit { Wrap, OwnLines };

    // A centred bold title across the content width, on one line; at the
    // close glyph's height it keeps clear of the glyph.
    void addTitle(const std::string& text, int y);
    // A text in the main-menu font with the menu line spacing.
    Label* addText(const std::string& text, int x, int y, int width, int height, double size,
                   const std::string& hAlign = "center", TextFit fit = TextFit::OwnLines);
    // The size, at most `size`, at which every explicit line of `text` fits
    // `width`: the window sizes were tuned for a narrower face than some
    // platforms have.
    static double fittingSize(const std::string& text, const std::string& font, bool bold, double size, int width);
    // The size, at most `size`, at which `text` wrapped at `width` takes no
    // more than `maxHeight`.
    double wrappedFittingSize(const std::string& text, double size, int width, int maxHeight) const;
    // `leading`, raised where it would let lines of `size` overlap.
    static double readableLeading(const std::string& font, double size, double leading);

    // Fades the overlay in from 0 over `seconds` (earlier fades stopped).
    void fadeIn(double seconds);
    // Fades from the current alpha to 0 over FADE_TIME, then calls `done`
    // (unless the overlay died meanwhile).
    void fadeOut(std::function<void()> done);
    void stopFades();

    // Runs cleanUp the first time only.
    void runCleanUp();
    // Clears Root's back-key hook when it belongs to this overlay.
    void releaseBackHook();
    // Takes this overlay off its parent and destroys it; without a parent it
    // only cleans up. Nothing of `this` may be used afterwards.
    void removeAndDispose();
    // Calls the bridge, logging (not throwing) when the host fails.
    static void callBridge(const char* what, const std::function<void()>& call);

    Engine* m_main = nullptr;
    int m_wid = 480;
    int m_hei = 800;
    double m_scale = 1;
    std::function<void()> m_onLoadStartBonusRound;
    rt::AssetManager* m_assetsManager = nullptr;
    int m_margin = 0;
    int m_contentWid = 0;
    int m_menuHeight = 0;
    int m_menuY = 0;
    rt::Sprite* m_bgSprite = nullptr;
    Config* m_config = nullptr;
    int m_fontsize = 0;
    Root* m_rootInst = nullptr;
    bool m_gameInsideConfigurator = false;
    bool m_gameInsideKTWrapper = false;
    bool m_showing250ad = true;
    bool m_adRemoved = false;
    SoundManager* m_soundMgr = nullptr;
    int m_halfMargin = 0;
    LocalStorage* m_storage = nullptr;
    bool m_useCoins = false;

private:
    // What Root's back-key hook holds while an overlay owns it; it finds the
    // overlay again only while that is alive.
    struct BackHook {
        Overlay* overlay = nullptr;
        rt::LifeToken life;
        void operator()() const;
    };

    void onLeftDisplayTree();

    bool m_left = false;
    bool m_cleanedUp = false;
};

}  // namespace ho

#pragma once
// What the two chooser pages (difficulty and play mode) are built from: the
// art of their buttons, the button itself, and the page that stacks four of
// them in the menu panel.
//
// A chooser button is a large bevelled button with a text block on the left
// and an icon on the right. Every button of one kind shares an up and a
// pressed skin, drawn by the first button of the run at its own size (again
// for every button inside the scene-configuration tool, where the colours
// may change). A tap plays the click and hands the button's value to its
// callback. Each kind lays out its own text.

#include "hidden_objects/screens/MenuScreen.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/Texture.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace rt {
class Image;
}

namespace ho {

class ButtonControl;

// The pieces of the chooser buttons.
class ChooserArt final {
public:
    ChooserArt() = delete;
    // A bevelled rounded rectangle with a soft shadow of `shadow` pixels,
    // filled with `fill`, drawn at `menu_btn_bg_alpha` into a transparent
    // picture of the full button size.
    static rt::TexturePtr drawSkin(int wid, int hei, int shadow, std::uint32_t fill);
    // The icon texture `name` of the shared assets; a missing one is logged
    // once and drawn from an icon-font glyph instead.
    static rt::TexturePtr icon(const std::string& name);
    // The icon laid out in a button: 70 % of its height, aspect kept,
    // vertically centred, its right edge `inset` pixels in from the right.
    static rt::Image* addIcon(rt::DisplayObjectContainer& button, const std::string& name, int wid, int hei,
                              int inset);
    // Slides a button in from 20 px to the left while it fades in.
    static void enter(rt::DisplayObject& button, double delay);
    // Line spacing that keeps lines from running into each other: the
    // configured leading, but never so tight that a line's pitch falls
    // under the font size.
    static double readableLeading(double leading, int fontSize, int lineHeight);

    // One line of a button's text. Text grows downwards rather than shrink
    // for height; only a line wider than `width` is set smaller, at the
    // largest size at which it fits.
    static rt::TextLayout fitLine(const std::string& line, rt::TextFormat format, int width);
    // The text's lines, each in `format` (shrunk by fitLine), one under the
    // other; `leading` (design pixels already scaled) gives each line its
    // spacing at its own size.
    struct Lines {
        std::vector<rt::TextLayout> lines;
        std::vector<int> tops;
        int width = 0;
        int height = 0;
    };
    static Lines stack(const std::vector<std::string>& text, const rt::TextFormat& format, double leading, int width);
    // Draws stacked lines (several stacks one under the other, `gap` apart).
    static rt::TexturePtr draw(const std::vector<const Lines*>& blocks, const std::vector<int>& blockTops, int width,
                               int height);
    static std::vector<std::string> splitLines(const std::string& text);
};

// The up and pressed skins one kind of chooser button shares for a run.
struct ChooserSkins {
    RunStamp stamp;
    rt::TexturePtr up;
    rt::TexturePtr down;
    int builds = 0;

    void dispose();
};

class ChooserButton : public rt::Sprite {
public:
    ~ChooserButton() override;

    const std::string& label() const { return m_txt; }
    void setLabel(const std::string& txt);
    const std::string& value() const { return m_selValue; }
    ButtonControl* button() const { return m_btn; }
    rt::Image* text() const { return m_text; }
    rt::Image* iconImage() const { return m_icon; }
    // The soft shadow around the skin: `shadowPerScale` pixels per texture
    // scale step.
    int shadowSize() const;
    static int shadowFor(int shadowPerScale);
    // Draws `skins` for a button of wid x hei when they are missing or
    // stale (always inside the scene-configuration tool).
    static void ensureSkins(ChooserSkins& skins, int wid, int hei, int shadow);
    // The size each line of the text is set in, top to bottom, and its width.
    const std::vector<int>& lineSizes() const { return m_lineSizes; }
    const std::vector<int>& lineWidths() const { return m_lineWidths; }

protected:
    // Builds the skins into `skins` when they are missing or stale, the
    // control, the tap handler and the icon (`iconInset` in from the right).
    // The text comes from makeText(), which the subclass's constructor runs
    // through drawText() once it is complete.
    ChooserButton(ChooserSkins& skins, int shadowPerScale, int iconInset, int wid, int hei, std::string txt,
                  double fontsize, const std::string& tex_id, std::function<void(const std::string&)> onSelected,
                  std::string selValue);

    // Replaces the text picture with a fresh one from makeText().
    void drawText();
    // The text picture, positioned in the button.
    virtual std::unique_ptr<rt::Image> makeText() = 0;

    int m_wid;
    int m_hei;
    std::string m_txt;
    double m_fontsize;
    std::vector<int> m_lineSizes;
    std::vector<int> m_lineWidths;

private:
    int m_shadowPerScale;
    std::string m_selValue;
    std::function<void(const std::string&)> m_onSelected;
    ButtonControl* m_btn = nullptr;
    rt::Image* m_text = nullptr;
    rt::Image* m_icon = nullptr;
};

// A kind of chooser button with its own pair of shared skins.
template <class Kind>
class ChooserButtonOf : public ChooserButton {
public:
    static const rt::TexturePtr& sharedUpSkin() { return skins().up; }
    static const rt::TexturePtr& sharedDownSkin() { return skins().down; }
    static int skinBuilds() { return skins().builds; }
    // Draws the shared skins ahead for buttons of wid x hei.
    static void prepareSkins(int wid, int hei, int shadowPerScale) {
        ensureSkins(skins(), wid, hei, shadowFor(shadowPerScale));
    }
    // The skins are textures of the current renderer, so whoever destroys
    // that renderer calls this first (tests, shutdown).
    static void disposeSharedSkins() { skins().dispose(); }

protected:
    template <class... Args>
    explicit ChooserButtonOf(Args&&... args) : ChooserButton(skins(), std::forward<Args>(args)...) {}

private:
    static ChooserSkins& skins() {
        static ChooserSkins shared;
        return shared;
    }
};

// A page with a column of chooser buttons inside the menu panel. The
// buttons slide in one after another; a page keeps no state of its own.
class ChooserPage : public MenuScreen {
public:
    int panelTop() const { return m_panelTop; }
    int baseFontSize() const { return m_fontsize; }

    // Where a page of these shares puts its panel and buttons.
    struct Geometry {
        int panelTop = 0;
        int panelHeight = 0;
        int margin = 0;
        int btnWidth = 0;
        int btnHeight = 0;
    };
    static Geometry geometryFor(double menuHeightFactor, double panelTopShare);
    // Draws the page's background ahead (see Root::prepareBG).
    static rt::TexturePtr prepareBackground(double menuHeightFactor, double panelTopShare);

protected:
    struct Choice {
        const char* text;
        const char* icon;
        const char* value;
    };

    // Four buttons in a panel of `menuHeightFactor` of the page, its top at
    // `panelTopShare` of the page height; the base font size is
    // `fontShare` of a button's height.
    ChooserPage(double menuHeightFactor, double panelTopShare, double fontShare);

    // Puts the button under the last one placed and starts its entrance.
    // Null when the button did not stay on the page.
    ChooserButton* place(std::unique_ptr<ChooserButton> button);
    void cleanUp() override;

private:
    double m_delay = 0.5;  // the running entrance delay
    int m_panelTop = 0;
    int m_fontsize = 0;
    int m_nextY = 0;
};

template <class Button>
class ChooserPageOf : public ChooserPage {
public:
    const std::vector<Button*>& buttons() const { return m_buttons; }

protected:
    using ChooserPage::ChooserPage;

    // One button per choice, each sending its value to `onSelected`.
    void addChoices(std::span<const Choice> choices, const std::function<void(const std::string&)>& onSelected) {
        for (const Choice& c : choices) {
            auto button = std::make_unique<Button>(m_btnWidth, m_btnHeight, c.text, baseFontSize(), c.icon,
                                                   onSelected, c.value);
            if (ChooserButton* placed = place(std::move(button))) m_buttons.push_back(static_cast<Button*>(placed));
        }
    }

    void cleanUp() override {
        m_buttons.clear();
        ChooserPage::cleanUp();
    }

private:
    std::vector<Button*> m_buttons;
};

}  // namespace ho

#pragma once
// The difficulty page: three difficulties and the practice mode as a column
// of four large buttons inside the menu panel. A choice bubbles up to Root
// as "difficultySelected" with the difficulty, or as "playGame" with true
// for the practice mode. The page keeps no state of its own.
//
// Also here: what both chooser pages draw their buttons from (the bevelled
// skin and the icons), shared with the play-mode page.

#include "hidden_objects/screens/MenuScreen.hpp"
#include "runtime/Texture.hpp"

#include <cstdint>
#include <functional>
#include <string>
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
};

class GameDifficultyButton final : public rt::Sprite {
public:
    GameDifficultyButton(int wid, int hei, std::string txt, double fontsize, std::string tex_id,
                         std::function<void(const std::string&)> onSelected, std::string selValue);
    ~GameDifficultyButton() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.GameDifficultyButton"; }

    // The title and the description lines, separated by line breaks; the
    // first line is the title.
    const std::string& label() const { return m_txt; }
    void setLabel(const std::string& txt);
    const std::string& value() const { return m_selValue; }
    ButtonControl* button() const { return m_btn; }
    rt::Image* text() const { return m_text; }
    rt::Image* iconImage() const { return m_icon; }
    int shadowSize() const;

    // The skins shared by every difficulty button of the run.
    static const rt::TexturePtr& sharedUpSkin();
    static const rt::TexturePtr& sharedDownSkin();
    static int skinBuilds();
    static void disposeSharedSkins();

    // Text sizes for a base font size.
    static double titleSize(double fontsize);
    static int descriptionSize(double fontsize);

private:
    void drawText();

    int m_wid;
    int m_hei;
    std::string m_txt;
    double m_fontsize;
    std::string m_selValue;
    std::function<void(const std::string&)> m_onSelected;
    ButtonControl* m_btn = nullptr;
    rt::Image* m_text = nullptr;
    rt::Image* m_icon = nullptr;
};

class GameDifficulty final : public MenuScreen {
public:
    static constexpr const char* DIFFICULTY_SELECTED = "difficultySelected";
    static constexpr double menuHeightFactor = 0.75;

    GameDifficulty();
    ~GameDifficulty() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.GameDifficulty"; }

    const std::vector<GameDifficultyButton*>& buttons() const { return m_buttons; }
    int panelTop() const { return m_panelTop; }
    int baseFontSize() const { return m_fontsize; }

protected:
    void cleanUp() override;

private:
    void onSelected(const std::string& value);

    double m_delay = 0.5;  // the running entrance delay
    int m_panelTop = 0;
    int m_fontsize = 0;
    std::vector<GameDifficultyButton*> m_buttons;
};

}  // namespace ho

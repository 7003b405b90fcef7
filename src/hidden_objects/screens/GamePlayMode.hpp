#pragma once
// The play-mode page: four ways of presenting the objects to find, each
// with its score multiplier, as a column of four large buttons inside the
// menu panel. A choice bubbles up to Root as "gamePlayModeSelected" with
// the mode. The page keeps no state of its own.

#include "hidden_objects/screens/MenuScreen.hpp"
#include "runtime/Texture.hpp"

#include <functional>
#include <string>
#include <vector>

namespace rt {
class Image;
}

namespace ho {

class ButtonControl;

class GamePlayModeButton final : public rt::Sprite {
public:
    GamePlayModeButton(int wid, int hei, std::string txt, double fontsize, std::string tex_id,
                       std::function<void(const std::string&)> onSelected, std::string selValue);
    ~GamePlayModeButton() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.GamePlayModeButton"; }

    // The two lines, separated by a line break.
    const std::string& label() const { return m_txt; }
    void setLabel(const std::string& txt);
    const std::string& value() const { return m_selValue; }
    ButtonControl* button() const { return m_btn; }
    rt::Image* text() const { return m_text; }
    rt::Image* iconImage() const { return m_icon; }
    // The width the text may take: 70 % of the button.
    int labelWidth() const;
    int shadowSize() const;

    // The skins shared by every play-mode button of the run.
    static const rt::TexturePtr& sharedUpSkin();
    static const rt::TexturePtr& sharedDownSkin();
    static int skinBuilds();
    static void disposeSharedSkins();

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

class GamePlayMode final : public MenuScreen {
public:
    static constexpr const char* GAME_PLAY_MODE_SELECTED = "gamePlayModeSelected";
    static constexpr double menuHeightFactor = 0.66;

    GamePlayMode();
    ~GamePlayMode() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.GamePlayMode"; }

    const std::vector<GamePlayModeButton*>& buttons() const { return m_buttons; }
    int panelTop() const { return m_panelTop; }
    int baseFontSize() const { return m_fontsize; }

protected:
    void cleanUp() override;

private:
    double m_delay = 0.5;  // the running entrance delay
    int m_panelTop = 0;
    int m_fontsize = 0;
    std::vector<GamePlayModeButton*> m_buttons;
};

}  // namespace ho

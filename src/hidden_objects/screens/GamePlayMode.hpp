#pragma once
// The play-mode page: four ways of presenting the objects to find, each
// with its score multiplier, as a column of four large buttons inside the
// menu panel. A choice bubbles up to Root as "gamePlayModeSelected" with
// the mode. The page keeps no state of its own.

#include "hidden_objects/screens/ChooserButton.hpp"

#include <functional>
#include <memory>
#include <string>

namespace ho {

class GamePlayModeButton final : public ChooserButtonOf<GamePlayModeButton> {
public:
    // `txt` holds the two lines, separated by a line break.
    GamePlayModeButton(int wid, int hei, std::string txt, double fontsize, std::string tex_id,
                       std::function<void(const std::string&)> onSelected, std::string selValue);
    ~GamePlayModeButton() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.GamePlayModeButton"; }

    // The width the text may take: 70 % of the button.
    int labelWidth() const;

private:
    std::unique_ptr<rt::Image> makeText() override;
};

class GamePlayMode final : public ChooserPageOf<GamePlayModeButton> {
public:
    static constexpr const char* GAME_PLAY_MODE_SELECTED = "gamePlayModeSelected";
    static constexpr double menuHeightFactor = 0.66;

    GamePlayMode();
    ~GamePlayMode() override;
    // What the page's first visit draws, drawn ahead: its background, the
    // skins of its buttons. The background is the texture the page shows.
    static rt::TexturePtr prepareBackground();
    static void prepareSkins();
    std::string qualifiedClassName() const override { return "hidden_objects.screens.GamePlayMode"; }
};

}  // namespace ho

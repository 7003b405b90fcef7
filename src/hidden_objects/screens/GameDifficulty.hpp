#pragma once
// The difficulty page: three difficulties and the practice mode as a column
// of four large buttons inside the menu panel. A choice bubbles up to Root
// as "difficultySelected" with the difficulty, or as "playGame" with true
// for the practice mode. The page keeps no state of its own.

#include "hidden_objects/screens/ChooserButton.hpp"

#include <functional>
#include <memory>
#include <string>

namespace ho {

class GameDifficultyButton final : public ChooserButtonOf<GameDifficultyButton> {
public:
    // `txt` holds the title and the description lines, separated by line
    // breaks; the first line is the title.
    GameDifficultyButton(int wid, int hei, std::string txt, double fontsize, std::string tex_id,
                         std::function<void(const std::string&)> onSelected, std::string selValue);
    ~GameDifficultyButton() override;
    std::string qualifiedClassName() const override { return "hidden_objects.screens.GameDifficultyButton"; }

    // Text sizes for a base font size.
    static double titleSize(double fontsize);
    static int descriptionSize(double fontsize);

private:
    std::unique_ptr<rt::Image> makeText() override;
};

class GameDifficulty final : public ChooserPageOf<GameDifficultyButton> {
public:
    static constexpr const char* DIFFICULTY_SELECTED = "difficultySelected";
    static constexpr double menuHeightFactor = 0.75;

    GameDifficulty();
    ~GameDifficulty() override;
    // What the page's first visit draws, drawn ahead: its background, the
    // skins of its buttons. The background is the texture the page shows.
    static rt::TexturePtr prepareBackground();
    static void prepareSkins();
    std::string qualifiedClassName() const override { return "hidden_objects.screens.GameDifficulty"; }

private:
    void onSelected(const std::string& value);
};

}  // namespace ho

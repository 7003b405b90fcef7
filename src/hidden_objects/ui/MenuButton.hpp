#pragma once
// The bevelled text button of the modal windows and the slot machine.
//
// Every MenuButton of a run shares one look: the first one builds the up and
// pressed skins (a bevelled rounded rectangle with a soft shadow, drawn at
// its own size) and the label format (the main-menu font at its font size),
// and every later one stretches those skins to its own size and draws its
// label at that font size. Inside the scene-configuration tool each new
// button builds the look again from the current colours.
//
// A tap plays the click and calls onSelected while `enabled`; a disabled
// button still shows its pressed skin under the finger.

#include "hidden_objects/ui/ButtonBase.hpp"
#include "runtime/Filters.hpp"

#include <functional>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace ho {

class Config;

class MenuButton final : public ButtonBase {
public:
    MenuButton(int wid, int hei, std::string txt, double fontsize, std::function<void()> onSelected);
    ~MenuButton() override;
    std::string qualifiedClassName() const override { return "hidden_objects::ui::MenuButton"; }

    // The shared look. Kept for the run; building it again replaces it.
    static const rt::TexturePtr& bgTex();
    static const rt::TexturePtr& bgDownTex();
    static const ButtonLabelStyle& txtFormat();
    // How often the shared look has been built (tests).
    static int sharedLookBuilds();
    // Drops the shared look; the next button builds it again. The skins are
    // textures of the current renderer, so whoever destroys that renderer
    // calls this first (tests, shutdown).
    static void disposeSharedSkins();
    // The bevel and soft shadow of the skin shape, for a texture scale of
    // `textureScale` and a shadow of `shadow` pixels. Every bevelled menu
    // skin of the game wears them (the chooser pages' buttons too).
    static std::vector<rt::Filter> skinFilters(int textureScale, int shadow);

    // The label shown now.
    const std::string& label() const;
    // Shows exactly `text` (without the two blanks the constructor adds).
    void setLabel(const std::string& text);

    // Removes the tap listener; the button then ignores taps.
    void clean();

    // Read on every tap; while false a tap does nothing (the control itself
    // stays enabled and still shows its pressed skin).
    bool enabled = true;

    int wid;
    int hei;
    std::string txt;
    double fontsize;
    ButtonControl* button = nullptr;
    Config* config = nullptr;

private:
    void init();
    static void buildSharedLook(int wid, int hei, double fontsize);
    void onTriggered(rt::Event& event) override;
};

}  // namespace ho

/*
 * Makes an icon button from the configured picture, or from one drawn in code when that is
 * missing, and sizes its control to the picture. Taps are heard until the button leaves the stage
 * or clean() is called, whichever comes first.
 */
#include "hidden_objects/ui/FacebookButton.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/Engine.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Log.hpp"
#include "runtime/TextLayout.hpp"

namespace ho {

namespace {

// Stands in for the icon picture when the game ships without one: a blue
// rounded square with a white lower-case "f".
PicturePtr drawnIcon() {
    // Drawn on first use and then shared by later buttons.
    static PicturePtr icon = [] {
        constexpr int size = 128;
        rt::Canvas canvas(size, size);
        canvas.fillRoundRect(0, 0, size, size, 36, 36, rt::Paint(0x3B5998, 1));
        rt::TextFormat format;
        format.font = rt::Fonts::CORBEL;
        format.bold = true;
        format.size = 112;
        format.color = 0xFFFFFF;
        rt::TextLayout f("f", format);
        // The letter's box ends 14 pixels short of the right edge and runs 16 past the bottom one.
        canvas.drawText(f, size - f.width() - 14, size - f.height() + 16);
        return makePicture(canvas.release().release());
    }();
    return icon;
}

}  // namespace

FacebookButton::FacebookButton(std::function<void()> onSelected)
    : ButtonBase(std::move(onSelected)), scale(Engine::SCALE) {
    PicturePtr picture = drawing::embeddedPicture(Config::getInstance().embedded.facebookIcon);
    if (!picture) picture = drawnIcon();
    auto control = std::make_unique<ButtonControl>(drawing::textureFromPicture(picture));
    // Fixes the box at the picture's size, so changing the skin later won't resize the button.
    control->setSize(static_cast<float>(picture->w), static_cast<float>(picture->h));
    btn = setControl(std::move(control));
    stopListeningWhenRemovedFromStage();
}

FacebookButton::~FacebookButton() = default;

void FacebookButton::clean() { stopListening(); }

}  // namespace ho

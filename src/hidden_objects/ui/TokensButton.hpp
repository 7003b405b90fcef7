#pragma once
// The coin counter in the corner of the menu pages: the coin badge (coin
// picture and balance in an outlined box) at alpha 0.75. update() redraws
// the badge after the balance changed. It stops listening for taps when it
// leaves the stage.

#include "hidden_objects/ui/ButtonBase.hpp"

#include <functional>

namespace ho {

class TokensButton final : public ButtonBase {
public:
    explicit TokensButton(std::function<void()> onSelected);
    ~TokensButton() override;
    std::string qualifiedClassName() const override { return "hidden_objects::ui::TokensButton"; }

    // Replaces the face with a badge of the current balance.
    void update();
    // Removes the tap listener; the button then ignores taps.
    void clean();

    ButtonControl* btn = nullptr;
    double scale = 1;

private:
    rt::TexturePtr drawBadge() const;
};

}  // namespace ho

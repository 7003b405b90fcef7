#pragma once
// The follow-us button of the main menu: the social-network icon picture as
// its only face. The page sizes it and gives the callback that opens the
// social page. It stops listening for taps when it leaves the stage.

#include "hidden_objects/ui/ButtonBase.hpp"

#include <functional>

namespace ho {

class FacebookButton final : public ButtonBase {
public:
    explicit FacebookButton(std::function<void()> onSelected);
    ~FacebookButton() override;
    std::string qualifiedClassName() const override { return "hidden_objects::ui::FacebookButton"; }

    // Removes the tap listener; the button then ignores taps.
    void clean();

    ButtonControl* btn = nullptr;
    double scale = 1;
};

}  // namespace ho

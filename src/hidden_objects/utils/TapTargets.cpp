/*
 * Walks the display tree and writes the places a tap would act on as one line of name@x,y entries
 * joined by "|". Buttons come first, in tree order, each at the centre of its bounds; then, while
 * a level is being played, come the objects still to find. Names are cleaned before they are
 * written so that the separators stay unambiguous. The state is read afresh on each call, and only
 * the environment switch is remembered.
 */
#include "hidden_objects/utils/TapTargets.hpp"

#include "hidden_objects/Root.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/MainMenu.hpp"
#include "hidden_objects/ui/ButtonBase.hpp"
#include "hidden_objects/ui/GamePanel.hpp"
#include "hidden_objects/ui/GuessItem.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Stage.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ho {
namespace {

// Shown and reachable by a touch: every object up to the stage visible,
// opaque enough to be seen and taking touches.
bool reachable(const rt::DisplayObject& o) {
    // Alpha is tested object by object, not multiplied along the chain.
    for (const rt::DisplayObject* at = &o; at; at = at->parent()) {
        if (!at->visible() || !at->touchable() || at->alpha() <= 0.01f) return false;
    }
    // A tree that is not attached to a stage cannot be tapped, however visible its objects are.
    return o.stage() != nullptr;
}

// Blanks out the characters the report uses as separators, then trims spaces: " A|B " becomes "A
// B", and a text of nothing but spaces becomes empty.
std::string tidy(std::string text) {
    for (char& c : text) {
        if (c == '|' || c == '@' || c == '\n' || c == '\r') c = ' ';
    }
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The label wins; without one the search climbs from the parent, and the nearest menu entry or
// named ancestor decides. "button" is the last resort.
std::string nameOf(const ButtonControl& control) {
    if (std::string label = tidy(control.label()); !label.empty()) return label;
    for (const rt::DisplayObject* at = control.parent(); at; at = at->parent()) {
        if (const auto* entry = dynamic_cast<const MainMenuButton*>(at)) return tidy(entry->id());
        if (!at->name().empty()) return tidy(at->name());
    }
    return "button";
}

std::string at(const std::string& name, float x, float y) {
    return name + "@" + std::to_string(static_cast<int>(std::lround(x))) + "," +
           std::to_string(static_cast<int>(std::lround(y)));
}

void addButtons(const rt::DisplayObject& o, std::string& out) {
    if (const auto* control = dynamic_cast<const ButtonControl*>(&o)) {
        const rt::Rectangle r = control->getBounds(nullptr);
        const rt::Stage* stage = control->stage();
        const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        // The order matters: reachable() proves there is a stage before its size is read. A button
        // whose centre lies off the stage is left out, even if part of it shows.
        if (control->isEnabled() && reachable(*control) && cx >= 0 && cy >= 0 && cx < stage->stageWidth() &&
            cy < stage->stageHeight()) {
            if (!out.empty()) out += '|';
            out += at(nameOf(*control), cx, cy);
        }
        // A button is a leaf here; anything nested in it is not reported separately.
        return;
    }
    if (const auto* c = dynamic_cast<const rt::DisplayObjectContainer*>(&o)) {
        for (const auto& child : c->children()) addButtons(*child, out);
    }
}

}  // namespace

bool tapTargetsRequested() {
    // Read once, on the first call; later changes to the variable have no effect in this run.
    static const bool requested = [] {
        const char* v = std::getenv("CM_REPORT_TAP_TARGETS");
        return v && std::strcmp(v, "1") == 0;
    }();
    return requested;
}

std::string describeTapTargets(rt::DisplayObject& root) {
    std::string out;
    addButtons(root, out);
    // With no root, no screen or another kind of screen this is null, and only buttons are
    // reported.
    const Game* game = Root::inst ? dynamic_cast<const Game*>(Root::inst->currentScreen) : nullptr;
    if (game && game->playing() && !game->levelEnding() && game->gamePanel()) {
        for (const GuessItem* entry : game->gamePanel()->items2guess_arr) {
            if (entry->alreadyFound || !entry->sceneItem) continue;
            // An object for which the game finds no tappable point is skipped.
            if (const auto p = game->stagePointFinding(*entry->sceneItem)) {
                if (!out.empty()) out += '|';
                out += at("find:" + tidy(entry->sceneItem->name), p->x, p->y);
            }
        }
    }
    return out;
}

}  // namespace ho

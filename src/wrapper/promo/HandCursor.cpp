#include "wrapper/promo/HandCursor.hpp"

#include "runtime/DisplayObject.hpp"
#include "runtime/TouchEvent.hpp"

#include <SDL.h>

#include <memory>

namespace wr {
namespace {

void showHand(bool& shown, bool hand) {
    if (shown == hand) return;
    shown = hand;
    // Without a video subsystem (headless runs) there is no cursor.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Made once and kept for the process: SDL holds on to the one in use.
    static SDL_Cursor* const handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    static SDL_Cursor* const arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (SDL_Cursor* c = hand ? handCursor : arrowCursor) SDL_SetCursor(c);
}

}  // namespace

void useHandCursor(rt::DisplayObject& target) {
    auto shown = std::make_shared<bool>(false);
    const rt::DisplayObject* self = &target;
    target.addEventListener(rt::EventType::TOUCH, [self, shown](rt::Event& e) {
        const auto* touches = dynamic_cast<const rt::TouchEvent*>(&e);
        if (!touches) return;
        for (const rt::Touch& t : touches->touches())
            if (t.id() == 0 && t.phase() == rt::TouchPhase::Hover) showHand(*shown, t.isTouching(self));
    });
    target.addEventListener(rt::EventType::REMOVED_FROM_STAGE, [shown](rt::Event&) { showHand(*shown, false); });
}

}  // namespace wr

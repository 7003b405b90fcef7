#pragma once
// Input events built as SDL delivers them, for tests, benchmarks and fuzz
// targets that drive an application or its input router directly.

#include <SDL.h>

namespace test_support {

// A mouse press or release (`type`) of `button` at (x, y), one click, at
// `ms` on SDL's clock.
inline SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 ms = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.timestamp = ms;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = 1;
    return e;
}

}  // namespace test_support

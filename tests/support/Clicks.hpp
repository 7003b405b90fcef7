#pragma once
// A left click (press and release) at a point of an application's window,
// as SDL delivers one; shared by the host tests and the wrapper benchmark.

#include "runtime/Application.hpp"

#include <SDL.h>

namespace test_support {

inline void clickAt(rt::Application& app, int x, int y) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = x;
    down.button.y = y;
    app.handleEvent(down);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    app.handleEvent(up);
}

}  // namespace test_support

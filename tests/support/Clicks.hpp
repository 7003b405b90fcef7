#pragma once
// A left click (press and release) at a point of an application's window,
// as SDL delivers one; shared by the host tests and the wrapper benchmark.

#include "SdlEvents.hpp"

#include "runtime/Application.hpp"

namespace test_support {

inline void clickAt(rt::Application& app, int x, int y) {
    app.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, x, y));
    app.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, x, y));
}

}  // namespace test_support

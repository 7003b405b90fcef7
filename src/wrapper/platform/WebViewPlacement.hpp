#pragma once
// Where a web view's stage rectangle lands in the window. The renderer fits
// the stage into the window (letterboxed by a logical size, or stretched by
// a scale when the stage is set to fill it exactly); a native view laid over
// the window has to follow the same fit to cover what the stage draws there.

#include "runtime/Geometry.hpp"

struct SDL_Renderer;
struct SDL_Window;

namespace wr {

// How the renderer maps stage units to the window, as SDL reports it.
struct StageFit {
    int logicalWidth = 0;  // 0: no logical size, the scale alone applies
    int logicalHeight = 0;
    float scaleX = 1;
    float scaleY = 1;
    int outputWidth = 0;  // the renderer's output, in pixels
    int outputHeight = 0;
    int windowWidth = 0;  // the window, in the window system's units
    int windowHeight = 0;
};

StageFit stageFitOf(SDL_Window* window, SDL_Renderer* renderer);

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

// The stage rectangle in window units, rounded to whole units and at least
// one unit in each direction.
WindowRect stageToWindow(const rt::Rectangle& stageRect, const StageFit& fit);

}  // namespace wr

/*
 * Converts a stage rectangle to window units in two steps: stage to renderer output pixels, then
 * output pixels to window units. stageFitOf() reads the current sizes from SDL, and
 * stageToWindow() is plain arithmetic on them, so it can be run without a window.
 */
#include "wrapper/platform/WebViewPlacement.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace wr {

StageFit stageFitOf(SDL_Window* window, SDL_Renderer* renderer) {
    StageFit fit;
    if (renderer) {
        SDL_RenderGetLogicalSize(renderer, &fit.logicalWidth, &fit.logicalHeight);
        SDL_RenderGetScale(renderer, &fit.scaleX, &fit.scaleY);
        SDL_GetRendererOutputSize(renderer, &fit.outputWidth, &fit.outputHeight);
    }
    if (window) SDL_GetWindowSize(window, &fit.windowWidth, &fit.windowHeight);
    // With no renderer, or no usable output size from it, one output pixel is taken as one window
    // unit.
    if (fit.outputWidth <= 0 || fit.outputHeight <= 0) {
        fit.outputWidth = fit.windowWidth;
        fit.outputHeight = fit.windowHeight;
    }
    return fit;
}

WindowRect stageToWindow(const rt::Rectangle& r, const StageFit& fit) {
    double scaleX = fit.scaleX > 0 ? fit.scaleX : 1.0;
    double scaleY = fit.scaleY > 0 ? fit.scaleY : 1.0;
    double offsetX = 0;
    double offsetY = 0;
    const int ow = fit.outputWidth;
    const int oh = fit.outputHeight;
    if (fit.logicalWidth > 0 && fit.logicalHeight > 0 && ow > 0 && oh > 0) {
        // The same fit as SDL's logical size: one uniform scale, the spare
        // room split evenly on the two sides of the short direction.
        const double want = static_cast<double>(fit.logicalWidth) / fit.logicalHeight;
        const double real = static_cast<double>(ow) / oh;
        if (std::fabs(want - real) < 0.0001) {
            scaleX = scaleY = static_cast<double>(ow) / fit.logicalWidth;
        } else if (want > real) {
            // Stage wider than the output: width decides and the bars go above and below. 800x600
            // in 600x800 gives scale 0.75, 450 pixels used and offsetY 175.
            scaleX = scaleY = static_cast<double>(ow) / fit.logicalWidth;
            const int used = static_cast<int>(std::floor(fit.logicalHeight * scaleY));
            offsetY = (oh - used) / 2;
        } else {
            // Stage narrower than the output: height decides. 800x600 in 1920x1080 gives scale
            // 1.8, 1440 pixels used and offsetX 240.
            scaleX = scaleY = static_cast<double>(oh) / fit.logicalHeight;
            const int used = static_cast<int>(std::floor(fit.logicalWidth * scaleX));
            offsetX = (ow - used) / 2;
        }
    }
    // Output pixels to window units (they differ on a high-density display).
    const double toWindowX = ow > 0 && fit.windowWidth > 0 ? static_cast<double>(fit.windowWidth) / ow : 1.0;
    const double toWindowY = oh > 0 && fit.windowHeight > 0 ? static_cast<double>(fit.windowHeight) / oh : 1.0;
    // Continuing that case, stage x 100 lands on output pixel 240 + 180 = 420, which is 210 in a
    // window 960 units wide.
    const double left = (offsetX + r.x * scaleX) * toWindowX;
    const double top = (offsetY + r.y * scaleY) * toWindowY;
    const double right = (offsetX + (r.x + r.width) * scaleX) * toWindowX;
    const double bottom = (offsetY + (r.y + r.height) * scaleY) * toWindowY;
    WindowRect out;
    out.x = static_cast<int>(std::lround(left));
    out.y = static_cast<int>(std::lround(top));
    // The size comes from the rounded edges, not from a rounded width, so rectangles that share an
    // edge on the stage still meet in the window. Edges 10.4 and 20.6 give x 10 and width 11,
    // where rounding the width 10.2 would give 10.
    out.width = std::max(1, static_cast<int>(std::lround(right)) - out.x);
    out.height = std::max(1, static_cast<int>(std::lround(bottom)) - out.y);
    return out;
}

}  // namespace wr

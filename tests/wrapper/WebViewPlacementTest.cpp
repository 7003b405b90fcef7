// A web view's stage rectangle mapped to the window the way the renderer
// fits the stage: letterboxed by a logical size, stretched by a scale.

#include "wrapper/platform/WebViewPlacement.hpp"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    wr::StageFit fit;
    rt::Rectangle stage;
    wr::WindowRect window;
};

// {logical w, h, scale x, y, output w, h, window w, h}
const PlacementCase kCases[] = {
    {"same size", {480, 800, 1, 1, 480, 800, 480, 800}, {10, 20, 100, 50}, {10, 20, 100, 50}},
    {"half size", {800, 600, 0.5f, 0.5f, 400, 300, 400, 300}, {100, 100, 400, 200}, {50, 50, 200, 100}},
    // A tall stage in a wide window: bars left and right.
    {"pillarboxed", {480, 800, 1, 1, 1024, 800, 1024, 800}, {0, 0, 480, 800}, {272, 0, 480, 800}},
    // A wide stage in a tall window: bars above and below, scaled down.
    {"letterboxed", {1024, 600, 1, 1, 512, 600, 512, 600}, {0, 0, 1024, 600}, {0, 150, 512, 300}},
    // The stage stretched to fill (no logical size, the scale alone).
    {"stretched", {0, 0, 2, 0.5f, 960, 400, 960, 400}, {10, 10, 100, 100}, {20, 5, 200, 50}},
    // A high-density output: pixels back to window units.
    {"high density", {480, 800, 2, 2, 960, 1600, 480, 800}, {10, 20, 100, 50}, {10, 20, 100, 50}},
    // Never an empty native window.
    {"degenerate", {480, 800, 1, 1, 480, 800, 480, 800}, {10, 10, 0, 0.2f}, {10, 10, 1, 1}},
};

TEST(WebViewPlacement, FollowsTheRenderersFitOfTheStage) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const wr::WindowRect r = wr::stageToWindow(c.stage, c.fit);
        EXPECT_EQ(r.x, c.window.x);
        EXPECT_EQ(r.y, c.window.y);
        EXPECT_EQ(r.width, c.window.width);
        EXPECT_EQ(r.height, c.window.height);
    }
}

}  // namespace

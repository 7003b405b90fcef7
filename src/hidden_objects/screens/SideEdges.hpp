#pragma once
// The paper strips beside a scene narrower than the screen, and the paper of
// the loading screen, drawn at the size they are shown at on the screen and
// kept for the run: every level of one screen size shows the same ones, so
// they are painted once.

#include "runtime/Canvas.hpp"
#include "runtime/Texture.hpp"

#include <string>

namespace ho {

struct SideEdgeLook {
    int width = 0;     // on-screen pixels
    int height = 0;    // on-screen pixels
    int shadow = 0;    // inner shadow distance and blur, on-screen pixels
    double angle = 0;  // 180: the left strip (shadow on its right side), 0: the right one
};

// The strips' look beside a scene whose container has scale `k` and left
// edge `containerX` (screen pixels), for a background of `bgHei` texture
// pixels at texture scale `ts`. `stripWidth` gets the strip's width in
// texture pixels (int(containerX / k / ts x 1.1)); false when no strip is
// needed.
bool sideEdgeLookFor(double containerX, double k, int ts, int bgHei, SideEdgeLook& look, int& stripWidth);
// Draws, ahead of the first level, the loading paper, the panel's strips and
// the side strips a level of the packaged scene size (SCENE_WIDTH_1X x
// SCENE_HEIGHT_1X in the 1x art) shows on a wid x hei screen at art scale `ts`, fitted as the level fits it.
void prepareLevelPapers(int wid, int hei, int ts);

// The strip's picture: the tiled paper `tileName` (a picture of the ui
// folder) under the background tint at half alpha, darkened by the inner
// shadow (distance and horizontal blur `shadow`, quality 3, strength and
// alpha 0.75) on the side next to the scene.
rt::SurfacePtr paintSideEdge(const SideEdgeLook& look, const std::string& tileName);
// The strip's texture, drawn on first use for this look and renderer; the
// CPU copy is dropped once uploaded. Null without a renderer.
rt::TexturePtr sideEdgeTexture(const SideEdgeLook& look);
// The plain paper (no shadow) of the loading screen, kept like the strips.
rt::TexturePtr paperTexture(int width, int height);
// Releases the kept strips, the panel's among them (shutdown, tests).
void disposeSideEdges();
// Strips kept now (tests).
std::size_t sideEdgeCount();

}  // namespace ho

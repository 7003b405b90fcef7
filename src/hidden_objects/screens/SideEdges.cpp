/*
 * Paints strips of tiled paper, with or without an inner shadow, and keeps their textures in one
 * cache. sideEdgeLookFor() turns the place of a scene into a look, sideEdgeTexture() finds or
 * paints the texture for that look, and paintSideEdge() does the pixel work. prepareLevelPapers()
 * goes through the same calls early, so it helps only as long as its looks equal those asked for
 * later.
 */
#include "hidden_objects/screens/SideEdges.hpp"

#include "hidden_objects/ui/GamePanel.hpp"

#include "hidden_objects/Config.hpp"
#include "hidden_objects/screens/Game.hpp"
#include "hidden_objects/screens/MenuScreen.hpp"
#include "hidden_objects/ui/ZoomAndPanWrapper.hpp"
#include "runtime/IntCast.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace ho {

namespace {

using Key = std::tuple<int, int, int, double, std::uint32_t, std::string>;

// One stamp covers the whole map: when the run changes, every strip is dropped together.
struct Cache {
    RunStamp stamp;
    std::map<Key, rt::TexturePtr> strips;
};

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

rt::SurfacePtr paintSideEdge(const SideEdgeLook& look, const std::string& tileName) {
    // The paper: the tiled background texture under the background tint at
    // half alpha, opaque.
    rt::Canvas canvas(std::max(1, look.width), std::max(1, look.height));
    canvas.clear(ColorScheme::game_bg_texture_color, 1.0);
    if (PicturePtr tile = drawing::embeddedPicture(tileName); tile && tile->w > 0 && tile->h > 0) {
        for (int y = 0; y < canvas.height(); y += tile->h)
            for (int x = 0; x < canvas.width(); x += tile->w) canvas.drawSurface(tile.get(), x, y);
    }
    canvas.fillRect(0, 0, canvas.width(), canvas.height(), rt::Paint(ColorScheme::game_bg_texture_color, 0.5));
    if (look.shadow <= 0) return canvas.release();
    // The strip is opaque from edge to edge and its shadow has no vertical
    // blur, so the shadow is the same on every row: it is filtered on one
    // white row, and every row of the paper is darkened by that row.
    rt::Canvas row(canvas.width(), 1);
    // White turns the filter's result into a brightness factor: a pixel left at 255 keeps the
    // paper as it is, and a darker one dims it. Black on white stays grey, so reading the lowest
    // byte is enough.
    row.clear(0xFFFFFF, 1.0);
    rt::DropShadowFilter inner;
    inner.distance = look.shadow;
    inner.angle = look.angle;
    inner.color = 0x000000;
    inner.alpha = 0.75;
    inner.blurX = look.shadow;
    inner.blurY = 0;
    inner.strength = 0.75;
    inner.quality = 3;
    inner.inner = true;
    rt::applyFilter(row.surface(), inner);
    std::vector<Uint32> keep(static_cast<std::size_t>(canvas.width()));
    for (int x = 0; x < canvas.width(); ++x) keep[static_cast<std::size_t>(x)] = row.pixel(x, 0) & 0xFF;
    SDL_Surface* paper = canvas.surface();
    for (int y = 0; y < paper->h; ++y) {
        Uint32* px = rt::argb::row(paper, y);
        for (int x = 0; x < paper->w; ++x) {
            const Uint32 k = keep[static_cast<std::size_t>(x)], p = px[x];
            // Adding 127 rounds to the nearest value: a channel of 200 with k = 130 is 101.96 and
            // becomes 102, where plain division would give 101.
            const Uint32 r = (((p >> 16) & 0xFF) * k + 127) / 255, g = (((p >> 8) & 0xFF) * k + 127) / 255,
                         b = ((p & 0xFF) * k + 127) / 255;
            px[x] = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
        }
    }
    return canvas.release();
}

rt::TexturePtr sideEdgeTexture(const SideEdgeLook& look) {
    Cache& c = cache();
    // This must come before the lookup, or a texture of an earlier renderer could be handed out.
    if (!c.stamp.isCurrent()) {
        c.strips.clear();
        c.stamp = RunStamp::current();
    }
    Config& config = Config::getInstance();
    const std::string tileName = config.gameBGTex_bmp.empty() ? config.embedded.gameBGTex : config.gameBGTex_bmp;
    // The tint and the tile name are part of the key, so a changed colour or picture gives a new
    // strip instead of the old one.
    const Key key{look.width, look.height, look.shadow, look.angle, ColorScheme::game_bg_texture_color, tileName};
    if (auto it = c.strips.find(key); it != c.strips.end()) return it->second;

    rt::TexturePtr texture = drawing::textureFromPicture(makePicture(paintSideEdge(look, tileName).release()));
    // A failed texture is not kept, so the next call tries again.
    if (texture) c.strips.emplace(key, texture);
    return texture;
}

// Leaves look.angle to the caller, who needs one look for each side. When it returns false, `look`
// is untouched, though stripWidth may already be written.
bool sideEdgeLookFor(double containerX, double k, int ts, int bgHei, SideEdgeLook& look, int& stripWidth) {
    if (containerX <= 0 || k <= 0 || ts <= 0 || bgHei <= 0) return false;
    // The strip is a tenth wider than the gap. With containerX 50, k 0.25 and ts 2, the gap is 100
    // texture pixels and stripWidth 110; at 0.5 screen pixels each, look.width is 55 and the
    // shadow is 36 x 0.5 = 18.
    stripWidth = rt::toInt32(containerX / k / ts * 1.1);
    if (stripWidth <= 0) return false;
    // Drawn at the size the fitted scene shows them.
    const double onScreen = k * ts;
    look.width = std::max(1, static_cast<int>(std::lround(stripWidth * onScreen)));
    look.height = std::max(1, static_cast<int>(std::lround(bgHei * onScreen)));
    look.shadow = static_cast<int>(std::lround(rt::toInt32(stripWidth / 3.0) * onScreen));
    return true;
}

void prepareLevelPapers(int wid, int hei, int ts) {
    if (wid <= 0 || hei <= 0 || ts <= 0) return;
    paperTexture(wid, hei);
    // The fit of the scene's background, as ZoomAndPanWrapper makes it.
    const int bgW = ts >= 2 ? 2 * Game::SCENE_WIDTH_1X : Game::SCENE_WIDTH_1X;
    const int bgH = ts >= 2 ? 2 * Game::SCENE_HEIGHT_1X : Game::SCENE_HEIGHT_1X;
    const double cw = static_cast<double>(bgW) * ts, ch = static_cast<double>(bgH) * ts;
    const double room =
        hei - ZoomAndPanWrapper::reserveFor(wid, hei, cw, ch, GamePanel::needBelowScene(wid, hei, Game::ITEMS_PER_ROW));
    // Fits by width first and by height if that is too tall. With wid 500, cw 1000, ch 800 and
    // room 300, the scale 0.5 would need 400, so it becomes 0.375, and x is 62.5 cut to 62.
    double minScale = wid / cw;
    if (ch * minScale > room) minScale = room / ch;
    // The strip sizes are rounded from these values, so another precision or rounding here can
    // produce keys that the level never asks for.
    const auto k = static_cast<float>(minScale);
    const auto x = static_cast<float>(rt::toInt32(wid / 2.0 - cw * minScale / 2.0));
    // The panel lies under the fitted scene.
    GamePanel::prepareAhead(wid, hei, rt::toInt32(static_cast<float>(ch) * k), Game::ITEMS_PER_ROW);
    SideEdgeLook look;
    int w = 0;
    // A scene that fills the width has x = 0 and needs no side strips. The loading paper and the
    // panel are already prepared by then.
    if (!sideEdgeLookFor(x, k, ts, bgH, look, w)) return;
    for (double angle : {180.0, 0.0}) {
        look.angle = angle;
        sideEdgeTexture(look);
    }
}

// The default shadow of 0 makes paintSideEdge() stop after the tint, and the result shares the
// strips' cache and lifetime.
rt::TexturePtr paperTexture(int width, int height) {
    SideEdgeLook look;
    look.width = width;
    look.height = height;
    return sideEdgeTexture(look);
}

void disposeSideEdges() {
    GamePanel::disposePrepared();
    cache().strips.clear();
    // An empty stamp goes with the empty map; the next sideEdgeTexture() call takes a new one.
    cache().stamp = RunStamp{};
}

std::size_t sideEdgeCount() { return cache().strips.size(); }

}  // namespace ho

// One frame of 500 sprites from one atlas, each with its own alpha, tint,
// rotation and scale, on the software renderer at 1280 x 800: drawn through
// the display tree, and by a raw loop of SDL_RenderCopyEx calls drawing the
// same sprites. Prints both figures and their ratio (from alternating frames).
//
// Two more cases measure what the game itself could make slower: the walk of
// the display tree alone, against a counting renderer that issues no SDL
// call (its share of the raw frame), and a level-like frame (an opaque
// scaled background, side strips, sixty scene objects from an atlas, a panel
// with its entries) against the raw loop that draws the same.
// Exits 1 when a tree frame costs more than 1.3 times its raw loop.

#include "runtime/Image.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Stage.hpp"
#include "runtime/Texture.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <algorithm>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Each of the two scene classes holds one picture twice: as a display tree, and as a flat list
// recorded from the same values while the tree is built. drawTree() and drawRaw() render them
// through one SDL software renderer into one in-memory surface, so each call overwrites the
// other's picture. main compares the pixels of the sprite scene, lets Google Benchmark time both
// ways, then times them again in turns. The exit code comes from the ratios of those alternating
// frames; the pixel comparison, the benchmark medians and the tree-walk figure are just printed.
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kSprites = 500;
constexpr int kCell = 64;      // atlas cell size
constexpr int kCellsPerRow = 8;  // 8 x 8 cells in a 512 x 512 atlas
// Highest accepted tree-to-raw ratio, inclusive: a tree frame of 13 ms against a raw frame of 10
// ms still passes.
constexpr double kLimit = 1.3;

// x and y are the sprite's centre in stage pixels, rotation is in radians and tint is 0xRRGGBB.
// The tree and the raw loop both take their values from here, so a new property has to be applied
// on both sides to keep the comparison fair.
struct Sprite {
    SDL_Rect region;
    float x, y, scale, rotation, alpha;
    std::uint32_t tint;
};

// Deterministic pseudo-random numbers, so every run draws the same frame.
class Lcg {
public:
    // Returns a value from 0 up to but not including 1. The state wraps modulo 2^64, and its top
    // 24 bits are divided by 2^24; a float holds 24 bits exactly, so the result cannot round up to
    // 1.
    float next() {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(m_state >> 40) / static_cast<float>(1u << 24);
    }

private:
    std::uint64_t m_state = 42;
};

class Scene final {
public:
    Scene()
        : m_surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
          m_sdl(SDL_CreateSoftwareRenderer(m_surface)),
          m_renderer(m_sdl),
          m_stage(kWidth, kHeight, 0x102030) {
        m_atlas = makeAtlas();
        Lcg rnd;
        for (int i = 0; i < kSprites; ++i) {
            // The 500 sprites cycle through the 64 cells. Sprite 75 takes cell 11, which is column
            // 3 of row 1, so its region starts at (192, 64).
            const int cell = i % (kCellsPerRow * kCellsPerRow);
            Sprite s{};
            s.region = {(cell % kCellsPerRow) * kCell, (cell / kCellsPerRow) * kCell, kCell, kCell};
            // Every property consumes numbers from one sequence, so adding or reordering a call
            // changes all the values drawn after it and makes timings incomparable with earlier
            // runs.
            s.x = rnd.next() * kWidth;
            s.y = rnd.next() * kHeight;
            s.scale = 0.5f + rnd.next();
            s.rotation = rnd.next() * 2 * std::numbers::pi_v<float>;
            // Alpha stays at 0.3 or above, so no sprite is invisible and each one costs a real
            // blended draw.
            s.alpha = 0.3f + 0.7f * rnd.next();
            s.tint = (static_cast<std::uint32_t>(128 + rnd.next() * 127) << 16) |
                     (static_cast<std::uint32_t>(128 + rnd.next() * 127) << 8) |
                     static_cast<std::uint32_t>(128 + rnd.next() * 127);
            m_sprites.push_back(s);

            auto img = std::make_unique<rt::Image>(rt::Texture::fromRegion(m_atlas, s.region));
            // The pivot in the middle of the cell makes the position the sprite's centre, matching
            // the raw loop, which centres its rectangle on x, y and rotates about the centre.
            img->setPivot(kCell / 2.f, kCell / 2.f);
            img->setPosition(s.x, s.y);
            img->setScale(s.scale);
            img->setRotation(s.rotation);
            img->setAlpha(s.alpha);
            img->setColor(s.tint);
            m_stage.addChild(std::move(img));
        }
    }
    // The body runs before the members are destroyed, so texture references are dropped here by
    // hand: first those of the images, then the atlas. SDL_DestroyRenderer frees the renderer's
    // textures, and a handle released after it would be stale. The surface goes last because the
    // renderer draws into it.
    ~Scene() {
        m_stage.removeChildren();
        m_atlas.reset();
        SDL_DestroyRenderer(m_sdl);
        SDL_FreeSurface(m_surface);
    }
    // The scene owns raw SDL handles; a copy would destroy them a second time.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void drawTree() {
        m_renderer.renderStage(m_stage);
        // SDL may queue render commands. The flush makes the drawing happen inside the timed call
        // and leaves the surface ready for pixels().
        SDL_RenderFlush(m_sdl);
    }

    void drawRaw() {
        // The same colour as the stage's 0x102030 background.
        SDL_SetRenderDrawColor(m_sdl, 0x10, 0x20, 0x30, 255);
        SDL_RenderClear(m_sdl);
        SDL_Texture* t = m_atlas->sdlTexture();
        for (const Sprite& s : m_sprites) {
            // At scale 0.5 the size is 32, so a sprite at x = 100 gets a rectangle starting at 84.
            const float size = kCell * s.scale;
            const SDL_Rect dst{static_cast<int>(std::lround(s.x - size / 2)), static_cast<int>(std::lround(s.y - size / 2)),
                               static_cast<int>(std::lround(size)), static_cast<int>(std::lround(size))};
            // Colour and alpha modulation are state of the texture, not of the copy. All sprites
            // share the atlas, so both are set again before each draw. An alpha of 0.5 gives
            // 127.5, which rounds to 128.
            SDL_SetTextureColorMod(t, (s.tint >> 16) & 0xFF, (s.tint >> 8) & 0xFF, s.tint & 0xFF);
            SDL_SetTextureAlphaMod(t, static_cast<Uint8>(std::lround(s.alpha * 255)));
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            // SDL expects degrees, so pi / 2 becomes 90. The null centre means rotation about the
            // middle of dst.
            SDL_RenderCopyEx(m_sdl, t, &s.region, &dst, s.rotation * 180.0 / std::numbers::pi, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(m_sdl);
    }

    rt::Stage& stage() { return m_stage; }

    // Copies the surface, so the result survives the next draw. Rows are copied one at a time
    // because the surface's pitch may be larger than kWidth * 4; in the result, pixel (x, y) is at
    // y * kWidth + x.
    std::vector<std::uint32_t> pixels() const {
        std::vector<std::uint32_t> out(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&out[static_cast<size_t>(y) * kWidth],
                        static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch, kWidth * 4);
        return out;
    }

private:
    rt::TexturePtr makeAtlas() {
        const int side = kCell * kCellsPerRow;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < side; ++x) {
                // A soft disc per cell, coloured by the cell's index.
                const int cell = (y / kCell) * kCellsPerRow + x / kCell;
                // Measured from the pixel's centre, so the disc is symmetric: columns 0 and 63
                // give -31.5 and 31.5.
                const float dx = static_cast<float>(x % kCell) - kCell / 2.f + 0.5f;
                const float dy = static_cast<float>(y % kCell) - kCell / 2.f + 0.5f;
                const float d = std::sqrt(dx * dx + dy * dy) / (kCell / 2.f);
                // d is 1 at the disc's rim and about 1.39 in the cell's corners. There 1 - d * d
                // is negative, and converting that to an unsigned type would be undefined, hence
                // the test. Halfway out, d = 0.5 gives 191.
                const auto a = static_cast<std::uint32_t>(d >= 1 ? 0 : 255 * (1 - d * d));
                // The remainder is taken before the addition, so each channel stays within 255 and
                // cannot spill into its neighbour when packed. Cell 63 gives a red of 64 + 189 =
                // 253, and blue ends at 128 + 126 = 254.
                const std::uint32_t r = 64 + static_cast<std::uint32_t>(cell * 3) % 192;
                const std::uint32_t g = 255 - static_cast<std::uint32_t>(cell * 5) % 192;
                const std::uint32_t b = 128 + static_cast<std::uint32_t>(x % kCell) * 2;
                row[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
        rt::TexturePtr t = rt::Texture::fromSurface(m_sdl, s);
        SDL_FreeSurface(s);
        return t;
    }

    // Members are initialised in declaration order: the SDL renderer needs the surface, and
    // m_renderer needs the SDL renderer. Keep these three in this order.
    SDL_Surface* m_surface;
    SDL_Renderer* m_sdl;
    rt::Renderer m_renderer;
    rt::Stage m_stage;
    rt::TexturePtr m_atlas;
    // In the order of the stage's children, so overlapping sprites blend in the same order both
    // ways.
    std::vector<Sprite> m_sprites;
};

// A level's frame at 1280 x 800: the background picture fitted by height
// without blending, two side strips, sixty objects of an atlas at the fit
// scale, the panel's backdrop and nine entries.
class LevelScene final {
public:
    LevelScene()
        : m_surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
          m_sdl(SDL_CreateSoftwareRenderer(m_surface)),
          m_renderer(m_sdl),
          m_stage(kWidth, kHeight, 0x000000) {
        m_background = solid(640, 880, 0xFF406050);
        m_strip = solid(440, 660, 0xFFC0A080);
        // Half-transparent white, so the objects and panel entries need real blending, unlike the
        // opaque background and strips.
        m_atlas = solid(512, 512, 0x80FFFFFF);
        // 640 x 880 becomes 480 x 660, which leaves 140 pixels for the panel below. The x of 400
        // centres it: (1280 - 480) / 2.
        const float k = 0.75f;  // the fit of a 640 x 880 scene above the panel
        auto scene = std::make_unique<rt::Sprite>();
        scene->setScale(k);
        scene->setX(400);
        // Adds an image to the tree and records the same draw for the raw loop, so the order of
        // calls is the drawing order of both. The record keeps a bare texture pointer, so the
        // caller must keep the texture alive in a member.
        auto add = [&](rt::DisplayObjectContainer& to, const rt::TexturePtr& t, float x, float y, float w, float h,
                       rt::BlendMode mode) {
            auto img = std::make_unique<rt::Image>(t);
            img->setPosition(x, y);
            img->setWidth(w);
            img->setHeight(h);
            img->setBlendMode(mode);
            to.addChild(std::move(img));
            m_draws.push_back({t.get(), x, y, w, h, mode == rt::BlendMode::None});
        };
        // The scene container's draws are recorded in its space and mapped below.
        add(*scene, m_background, 0, 0, 640, 880, rt::BlendMode::None);
        Lcg rnd;
        for (int i = 0; i < 60; ++i) {
            const int cell = i % 64;
            auto region = rt::Texture::fromRegion(m_atlas, {(cell % 8) * 64, (cell / 8) * 64, 64, 64});
            m_regions.push_back(region);
            // The ranges are 640 - 64 and 880 - 64, so each object lies wholly inside the scene.
            add(*scene, region, rnd.next() * 576, rnd.next() * 816, 64, 64, rt::BlendMode::Auto);
        }
        // Added after the objects, so the strips are drawn over them.
        add(*scene, m_strip, -586, 0, 586, 880, rt::BlendMode::None);
        add(*scene, m_strip, 640, 0, 586, 880, rt::BlendMode::None);
        // Turns scene coordinates into stage pixels, and must run once, after the last add() to
        // the scene. The left strip's x of -586 becomes 400 - 439.5 = -39.5 with a width of 439.5,
        // so it ends at the background's edge at 400 and overhangs the screen on the left.
        for (Draw& d : m_draws) d = {d.texture, 400 + d.x * k, d.y * k, d.w * k, d.h * k, d.opaque};
        m_stage.addChild(std::move(scene));
        auto panel = std::make_unique<rt::Quad>(static_cast<float>(kWidth), 140.f, 0x202020);
        panel->setY(660);
        m_stage.addChild(std::move(panel));
        for (int i = 0; i < 9; ++i) {
            const int cell = (i * 7) % 64;
            auto region = rt::Texture::fromRegion(m_atlas, {(cell % 8) * 64, (cell / 8) * 64, 64, 64});
            m_regions.push_back(region);
            // The ninth entry starts at 1140 and ends at 1236, still on screen; vertically the
            // entries span 680 to 776, inside the panel.
            const float x = 20.f + i * 140.f, y = 680.f;
            auto img = std::make_unique<rt::Image>(region);
            img->setPosition(x, y);
            img->setWidth(96);
            img->setHeight(96);
            m_stage.addChild(std::move(img));
            // Kept apart from m_draws because these are already in stage pixels and must be drawn
            // after the panel's fill.
            m_panelDraws.push_back({region.get(), x, y, 96, 96, false});
        }
    }
    // Regions are released before the atlas they are cut from, and every texture before the
    // renderer. The recorded draws still hold pointers afterwards, so nothing may draw from here
    // on.
    ~LevelScene() {
        m_stage.removeChildren();
        m_regions.clear();
        m_background.reset();
        m_strip.reset();
        m_atlas.reset();
        SDL_DestroyRenderer(m_sdl);
        SDL_FreeSurface(m_surface);
    }
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;

    void drawTree() {
        m_renderer.renderStage(m_stage);
        SDL_RenderFlush(m_sdl);
    }
    void drawRaw() {
        SDL_SetRenderDrawColor(m_sdl, 0, 0, 0, 255);
        SDL_RenderClear(m_sdl);
        // Sets the full texture state for each draw, since regions of one atlas share an SDL
        // texture. Float rectangles keep the fractional positions that scaling by 0.75 produces,
        // unlike the whole-pixel rectangles of the sprite scene.
        auto copy = [&](const Draw& d) {
            SDL_Texture* t = d.texture->sdlTexture();
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, 255);
            SDL_SetTextureBlendMode(t, d.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            const SDL_FRect dst{d.x, d.y, d.w, d.h};
            SDL_RenderCopyF(m_sdl, t, &d.texture->region(), &dst);
        };
        for (const Draw& d : m_draws) copy(d);
        SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_sdl, 0x20, 0x20, 0x20, 255);
        const SDL_FRect panel{0, 660, static_cast<float>(kWidth), 140};
        SDL_RenderFillRectF(m_sdl, &panel);
        for (const Draw& d : m_panelDraws) copy(d);
        SDL_RenderFlush(m_sdl);
    }

private:
    // Does not own its texture. The rectangle is in stage pixels once the constructor has
    // finished.
    struct Draw {
        const rt::Texture* texture;
        float x, y, w, h;
        bool opaque;
    };
    rt::TexturePtr solid(int w, int h, std::uint32_t argb) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // SDL_FillRect takes a pixel value in the surface's own format, so 0xAARRGGBB can be
        // passed unchanged for ARGB8888.
        SDL_FillRect(s, nullptr, argb);
        rt::TexturePtr t = rt::Texture::fromSurface(m_sdl, s);
        SDL_FreeSurface(s);
        return t;
    }

    SDL_Surface* m_surface;
    SDL_Renderer* m_sdl;
    rt::Renderer m_renderer;
    rt::Stage m_stage;
    rt::TexturePtr m_background, m_strip, m_atlas;
    // Owns the cut-out textures that the recorded draws point to.
    std::vector<rt::TexturePtr> m_regions;
    std::vector<Draw> m_draws, m_panelDraws;
};

// Median milliseconds of `rounds` frames of `a` and of `b`, taken in turns.
std::pair<double, double> alternating(int rounds, const std::function<void()>& a, const std::function<void()>& b) {
    std::vector<double> am, bm;
    // Milliseconds per counter tick: a frequency of 10,000,000 gives 0.0001.
    const double tick = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    for (int i = 0; i < rounds; ++i) {
        const Uint64 t0 = SDL_GetPerformanceCounter();
        a();
        // This reading ends a's time and starts b's, so no time between the two goes uncounted.
        const Uint64 t1 = SDL_GetPerformanceCounter();
        b();
        const Uint64 t2 = SDL_GetPerformanceCounter();
        am.push_back(static_cast<double>(t1 - t0) * tick);
        bm.push_back(static_cast<double>(t2 - t1) * tick);
    }
    std::sort(am.begin(), am.end());
    std::sort(bm.begin(), bm.end());
    // rounds must be at least 1, or there is no element to read. With 31 rounds this is index 15,
    // the true middle; an even count gives the upper of the two middle values. The two medians may
    // come from different rounds.
    return {am[am.size() / 2], bm[bm.size() / 2]};
}

// Keeps the console output and notes the median of each benchmark.
class MedianReporter final : public benchmark::ConsoleReporter {
public:
    // With several repetitions the library also reports aggregates as runs. The median is stored
    // under the registered name, in the benchmark's own unit (milliseconds here), and everything
    // is passed on to the console.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // A benchmark excluded by a filter leaves no entry, which main uses to recognise a filtered
    // run.
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    Scene scene;

    // Both ways must draw the same picture (up to rounding of the raw loop's
    // whole-pixel rectangles).
    scene.drawTree();
    // Taken before drawRaw() overwrites the shared surface.
    const auto tree = scene.pixels();
    scene.drawRaw();
    const auto raw = scene.pixels();
    size_t differing = 0;
    for (size_t i = 0; i < tree.size(); ++i) {
        int worst = 0;
        // Shifts 0, 8 and 16 compare blue, green and red; alpha is left out. The largest channel
        // difference decides, so 32 is tolerated and 33 counts the pixel.
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((tree[i] >> shift) & 0xFF) -
                                             static_cast<int>((raw[i] >> shift) & 0xFF)));
        differing += worst > 32;
    }
    std::printf("pixels differing by more than 32: %.2f%%\n", 100.0 * static_cast<double>(differing) /
                                                                   static_cast<double>(tree.size()));

    // The lambdas refer to the local scene, which must stay alive until the benchmarks have run.
    // The repetitions are what give the library a median to report.
    benchmark::RegisterBenchmark("display_tree_500_sprites", [&](benchmark::State& st) {
        for (auto _ : st) scene.drawTree();
    })->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("raw_render_copy_ex_500_sprites", [&](benchmark::State& st) {
        for (auto _ : st) scene.drawRaw();
    })->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

    // Takes the library's own options, such as a filter, out of the arguments.
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (reporter.medians.size() < 2) return 0;  // a filtered run
    std::printf("display tree: %.3f ms, raw loop: %.3f ms (medians of the runs above)\n",
                reporter.medians["display_tree_500_sprites"], reporter.medians["raw_render_copy_ex_500_sprites"]);

    // The ratio comes from frames taken in turns, so that load from other
    // processes hits both sides alike.
    constexpr int kRounds = 31;
    std::vector<double> treeMs, rawMs;
    const double tick = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    for (int i = 0; i < kRounds; ++i) {
        Uint64 t0 = SDL_GetPerformanceCounter();
        scene.drawTree();
        Uint64 t1 = SDL_GetPerformanceCounter();
        scene.drawRaw();
        Uint64 t2 = SDL_GetPerformanceCounter();
        treeMs.push_back(static_cast<double>(t1 - t0) * tick);
        rawMs.push_back(static_cast<double>(t2 - t1) * tick);
    }
    std::sort(treeMs.begin(), treeMs.end());
    std::sort(rawMs.begin(), rawMs.end());
    // kRounds is odd, so its half is the exact middle of the sorted times.
    const double ours = treeMs[kRounds / 2], base = rawMs[kRounds / 2];
    const double ratio = ours / base;
    std::printf("alternating frames (median of %d): display tree %.3f ms, raw loop %.3f ms\n", kRounds, ours, base);
    std::printf("overhead ratio: %.2f\n", ratio);

    // The display tree alone: the same tree against a renderer that counts
    // its draws and issues none.
    rt::Renderer counting(nullptr);
    // Raw frames are timed between the walks, so the percentage compares figures taken under the
    // same load.
    const auto [walk, rawFrame] = alternating(
        kRounds, [&] { counting.renderStage(scene.stage()); }, [&] { scene.drawRaw(); });
    std::printf("display tree walk, 500 sprites (counting renderer, %d draws): %.3f ms, %.2f%% of the raw frame\n",
                counting.drawCount(), walk, 100.0 * walk / rawFrame);

    // Created here, so its surfaces and textures do not exist while the sprite frames are timed.
    LevelScene level;
    const auto [levelTree, levelRaw] = alternating(kRounds, [&] { level.drawTree(); }, [&] { level.drawRaw(); });
    const double levelRatio = levelTree / levelRaw;
    std::printf("level-like frame: display tree %.3f ms, raw loop %.3f ms, ratio %.2f\n", levelTree, levelRaw,
                levelRatio);
    return ratio <= kLimit && levelRatio <= kLimit ? 0 : 1;
}

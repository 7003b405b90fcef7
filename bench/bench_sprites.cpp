// One frame of 500 sprites from one atlas, each with its own alpha, tint,
// rotation and scale, on the software renderer at 1280 x 800: drawn through
// the display tree, and by a raw loop of SDL_RenderCopyEx calls drawing the
// same sprites. Prints both figures and their ratio (from alternating frames);
// exits 1 when the display tree costs more than 1.3 times the raw loop.

#include "runtime/Image.hpp"
#include "runtime/Renderer.hpp"
#include "runtime/Stage.hpp"
#include "runtime/Texture.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kSprites = 500;
constexpr int kCell = 64;      // atlas cell size
constexpr int kCellsPerRow = 8;  // 8 x 8 cells in a 512 x 512 atlas
constexpr double kLimit = 1.3;

struct Sprite {
    SDL_Rect region;
    float x, y, scale, rotation, alpha;
    std::uint32_t tint;
};

// Deterministic pseudo-random numbers, so every run draws the same frame.
class Lcg {
public:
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
            const int cell = i % (kCellsPerRow * kCellsPerRow);
            Sprite s{};
            s.region = {(cell % kCellsPerRow) * kCell, (cell / kCellsPerRow) * kCell, kCell, kCell};
            s.x = rnd.next() * kWidth;
            s.y = rnd.next() * kHeight;
            s.scale = 0.5f + rnd.next();
            s.rotation = rnd.next() * 2 * std::numbers::pi_v<float>;
            s.alpha = 0.3f + 0.7f * rnd.next();
            s.tint = (static_cast<std::uint32_t>(128 + rnd.next() * 127) << 16) |
                     (static_cast<std::uint32_t>(128 + rnd.next() * 127) << 8) |
                     static_cast<std::uint32_t>(128 + rnd.next() * 127);
            m_sprites.push_back(s);

            auto img = std::make_unique<rt::Image>(rt::Texture::fromRegion(m_atlas, s.region));
            img->setPivot(kCell / 2.f, kCell / 2.f);
            img->setPosition(s.x, s.y);
            img->setScale(s.scale);
            img->setRotation(s.rotation);
            img->setAlpha(s.alpha);
            img->setColor(s.tint);
            m_stage.addChild(std::move(img));
        }
    }
    ~Scene() {
        m_stage.removeChildren();
        m_atlas.reset();
        SDL_DestroyRenderer(m_sdl);
        SDL_FreeSurface(m_surface);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void drawTree() {
        m_renderer.renderStage(m_stage);
        SDL_RenderFlush(m_sdl);
    }

    void drawRaw() {
        SDL_SetRenderDrawColor(m_sdl, 0x10, 0x20, 0x30, 255);
        SDL_RenderClear(m_sdl);
        SDL_Texture* t = m_atlas->sdlTexture();
        for (const Sprite& s : m_sprites) {
            const float size = kCell * s.scale;
            const SDL_Rect dst{static_cast<int>(std::lround(s.x - size / 2)), static_cast<int>(std::lround(s.y - size / 2)),
                               static_cast<int>(std::lround(size)), static_cast<int>(std::lround(size))};
            SDL_SetTextureColorMod(t, (s.tint >> 16) & 0xFF, (s.tint >> 8) & 0xFF, s.tint & 0xFF);
            SDL_SetTextureAlphaMod(t, static_cast<Uint8>(std::lround(s.alpha * 255)));
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_RenderCopyEx(m_sdl, t, &s.region, &dst, s.rotation * 180.0 / std::numbers::pi, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(m_sdl);
    }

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
                const float dx = static_cast<float>(x % kCell) - kCell / 2.f + 0.5f;
                const float dy = static_cast<float>(y % kCell) - kCell / 2.f + 0.5f;
                const float d = std::sqrt(dx * dx + dy * dy) / (kCell / 2.f);
                const auto a = static_cast<std::uint32_t>(d >= 1 ? 0 : 255 * (1 - d * d));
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

    SDL_Surface* m_surface;
    SDL_Renderer* m_sdl;
    rt::Renderer m_renderer;
    rt::Stage m_stage;
    rt::TexturePtr m_atlas;
    std::vector<Sprite> m_sprites;
};

// Keeps the console output and notes the median of each benchmark.
class MedianReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    Scene scene;

    // Both ways must draw the same picture (up to rounding of the raw loop's
    // whole-pixel rectangles).
    scene.drawTree();
    const auto tree = scene.pixels();
    scene.drawRaw();
    const auto raw = scene.pixels();
    size_t differing = 0;
    for (size_t i = 0; i < tree.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((tree[i] >> shift) & 0xFF) -
                                             static_cast<int>((raw[i] >> shift) & 0xFF)));
        differing += worst > 32;
    }
    std::printf("pixels differing by more than 32: %.2f%%\n", 100.0 * static_cast<double>(differing) /
                                                                   static_cast<double>(tree.size()));

    benchmark::RegisterBenchmark("display_tree_500_sprites", [&](benchmark::State& st) {
        for (auto _ : st) scene.drawTree();
    })->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("raw_render_copy_ex_500_sprites", [&](benchmark::State& st) {
        for (auto _ : st) scene.drawRaw();
    })->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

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
    const double ours = treeMs[kRounds / 2], base = rawMs[kRounds / 2];
    const double ratio = ours / base;
    std::printf("alternating frames (median of %d): display tree %.3f ms, raw loop %.3f ms\n", kRounds, ours, base);
    std::printf("overhead ratio: %.2f\n", ratio);
    return ratio <= kLimit ? 0 : 1;
}

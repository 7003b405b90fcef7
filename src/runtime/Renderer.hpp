#pragma once
// Draws a display tree through an SDL_Renderer. The renderer keeps the
// state composed down the tree (matrix, tint, blend mode, clip rectangle);
// display objects draw themselves with drawQuad and drawTexture in their own
// local coordinates.
//
// Axis-aligned draws use SDL_RenderCopyF / SDL_RenderFillRectF, rotated,
// scaled or flipped ones without skew SDL_RenderCopyExF, and skewed ones (a
// rotated child of a non-uniformly scaled parent) SDL_RenderGeometry.
//
// Multiply blending is exact for quads and opaque texels at any alpha; SDL's
// multiply formula assumes premultiplied texels, so fully transparent texels
// of a straight-alpha texture lighten what lies below.
//
// A straight copy of an opaque texture (Texture::opaque) at full alpha in
// normal blending is drawn without blending: the same pixels, cheaper.
//
// On SDL's software renderer a straight blended copy that is scaled, tinted,
// faded or of another channel order than ARGB8888 is drawn from the
// texture's prepared copy (Texture::preparedCopy): SDL does those in a
// generic per-pixel loop, about five times slower than its plain ARGB
// blend, and a scene at rest asks for the same copy every frame. The
// pixels differ from SDL's own by rounding (at most 2 per channel).

#include "runtime/Geometry.hpp"

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace rt {

class DisplayObject;
class Stage;
class Texture;
enum class BlendMode;

class Renderer final {
public:
    // `sdl` stays the caller's and must outlive this renderer. Without one
    // the renderer walks the tree and counts its draws but draws nothing:
    // the display tree's own cost, for measuring.
    explicit Renderer(SDL_Renderer* sdl);

    SDL_Renderer* sdlRenderer() const { return m_sdl; }

    // Clears to the stage's background colour and draws the whole stage. The
    // clear is left out when the first drawing replaces every pixel (an
    // unblended copy over the whole target).
    void renderStage(Stage& stage);
    // Draws one object (and its subtree) under the current state; containers
    // call this for each child.
    void renderObject(DisplayObject& object, float parentAlpha);

    // A rectangle filled with `rgb` (times the inherited tint) at `alpha`.
    void drawQuad(const Rectangle& local, std::uint32_t rgb, float alpha);
    // The texture's region stretched over `local`, modulated by `rgb` and the
    // inherited tint.
    void drawTexture(const Texture& texture, const Rectangle& local, std::uint32_t rgb, float alpha);

    // Prepared copies on or off (on by default; off draws every copy the way
    // SDL would, for comparison).
    void setPreparedCopies(bool on) { m_preparedCopies = on; }

    const Matrix& matrix() const { return m_state.matrix; }
    std::uint32_t tint() const { return m_state.tint; }
    // Draw calls issued since the last renderStage (for tests and tuning).
    int drawCount() const { return m_drawCount; }

    // Multiplies a tint into everything drawn while the scope lives.
    class TintScope final {
    public:
        TintScope(Renderer& r, std::uint32_t rgb);
        ~TintScope();
        TintScope(const TintScope&) = delete;
        TintScope& operator=(const TintScope&) = delete;

    private:
        Renderer& m_renderer;
        std::uint32_t m_saved;
    };

    // Restricts drawing to `local` (in the current space; its axis-aligned
    // bounds on screen), intersected with any enclosing clip.
    class ClipScope final {
    public:
        ClipScope(Renderer& r, const Rectangle& local);
        ~ClipScope();
        ClipScope(const ClipScope&) = delete;
        ClipScope& operator=(const ClipScope&) = delete;
        // Nothing can be drawn inside.
        bool empty() const { return m_empty; }

    private:
        Renderer& m_renderer;
        std::optional<SDL_Rect> m_saved;
        bool m_empty = false;
    };

    static SDL_BlendMode sdlBlendMode(BlendMode mode);
    // Channel-wise product of two 0xRRGGBB colours.
    static std::uint32_t multiplyColors(std::uint32_t a, std::uint32_t b);

private:
    struct State {
        Matrix matrix;
        std::uint32_t tint = 0xFFFFFF;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        std::optional<SDL_Rect> clip;
    };
    SDL_Color modulation(std::uint32_t rgb, Uint8 alpha) const;
    void applyClip(const std::optional<SDL_Rect>& clip);
    void drawGeometry(SDL_Texture* texture, const SDL_Rect* region, const Rectangle& local, SDL_Color color);
    // The frame's clear waits for its first drawing: a first copy that
    // replaces every pixel of the target makes it unnecessary.
    void clearIfPending();
    bool coversTarget(const SDL_FRect& dst) const;
    // The copy to draw one to one at `dst` in place of the texture, or null
    // to draw the texture itself.
    SDL_Texture* preparedFor(const Texture& texture, SDL_Texture* sdlTexture, const SDL_FRect& dst, SDL_Color mod);

    SDL_Renderer* m_sdl;
    State m_state;
    int m_drawCount = 0;
    bool m_clearPending = false;
    SDL_Color m_clearColor{0, 0, 0, 255};
    int m_targetW = 0, m_targetH = 0;  // 0 when a clear may never be skipped
    bool m_software = false;
    bool m_preparedCopies = true;
    // This frame may use prepared copies: a software renderer drawing to
    // its window at scale 1 (only renderStage sets it).
    bool m_prepareThisFrame = false;
    int m_viewW = 0, m_viewH = 0;  // the frame's viewport
};

}  // namespace rt

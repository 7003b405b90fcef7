#pragma once
// GPU textures. A Texture is a region of a shared SDL_Texture (a whole picture,
// or one sub-texture of an atlas). The SDL_Texture is reference-counted: it is
// destroyed when the last Texture that uses it goes, so dropping a disposal
// list never frees a picture that an image still shows.

#include <SDL.h>

#include <memory>
#include <string>

namespace rt {

class Texture final {
public:
    // Takes ownership of `sdlTexture`; `opaque` when the caller knows every
    // texel it will hold is fully opaque (a target it fills itself).
    static std::shared_ptr<Texture> adopt(SDL_Texture* sdlTexture, bool opaque = false);
    // Uploads a CPU picture; the surface stays the caller's.
    static std::shared_ptr<Texture> fromSurface(SDL_Renderer* renderer, const SDL_Surface* surface);
    // A region of `parent` (in parent pixels). `frame` describes trimmed
    // sub-textures: the region is drawn at (-frame.x, -frame.y) inside a
    // frame.w x frame.h box. A frame with zero size means "no frame".
    static std::shared_ptr<Texture> fromRegion(const std::shared_ptr<Texture>& parent, SDL_Rect region,
                                               SDL_Rect frame = {0, 0, 0, 0});
    // A small magenta-and-black checker shown in place of a missing picture.
    static std::shared_ptr<Texture> placeholder(SDL_Renderer* renderer);

    // The SDL texture, or null once the renderer it was made on is gone (SDL
    // freed it then; the pointer must never be handed out again).
    SDL_Texture* sdlTexture() const;
    // False once the renderer the texture was made on has been destroyed:
    // caches of textures that outlive a renderer make theirs again then.
    bool valid() const { return sdlTexture() != nullptr; }
    // Source rectangle inside sdlTexture().
    const SDL_Rect& region() const { return m_region; }
    bool hasFrame() const { return m_frame.w > 0 && m_frame.h > 0; }
    const SDL_Rect& frame() const { return m_frame; }
    // Logical size: the frame's size when there is one, else the region's.
    int width() const { return hasFrame() ? m_frame.w : m_region.w; }
    int height() const { return hasFrame() ? m_frame.h : m_region.h; }
    // Every texel is fully opaque, as far as the upload could tell: pictures
    // without an alpha channel, and small ones whose alpha was checked (large
    // pictures with an alpha channel are not scanned and count as
    // translucent). The renderer copies such a texture without blending.
    bool opaque() const { return m_opaque; }

    // The region scaled to w x h with the colour and alpha modulation `mod`
    // applied, as an ARGB8888 texture to be drawn one to one with blending;
    // null when the renderer cannot draw into textures. SDL's software
    // renderer blends such a copy several times faster than it scales or
    // modulates while blending, so it keeps the copy for the frames that
    // follow: made again only when another size or modulation is asked for.
    // The renderer it is made on must be drawing to its window.
    SDL_Texture* preparedCopy(SDL_Renderer* renderer, int w, int h, SDL_Color mod) const;
    // Whether a copy for w x h and `mod` is kept (for tests).
    bool hasPreparedCopy(int w, int h, SDL_Color mod) const;

    // Number of SDL textures alive in the process (for leak checks), not
    // counting prepared copies: those live and die with the texture they
    // copy, at most one each, and their number follows what was drawn.
    static int liveCount();
    static int preparedCount();
    // Called just before a renderer is destroyed: SDL frees every texture of
    // it, so the textures made so far must not be destroyed again later by
    // whoever still holds them.
    static void rendererDestroyed();

    Texture(std::shared_ptr<SDL_Texture> base, SDL_Rect region, SDL_Rect frame);

private:
    std::shared_ptr<SDL_Texture> m_base;
    unsigned m_epoch = 0;  // the renderer generation the SDL texture belongs to
    SDL_Rect m_region;
    SDL_Rect m_frame;
    bool m_opaque = false;
    struct Prepared {
        std::shared_ptr<SDL_Texture> texture;
        int w = 0, h = 0;
        SDL_Color mod{};
        bool filled = false;
    };
    mutable Prepared m_prepared;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace rt

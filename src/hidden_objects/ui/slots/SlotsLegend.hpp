#pragma once
// The prize table under the reels, composed once off screen and shown as a
// single image: "any" first symbol pays `first`, three of the other symbols
// pay `sec`, `third` and `forth`, and "no match = 5" on the bottom line.

#include "hidden_objects/utils/Garbage.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/Texture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace rt {
class Image;
}

namespace ho {

class SlotsLegend final : public rt::Sprite {
public:
    static constexpr const char* NO_MATCH_TEXT = "no match = 5";

    // Where a piece of the legend went, in the legend's pixels.
    struct Piece {
        std::string what;  // the text, or the picture's name
        int x = 0, y = 0, w = 0, h = 0;
        int right() const { return x + w; }
    };

    SlotsLegend(int wid, int hei, int first, int sec, int third, int forth);
    ~SlotsLegend() override;
    std::string qualifiedClassName() const override { return "hidden_objects.ui.slots.SlotsLegend"; }

    // Draws `gfx` at (x, y) scaled to the height `h` (aspect kept, smoothed).
    // A missing picture takes its room without drawing.
    Piece Symbol(const PicturePtr& gfx, int x, int y, int h, const std::string& name = {});
    // Draws one line of text in the legend's format, its box fitted to the text.
    Piece Txt(const std::string& str, int x, int y);

    const std::vector<Piece>& pieces() const { return m_pieces; }
    // The first piece showing `what` (the n-th with `occurrence`), or null.
    const Piece* find(const std::string& what, int occurrence = 0) const;
    const rt::TexturePtr& texture() const { return m_texture; }
    const rt::TextFormat& format() const { return m_fmt; }

    // The five pictures, as the game ships them.
    PicturePtr FirstGFX, SecodGFX, ThirdGFX, FourthGFX, TokenGFX;

private:
    // Height of one line of the format.
    int lineHeight(const std::string& str) const;

    int m_wid;
    int m_hei;
    rt::TextFormat m_fmt;
    std::unique_ptr<rt::Canvas> m_canvas;
    std::vector<Piece> m_pieces;
    rt::TexturePtr m_texture;
};

}  // namespace ho

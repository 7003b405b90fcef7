/*
 * Lays out and draws the prize table once, in the constructor, and shows the result as one
 * texture. Txt and Symbol each draw a piece and return the box it took; the next piece on the line
 * is placed from that box, so the order of calls within a row matters. The boxes are also
 * collected in drawing order, which is the order find searches. Once the constructor has dropped
 * the canvas, both methods still measure and record but draw nothing.
 */
#include "hidden_objects/ui/slots/SlotsLegend.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/ui/slots/SlotSymbols.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Image.hpp"

#include <algorithm>

namespace ho {

SlotsLegend::SlotsLegend(int wid, int hei, int first, int sec, int third, int forth)
    : m_wid(std::max(1, wid)), m_hei(std::max(1, hei)) {
    setTouchable(false);
    m_fmt.font = rt::Fonts::HARLOW;
    m_fmt.size = std::max(1, cut(30 * Engine::SCALE));
    // The colour is drawn into the texture, so a scheme applied later does not recolour a legend
    // already built.
    m_fmt.color = ColorScheme::menu_text_color;
    m_fmt.wordWrap = false;

    FirstGFX = slots::symbolPicture(slots::FIRST);
    SecodGFX = slots::symbolPicture(slots::SECOND);
    ThirdGFX = slots::symbolPicture(slots::THIRD);
    FourthGFX = slots::symbolPicture(slots::FOURTH);
    TokenGFX = slots::symbolPicture("token");

    m_canvas = std::make_unique<rt::Canvas>(m_wid, m_hei);
    // Columns follow from the width, rows from the height. At width 400, u is 12, hw 200, s 10 and
    // e 100, which puts the "=" signs at x 100 and 300. Row 2 starts at about 43% of the height
    // and row 1 at a fifth of that.
    const int u = cut(0.03 * m_wid);
    const int r2 = cut(m_hei / 2.35);
    const int r1 = cut(0.2 * r2);
    const int hw = cut(0.5 * m_wid);
    const int s = cut(0.05 * hw);
    const int e = cut(0.25 * m_wid);
    // Height of the coins and of the symbols in threes, about half a text line. The single symbol
    // after "any" takes the full line height instead.
    const int ph = cut(0.55 * lineHeight("any"));
    auto centredOn = [](int lineY, int lineH, int picH) { return cut(lineY + (lineH - picH) / 2.0); };

    // "= <coin> value" from the "=" column `eqX` on the line at `rowY`.
    auto prizeTail = [&](int eqX, int rowY, int value) {
        const Piece eq = Txt("=", eqX, rowY);
        const Piece coin = Symbol(TokenGFX, eq.right() + s, centredOn(eq.y, eq.h, ph), ph, "token");
        Txt(std::to_string(value), coin.right(), rowY);
        return eq;
    };
    // Three symbols from `x0`, centred on the row's "=" line.
    auto triple = [&](const PicturePtr& gfx, const std::string& name, int x0, int rowY) {
        const int y = centredOn(rowY, lineHeight("="), ph);
        int x = x0;
        for (int i = 0; i < 3; ++i) {
            const Piece p = Symbol(gfx, x, y, ph, name);
            x = p.right() + s / 2;
        }
    };

    // Row 1, left: any first symbol.
    const Piece any = Txt("any", u, r1);
    Symbol(FirstGFX, any.right() + s, r1, any.h, slots::FIRST);
    prizeTail(e, r1, first);
    // Row 2, left: three seconds.
    triple(SecodGFX, slots::SECOND, u, r2);
    prizeTail(e, r2, sec);
    // Right half: three thirds and three fourths.
    triple(ThirdGFX, slots::THIRD, hw + u, r1);
    prizeTail(hw + e, r1, third);
    triple(FourthGFX, slots::FOURTH, hw + u, r2);
    prizeTail(hw + e, r2, forth);
    // Bottom line, a fixed text.
    const int bottomY = cut(r2 + ph + 1.55 * r1);
    const rt::TextLayout noMatch(NO_MATCH_TEXT, m_fmt);
    // The text is centred, then moved left to make room for the coin after it. At width 400 with
    // text 150 wide, s 10 and ph 20, x is 125 - 30 = 95 and the coin starts at 95 + 150 + 5 = 250.
    const int x = cut((m_wid - noMatch.width()) / 2.0) - (s + ph);
    const Piece line = Txt(NO_MATCH_TEXT, x, bottomY);
    Symbol(TokenGFX, line.right() + s / 2, centredOn(line.y, line.h, ph), ph, "token");

    // Without a renderer the texture stays null; the image is still added and the recorded pieces
    // can still be looked up.
    if (SDL_Renderer* renderer = Engine::renderer()) m_texture = m_canvas->toTexture(renderer);
    // Drawn once: the picture is not needed any more.
    m_canvas.reset();
    auto image = std::make_unique<rt::Image>(m_texture);
    image->setTouchable(false);
    add(std::move(image));
}

SlotsLegend::~SlotsLegend() = default;

int SlotsLegend::lineHeight(const std::string& str) const { return rt::TextLayout(str, m_fmt).height(); }

SlotsLegend::Piece SlotsLegend::Symbol(const PicturePtr& gfx, int x, int y, int h, const std::string& name) {
    Piece piece{name, x, y, 0, std::max(0, h)};
    if (gfx && gfx->h > 0 && h > 0) {
        // A picture 128 by 64 drawn at height 20 becomes 40 wide. The lower bound of 1 keeps a
        // very narrow picture from vanishing.
        piece.w = std::max(1, cut(static_cast<double>(gfx->w) * h / gfx->h));
        if (m_canvas) {
            rt::SurfacePtr scaled = rt::makeSurface(piece.w, piece.h);
            // The linear stretch needs both surfaces in the same 32-bit format, hence the
            // conversion first.
            rt::SurfacePtr source = rt::toArgb(gfx.get());
            if (source && SDL_SoftStretchLinear(source.get(), nullptr, scaled.get(), nullptr) == 0) {
                m_canvas->drawSurface(scaled.get(), x, y);
            }
        }
    } else {
        piece.w = piece.h;  // keeps the row's spacing
    }
    m_pieces.push_back(piece);
    return piece;
}

SlotsLegend::Piece SlotsLegend::Txt(const std::string& str, int x, int y) {
    const rt::TextLayout text(str, m_fmt);
    if (m_canvas) m_canvas->drawText(text, x, y);
    Piece piece{str, x, y, text.width(), text.height()};
    m_pieces.push_back(piece);
    return piece;
}

const SlotsLegend::Piece* SlotsLegend::find(const std::string& what, int occurrence) const {
    for (const Piece& p : m_pieces) {
        // The count goes down only on a match, because && skips the right side otherwise.
        // find("=", 2) therefore gives the "=" of the third symbol's prize. The pointer refers
        // into m_pieces, so a later Txt or Symbol call can invalidate it.
        if (p.what == what && occurrence-- == 0) return &p;
    }
    return nullptr;
}

}  // namespace ho

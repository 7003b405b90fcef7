/*
 * Builds an outlined glyph button: the constructor takes colours from ColorScheme, scales the
 * outline and pressed offset, measures the label, and gives a ButtonControl an up and a down
 * texture of equal size. The textures come from a map shared between buttons for one run, and are
 * drawn only when it has no usable pair for the wanted look. faceWidth() repeats the width sum, so
 * a page can be laid out before the button exists.
 */
#include "hidden_objects/ui/IconButton.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/screens/MenuScreen.hpp"
#include "hidden_objects/ui/colors/ColorScheme.hpp"
#include "hidden_objects/utils/Drawing.hpp"
#include "hidden_objects/utils/Garbage.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Filters.hpp"
#include "runtime/TextLayout.hpp"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace ho {

namespace {

using FaceKey = std::tuple<std::string, int, std::uint32_t, std::uint32_t, std::uint32_t, int, int, int>;

struct Faces {
    RunStamp stamp;
    std::map<FaceKey, std::pair<rt::TexturePtr, rt::TexturePtr>> byKey;  // up, down
};

// The map is emptied when its stamp belongs to another run, so textures are not carried from one
// run into the next.
Faces& sharedFaces() {
    static Faces c;
    if (!c.stamp.isCurrent()) c = Faces{RunStamp::current(), {}};
    return c;
}

}  // namespace

IconButton::IconButton(double fontsize, char32_t glyph, std::function<void()> onSelected)
    : IconButton(fontsize, utf8(glyph), std::move(onSelected)) {}

IconButton::IconButton(double fontsize, std::string label, std::function<void()> onSelected)
    : ButtonBase(std::move(onSelected)), m_label(std::move(label)), m_fontsize(fontsize) {
    m_color = ColorScheme::main_menu_text_color;
    m_downColor = ColorScheme::main_menu_text_down_color;
    m_outlineColor = ColorScheme::main_menu_text_outline_color;
    const double scale = Engine::SCALE;
    m_outline = cut(3 * scale);
    m_dx = cut(1 * scale);
    m_dy = cut(2 * scale);

    rt::TextFormat format;
    format.font = rt::Fonts::FONT_AWESOME;
    format.size = cut(usableFontSize(fontsize, 32 * scale));
    // Both faces have one size: the glyph box, room for the outline on every
    // side, and the pressed offset, so neither the outline nor the moved
    // glyph is cut off.
    const int o = std::max(0, m_outline);
    rt::TextLayout probe(m_label, format);
    const int w = std::max(1, probe.width()) + 2 * o + m_dx;
    const int h = std::max(1, probe.height()) + 2 * o + m_dy;

    rt::GlowFilter outline;
    outline.color = m_outlineColor;
    outline.alpha = 1;
    outline.blurX = outline.blurY = o;
    outline.strength = 10;
    outline.quality = 1;

    auto face = [&](bool pressed) {
        format.color = pressed ? m_downColor : m_color;
        rt::TextLayout glyph(m_label, format);
        rt::Canvas canvas(w, h);
        canvas.drawText(glyph, o + (pressed ? m_dx : 0), o + (pressed ? m_dy : 0));
        if (o > 0) rt::applyFilter(canvas.surface(), outline);
        return drawing::textureFromPicture(makePicture(canvas.release().release()));
    };
    // Both faces of one glyph at one size look the same wherever the button
    // is shown: they are drawn once a run (the outline is a blur).
    Faces& faces = sharedFaces();
    // The key has to hold each value that face() draws with. An input to the drawing that is left
    // out here would give one button the picture of another.
    const FaceKey key{m_label, format.size, m_color, m_downColor, m_outlineColor, o, m_dx, m_dy};
    auto it = faces.byKey.find(key);
    // A pair is drawn again when a texture is null or no longer valid. insert_or_assign then
    // replaces the stale entry, where a plain insert would keep it.
    if (it == faces.byKey.end() || !it->second.first || !it->second.first->valid() || !it->second.second ||
        !it->second.second->valid()) {
        rt::TexturePtr up = face(false);
        rt::TexturePtr down = face(true);
        it = faces.byKey.insert_or_assign(key, std::make_pair(up, down)).first;
    }
    m_upTexture = it->second.first;
    m_downTexture = it->second.second;

    auto control = std::make_unique<ButtonControl>(m_upTexture, m_downTexture);
    control->setSize(static_cast<float>(w), static_cast<float>(h));
    setControl(std::move(control));
}

IconButton::~IconButton() = default;

int IconButton::faceWidth(double fontsize, const std::string& label) {
    // The sum must stay equal to w in the constructor. For a glyph 30 wide at scale 1.5 the
    // outline is 4 and the offset 1, so the result is 30 + 8 + 1 = 39.
    const double scale = Engine::SCALE;
    rt::TextFormat format;
    format.font = rt::Fonts::FONT_AWESOME;
    format.size = static_cast<int>(usableFontSize(fontsize, 32 * scale));
    rt::TextLayout probe(label, format);
    return std::max(1, probe.width()) + 2 * std::max(0, static_cast<int>(3 * scale)) + static_cast<int>(1 * scale);
}

// Buttons already built hold their own texture pointers; only the map is emptied.
void IconButton::disposeSharedFaces() { sharedFaces() = Faces{}; }

std::size_t IconButton::sharedFaceCount() { return sharedFaces().byKey.size(); }

}  // namespace ho

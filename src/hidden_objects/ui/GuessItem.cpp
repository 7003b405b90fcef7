#include "hidden_objects/ui/GuessItem.hpp"

#include "hidden_objects/Engine.hpp"
#include "hidden_objects/Root.hpp"
#include "hidden_objects/ui/Hyphenation.hpp"
#include "hidden_objects/ui/SceneItem.hpp"
#include "hidden_objects/ui/SoundManager.hpp"
#include "hidden_objects/utils/Animate.hpp"
#include "hidden_objects/utils/Log.hpp"
#include "hidden_objects/utils/Tap.hpp"
#include "runtime/AssetManager.hpp"
#include "runtime/Canvas.hpp"
#include "runtime/Fonts.hpp"
#include "runtime/Image.hpp"
#include "runtime/IntCast.hpp"
#include "runtime/Quad.hpp"
#include "runtime/Random.hpp"
#include "runtime/TextLayout.hpp"
#include "runtime/Tween.hpp"

#include <algorithm>
#include <cmath>

namespace ho {

namespace {

constexpr int kHyphenateAbove = 7;        // names longer than this wrap and hyphenate
constexpr double kLeadingFactor = -0.4;   // lines of a wrapped name sit this much closer
constexpr double kSmallestHyphenatedSize = 0.7;
constexpr double kSceneFadeDelayMs = 150;
constexpr double kSceneFadeSeconds = 0.7;
constexpr double kBlinkStepMs = 50;
constexpr int kBlinkLastStep = 3;

std::size_t charCount(const std::string& s) { return rt::TextLayout::countCodePoints(s); }

rt::TextFormat textFormat(const std::string& font, int size, bool bold) {
    rt::TextFormat f;
    f.font = font;
    f.size = std::max(1, size);
    f.bold = bold;
    // Drawn white; the field's colour tints letters and border together.
    f.color = 0xFFFFFF;
    f.align = rt::HAlign::Center;
    f.verticalAlign = rt::VAlign::Center;
    f.wordWrap = false;
    return f;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

rt::AssetManager* sharedAssets() {
    if (Root::assets) return Root::assets;
    return Engine::inst ? Engine::inst->assets : nullptr;
}

}  // namespace

// ------------------------------------------------------------- text field

GuessItemTextField::GuessItemTextField(int width, int height, std::string text, std::string fontName,
                                       double fontSize, std::uint32_t color, bool bold, bool hyphenate)
    : m_text(std::move(text)),
      m_font(std::move(fontName)),
      m_fontSize(fontSize),
      m_bold(bold),
      m_hyphenate(hyphenate),
      m_width(std::max(1, width)),
      m_height(std::max(1, height)) {
    setColor(color);
    format();
}

GuessItemTextField::~GuessItemTextField() = default;

rt::Rectangle GuessItemTextField::localBounds() const {
    return {0, 0, static_cast<float>(m_width), static_cast<float>(m_height)};
}

namespace {

// The largest size in [lo, hi] that `fits`, or 0 when none does. `fits`
// holds for every size below one that fits (a smaller face never runs
// wider), so halving finds what a scan down from `hi` finds in a few
// layouts instead of one per size.
template <class Fits>
int largestFitting(int lo, int hi, const Fits& fits) {
    if (lo > hi) return 0;
    if (fits(hi)) return hi;  // the usual case: the size asked for fits
    int bad = hi;
    int good = lo - 1;
    while (bad - good > 1) {
        const int mid = good + (bad - good) / 2;
        (fits(mid) ? good : bad) = mid;
    }
    return good >= lo ? good : 0;
}

}  // namespace

GuessItemTextField::Fit GuessItemTextField::fitText(const std::string& text, const std::string& font, bool bold,
                                                    int asked, bool hyphenate, double usableW, double usableH) {
    asked = std::max(1, asked);
    rt::TextFormat fmt = textFormat(font, asked, bold);
    Fit fit;
    if (hyphenate) {
        // Several lines, re-flowed with hyphenation at the size asked for.
        // The fonts here run wider than the ones the sizes were chosen for,
        // so a word that fits no line even hyphenated would be cut between
        // letters; the size steps down a little (to 70% at most) before
        // that is accepted.
        const int smallest = std::max(1, rt::toInt32(asked * kSmallestHyphenatedSize));
        auto wrapAt = [&](int size, bool* broken) {
            rt::TextFormat measureFmt = fmt;
            measureFmt.size = size;
            return Hyphenation::wrap(
                text, usableW,
                [&measureFmt](std::string_view s) {
                    return static_cast<double>(rt::TextLayout(std::string(s), measureFmt).textWidth());
                },
                broken);
        };
        std::vector<std::string> lastLines;
        int lastSize = 0;
        const int found = largestFitting(smallest, asked, [&](int size) {
            bool broken = false;
            lastLines = wrapAt(size, &broken);
            lastSize = size;
            return !broken;
        });
        fit.size = found ? found : smallest;
        if (lastSize == fit.size) {
            fit.lines = std::move(lastLines);
        } else {
            bool broken = false;
            fit.lines = wrapAt(fit.size, &broken);
        }
    } else {
        // One line, shrunk until the whole text fits the box (size 1 is
        // taken untried).
        fit.lines = {text};
        const int found = largestFitting(2, asked, [&](int size) {
            fmt.size = size;
            rt::TextLayout probe(text, fmt);
            return probe.textWidth() <= usableW && probe.textHeight() <= usableH;
        });
        fit.size = found ? found : 1;
    }
    return fit;
}

void GuessItemTextField::format() {
    const int asked = std::max(1, rt::toInt32(m_fontSize));
    Fit fit = fitText(m_text, m_font, m_bold, asked, m_hyphenate, m_width - 2 * kGutter, m_height - 2 * kGutter);
    m_lines = std::move(fit.lines);
    m_effectiveSize = fit.size;
    m_leading = m_hyphenate ? kLeadingFactor * m_effectiveSize : 0;

    rt::TextFormat fmt = textFormat(m_font, m_effectiveSize, m_bold);
    fmt.leading = m_leading;

    rt::TextLayout layout(joinLines(m_lines), fmt, m_width, m_height);
    rt::Canvas canvas(m_width, m_height);
    canvas.drawText(layout, 0, 0);
    // The thin frame around the field's bounds.
    canvas.strokeRect(0, 0, m_width, m_height, 1, rt::Paint(0xFFFFFF, 1));

    rt::TexturePtr texture;
    if (SDL_Renderer* r = Engine::renderer()) texture = canvas.toTexture(r);
    if (!m_image) {
        m_image = add(std::make_unique<rt::Image>(texture));
        m_image->setTouchable(false);
    } else {
        m_image->setTexture(texture);
    }
    m_image->readjustSize(static_cast<float>(m_width), static_cast<float>(m_height));
}

// ------------------------------------------------------------- entry

GuessItem::GuessItem(SceneItem* item, int itemSize, std::string mode_, ShowScaledUpFn onShowScaledUpItem)
    : sceneItem(item), mode(std::move(mode_)), m_itemSize(itemSize), m_onShowScaledUpItem(std::move(onShowScaledUpItem)) {
    padding = rt::toInt32(m_itemSize / 10.0);
    m_hard = Root::DIFFICULTY == Root::DIFFICULTY_HARD;
    if (sceneItem) {
        setName(sceneItem->name);
        sceneItem->turnOn();
        sceneGFX = sceneItem->gfx();
        if (sceneGFX) m_sceneGfxLife = sceneGFX->lifeToken();
    }

    if (mode == MODE_TEXT)
        buildText();
    else
        buildPicture();

    m_tapListener = onTap(*this, [this] {
        if (!alreadyFound && m_onShowScaledUpItem) m_onShowScaledUpItem(*this);
    });
    addEventListener(rt::EventType::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this) removeTap();
    });
}

GuessItem::~GuessItem() = default;

std::string GuessItem::maskLetter(const std::string& name) {
    const std::vector<std::size_t> offs = rt::TextLayout::codePointOffsets(name);
    const std::size_t n = offs.size() - 1;
    auto charAt = [&](std::size_t i) { return name.substr(offs[i], offs[i + 1] - offs[i]); };
    bool anyVisible = false;
    for (std::size_t i = 0; i < n && !anyVisible; ++i) anyVisible = charAt(i) != " ";
    if (!anyVisible) return name;

    std::string chosen;
    do {
        auto i = static_cast<std::size_t>(rt::random().next() * static_cast<double>(n));
        chosen = charAt(std::min(i, n - 1));
    } while (chosen == " ");

    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string c = charAt(i);
        out += c == chosen ? std::string("*") : c;
    }
    return out;
}

namespace {
// The size a name of `len` characters is asked for in a square of `side`.
int nameSize(std::size_t len, int side) {
    if (len < 13) return rt::toInt32(side * 0.32);
    if (len < 15) return rt::toInt32(side * 0.3);
    return rt::toInt32(side * 0.25);
}
}  // namespace

void GuessItem::prepareFaces(int itemSize) {
    if (itemSize <= 0) return;
    // Every letter a name or its hyphenation may show, at each size a name
    // is asked for.
    static const std::string letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 '-*.,&()";
    for (std::size_t len : {std::size_t{1}, std::size_t{13}, std::size_t{15}})
        (void)rt::TextLayout(letters, textFormat(rt::Fonts::CORBEL, nameSize(len, itemSize), true)).textWidth();
}

std::unique_ptr<GuessItemTextField> GuessItem::buildTextfield(int size) const {
    const double fontSize = nameSize(charCount(m_label), size);
    return std::make_unique<GuessItemTextField>(size, size, m_label, rt::Fonts::CORBEL, fontSize, TEXT_COLOR, true,
                                                m_hyphenate);
}

void GuessItem::buildText() {
    const float s = static_cast<float>(m_itemSize);
    auto square = std::make_unique<rt::Quad>(s, s, 0xFFFFFF);
    square->setAlpha(0.35f);
    // Pivot in the middle, so that the found blink shrinks it about its centre.
    square->setPivot(s / 2, s / 2);
    square->setPosition(s / 2, s / 2);
    m_background = add(std::move(square));

    const std::string name = sceneItem ? sceneItem->name : std::string();
    m_label = m_hard ? maskLetter(name) : name;
    m_hyphenate = charCount(m_label) > static_cast<std::size_t>(kHyphenateAbove);
    m_textField = add(buildTextfield(m_itemSize));
}

void GuessItem::buildPicture() {
    const float s = static_cast<float>(m_itemSize);
    auto area = std::make_unique<rt::Quad>(s, s, 0xFFFFFF);
    area->setAlpha(0);  // only the touch area
    add(std::move(area));
    m_label = sceneItem ? sceneItem->name : std::string();

    rt::AssetManager* assets = sharedAssets();
    rt::TexturePtr texture = assets ? assets->getTexture(m_label) : nullptr;
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        log("GuessItem: no picture \"" + m_label + "\" in the level atlas; the entry stays empty");
        return;
    }
    auto picture = std::make_unique<rt::Image>(texture);
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    picture->setPivot(w / 2, h / 2);

    // Fit a square of the target side, keeping the proportions.
    const double target = m_hard ? rt::toInt32(m_itemSize * 0.9) : m_itemSize;
    double factor = target / h;
    if (w * factor > target) factor = target / w;
    picture->setScale(static_cast<float>(factor));
    const int centre = rt::toInt32(m_itemSize / 2.0);
    picture->setPosition(static_cast<float>(centre), static_cast<float>(centre));
    if (m_hard) {
        auto i = static_cast<std::size_t>(rt::random().next() * 7);
        picture->setRotation(static_cast<float>(HARD_ROTATIONS[std::min<std::size_t>(i, 6)]));
    }
    if (mode == MODE_SILHOUETTE) {
        picture->setColor(0x000000);
        picture->setAlpha(0.8f);
    }
    picture->setTouchable(false);
    img = add(std::move(picture));
}

void GuessItem::removeTap() {
    if (m_tapListener != 0) removeEventListener(m_tapListener);
    m_tapListener = 0;
}

void GuessItem::found() {
    if (alreadyFound) return;
    alreadyFound = true;
    removeTap();

    const rt::LifeToken self = lifeToken();
    rt::Image* scene = m_sceneGfxLife.expired() ? nullptr : sceneGFX;
    if (!scene) {
        // Nothing to fade in the scene: the found look comes when the fade
        // would have ended.
        anim::setTimeout(*this, kSceneFadeDelayMs + kSceneFadeSeconds * 1000, [this] { showFoundLook(); });
        return;
    }
    // The fade belongs to the scene picture, not to this entry: it must
    // finish even when the panel drops the entry meanwhile (a cleared bonus
    // wave is replaced at once).
    anim::setTimeout(*scene, kSceneFadeDelayMs, [this, scene, self] {
        anim::tween(*scene, kSceneFadeSeconds, [this, scene, self](rt::Tween& t) {
            t.setTransition(rt::Transition::EaseInExpo);
            t.animate([scene] { return scene->alpha(); }, [scene](float v) { scene->setAlpha(v); }, 0.0f);
            t.setOnComplete([this, self] {
                if (!self.expired()) showFoundLook();
            });
        });
    });
}

void GuessItem::showFoundLook() {
    if (mode == MODE_TEXT) {
        if (m_textField) {
            m_textField->setTextColor(FOUND_TEXT_COLOR);
            m_textField->setAlpha(0.8f);
        }
        m_blinkTarget = m_textField;
    } else {
        if (img) {
            if (mode == MODE_SILHOUETTE) {
                img->setColor(0xFFFFFF);
                img->setAlpha(0.5f);
            } else {
                img->setColor(0x000000);
                img->setAlpha(0.2f);
            }
        }
        m_blinkTarget = img;
    }
    SoundManager::getInstance().playBlink();
    m_blinkStep = 0;
    blinkStep();
}

void GuessItem::blinkStep() {
    rt::DisplayObject* target = m_blinkTarget;
    switch (m_blinkStep) {
        case 0:
            m_blinkAlpha = target ? target->alpha() : 1;
            if (mode == MODE_TEXT && m_background) {
                rt::Quad* square = m_background;
                anim::tween(*square, 0.6, [square](rt::Tween& t) {
                    t.setTransition(rt::Transition::EaseInBack);
                    t.animate([square] { return square->scaleX(); }, [square](float v) { square->setScaleX(v); },
                              0.01f);
                    t.animate([square] { return square->scaleY(); }, [square](float v) { square->setScaleY(v); },
                              0.01f);
                });
            }
            break;
        case 1:
        case 3:
            if (target) target->setAlpha(0);
            break;
        case 2:
            if (target) target->setAlpha(m_blinkAlpha);
            break;
        default:
            return;
    }
    if (m_blinkStep >= kBlinkLastStep) return;
    ++m_blinkStep;
    anim::setTimeout(*this, kBlinkStepMs, [this] { blinkStep(); });
}

}  // namespace ho

#pragma once
// The floating score marks shown on the scene itself, so that they zoom and
// pan with it:
//  - PowerUp: a green "+" and the points, rising over an object found in
//    normal play or training;
//  - BonusPowerUp: the same for a find in the bonus round;
//  - PenaltyPoint: the level's single red "-" and the points, rising from
//    the place of a miss that costs points.
//
// Drawing text with a glow is costly, so each kind keeps its last picture and
// draws again only for other points, or once the picture was released: the
// "+" picture lives for the run, the bonus and penalty pictures go on the
// disposal list and are drawn anew after it was emptied. The cache only ever
// hands out a texture that is still alive.

#include "runtime/Canvas.hpp"
#include "runtime/DisplayObjectContainer.hpp"
#include "runtime/Geometry.hpp"
#include "runtime/Texture.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace rt {
class Image;
}

namespace ho {

class SceneItem;

inline constexpr std::uint32_t SCORE_MARK_GAIN_COLOR = 0x00FF00;
inline constexpr std::uint32_t SCORE_MARK_LOSS_COLOR = 0xFF0000;

// The mark's caption: the kind's sign and the size of the points ("+50",
// "-25"); a signed value never doubles the sign.
std::string scoreMarkText(char sign, int value);

// The caption drawn bold in "Corbel" at 0.7 x h, centred in a transparent
// w x h picture, with a strong white glow of `blur` around the letters.
rt::SurfacePtr drawScoreMark(const std::string& text, std::uint32_t color, int w, int h, double blur);

// One kind's cached picture.
class ScoreMarkCache final {
public:
    // Keeps the picture itself (for the whole run) or only watches it (when
    // the disposal list owns it).
    explicit ScoreMarkCache(bool keepsPicture) : m_keeps(keepsPicture) {}

    // The picture drawn for `value`, when it is still alive and was made by
    // the current renderer.
    rt::TexturePtr find(int value) const;
    void store(rt::TexturePtr texture, int value, int w, int h, std::string text, std::uint32_t color);
    void release();

    int width() const { return m_w; }
    int height() const { return m_h; }
    const std::string& text() const { return m_text; }
    std::uint32_t color() const { return m_color; }
    int value() const { return m_value; }

private:
    bool m_keeps;
    rt::TexturePtr m_strong;
    std::weak_ptr<rt::Texture> m_weak;
    SDL_Renderer* m_renderer = nullptr;
    bool m_hasValue = false;
    int m_value = 0;
    int m_w = 0;
    int m_h = 0;
    std::string m_text;
    std::uint32_t m_color = 0;
    // Pictures of a renderer that has since gone: SDL freed them with it,
    // so they must never be destroyed again.
    std::vector<rt::TexturePtr> m_abandoned;
};

// The rising "+" mark over a found object: 3 s of quintic ease-out, 1.1 mark
// heights up while fading out, then it takes itself off the scene.
class RisingScoreMark : public rt::Sprite {
public:
    ~RisingScoreMark() override;
    rt::Image* image() const { return m_image; }
    const std::string& text() const { return m_text; }
    std::uint32_t textColor() const { return m_color; }

    static constexpr double RISE_TIME = 3.0;

protected:
    struct Kind {
        ScoreMarkCache& cache;
        double sceneScale;
        double glowBlur;
        bool pictureToGarbage;
    };
    // Builds the mark (drawing the picture when needed), adds it on top of
    // `container` and starts it; null without a picture of the item.
    template <class Mark>
    static Mark* show(const Kind& kind, rt::DisplayObjectContainer& container, int value, const SceneItem& item,
                      int itemSize);

    RisingScoreMark() = default;

private:
    void start(const rt::Rectangle& itemBounds, int w, int h);
    static rt::TexturePtr picture(const Kind& kind, int value, int itemSize, int& w, int& h);

    rt::Image* m_image = nullptr;
    std::string m_text;
    std::uint32_t m_color = SCORE_MARK_GAIN_COLOR;
};

class PowerUp final : public RisingScoreMark {
public:
    // The scene container's scale at level start (the fit scale).
    static inline double containerScale = 1;

    // "+value" above the found item's picture, `itemSize` being the side of a
    // panel entry in screen pixels.
    static PowerUp* create(rt::DisplayObjectContainer& container, int value, const SceneItem& sceneItem,
                           int itemSize);
    static ScoreMarkCache& cache();
    // Drops the picture kept for the run (before the renderer goes).
    static void releaseCache() { cache().release(); }

    std::string qualifiedClassName() const override { return "hidden_objects::ui::PowerUp"; }

private:
    friend class RisingScoreMark;
    PowerUp() = default;
};

class BonusPowerUp final : public RisingScoreMark {
public:
    static inline double containerScale = 1;

    static BonusPowerUp* create(rt::DisplayObjectContainer& container, int value, const SceneItem& sceneItem,
                                int itemSize);
    static ScoreMarkCache& cache();
    static void releaseCache() { cache().release(); }

    std::string qualifiedClassName() const override { return "hidden_objects::ui::BonusPowerUp"; }

private:
    friend class RisingScoreMark;
    BonusPowerUp() = default;
};

// The level's single penalty mark, used through static members only.
class PenaltyPoint final {
public:
    PenaltyPoint() = delete;

    // Records the level's scene container, draws the picture when needed and
    // adds the mark on top of the container, hidden. Without `drawNow` a
    // picture that is not cached waits for drawPicture() (or the first
    // penalty): a level's first frame need not wait for a hidden mark.
    static void createPenaltyGFX(rt::DisplayObjectContainer* container, int itemsize, int value, bool drawNow = true);
    // Draws the level's mark's picture if it still waits for it.
    static void drawPicture();
    // Shows the mark with the bottom centre of its box on `location` (screen
    // coordinates), rising by one mark height and fading out over 3 s. A
    // second penalty moves it and starts it again.
    static void showPenalty(rt::Point location);

    // The level's mark, null when none was made or its scene is gone.
    static rt::Image* image();
    static int markWidth();
    static int markHeight();
    static ScoreMarkCache& cache();
    // Forgets the mark and the cached picture.
    static void releaseCache();

    static constexpr double RISE_TIME = 3.0;
};

// Releases all three caches (tests, shutdown before the renderer goes).
void releaseScoreMarkCaches();

}  // namespace ho

#pragma once
// Palettes built from colours: turning a colour on the painter's red-yellow-
// blue wheel, harmony palettes (complements, split complements, analogous,
// monochrome, triad, tetrad, compound), random shades within named
// saturation and brightness ranges, blends and gradients between two
// colours, a cycling list of colours that can draw sample swatches
// (ColorWheel), and a table of named colours (BasicColors).
//
// A ColorWheel holds the colour objects themselves (shared), not copies, so
// an operation that changes colours in place reaches every list holding them.

#include "hidden_objects/utils/Color.hpp"
#include "hidden_objects/utils/ColorTool.hpp"
#include "runtime/Canvas.hpp"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ho {

class ColorWheel;

// A [low, high] range of saturation or brightness (0..100).
using Range = std::pair<double, double>;

// The palette operations of a colour. Each takes the colour it is asked
// about first and leaves it unchanged.
class ColorHarmony final {
public:
    ColorHarmony() = delete;

    // The wheel of painters: 25 pairs of (RYB hue, RGB hue), in degrees.
    static const std::array<std::pair<double, double>, 25>& rybWheel();
    static double rgbHueToRyb(double rgbHue);
    static double rybHueToRgb(double rybHue);

    // A new colour with the RGB hue lowered by `angle`; greys keep their channels.
    static Color rgbRotate(const Color& c, double angle);
    static Color rgbComplement(const Color& c);
    // A new colour turned by `angle` on the RYB wheel; colours without a hue
    // (black, greys) keep their channels.
    static Color rybRotate(const Color& c, double angle);
    static Color rybComplement(const Color& c);

    // Harmony palettes; each starts with a copy of `c`.
    static ColorWheel toComplementList(const Color& c);
    static ColorWheel toSplitComplementList(const Color& c);
    static ColorWheel toComplementaryList(const Color& c);
    static ColorWheel toLeftComplementaryList(const Color& c);
    static ColorWheel toRightComplementaryList(const Color& c);
    static ColorWheel toAnalogous(const Color& c, double angle = 10, double contrast = 25);
    static ColorWheel toMonochrome(const Color& c);
    static ColorWheel toTriad(const Color& c, double angle = 120);
    static ColorWheel toTetrad(const Color& c, double angle = 90);
    static ColorWheel toCompound(const Color& c, bool flip = false);

    // Up to `count` random shades of `c` (equal ones are kept once).
    static ColorWheel getRange(const Color& c, Range saturation, Range brightness, int count);
    static ColorWheel toLight(const Color& c, int count = 10);
    static ColorWheel toLightBlack(const Color& c, int count = 10);
    static ColorWheel toDark(const Color& c, int count = 10);
    static ColorWheel toDarkWhite(const Color& c, int count = 10);
    static ColorWheel toBright(const Color& c, int count = 10);
    static ColorWheel toWeak(const Color& c, int count = 10);
    static ColorWheel toWeakBlack(const Color& c, int count = 10);
    static ColorWheel toNeutral(const Color& c, int count = 10);
    static ColorWheel toNeutralBlack(const Color& c, int count = 10);
    static ColorWheel toNeutralWhite(const Color& c, int count = 10);
    static ColorWheel toFresh(const Color& c, int count = 10);
    static ColorWheel toFreshBlack(const Color& c, int count = 10);
    static ColorWheel toSoft(const Color& c, int count = 10);
    static ColorWheel toSoftBlack(const Color& c, int count = 10);
    static ColorWheel toHard(const Color& c, int count = 10);
    static ColorWheel toWarm(const Color& c, int count = 10);
    static ColorWheel toWarmWhite(const Color& c, int count = 10);
    static ColorWheel toWarmBlack(const Color& c, int count = 10);
    static ColorWheel toCool(const Color& c, int count = 10);
    static ColorWheel toCoolWhite(const Color& c, int count = 10);
    static ColorWheel toIntense(const Color& c, int count = 10);
    static ColorWheel toIntenseBlack(const Color& c, int count = 10);
    // Random colours with channels between the two triples of `color`.
    static ColorWheel getFullRange(const std::array<Triple, 2>& color, Range saturation, Range brightness,
                                   int count = 20);

    // Each channel c x (1 - factor) + other x factor, clamped to 0..255.
    static Color blend(const Color& c, const Color& other, double factor = 0.5);
    // `steps` colours from a copy of `c` to `other` itself.
    static ColorWheel gradientTo(const Color& c, const ColorPtr& other, int steps = 20);
    // `steps` colours turning in HSV from `c` to a copy of `other`.
    static ColorWheel rotateTo(const Color& c, const Color& other, int steps = 10, bool flip = false);

    // A 15 x 15 square of the colour.
    static rt::SurfacePtr getSample(const Color& c);

    // x + plus when x - min < threshold, else x - min.
    static double wrap(double x, double min, double threshold, double plus);
};

class ColorWheel final {
public:
    static constexpr const char* CLOCKWISE = "rotationModeClockWise";
    static constexpr const char* COUNTER_CLOCKWISE = "rotationModeCounterClockWise";
    static constexpr const char* PINGPONG = "rotationModePingPong";
    static constexpr int SAMPLE_SQUARE_SIZE = 150;

    explicit ColorWheel(ColorPtr firstColor = nullptr);

    // The palette of a picture: at most `max` colours that differ by more
    // than `tolerance`, met row by row from the top left.
    static ColorWheel fromImage(const SDL_Surface* bitmap, int max = 10, double tolerance = 0.1);

    // Appends the colour (the object itself); remembers its packed value the
    // first time that value is added.
    void addColor(ColorPtr color);
    void addColor(const Color& color) { addColor(std::make_shared<Color>(color)); }
    // Whether a colour of that packed value was ever added.
    bool hasColor(const Color& color) const;
    // Whether a colour with exactly these channels is in the list.
    bool contains(const Color& newColor) const;
    // The colour at the cycling position (null for an empty wheel); the
    // position then moves by the rotation mode.
    ColorPtr getColor();
    std::vector<ColorPtr>& getAsList() { return m_list; }
    const std::vector<ColorPtr>& getAsList() const { return m_list; }
    int length() const { return static_cast<int>(m_list.size()); }
    const std::string& rotationMode() const { return m_rotationMode; }
    void setRotationMode(std::string mode) { m_rotationMode = std::move(mode); }
    double index() const { return m_index; }

    void brighten(double amount = 10);
    void darken(double amount = 10);
    void saturate(double amount = 10);
    void deSaturate(double amount = 10);

    // Copies of every colour, in order, in a new wheel at its start state.
    ColorWheel copy() const;
    // Adds every colour the other wheel holds now (the same objects).
    void mix(const ColorWheel& secondWheel);
    void shuffle();
    // Greatest first; colours without a hue sort last by hue.
    void sortByBrightness();
    void sortBySaturation();
    void sortByHue();

    // A ring of segments in the wheel's colours, drawn `rotations` times
    // round, with the colour bar and an optional title.
    rt::SurfacePtr getColorWheelSample(const std::optional<std::string>& title = std::nullopt, int rotations = 1);
    // 100 random circle outlines in the wheel's colours, with the colour bar
    // and an optional title.
    rt::SurfacePtr getColorSample(const std::optional<std::string>& title = std::nullopt);

private:
    void drawColorBar(rt::Canvas& canvas, const std::optional<std::string>& title) const;

    std::vector<ColorPtr> m_list;
    double m_index = 0;
    std::unordered_map<std::uint32_t, ColorPtr> m_hash;
    double m_pingPongValue = 1;
    std::string m_rotationMode = CLOCKWISE;
};

// The named colours of the web (CSS extended colour keywords) and a few of
// the game's own. The constants are shared objects: changing one changes it
// for everybody, including the wheel of getBasicHtmlColors.
class BasicColors final {
public:
    BasicColors() = delete;

#define HO_BASIC_COLORS(X)                                                                                         \
    X(LIGHTPINK) X(PINK) X(CRIMSON) X(LAVENDERBLUSH) X(PALEVIOLETRED) X(HOTPINK) X(DEEPPINK) X(MEDIUMVIOLETRED)   \
    X(ORCHID) X(THISTLE) X(PLUM) X(VIOLET) X(FUCHSIA) X(DARKMAGENTA) X(PURPLE) X(MEDIUMORCHID) X(DARKVIOLET)      \
    X(DARKORCHID) X(INDIGO) X(BLUEVIOLET) X(MEDIUMPURPLE) X(MEDIUMSLATEBLUE) X(SLATEBLUE) X(DARKSLATEBLUE)        \
    X(GHOSTWHITE) X(LAVENDER) X(BLUE) X(MEDIUMBLUE) X(DARKBLUE) X(NAVY) X(MIDNIGHTBLUE) X(ROYALBLUE)              \
    X(CORNFLOWERBLUE) X(LIGHTSTEELBLUE) X(LIGHTSLATEGRAY) X(SLATEGRAY) X(DODGERBLUE) X(ALICEBLUE) X(STEELBLUE)    \
    X(LIGHTSKYBLUE) X(SKYBLUE) X(DEEPSKYBLUE) X(LIGHTBLUE) X(POWDERBLUE) X(CADETBLUE) X(DARKTURQUOISE) X(AZURE)   \
    X(LIGHTCYAN) X(PALETURQUOISE) X(AQUA) X(DARKCYAN) X(TEAL) X(DARKSLATEGRAY) X(MEDIUMTURQUOISE)                 \
    X(LIGHTSEAGREEN) X(TURQUOISE) X(AQUAMARINE) X(MEDIUMAQUAMARINE) X(MEDIUMSPRINGGREEN) X(MINTCREAM)             \
    X(SPRINGGREEN) X(MEDIUMSEAGREEN) X(SEAGREEN) X(HONEYDEW) X(DARKSEAGREEN) X(PALEGREEN) X(LIGHTGREEN)           \
    X(LIMEGREEN) X(LIME) X(FORESTGREEN) X(GREEN) X(DARKGREEN) X(LAWNGREEN) X(CHARTREUSE) X(GREENYELLOW)           \
    X(DARKOLIVEGREEN) X(YELLOWGREEN) X(OLIVEDRAB) X(IVORY) X(BEIGE) X(LIGHTYELLOW) X(LIGHTGOLDENRODYELLOW)        \
    X(YELLOW) X(OLIVE) X(DARKKHAKI) X(PALEGOLDENROD) X(LEMONCHIFFON) X(KHAKI) X(GOLD) X(CORNSILK) X(GOLDENROD)    \
    X(DARKGOLDENROD) X(FLORALWHITE) X(OLDLACE) X(WHEAT) X(ORANGE) X(MOCCASIN) X(PAPAYAWHIP) X(BLANCHEDALMOND)     \
    X(NAVAJOWHITE) X(ANTIQUEWHITE) X(TAN) X(BURLYWOOD) X(DARKORANGE) X(BISQUE) X(LINEN) X(PERU) X(PEACHPUFF)      \
    X(SANDYBROWN) X(CHOCOLATE) X(SADDLEBROWN) X(SEASHELL) X(SIENNA) X(LIGHTSALMON) X(CORAL) X(ORANGERED)          \
    X(DARKSALMON) X(TOMATO) X(SALMON) X(MISTYROSE) X(LIGHTCORAL) X(SNOW) X(ROSYBROWN) X(INDIANRED) X(RED)         \
    X(BROWN) X(FIREBRICK) X(DARKRED) X(MAROON) X(WHITE) X(WHITESMOKE) X(GAINSBORO) X(LIGHTGREY) X(SILVER)         \
    X(DARKGRAY) X(GRAY) X(GREY) X(DIMGRAY) X(DIMGREY) X(BLACK) X(CYAN) X(BARK) X(TRANSPARENT)

#define HO_DECLARE_BASIC_COLOR(name) static const ColorPtr name;
    HO_BASIC_COLORS(HO_DECLARE_BASIC_COLOR)
#undef HO_DECLARE_BASIC_COLOR

    static constexpr int COUNT = 143;

    // A new wheel of every constant in declaration order (the constants
    // themselves, not copies).
    static ColorWheel getBasicHtmlColors();
    // The constant's name, in declaration order (for tools and tests).
    static const std::vector<std::string>& names();
};

}  // namespace ho

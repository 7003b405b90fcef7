/*
 * Checks the colour maths, palettes, wheels and colour constants against fixed expected values
 * using GoogleTest. Most tests build a colour from hex or from hue, saturation and brightness,
 * pass it to ColorHarmony and inspect the ColorWheel that comes back. Wheels hold shared pointers,
 * so some checks compare values and others compare object identity, and the difference matters.
 * Two pieces of state outlive a single test, the global random source and the BasicColors objects,
 * and a test that changes either one puts it back before it ends.
 */
#include "hidden_objects/utils/ColorHarmony.hpp"
#include "runtime/Random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using ho::BasicColors;
using ho::Color;
using ho::ColorHarmony;
using ho::ColorPtr;
using ho::ColorWheel;

namespace {

// A random source that always answers the same number.
class FixedRandom final : public rt::Random {
public:
    explicit FixedRandom(double value) : m_value(value) {}
    double next() override { return m_value; }

private:
    double m_value;
};

// Installs a random source for the length of a scope. setRandom hands back the source it replaces,
// which is kept here and reinstalled by the destructor, so an early return from a failed ASSERT
// restores it too. It has to be a named local: a temporary would be destroyed, and the old source
// restored, at the end of its own statement.
class WithRandom {
public:
    explicit WithRandom(std::unique_ptr<rt::Random> source) : m_previous(rt::setRandom(std::move(source))) {}
    ~WithRandom() { rt::setRandom(std::move(m_previous)); }

private:
    std::unique_ptr<rt::Random> m_previous;
};

// Hue is in degrees, saturation and value in percent. The colour is built from the converted
// channels, so reading its hue back can carry a rounding error; that is why the callers compare
// with a tolerance.
Color hsv(double h, double s, double v) {
    const ho::Triple rgb = ho::ColorTool::convertHSVToRGB(h, s, v);
    return Color(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

TEST(ColorHarmonyRotation, ComplementsOnBothWheels) {
    struct Case {
        std::uint32_t color;
        std::uint32_t ryb;
        std::uint32_t rgb;
    };
    const Case cases[] = {
        {0xFF0000, 0x00FF4C, 0x00FFFF},
        {0x0000FF, 0xFFD500, 0xFFFF00},
        {0xFFFF00, 0x7200FF, 0x0000FF},
    };
    for (const Case& c : cases) {
        const Color color = Color::fromHex(c.color);
        EXPECT_EQ(ColorHarmony::rybComplement(color).getHex(), c.ryb) << std::hex << c.color;
        EXPECT_EQ(ColorHarmony::rgbComplement(color).getHex(), c.rgb) << std::hex << c.color;
    }
}

TEST(ColorHarmonyRotation, ColoursWithoutAHueKeepTheirChannels) {
    // Black, white and two greys have equal channels, so there is no hue to turn and the hex must
    // survive unchanged.
    for (std::uint32_t grey : {0x000000u, 0x808080u, 0xFFFFFFu, 0x131313u}) {
        const Color c = Color::fromHex(grey);
        EXPECT_EQ(ColorHarmony::rybRotate(c, 75).getHex(), grey);
        EXPECT_EQ(ColorHarmony::rgbRotate(c, 75).getHex(), grey);
    }
}

TEST(ColorHarmonyRotation, FullTurnsAndAngleRemainders) {
    for (double hue : {0.0, 7.5, 59.0, 120.0, 200.0, 333.0, 359.0}) {
        const Color c = hsv(hue, 80, 70);
        for (double turn : {360.0, -360.0, 720.0}) {
            const double back = ColorHarmony::rybRotate(c, turn).getHue();
            // Measures the signed distance around the circle, so that a hue just under 360 counts
            // as close to 0. With back = 359.9999999 and an original hue of 0, the sum is
            // 899.9999999, its remainder 179.9999999 and the result -0.0000001. A plain difference
            // would be almost 360.
            EXPECT_NEAR(std::fmod(back + 360 - c.getHue() + 180, 360) - 180, 0, 1e-6) << hue << " by " << turn;
        }
        // The remainder keeps the sign: 400 turns like 40, -30 like 330.
        EXPECT_EQ(ColorHarmony::rybRotate(c, 400).getHex(), ColorHarmony::rybRotate(c, 40).getHex());
        EXPECT_EQ(ColorHarmony::rybRotate(c, -30).getHex(), ColorHarmony::rybRotate(c, 330).getHex());
    }
}

// Converts RGB hue to RYB and back in steps of 7.25 degrees, so that most samples are not whole
// degrees. The single value at the end pins the last stretch: 344.5 is halfway through 329..360,
// and 352.5 is halfway through 345..360.
TEST(ColorHarmonyRotation, WheelConversionsInvertEachOther) {
    for (double rgbHue = 0; rgbHue < 360; rgbHue += 7.25) {
        EXPECT_NEAR(ColorHarmony::rybHueToRgb(ColorHarmony::rgbHueToRyb(rgbHue)), rgbHue, 1e-9) << rgbHue;
    }
    // The long stretch from 329 back to red counts as 329..360.
    EXPECT_NEAR(ColorHarmony::rgbHueToRyb(344.5), 352.5, 1e-9);
}

TEST(ColorHarmonyPalettes, SizesAndTheCopyFirst) {
    const Color c = hsv(30, 70, 80);
    struct Case {
        const char* name;
        ColorWheel wheel;
        int length;
    };
    Case cases[] = {
        {"complement", ColorHarmony::toComplementList(c), 2},
        {"split", ColorHarmony::toSplitComplementList(c), 3},
        {"complementary", ColorHarmony::toComplementaryList(c), 6},
        {"left", ColorHarmony::toLeftComplementaryList(c), 6},
        {"right", ColorHarmony::toRightComplementaryList(c), 6},
        {"analogous", ColorHarmony::toAnalogous(c), 5},
        {"monochrome", ColorHarmony::toMonochrome(c), 5},
        {"triad", ColorHarmony::toTriad(c), 3},
        {"tetrad", ColorHarmony::toTetrad(c), 4},
        {"compound", ColorHarmony::toCompound(c), 6},
    };
    for (Case& k : cases) {
        // A fatal check, because the next line reads element 0.
        ASSERT_EQ(k.wheel.length(), k.length) << k.name;
        EXPECT_TRUE(k.wheel.getAsList()[0]->isEqual(c)) << k.name;
    }
}

TEST(ColorHarmonyPalettes, AnalogousBrightnessFloors) {
    const Color c = hsv(200, 80, 40);
    const ColorWheel wheel = ColorHarmony::toAnalogous(c);
    const double expected[] = {22, 34, 52.5, 34};
    for (int i = 0; i < 4; ++i) {
        // Index 0 is the copy of the input, so the four derived colours start at 1. Their expected
        // saturation of 75 is 5 below the input's 80.
        EXPECT_NEAR(wheel.getAsList()[static_cast<std::size_t>(i + 1)]->getBrightness(), expected[i], 1e-9) << i;
        EXPECT_NEAR(wheel.getAsList()[static_cast<std::size_t>(i + 1)]->getSaturation(), 75, 1e-9) << i;
    }
}

TEST(ColorHarmonyPalettes, SidedComplementsTakeTheSplitHues) {
    const Color c = hsv(100, 90, 90);
    const ColorWheel split = ColorHarmony::toSplitComplementList(c);
    const ColorWheel left = ColorHarmony::toLeftComplementaryList(c);
    const ColorWheel right = ColorHarmony::toRightComplementaryList(c);
    // Entries 3 to 5 are the second half of the six. Their hue must equal entry 1 of the split
    // palette for the left variant and entry 2 for the right one.
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_NEAR(left.getAsList()[i]->getHue(), split.getAsList()[1]->getHue(), 1e-6) << i;
        EXPECT_NEAR(right.getAsList()[i]->getHue(), split.getAsList()[2]->getHue(), 1e-6) << i;
    }
}

TEST(ColorHarmonyPalettes, MonochromePinsItsFirstShade) {
    const Color c = hsv(10, 50, 90);
    const ColorWheel wheel = ColorHarmony::toMonochrome(c);
    const ColorPtr& pinned = wheel.getAsList()[1];
    // Equal values mean the shade's stored original is the shade itself, not the colour it was
    // derived from.
    EXPECT_EQ(pinned->getOriginalHex(), pinned->getHex());
    // wrap(90, 50, 20, 30) = 40 and wrap(50, 30, 10, 20) = 20.
    EXPECT_NEAR(pinned->getBrightness(), 40, 1e-9);
    EXPECT_NEAR(pinned->getSaturation(), 20, 1e-9);
    EXPECT_DOUBLE_EQ(ColorHarmony::wrap(25, 20, 20, 60), 85);
    EXPECT_DOUBLE_EQ(ColorHarmony::wrap(45, 20, 20, 60), 25);
}

TEST(ColorHarmonyRanges, ShadesStayInTheirRangesAndRepeatsAreDropped) {
    const Color c = hsv(250, 60, 60);
    const ColorWheel light = ColorHarmony::toLight(c, 25);
    // The random source is not fixed yet and repeats are dropped, so the exact length is not
    // predictable; only more than one shade is required.
    ASSERT_GT(light.length(), 1);
    for (const ColorPtr& shade : light.getAsList()) {
        EXPECT_GE(shade->getSaturation(), 30 - 1e-9);
        EXPECT_LE(shade->getSaturation(), 70 + 1e-9);
        EXPECT_GE(shade->getBrightness(), 90 - 1e-9);
        EXPECT_LE(shade->getBrightness(), 100 + 1e-9);
    }
    // Has to come after the light shades: with one constant number they would collapse into a
    // single colour as well. From here to the end of the test, equal draws give equal shades, and
    // dropping repeats leaves one.
    WithRandom fixed(std::make_unique<FixedRandom>(0.5));
    EXPECT_EQ(ColorHarmony::toDark(c).length(), 1);
    // Both ends of the saturation range are 50 and both ends of the brightness range are 80, so
    // these two values are known whatever number is drawn.
    const ColorWheel full = ColorHarmony::getFullRange({{{10, 20, 30}, {200, 210, 220}}}, {50, 50}, {80, 80}, 5);
    ASSERT_EQ(full.length(), 1);
    EXPECT_NEAR(full.getAsList()[0]->getSaturation(), 50, 1e-9);
    EXPECT_NEAR(full.getAsList()[0]->getBrightness(), 80, 1e-9);
}

TEST(ColorHarmonyBlends, GradientsAndClampedBlends) {
    const Color from = Color::fromHex(0x102030);
    auto to = std::make_shared<Color>(Color::fromHex(0xF0E0D0));
    const ColorWheel two = ColorHarmony::gradientTo(from, to, 2);
    ASSERT_EQ(two.length(), 2);
    EXPECT_TRUE(two.getAsList()[0]->isEqual(from));
    EXPECT_EQ(two.getAsList()[1], to);  // the colour itself, not a copy
    const ColorWheel twenty = ColorHarmony::gradientTo(from, to, 20);
    ASSERT_EQ(twenty.length(), 20);
    // In a longer gradient the start colour fills the first two places.
    EXPECT_TRUE(twenty.getAsList()[0]->isEqual(*twenty.getAsList()[1]));

    // An amount of 2 overshoots the target: a linear step would take red to 16 + 2 * (240 - 16) =
    // 464, so the channels have to be clamped to 0..255.
    const Color beyond = ColorHarmony::blend(from, *to, 2);
    for (double ch : {beyond.getRed(), beyond.getGreen(), beyond.getBlue()}) {
        EXPECT_GE(ch, 0);
        EXPECT_LE(ch, 255);
    }
    const ColorWheel turn = ColorHarmony::rotateTo(hsv(0, 100, 100), hsv(90, 50, 50), 10);
    ASSERT_EQ(turn.length(), 10);
    EXPECT_NE(turn.getAsList()[9].get(), nullptr);
    EXPECT_NEAR(turn.getAsList()[9]->getHue(), 90, 1e-6);
}

// getColor returns the current colour and then steps, so each sequence starts with index 0.
// Ping-pong does not repeat the end colours, and with one colour it stays in place. An unknown
// mode never advances.
TEST(ColorWheelCycling, RotationModes) {
    struct Case {
        const char* mode;
        int colours;
        std::vector<int> order;
    };
    const Case cases[] = {
        {ColorWheel::CLOCKWISE, 3, {0, 1, 2, 0, 1}},
        {ColorWheel::COUNTER_CLOCKWISE, 3, {0, 2, 1, 0, 2}},
        {ColorWheel::PINGPONG, 3, {0, 1, 2, 1, 0, 1, 2}},
        {ColorWheel::PINGPONG, 1, {0, 0, 0}},
        {ColorWheel::PINGPONG, 2, {0, 1, 0, 1}},
        {"something else", 3, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ColorWheel wheel;
        std::vector<ColorPtr> made;
        for (int i = 0; i < c.colours; ++i) {
            made.push_back(std::make_shared<Color>(i * 10.0, 0, 0));
            wheel.addColor(made.back());
        }
        wheel.setRotationMode(c.mode);
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            // Compares pointers, so the wheel must hand out the very objects that were added.
            EXPECT_EQ(wheel.getColor(), made[static_cast<std::size_t>(c.order[i])]) << c.mode << " step " << i;
        }
    }
    ColorWheel empty;
    EXPECT_EQ(empty.getColor(), nullptr);
    EXPECT_EQ(empty.index(), 0);
}

TEST(ColorWheelList, DuplicatesMixesAndInPlaceChanges) {
    auto red = std::make_shared<Color>(255, 0, 0);
    ColorWheel wheel(red);
    wheel.addColor(red);
    EXPECT_EQ(wheel.length(), 2);
    EXPECT_TRUE(wheel.hasColor(Color(255, 0, 0)));
    EXPECT_TRUE(wheel.contains(Color(255, 0, 0)));
    EXPECT_FALSE(wheel.contains(Color(254, 0, 0)));

    // Mixing a wheel into itself must append only the entries present at the start, here 2 + 2,
    // even though the list being read is also the one that grows.
    wheel.mix(wheel);
    EXPECT_EQ(wheel.length(), 4);

    ColorWheel copied = wheel.copy();
    copied.darken(50);
    EXPECT_EQ(red->getHex(), 0xFF0000u);  // copies are separate objects
    // The wheel holds the one object four times, so it darkens four times.
    wheel.darken(10);
    // Each pass takes off 10 points rather than 10 percent of what is left: 100 - 4 * 10 = 60.
    EXPECT_NEAR(red->getBrightness(), 60, 1e-9);
}

// The same wheel is sorted three times, each time starting from the previous order. Only the ends
// of the list are checked, not the middle.
TEST(ColorWheelList, SortsGreatestFirstWithGreysLastByHue) {
    ColorWheel wheel;
    wheel.addColor(hsv(10, 20, 30));
    wheel.addColor(Color::fromHex(0x808080));
    wheel.addColor(hsv(200, 90, 60));
    wheel.addColor(hsv(100, 50, 90));
    wheel.sortByHue();
    EXPECT_NEAR(wheel.getAsList()[0]->getHue(), 200, 1e-6);
    EXPECT_EQ(wheel.getAsList()[3]->getHex(), 0x808080u);
    wheel.sortByBrightness();
    EXPECT_NEAR(wheel.getAsList()[0]->getBrightness(), 90, 1e-6);
    wheel.sortBySaturation();
    EXPECT_NEAR(wheel.getAsList()[0]->getSaturation(), 90, 1e-6);
    EXPECT_EQ(wheel.getAsList()[3]->getHex(), 0x808080u);
}

TEST(ColorWheelPictures, PaletteOfAPictureAndSamples) {
    rt::Canvas picture(4, 2);
    // Red occurs three times, green twice, and near-red, blue and white once each.
    const std::uint32_t pixels[] = {0xFF0000, 0xFF0101, 0x00FF00, 0xFF0000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    for (int i = 0; i < 8; ++i) picture.fillRect(i % 4, i / 4, 1, 1, rt::Paint(pixels[i]));
    const ColorWheel palette = ColorWheel::fromImage(picture.surface(), 10, 0.1);
    ASSERT_EQ(palette.length(), 4);  // the nearly-red is dropped
    EXPECT_EQ(palette.getAsList()[0]->getHex(), 0xFF0000u);
    EXPECT_EQ(palette.getAsList()[1]->getHex(), 0x00FF00u);
    // The second argument caps the palette, here below the four colours available.
    EXPECT_EQ(ColorWheel::fromImage(picture.surface(), 2).length(), 2);

    ColorWheel wheel;
    for (std::uint32_t hex : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u}) wheel.addColor(Color::fromHex(hex));
    rt::SurfacePtr ring = wheel.getColorWheelSample(std::string("Ring"), 2);
    ASSERT_TRUE(ring);
    // The canvas takes over the surface, so ring is empty after this line and has to be checked
    // before it.
    rt::Canvas drawn(std::move(ring));
    EXPECT_EQ(drawn.width(), ColorWheel::SAMPLE_SQUARE_SIZE);
    // Segment 0 of 8 lies right of the centre just below the axis.
    const Uint32 onRing = drawn.pixel(80 + 45, 80 + 8);
    EXPECT_EQ(onRing & 0xFFFFFFu, 0xFF0000u);
    // The bar: side 20, one square per colour.
    EXPECT_EQ(drawn.pixel(10, 30) & 0xFFFFFFu, 0x00FF00u);
    rt::Canvas circles(wheel.getColorSample());
    EXPECT_EQ(circles.height(), 150);
    rt::Canvas swatch(ColorHarmony::getSample(Color::fromHex(0x123456)));
    EXPECT_EQ(swatch.width(), 15);
    // No mask here, so the swatch must also be fully opaque.
    EXPECT_EQ(swatch.pixel(7, 7), 0xFF123456u);
}

TEST(BasicColorsTable, TellingRowsOrderAndSharedConstants) {
    struct Row {
        const ColorPtr& color;
        std::uint32_t hex;
    };
    const Row rows[] = {
        {BasicColors::WHEAT, 0xF5DEB3},  {BasicColors::CYAN, 0x00ADF0},    {BasicColors::AQUA, 0x00FFFF},
        {BasicColors::GRAY, 0x808080},   {BasicColors::GREY, 0x808080},    {BasicColors::DIMGRAY, 0x696969},
        {BasicColors::DIMGREY, 0x696969}, {BasicColors::WHITE, 0xFFFFFF},  {BasicColors::BLACK, 0x000000},
        {BasicColors::BARK, 0x403021},   {BasicColors::TRANSPARENT, 0x000000},
    };
    for (const Row& r : rows) EXPECT_EQ(r.color->getHex(), r.hex);

    const auto& names = BasicColors::names();
    ASSERT_EQ(names.size(), 143u);
    // A set drops repeats, so an equal count proves the names are unique.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 143u);
    EXPECT_EQ(names.front(), "LIGHTPINK");
    EXPECT_EQ(names.back(), "TRANSPARENT");

    ColorWheel all = BasicColors::getBasicHtmlColors();
    ASSERT_EQ(all.length(), 143);
    // Pointer equality: the wheel holds the shared constants themselves, not copies.
    EXPECT_EQ(all.getAsList()[0], BasicColors::LIGHTPINK);
    EXPECT_EQ(all.getAsList()[142], BasicColors::TRANSPARENT);

    // Darkening this wheel changes the constants for the whole process. The hex values are saved
    // first and written back by index below; otherwise tests that run later would see the darker
    // colours.
    std::vector<std::uint32_t> saved;
    for (const ColorPtr& c : all.getAsList()) saved.push_back(c->getHex());
    all.darken(10);
    EXPECT_LT(BasicColors::WHITE->getBrightness(), 100);
    for (std::size_t i = 0; i < saved.size(); ++i) all.getAsList()[i]->setValueWithHex(saved[i]);
    EXPECT_EQ(BasicColors::WHITE->getHex(), 0xFFFFFFu);
}

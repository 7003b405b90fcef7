#include "hidden_objects/utils/Color.hpp"
#include "hidden_objects/utils/ColorTool.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace ho {
namespace {

struct DarkenCase {
    std::uint32_t colour;
    double amount;
    std::uint32_t expected;
};

class ColorDarken : public ::testing::TestWithParam<DarkenCase> {};

// The pressed and shadow colours of every widget come out of this road, so
// each result is checked to the bit.
TEST_P(ColorDarken, UnpackDarkenPackGivesExactColour) {
    const DarkenCase& c = GetParam();
    Color colour = Color::fromHex(c.colour);
    colour.darken(c.amount);
    EXPECT_EQ(colour.getHex(), c.expected) << std::hex << "0x" << c.colour << " darkened by " << std::dec << c.amount;
}

INSTANTIATE_TEST_SUITE_P(Examples, ColorDarken,
                         ::testing::Values(DarkenCase{0x990077, 21, 0x63004D}, DarkenCase{0x990077, 10, 0x7F0063},
                                           DarkenCase{0x990077, 85, 0x000000}, DarkenCase{0xFFFFFF, 21, 0xC9C9C9},
                                           DarkenCase{0xFFFFFF, 85, 0x262626},
                                           // the round trip through HSV can lose one in a channel
                                           DarkenCase{0x3C5FD7, 0, 0x3B5ED7},
                                           // darkened by at least its brightness: black
                                           DarkenCase{0x990077, 60, 0x000000}, DarkenCase{0x123456, 100, 0x000000},
                                           DarkenCase{0x0000FF, 250, 0x000000}));

TEST(ColorTool, HsvOfBlackWhiteAndRed) {
    const Triple black = ColorTool::convertRGBToHSV(0, 0, 0);
    EXPECT_EQ(black[0], -1);
    EXPECT_EQ(black[1], 0);
    EXPECT_EQ(black[2], 0);

    const Triple white = ColorTool::convertRGBToHSV(255, 255, 255);
    EXPECT_TRUE(std::isnan(white[0]));
    EXPECT_EQ(white[1], 0);
    EXPECT_EQ(white[2], 100);

    const Triple red = ColorTool::convertRGBToHSV(255, 0, 0);
    EXPECT_EQ(red[0], 0);
    EXPECT_EQ(red[1], 100);
    EXPECT_EQ(red[2], 100);

    // The worked example: hue below 0 wraps by 360.
    const Triple magenta = ColorTool::convertRGBToHSV(153, 0, 119);
    EXPECT_NEAR(magenta[0], 313.3333333, 1e-6);
    EXPECT_DOUBLE_EQ(magenta[1], 100);
    EXPECT_DOUBLE_EQ(magenta[2], 60);
}

TEST(ColorTool, HsvToRgbKeepsFractionsUntilPacked) {
    const Triple rgb = ColorTool::convertHSVToRGB(313.33333333333337, 100, 39);
    EXPECT_NEAR(rgb[0], 99.45, 1e-9);
    EXPECT_NEAR(rgb[1], 0, 1e-9);
    EXPECT_NEAR(rgb[2], 77.35, 1e-9);
    // A saturation of 0 ignores the hue, even a missing one.
    const Triple grey = ColorTool::convertHSVToRGB(std::nan(""), 0, 50);
    EXPECT_EQ(grey, (Triple{127.5, 127.5, 127.5}));
}

TEST(ColorTool, PackingCutsTowardZeroAndNeverRounds) {
    EXPECT_EQ(ColorTool::convertToHexFromRGB(201.45, 127.5, 255.9), 0xC97FFFu);
    EXPECT_EQ(ColorTool::convertToHexFromRGB(std::nan(""), 0, 1.99), 0x000001u);
    EXPECT_EQ(ColorTool::convertToHexFromArray({255, 0, 255}), 0xFF00FFu);
    // Higher bits are ignored when unpacking.
    EXPECT_EQ(ColorTool::convertToRGBfromHex(0xAB123456), (Triple{0x12, 0x34, 0x56}));
}

TEST(Color, SavedChannelsDependOnHowTheColourWasMade) {
    EXPECT_EQ(Color::fromHex(0xFF0000).getOriginalHex(), 0u);
    EXPECT_EQ(Color(255, 0, 0).getOriginalHex(), 0xFF0000u);

    Color c(10, 20, 30);
    c.setValueWithHex(0x405060);
    EXPECT_EQ(c.getOriginalHex(), 0x0A141Eu);
    c.pin();
    c.darken(30);
    EXPECT_NE(c.getHex(), 0x405060u);
    c.reset();
    EXPECT_EQ(c.getHex(), 0x405060u);

    const Color copy = c.copy();
    EXPECT_TRUE(copy.isEqual(c));
    EXPECT_EQ(copy.getOriginalHex(), 0x405060u);
}

TEST(Color, SettersClampTheirAmount) {
    Color over = Color::fromHex(0x990077);
    over.setBrightness(150);
    Color hundred = Color::fromHex(0x990077);
    hundred.setBrightness(100);
    EXPECT_TRUE(over.isEqual(hundred));
    EXPECT_EQ(hundred.getHex(), 0xFF00C6u);

    Color negativeHue = Color::fromHex(0x00FF00);
    negativeHue.setHue(-20);
    Color zeroHue = Color::fromHex(0x00FF00);
    zeroHue.setHue(0);
    EXPECT_TRUE(negativeHue.isEqual(zeroHue));
    EXPECT_EQ(zeroHue.getHex(), 0xFF0000u);

    Color sat = Color::fromHex(0xFF0000);
    sat.deSaturate(500);
    EXPECT_EQ(sat.getHex(), 0xFFFFFFu);
}

TEST(Color, BrighteningBlackAndDarkeningWhite) {
    Color black = Color::fromHex(0x000000);
    black.brighten(50);
    EXPECT_EQ(black.getHex(), 0x7F7F7Fu);

    // White has no hue; darkening does not need one.
    Color white = Color::fromHex(0xFFFFFF);
    EXPECT_TRUE(std::isnan(white.getHue()));
    white.darken(50);
    EXPECT_EQ(white.getHex(), 0x7F7F7Fu);
}

TEST(Color, DistanceInHsvSpace) {
    const Color red = Color::fromHex(0xFF0000);
    const Color cyan = Color::fromHex(0x00FFFF);
    EXPECT_DOUBLE_EQ(red.distance(red), 0);
    // Opposite hues at full saturation and equal brightness: 2 / 2.
    EXPECT_NEAR(red.distance(cyan), 1.0, 1e-12);
    // Black and white lie on the axis, a full brightness apart.
    EXPECT_DOUBLE_EQ(Color::fromHex(0).distance(Color::fromHex(0xFFFFFF)), 0.5);
    // A grey (no hue) stays on the axis too.
    EXPECT_DOUBLE_EQ(Color::fromHex(0x808080).distance(Color::fromHex(0x808080)), 0);
}

TEST(ColorTool, UniqueColoursKeepsFirstOfSimilarOnes) {
    auto a = std::make_shared<Color>(0, 0, 0);
    auto b = std::make_shared<Color>(51, 51, 51);
    auto c = std::make_shared<Color>(255, 0, 0);
    const double apart = a->distance(*b);

    // Exactly the tolerance apart counts as similar.
    EXPECT_TRUE(ColorTool::similar(*a, *b, apart));
    EXPECT_FALSE(ColorTool::similar(*a, *b, std::nextafter(apart, 0.0)));

    const auto unique = ColorTool::uniqueColours({a, b, c}, 10, apart);
    ASSERT_EQ(unique.size(), 2u);
    EXPECT_EQ(unique[0], a);  // the same objects, not copies
    EXPECT_EQ(unique[1], c);

    EXPECT_TRUE(ColorTool::uniqueColours({a, b, c}, 0).empty());
    EXPECT_EQ(ColorTool::uniqueColours({a, b, c}, 1, 0.0).size(), 1u);
    EXPECT_TRUE(ColorTool::different(*a, {}));
}

}  // namespace
}  // namespace ho

#pragma once
// Conversions between packed 0xRRGGBB colours, channel triples and HSV
// triples, and comparison of colours by their distance in HSV space.
//
// HSV triples hold the hue in degrees (0 up to 360; -1 for black, not a
// number for the other greys), and saturation and brightness from 0 to 100.

#include "hidden_objects/utils/Color.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ho {

using Triple = std::array<double, 3>;
using ColorPtr = std::shared_ptr<Color>;

class ColorTool final {
public:
    ColorTool() = delete;

    static Triple convertToRGBfromHex(std::uint32_t hexColor);
    // Each channel cut toward zero (not a number gives 0), then combined as
    // red << 16 | green << 8 | blue. Nothing is clamped.
    static std::uint32_t convertToHexFromRGB(double red, double green, double blue);
    // The first three elements as red, green, blue (missing ones count as 0).
    static std::uint32_t convertToHexFromArray(const std::vector<double>& redgreenblue);
    static Triple convertColorRGBToHSV(const Color& color);
    static Triple convertRGBToHSV(double red, double green, double blue);
    static Triple convertHSVToRGB(double h, double s, double v);

    static bool similar(const Color& c1, const Color& c2, double tolerance = 0.1);
    // False as soon as one colour of the list is similar to `c`.
    static bool different(const Color& c, const std::vector<ColorPtr>& colors, double tolerance = 0.1);
    // The colours, in order, that differ from every one taken before them, at
    // most `maximum` of them; the same objects, not copies.
    static std::vector<ColorPtr> uniqueColours(const std::vector<ColorPtr>& colors, int maximum,
                                               double tolerance = 0.1);
};

}  // namespace ho

/*
 * Converts colours between packed integers, channel triples and HSV, and filters lists of colours
 * by how far apart they are. The conversions are pure arithmetic on doubles without rounding; only
 * packing cuts channels to integers. The list functions build on each other: uniqueColours asks
 * different, which asks similar, which relies on Color::distance.
 */
#include "hidden_objects/utils/ColorTool.hpp"

#include "hidden_objects/utils/NumberUtils.hpp"

#include <cmath>

namespace ho {

namespace {

// Cut toward zero and wrapped to a signed 32-bit value; not a number gives 0.
std::int32_t channelToInt(double value) { return NumberUtils::toInt32(value); }

}  // namespace

Triple ColorTool::convertToRGBfromHex(std::uint32_t hexColor) {
    return {static_cast<double>((hexColor >> 16) & 255), static_cast<double>((hexColor >> 8) & 255),
            static_cast<double>(hexColor & 255)};
}

// Expects channels from 0 to 255. A larger one spills into its neighbour: green 256 shifted by 8
// is 0x10000, which is red 1.
std::uint32_t ColorTool::convertToHexFromRGB(double red, double green, double blue) {
    const auto r = static_cast<std::uint32_t>(channelToInt(red));
    const auto g = static_cast<std::uint32_t>(channelToInt(green));
    const auto b = static_cast<std::uint32_t>(channelToInt(blue));
    return (r << 16) | (g << 8) | b;
}

std::uint32_t ColorTool::convertToHexFromArray(const std::vector<double>& redgreenblue) {
    auto at = [&](std::size_t i) { return i < redgreenblue.size() ? redgreenblue[i] : 0.0; };
    return convertToHexFromRGB(at(0), at(1), at(2));
}

Triple ColorTool::convertColorRGBToHSV(const Color& color) {
    return convertRGBToHSV(color.getRed(), color.getGreen(), color.getBlue());
}

// The order of operations below is part of the result: the pressed colours of
// the whole game are computed through it and compared to the last bit.
Triple ColorTool::convertRGBToHSV(double red, double green, double blue) {
    const double r = red / 255;
    const double g = green / 255;
    const double b = blue / 255;
    const double mn = std::min(std::min(r, g), b);
    const double mx = std::max(std::max(r, g), b);
    const double v = mx;
    const double d = mx - mn;
    // Black leaves here, before the division by mx below.
    if (mx == 0) return {-1, 0, 0};
    const double s = d / mx;
    double h;
    // On a tie the earlier branch wins: yellow (255, 255, 0) takes the red one, h = (1 - 0) / 1 =
    // 1, which becomes 60 degrees.
    if (r == mx) {
        h = (g - b) / d;
    } else if (g == mx) {
        h = 2 + (b - r) / d;
    } else {
        h = 4 + (r - g) / d;
    }
    h *= 60;  // a grey gives 0 / 0 here: not a number
    // Reds leaning to blue come out negative: (255, 0, 255) gives -60 and becomes 300. A grey's
    // not-a-number fails this test and passes through unchanged.
    if (h < 0) h += 360;
    return {h, s * 100, v * 100};
}

Triple ColorTool::convertHSVToRGB(double h, double s, double v) {
    s = s / 100;
    v = v / 100;
    // Without saturation the hue is never read, so a grey's missing hue does no harm here.
    if (s == 0) return {v * 255, v * 255, v * 255};
    // A grey has no hue; given a saturation it starts from red.
    if (std::isnan(h)) h = 0;
    if (h > 360) h -= 360;
    if (h < 0) h += 360;
    h = h / 60;
    // i picks one of the 60 degree sectors and f is the position within it. Hue 60 at full
    // saturation and brightness gives i = 1, f = 0, q = 1, hence (255, 255, 0).
    const double i = std::floor(h);
    const double f = h - i;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    double r;
    double g;
    double b;
    if (i == 0) {
        r = v, g = t, b = p;
    } else if (i == 1) {
        r = q, g = v, b = p;
    } else if (i == 2) {
        r = p, g = v, b = t;
    } else if (i == 3) {
        r = p, g = q, b = v;
    } else if (i == 4) {
        r = t, g = p, b = v;
    } else {
        r = v, g = p, b = q;
    }
    return {r * 255, g * 255, b * 255};
}

bool ColorTool::similar(const Color& c1, const Color& c2, double tolerance) { return c1.distance(c2) <= tolerance; }

bool ColorTool::different(const Color& c, const std::vector<ColorPtr>& colors, double tolerance) {
    for (const ColorPtr& other : colors) {
        // Null entries are skipped. The tolerance is inclusive: a distance equal to it counts as
        // similar.
        if (other && similar(c, *other, tolerance)) return false;
    }
    return true;
}

std::vector<ColorPtr> ColorTool::uniqueColours(const std::vector<ColorPtr>& colors, int maximum, double tolerance) {
    std::vector<ColorPtr> result;
    for (const ColorPtr& c : colors) {
        // Tested before taking a colour, so a maximum of 0 or less gives an empty list.
        if (static_cast<int>(result.size()) >= maximum) break;
        if (c && different(*c, result, tolerance)) result.push_back(c);
    }
    return result;
}

}  // namespace ho

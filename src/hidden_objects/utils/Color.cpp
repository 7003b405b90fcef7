/*
 * Holds one RGB colour as two sets of real channels: the current ones and a saved set that reset()
 * brings back. The HSV setters share one path: clamp the new component, convert the current
 * channels to HSV, swap that component in and convert back through setFromHSV. The relative
 * changes (brighten, saturate and their opposites) build on those setters. ColorTool does the
 * conversions and the packing.
 */
#include "hidden_objects/utils/Color.hpp"

#include "hidden_objects/utils/ColorTool.hpp"

#include <algorithm>
#include <cmath>

namespace ho {

Color::Color(double red, double green, double blue)
    : m_red(red), m_blue(blue), m_green(green), m_originalBlue(blue), m_originalGreen(green), m_originalRed(red) {}

Color Color::fromHex(std::uint32_t hex) {
    Color c(0, 0, 0);
    c.setValueWithHex(hex);
    return c;
}

// Writes the current channels only, so a later reset() still goes back to the saved ones.
void Color::setValueWithHex(std::uint32_t hex) {
    const Triple rgb = ColorTool::convertToRGBfromHex(hex);
    m_red = rgb[0];
    m_green = rgb[1];
    m_blue = rgb[2];
}

std::uint32_t Color::getHex() const { return ColorTool::convertToHexFromRGB(m_red, m_green, m_blue); }

std::uint32_t Color::getOriginalHex() const {
    return ColorTool::convertToHexFromRGB(m_originalRed, m_originalGreen, m_originalBlue);
}

Color Color::copy() const { return Color(m_red, m_green, m_blue); }

void Color::pin() {
    m_originalRed = m_red;
    m_originalGreen = m_green;
    m_originalBlue = m_blue;
}

void Color::reset() {
    m_red = m_originalRed;
    m_green = m_originalGreen;
    m_blue = m_originalBlue;
}

// Compares the exact reals of the current channels and ignores the saved ones. Two colours may
// pack to the same hex and still differ here.
bool Color::isEqual(const Color& otherColor) const {
    return m_red == otherColor.m_red && m_blue == otherColor.m_blue && m_green == otherColor.m_green;
}

double Color::getHue() const { return ColorTool::convertColorRGBToHSV(*this)[0]; }
double Color::getSaturation() const { return ColorTool::convertColorRGBToHSV(*this)[1]; }
double Color::getBrightness() const { return ColorTool::convertColorRGBToHSV(*this)[2]; }

void Color::setFromHSV(double h, double s, double v) {
    const Triple rgb = ColorTool::convertHSVToRGB(h, s, v);
    m_red = rgb[0];
    m_green = rgb[1];
    m_blue = rgb[2];
}

void Color::setHue(double amount) {
    amount = std::clamp(amount, 0.0, 360.0);
    const Triple hsv = ColorTool::convertColorRGBToHSV(*this);
    setFromHSV(amount, hsv[1], hsv[2]);
}

void Color::setSaturation(double amount) {
    amount = std::clamp(amount, 0.0, 100.0);
    const Triple hsv = ColorTool::convertColorRGBToHSV(*this);
    setFromHSV(hsv[0], amount, hsv[2]);
}

void Color::setBrightness(double amount) {
    amount = std::clamp(amount, 0.0, 100.0);
    const Triple hsv = ColorTool::convertColorRGBToHSV(*this);
    setFromHSV(hsv[0], hsv[1], amount);
}

void Color::brighten(double amount) { setBrightness(std::min(100.0, getBrightness() + amount)); }
void Color::darken(double amount) { setBrightness(std::max(0.0, getBrightness() - amount)); }
// No limit is needed here, as setSaturation clamps: 95 plus 10 ends at 100.
void Color::saturate(double amount) { setSaturation(getSaturation() + amount); }
void Color::deSaturate(double amount) { setSaturation(getSaturation() - amount); }

// Places each colour at angle = hue, radius = saturation and height = brightness, the last two
// scaled to 0..1. Full red (0, 100, 100) and full cyan (180, 100, 100) become (1, 0, 1) and (-1,
// 0, 1), which are 2 apart, so the result is 1.
double Color::distance(const Color& c) const {
    constexpr double pi = 3.141592653589793;
    auto point = [](const Color& col) {
        const Triple hsv = ColorTool::convertColorRGBToHSV(col);
        // Greys carry no hue (not a number); they lie on the axis anyway, as
        // their saturation is 0.
        const double hue = std::isnan(hsv[0]) ? 0.0 : hsv[0];
        const double angle = hue * pi / 180;
        const double sat = hsv[1] / 100;
        return Triple{std::cos(angle) * sat, std::sin(angle) * sat, hsv[2] / 100};
    };
    const Triple a = point(*this);
    const Triple b = point(c);
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    const double dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
}

}  // namespace ho

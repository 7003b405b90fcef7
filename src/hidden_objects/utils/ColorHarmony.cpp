/*
 * Derives colour schemes from a base colour and holds them in a ColorWheel, an ordered list of
 * shared colours with a moving read position. Scheme builders put a copy of the base first, then
 * add shades whose hue is turned through the RYB table and whose saturation and brightness follow
 * fixed rules. Range builders draw shades at random between bounds and leave the base itself out.
 * ColorWheel then edits its colours in place, reorders them or paints sample pictures; painting
 * the ring or the circles reads through getColor() and so moves the read position. The ranges,
 * shuffle() and getColorSample() draw from the same rt::random().
 */
#include "hidden_objects/utils/ColorHarmony.hpp"

#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Random.hpp"
#include "runtime/TextLayout.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

namespace ho {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Greys come out of the HSV conversion with a hue that is not a number; a negative hue is taken as
// missing too.
bool hasHue(double hue) { return !std::isnan(hue) && hue >= 0; }

// The RGB hue of wheel entry k+1 as seen from entry k: the wheel's last RGB
// hue (0 again) counts as a full turn.
double nextRgb(const std::array<std::pair<double, double>, 25>& wheel, std::size_t k) {
    const double here = wheel[k].second;
    const double next = wheel[k + 1].second;
    return next < here ? next + 360 : next;
}

// Packs four plain bounds into the two ranges of getRange: saturation first, then brightness.
ColorWheel rangeOf(const Color& c, double s0, double s1, double b0, double b1, int count) {
    return ColorHarmony::getRange(c, {s0, s1}, {b0, b1}, count);
}

}  // namespace

// ------------------------------------------------------------ the RYB wheel

const std::array<std::pair<double, double>, 25>& ColorHarmony::rybWheel() {
    // Pairs of (RYB angle, RGB hue). Both columns must keep rising, apart from the closing 0 that
    // nextRgb reads as 360: the two conversions below search the segments in order and divide by
    // their widths.
    static const std::array<std::pair<double, double>, 25> wheel = {{
        {0, 0},     {15, 8},    {30, 17},   {45, 26},   {60, 34},   {75, 41},   {90, 48},
        {105, 54},  {120, 60},  {135, 81},  {150, 103}, {165, 123}, {180, 138}, {195, 155},
        {210, 171}, {225, 187}, {240, 204}, {255, 219}, {270, 234}, {285, 251}, {300, 267},
        {315, 282}, {330, 298}, {345, 329}, {360, 0},
    }};
    return wheel;
}

// Finds the segment holding the RGB hue and interpolates linearly in it. Hue 344.5 lies in the
// last one, 329 to 360, halfway along, and gives 345 + 15 * 15.5 / 31 = 352.5. A hue outside
// 0..360 matches no segment and is returned as it is.
double ColorHarmony::rgbHueToRyb(double h) {
    const auto& wheel = rybWheel();
    for (std::size_t k = 0; k + 1 < wheel.size(); ++k) {
        const double lo = wheel[k].second;
        const double hi = nextRgb(wheel, k);
        if (lo <= h && h <= hi) {
            return wheel[k].first + (wheel[k + 1].first - wheel[k].first) * (h - lo) / (hi - lo);
        }
    }
    return h;
}

// The inverse of rgbHueToRyb: 352.5 gives 329 + 31 * 7.5 / 15 = 344.5.
double ColorHarmony::rybHueToRgb(double a) {
    const auto& wheel = rybWheel();
    for (std::size_t k = 0; k + 1 < wheel.size(); ++k) {
        const double lo = wheel[k].first;
        const double hi = wheel[k + 1].first;
        if (lo <= a && a <= hi) {
            const double rgbLo = wheel[k].second;
            const double rgbHi = nextRgb(wheel, k);
            // The last segment runs up to 360, so the remainder turns a full circle back into hue
            // 0.
            return std::fmod(rgbLo + (rgbHi - rgbLo) * (a - lo) / (hi - lo), 360.0);
        }
    }
    return a;
}

// Turns on the plain RGB hue circle and subtracts the angle, whereas rybRotate adds it. Hue 200
// turned by 90 becomes 110. A colour without hue or saturation has nothing to turn and comes back
// as a copy.
Color ColorHarmony::rgbRotate(const Color& c, double angle) {
    const Triple hsv = ColorTool::convertColorRGBToHSV(c);
    if (hsv[1] == 0 || !hasHue(hsv[0])) return c.copy();
    const Triple rgb = ColorTool::convertHSVToRGB(hsv[0] - angle, hsv[1], hsv[2]);
    return Color(rgb[0], rgb[1], rgb[2]);
}

Color ColorHarmony::rgbComplement(const Color& c) { return rgbRotate(c, 180); }

// Turns the hue on the RYB wheel and keeps saturation and brightness. Red has hue 0, which is RYB
// angle 0; a turn by 180 lands on 180, which the table maps to RGB hue 138. So the complement of
// red is a green, not the cyan that rgbComplement gives.
Color ColorHarmony::rybRotate(const Color& c, double angle) {
    const Triple hsv = ColorTool::convertColorRGBToHSV(c);
    if (!hasHue(hsv[0])) return c.copy();
    double a = rgbHueToRyb(hsv[0]);
    // After the remainder the turn lies strictly between -360 and 360, so a single correction by
    // 360 below is enough to bring the sum back into the circle.
    a += std::fmod(angle, 360.0);  // keeps the sign of the angle
    if (a < 0) a += 360;
    if (a > 360) a -= 360;
    a = std::fmod(a, 360.0);
    const double b = rybHueToRgb(a);
    const Triple rgb = ColorTool::convertHSVToRGB(b, hsv[1], hsv[2]);
    return Color(rgb[0], rgb[1], rgb[2]);
}

Color ColorHarmony::rybComplement(const Color& c) { return rybRotate(c, 180); }

// Moves x down by min when at least threshold is left, else up by plus. With min 50, threshold 20
// and plus 30, 80 becomes 30 and 60 becomes 90. For x from 0 up the result is never below the
// smaller of threshold and plus, so a brightness taken from it does not fall to 0, where the hue
// would be lost. It may exceed 100; the Color setters clamp it.
double ColorHarmony::wrap(double x, double min, double threshold, double plus) {
    return x - min < threshold ? x + plus : x - min;
}

// ------------------------------------------------------------ harmonies

ColorWheel ColorHarmony::toComplementList(const Color& c) {
    ColorWheel wheel(std::make_shared<Color>(c.copy()));
    wheel.addColor(rybComplement(c));
    return wheel;
}

// The order is fixed: the base, then the complement turned by -30, then by 30. sidedComplementary
// picks its hue by these positions.
ColorWheel ColorHarmony::toSplitComplementList(const Color& c) {
    ColorWheel wheel(std::make_shared<Color>(c.copy()));
    const Color comp = rybComplement(c);
    for (double turn : {-30.0, 30.0}) {
        Color turned = rybRotate(comp, turn);
        turned.brighten(10);
        wheel.addColor(turned);
    }
    return wheel;
}

// Builds six entries: the base, a contrasting and a pale shade of it, then the complement with the
// same two shades. sidedComplementary relies on the complement's group filling places 3 to 5.
ColorWheel ColorHarmony::toComplementaryList(const Color& c) {
    const double b = c.getBrightness();
    const double s = c.getSaturation();
    ColorWheel wheel(std::make_shared<Color>(c.copy()));

    Color c1 = c.copy();
    // Bright colours get a dark partner and dark ones a bright partner: brightness 80 gives 10 +
    // 20 = 30, brightness 40 gives 100 - 10 = 90.
    c1.setBrightness(b > 40 ? 10 + b * 0.25 : 100 - b * 0.25);
    wheel.addColor(c1);
    Color c2 = c.copy();
    // The sum may pass 100 and is clamped by the setter: brightness 80 asks for 110 and gets 100.
    // Saturation 50 becomes 10 + 15 = 25.
    c2.setBrightness(30 + b);
    c2.setSaturation(10 + s * 0.3);
    wheel.addColor(c2);

    const Color comp = rybComplement(c);
    const double bc = comp.getBrightness();
    const double sc = comp.getSaturation();
    wheel.addColor(comp);
    Color c4 = comp.copy();
    c4.setBrightness(bc > 30 ? 10 + bc * 0.25 : 100 - bc * 0.25);
    wheel.addColor(c4);
    Color c5 = comp.copy();
    c5.setBrightness(30 + bc);
    c5.setSaturation(10 + sc * 0.3);
    wheel.addColor(c5);
    return wheel;
}

namespace {
// Takes the six-colour scheme and swaps the hue of its complement group for that of one split
// complement. Only the hue is taken over, so the 10 points of brightness added to the split
// colours play no part.
ColorWheel sidedComplementary(const Color& c, std::size_t splitIndex) {
    ColorWheel wheel = ColorHarmony::toComplementaryList(c);
    const ColorWheel split = ColorHarmony::toSplitComplementList(c);
    const double hue = split.getAsList()[splitIndex]->getHue();
    auto& list = wheel.getAsList();
    // Places 0 to 2 belong to the base colour and keep their hue.
    for (std::size_t i = 3; i < list.size() && i < 6; ++i) list[i]->setHue(hue);
    return wheel;
}
}  // namespace

// Split index 1 is the complement turned by -30, index 2 the one turned by 30.
ColorWheel ColorHarmony::toLeftComplementaryList(const Color& c) { return sidedComplementary(c, 1); }
ColorWheel ColorHarmony::toRightComplementaryList(const Color& c) { return sidedComplementary(c, 2); }

// Adds neighbours at one and two steps of `angle` on either side of the base, each with its own
// brightness shift and 5 points less saturation.
ColorWheel ColorHarmony::toAnalogous(const Color& c, double angle, double contrast) {
    contrast = std::clamp(contrast, 0.0, 100.0);
    const double b = c.getBrightness();
    ColorWheel wheel(std::make_shared<Color>(c.copy()));
    // Each pair is a multiple of the angle and a multiple of the contrast. With brightness 80 and
    // contrast 20 the four shades get 80 - 44 = 36, 60, 90 and 60; the negative multiplier makes
    // the third brighter than the base.
    const std::pair<double, double> steps[] = {{1, 2.2}, {2, 1}, {-1, -0.5}, {-2, 1}};
    for (const auto& [k, m] : steps) {
        Color turned = rybRotate(c, angle * k);
        // The floor depends on the multiplier as well: 22 for 2.2, 34 for 1 and 49 for -0.5, so a
        // dark base or a high contrast does not end in black.
        turned.setBrightness(std::max(b - contrast * m, (0.44 - m * 0.1) * 100));
        turned.deSaturate(5);
        wheel.addColor(turned);
    }
    return wheel;
}

// Keeps the hue and varies only saturation and brightness. At brightness 80 and saturation 50 the
// four added shades have brightness 30, 20, 84 and 30, and saturation 20, 50, 20 and 50.
ColorWheel ColorHarmony::toMonochrome(const Color& c) {
    const double b = c.getBrightness();
    const double s = c.getSaturation();
    ColorWheel wheel(std::make_shared<Color>(c.copy()));

    Color c1 = c.copy();
    c1.setBrightness(wrap(b, 50, 20, 30));
    c1.setSaturation(wrap(s, 30, 10, 20));
    // Of the derived shades only this one saves its new channels before it is added; the others
    // still carry the base's channels as their saved set.
    c1.pin();
    wheel.addColor(c1);
    Color c2 = c.copy();
    c2.setBrightness(wrap(b, 20, 20, 60));
    wheel.addColor(c2);
    Color c3 = c.copy();
    c3.setBrightness(std::max(20.0, b + (100 - b) * 0.2));
    c3.setSaturation(wrap(s, 30, 10, 30));
    wheel.addColor(c3);
    Color c4 = c.copy();
    c4.setBrightness(wrap(b, 50, 20, 30));
    wheel.addColor(c4);
    return wheel;
}

// Adds one turn to each side of the base, both 10 points brighter; an angle of 120 spaces the
// three evenly on the RYB wheel.
ColorWheel ColorHarmony::toTriad(const Color& c, double angle) {
    ColorWheel wheel(std::make_shared<Color>(c.copy()));
    for (double turn : {angle, -angle}) {
        Color turned = rybRotate(c, turn);
        turned.brighten(10);
        wheel.addColor(turned);
    }
    return wheel;
}

// Turns by one, two and three times the angle, so 90 spreads the four colours evenly over the RYB
// wheel.
ColorWheel ColorHarmony::toTetrad(const Color& c, double angle) {
    const double b = c.getBrightness();
    ColorWheel wheel(std::make_shared<Color>(c.copy()));
    Color c1 = rybRotate(c, angle);
    if (c.getBlue() < 50)
        c1.brighten(20);
    else
        c1.darken(20);
    wheel.addColor(c1);
    Color c2 = rybRotate(c, 2 * angle);
    if (b > 50)
        c2.brighten(10);
    else
        c2.darken(10);
    wheel.addColor(c2);
    Color c3 = rybRotate(c, 3 * angle);
    c3.brighten(10);
    wheel.addColor(c3);
    return wheel;
}

// Two shades lie 30 degrees from the base and three lie 150 or 160 degrees away; `flip` mirrors
// all turns to the other side. With brightness 80 and saturation 50, the second shade gets
// brightness 40 and saturation 90, and the last one brightness 40 and saturation 60.
ColorWheel ColorHarmony::toCompound(const Color& c, bool flip) {
    const double d = flip ? -1 : 1;
    const double b = c.getBrightness();
    const double s = c.getSaturation();
    ColorWheel wheel(std::make_shared<Color>(c.copy()));

    Color c1 = rybRotate(c, 30 * d);
    // Brightness 80 leaves 55 after taking off 25, which is under 60, so 105 is asked for and
    // clamped to 100.
    c1.setBrightness(wrap(b, 25, 60, 25));
    wheel.addColor(c1);
    Color c2 = rybRotate(c, 30 * d);
    c2.setBrightness(wrap(b, 40, 10, 40));
    c2.setSaturation(wrap(s, 40, 20, 40));
    wheel.addColor(c2);
    Color c3 = rybRotate(c, 160 * d);
    c3.setSaturation(wrap(s, 25, 10, 25));
    c3.setBrightness(std::max(20.0, b));
    wheel.addColor(c3);
    Color c4 = rybRotate(c, 150 * d);
    c4.setSaturation(wrap(s, 10, 80, 10));
    c4.setBrightness(wrap(b, 30, 60, 30));
    wheel.addColor(c4);
    Color c5 = rybRotate(c, 150 * d);
    c5.setSaturation(wrap(s, 10, 80, 10));
    c5.setBrightness(wrap(b, 40, 20, 40));
    wheel.addColor(c5);
    return wheel;
}

// ------------------------------------------------------------ ranges

ColorWheel ColorHarmony::getRange(const Color& c, Range saturation, Range brightness, int count) {
    ColorWheel wheel;
    rt::Random& random = rt::random();
    for (int i = 0; i < count; ++i) {
        // Saturation is drawn before brightness. Swapping the two draws would give other shades
        // for the same random sequence.
        const double s = random.next() * (saturation.second - saturation.first) + saturation.first;
        const double v = random.next() * (brightness.second - brightness.first) + brightness.first;
        Color shade = c.copy();
        shade.setSaturation(s);
        shade.setBrightness(v);
        if (!wheel.contains(shade)) wheel.addColor(shade);
    }
    return wheel;
}

// The numbers in these presets are the lowest and highest saturation, then the lowest and highest
// brightness: here saturation 30 to 70 at brightness 90 to 100.
ColorWheel ColorHarmony::toLight(const Color& c, int n) { return rangeOf(c, 30, 70, 90, 100, n); }
ColorWheel ColorHarmony::toLightBlack(const Color& c, int n) { return rangeOf(c, 30, 70, 15, 30, n); }
ColorWheel ColorHarmony::toDark(const Color& c, int n) { return rangeOf(c, 70, 100, 15, 40, n); }
ColorWheel ColorHarmony::toDarkWhite(const Color& c, int n) { return rangeOf(c, 70, 100, 50, 75, n); }
ColorWheel ColorHarmony::toBright(const Color& c, int n) { return rangeOf(c, 80, 100, 80, 100, n); }
ColorWheel ColorHarmony::toWeak(const Color& c, int n) { return rangeOf(c, 15, 30, 70, 100, n); }
// Equal bounds pin a component: brightness is 20 for each shade, and only the saturation varies.
ColorWheel ColorHarmony::toWeakBlack(const Color& c, int n) { return rangeOf(c, 15, 30, 20, 20, n); }
ColorWheel ColorHarmony::toNeutral(const Color& c, int n) { return rangeOf(c, 25, 35, 30, 70, n); }
ColorWheel ColorHarmony::toNeutralBlack(const Color& c, int n) { return rangeOf(c, 25, 35, 15, 15, n); }
ColorWheel ColorHarmony::toNeutralWhite(const Color& c, int n) { return rangeOf(c, 25, 35, 90, 100, n); }
ColorWheel ColorHarmony::toFresh(const Color& c, int n) { return rangeOf(c, 40, 80, 80, 100, n); }
ColorWheel ColorHarmony::toFreshBlack(const Color& c, int n) { return rangeOf(c, 40, 80, 5, 30, n); }
ColorWheel ColorHarmony::toSoft(const Color& c, int n) { return rangeOf(c, 20, 30, 60, 90, n); }
ColorWheel ColorHarmony::toSoftBlack(const Color& c, int n) { return rangeOf(c, 20, 30, 5, 15, n); }
ColorWheel ColorHarmony::toHard(const Color& c, int n) { return rangeOf(c, 90, 100, 40, 100, n); }
ColorWheel ColorHarmony::toWarm(const Color& c, int n) { return rangeOf(c, 60, 90, 40, 90, n); }
ColorWheel ColorHarmony::toWarmWhite(const Color& c, int n) { return rangeOf(c, 60, 90, 80, 100, n); }
ColorWheel ColorHarmony::toWarmBlack(const Color& c, int n) { return rangeOf(c, 60, 90, 20, 20, n); }
ColorWheel ColorHarmony::toCool(const Color& c, int n) { return rangeOf(c, 5, 20, 90, 100, n); }
ColorWheel ColorHarmony::toCoolWhite(const Color& c, int n) { return rangeOf(c, 5, 20, 95, 100, n); }
ColorWheel ColorHarmony::toIntense(const Color& c, int n) { return rangeOf(c, 90, 100, 80, 100, n); }
ColorWheel ColorHarmony::toIntenseBlack(const Color& c, int n) { return rangeOf(c, 90, 100, 20, 35, n); }

// Like getRange, but the hue is random too: each channel is drawn between the same channel of the
// two given triples. Saturation and brightness are then overwritten, so of the drawn RGB mix only
// the hue survives. A round takes five random numbers, and equal shades are dropped here too.
ColorWheel ColorHarmony::getFullRange(const std::array<Triple, 2>& color, Range saturation, Range brightness,
                                      int count) {
    ColorWheel wheel;
    rt::Random& random = rt::random();
    const Triple& lo = color[0];
    const Triple& hi = color[1];
    for (int i = 0; i < count; ++i) {
        const double s = random.next() * (saturation.second - saturation.first) + saturation.first;
        const double v = random.next() * (brightness.second - brightness.first) + brightness.first;
        // The bounds may come in either order, since a negative difference just walks down from
        // the first; the absolute value keeps the channel from going below 0.
        const double red = std::fabs(random.next() * (hi[0] - lo[0]) + lo[0]);
        const double green = std::fabs(random.next() * (hi[1] - lo[1]) + lo[1]);
        const double blue = std::fabs(random.next() * (hi[2] - lo[2]) + lo[2]);
        Color shade(red, green, blue);
        shade.setSaturation(s);
        shade.setBrightness(v);
        if (!wheel.contains(shade)) wheel.addColor(shade);
    }
    return wheel;
}

// ------------------------------------------------------------ blends

Color ColorHarmony::blend(const Color& c, const Color& other, double factor) {
    auto mixChannel = [factor](double a, double b) { return std::clamp(a * (1 - factor) + b * factor, 0.0, 255.0); };
    return Color(mixChannel(c.getRed(), other.getRed()), mixChannel(c.getGreen(), other.getGreen()),
                 mixChannel(c.getBlue(), other.getBlue()));
}

// With 6 steps n is 4: the base copy, blends at 0, 0.25, 0.5 and 0.75, then the target, six
// entries in all. With 2 steps or fewer the loop does not run, so nothing is divided by 0. A null
// target leaves just the base.
ColorWheel ColorHarmony::gradientTo(const Color& c, const ColorPtr& other, int steps) {
    ColorWheel wheel(std::make_shared<Color>(c.copy()));
    const int n = steps - 2;
    if (other) {
        for (int i = 0; i < n; ++i) wheel.addColor(blend(c, *other, i * (1.0 / n)));
        // The target goes in as the shared object, not as a copy, so brightening the wheel later
        // also changes the caller's colour.
        wheel.addColor(other);
    }
    return wheel;
}

// Steps through HSV instead of mixing channels. From hue 120 to hue 0 in 6 steps without `flip`,
// the inner colours have hues 120, 90, 60 and 30, and the target follows as a copy.
ColorWheel ColorHarmony::rotateTo(const Color& c, const Color& other, int steps, bool flip) {
    const int n = steps - 2;
    const Triple from = ColorTool::convertColorRGBToHSV(c);
    const Triple to = ColorTool::convertColorRGBToHSV(other);
    double dh = from[0] - to[0];
    // The sign of the hue difference is dropped, so `flip` alone sets the direction: false lowers
    // the hue, true raises it.
    if (dh < 0) dh = std::fabs(dh);
    if (dh > 360) dh -= 360;
    const double ds = from[1] - to[1];
    const double dv = from[2] - to[2];
    const double direction = flip ? 1 : -1;
    ColorWheel wheel(std::make_shared<Color>(c.copy()));
    for (int i = 0; i < n; ++i) {
        const Triple rgb = ColorTool::convertHSVToRGB(from[0] + direction * i * dh / n, from[1] - i * ds / n,
                                                      from[2] - i * dv / n);
        wheel.addColor(Color(rgb[0], rgb[1], rgb[2]));
    }
    wheel.addColor(other.copy());
    return wheel;
}

// Paints a 15 by 15 square in the packed colour and hands the surface over to the caller.
rt::SurfacePtr ColorHarmony::getSample(const Color& c) {
    rt::Canvas canvas(15, 15);
    canvas.fillRect(0, 0, 15, 15, rt::Paint(c.getHex()));
    return canvas.release();
}

// ------------------------------------------------------------ ColorWheel

ColorWheel::ColorWheel(ColorPtr firstColor) {
    if (firstColor) addColor(std::move(firstColor));
}

// Collects the distinct colours of the picture in reading order, row by row, and lets
// ColorTool::uniqueColours choose among them by `max` and `tolerance`. A picture that cannot be
// converted gives an empty wheel.
ColorWheel ColorWheel::fromImage(const SDL_Surface* bitmap, int max, double tolerance) {
    ColorWheel wheel;
    rt::SurfacePtr pixels = rt::toArgb(bitmap);
    if (!pixels) return wheel;
    std::vector<ColorPtr> distinct;
    std::unordered_set<std::uint32_t> seen;
    const bool locked = SDL_MUSTLOCK(pixels.get()) && SDL_LockSurface(pixels.get()) == 0;
    for (int y = 0; y < pixels->h; ++y) {
        const Uint32* row = rt::argb::row(pixels.get(), y);
        for (int x = 0; x < pixels->w; ++x) {
            // Alpha is masked off, so pixels that differ only in transparency count as one colour,
            // and fully transparent ones count as well.
            const std::uint32_t rgb = row[x] & 0xFFFFFFu;
            if (seen.insert(rgb).second) distinct.push_back(std::make_shared<Color>(Color::fromHex(rgb)));
        }
    }
    if (locked) SDL_UnlockSurface(pixels.get());
    for (const ColorPtr& c : ColorTool::uniqueColours(distinct, max, tolerance)) wheel.addColor(c);
    return wheel;
}

// The list keeps duplicates and order; the map keeps the first colour added for each packed value.
// The map entry has to come first, because the move into the list empties `color`.
void ColorWheel::addColor(ColorPtr color) {
    if (!color) return;
    m_hash.try_emplace(color->getHex(), color);
    m_list.push_back(std::move(color));
}

// Looks up the packed value each colour had when it was added, while contains() compares the exact
// current channels.
bool ColorWheel::hasColor(const Color& color) const { return m_hash.count(color.getHex()) != 0; }

bool ColorWheel::contains(const Color& newColor) const {
    return std::any_of(m_list.begin(), m_list.end(), [&](const ColorPtr& c) { return c->isEqual(newColor); });
}

// Returns the colour at the read position, then moves the position by the rotation mode; in a mode
// not handled here it stays. An empty wheel gives null.
ColorPtr ColorWheel::getColor() {
    if (m_list.empty()) return nullptr;
    const int count = length();
    const int last = count - 1;
    // The list may have changed since the last call, so the stored position is brought back into
    // range first.
    int index = std::clamp(static_cast<int>(m_index), 0, last);
    ColorPtr color = m_list[static_cast<std::size_t>(index)];
    if (m_rotationMode == CLOCKWISE) {
        index = index >= last ? 0 : index + 1;
    } else if (m_rotationMode == COUNTER_CLOCKWISE) {
        index = index <= 0 ? last : index - 1;
    } else if (m_rotationMode == PINGPONG) {
        // One colour has nowhere to go.
        if (count > 1) {
            // The direction turns as soon as an end is reached, so an end colour is not given
            // twice in a row: three colours starting upwards from 0 come out as 0, 1, 2, 1, 0.
            index += static_cast<int>(m_pingPongValue);
            if (index == 0) m_pingPongValue = 1;
            if (index == last) m_pingPongValue = -1;
        }
    }
    m_index = index;
    return color;
}

// These four change the shared colours themselves, so other holders of the same pointers see the
// change.
void ColorWheel::brighten(double amount) {
    for (auto& c : m_list) c->brighten(amount);
}
void ColorWheel::darken(double amount) {
    for (auto& c : m_list) c->darken(amount);
}
void ColorWheel::saturate(double amount) {
    for (auto& c : m_list) c->saturate(amount);
}
void ColorWheel::deSaturate(double amount) {
    for (auto& c : m_list) c->deSaturate(amount);
}

// Copies the colours too, so edits to one wheel do not reach the other. Rotation mode and read
// position are not carried over.
ColorWheel ColorWheel::copy() const {
    ColorWheel wheel;
    for (const auto& c : m_list) wheel.addColor(c->copy());
    return wheel;
}

// Appends the same colour objects, not copies: brightening either wheel afterwards changes the
// mixed colours in both.
void ColorWheel::mix(const ColorWheel& secondWheel) {
    // A snapshot first: mixing a wheel with itself doubles it once.
    const std::vector<ColorPtr> others = secondWheel.m_list;
    for (const auto& c : others) addColor(c);
}

// Works from the last place down; once place i has had its swap, later rounds touch only lower
// places.
void ColorWheel::shuffle() {
    rt::Random& random = rt::random();
    for (int i = length() - 1; i > 0; --i) {
        const int j = random.nextInt(0, i);
        std::swap(m_list[static_cast<std::size_t>(i)], m_list[static_cast<std::size_t>(j)]);
    }
}

namespace {
// The sort is stable, so colours with equal keys keep their order. The key must not be NaN, since
// comparisons with it would break the ordering that std::stable_sort requires.
void sortDescending(std::vector<ColorPtr>& list, const std::function<double(const Color&)>& key) {
    std::stable_sort(list.begin(), list.end(), [&](const ColorPtr& a, const ColorPtr& b) { return key(*a) > key(*b); });
}
}  // namespace

void ColorWheel::sortByBrightness() {
    sortDescending(m_list, [](const Color& c) { return c.getBrightness(); });
}
void ColorWheel::sortBySaturation() {
    sortDescending(m_list, [](const Color& c) { return c.getSaturation(); });
}
void ColorWheel::sortByHue() {
    sortDescending(m_list, [](const Color& c) {
        const double h = c.getHue();
        // Gives greys a valid key below any real hue, which puts them last.
        return hasHue(h) ? h : -1.0;
    });
}

// ------------------------------------------------------------ samples

namespace {

// Fills the ring segment between two radii and two angles (degrees, 0 along
// +x, growing clockwise on screen), sampled at pixel centres.
void fillRingSegment(rt::Canvas& canvas, double cx, double cy, double r0, double r1, double a0, double a1,
                     std::uint32_t color) {
    SDL_Surface* s = canvas.surface();
    const rt::Rgba paint = rt::argb::fromRgb(color, 1.0);
    const bool locked = SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0;
    for (int y = 0; y < s->h; ++y) {
        Uint32* row = rt::argb::row(s, y);
        for (int x = 0; x < s->w; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r < r0 || r > r1) continue;
            // atan2 answers in -180..180; negative angles are moved up by a turn to match segment
            // angles that run from 0 to 360.
            double a = std::atan2(dy, dx) * 180 / kPi;
            if (a < 0) a += 360;
            // The end angle is excluded, so a pixel exactly on the border of two segments is
            // painted by only one of them.
            if (a >= a0 && a < a1) rt::argb::blendInto(row[x], paint, 1.0f);
        }
    }
    if (locked) SDL_UnlockSurface(s);
}

// Outlines a segment in white: the two straight sides first, then both arcs as chains of short
// lines.
void strokeRingSegment(rt::Canvas& canvas, double cx, double cy, double r0, double r1, double a0, double a1) {
    const rt::Paint white(0xFFFFFF);
    auto at = [&](double r, double deg) {
        const double rad = deg * kPi / 180;
        return std::pair<double, double>{cx + r * std::cos(rad), cy + r * std::sin(rad)};
    };
    for (double deg : {a0, a1}) {
        const auto [x0, y0] = at(r0, deg);
        const auto [x1, y1] = at(r1, deg);
        canvas.drawLine(x0, y0, x1, y1, 1, white);
    }
    // About one line per 4 degrees: a segment of 120 degrees gets 30 per arc, and a very narrow
    // one still gets 2.
    const int pieces = std::max(2, cut((a1 - a0) / 4));
    for (double r : {r0, r1}) {
        for (int i = 0; i < pieces; ++i) {
            const auto [x0, y0] = at(r, a0 + (a1 - a0) * i / pieces);
            const auto [x1, y1] = at(r, a0 + (a1 - a0) * (i + 1) / pieces);
            canvas.drawLine(x0, y0, x1, y1, 1, white);
        }
    }
}

}  // namespace

// Draws the swatches down the left edge, then the title strip beside them if there is a title. It
// reads the list directly, so the read position stays where it is.
void ColorWheel::drawColorBar(rt::Canvas& canvas, const std::optional<std::string>& title) const {
    const int n = length();
    // Swatches are 20 pixels high until that would overflow the sample, then shrink to share its
    // height. An empty wheel keeps 20, which also places the title strip.
    const double side = n > 0 ? std::min(20.0, static_cast<double>(SAMPLE_SQUARE_SIZE) / n) : 20.0;
    for (int i = 0; i < n; ++i) {
        const double y = i * side;
        canvas.fillRect(0, y, side, side, rt::Paint(m_list[static_cast<std::size_t>(i)]->getHex()));
        canvas.strokeRect(0, y, side, side, 1, rt::Paint(0x000000));
    }
    if (!title) return;
    canvas.fillRect(side, 0, SAMPLE_SQUARE_SIZE, 15, rt::Paint(0x000000));
    rt::TextFormat format;
    format.font = "Verdana";
    format.size = 10;
    format.bold = true;
    format.color = 0xFFFFFF;
    format.wordWrap = false;
    const int width = std::max(1, static_cast<int>(SAMPLE_SQUARE_SIZE - side));
    rt::TextLayout text(*title, format, width, 14);
    canvas.drawText(text, static_cast<int>(side + 3), 1);
}

// Paints the wheel as a ring with each colour repeated `rotations` times, starting at the current
// read position. Three colours and 2 rotations give 6 segments of 60 degrees, painted in 2 passes,
// so getColor() is called 12 times. In clockwise mode that is a whole number of rounds and the
// position ends where it began.
rt::SurfacePtr ColorWheel::getColorWheelSample(const std::optional<std::string>& title, int rotations) {
    rt::Canvas canvas(SAMPLE_SQUARE_SIZE, SAMPLE_SQUARE_SIZE);
    canvas.fillRect(0, 0, SAMPLE_SQUARE_SIZE, SAMPLE_SQUARE_SIZE, rt::Paint(0x000000, 0.3));
    const int n = length();
    // At least one rotation keeps the segment count above 0 for the division below.
    rotations = std::max(1, rotations);
    if (n > 0) {
        const int segments = n * rotations;
        const double span = 360.0 / segments;
        for (int pass = 0; pass < rotations; ++pass) {
            for (int i = 0; i < segments; ++i) {
                ColorPtr c = getColor();
                const double a0 = i * span;
                fillRingSegment(canvas, 80, 80, 30, 60, a0, a0 + span, c ? c->getHex() : 0);
                strokeRingSegment(canvas, 80, 80, 30, 60, a0, a0 + span);
            }
        }
    }
    drawColorBar(canvas, title);
    return canvas.release();
}

// Scatters 100 circles of random place, radius and thickness, taking the colours in rotation
// order, so the read position moves 100 times. An empty wheel draws no random numbers and shows
// only the background and the bar.
rt::SurfacePtr ColorWheel::getColorSample(const std::optional<std::string>& title) {
    rt::Canvas canvas(SAMPLE_SQUARE_SIZE, SAMPLE_SQUARE_SIZE);
    canvas.fillRect(0, 0, SAMPLE_SQUARE_SIZE, SAMPLE_SQUARE_SIZE, rt::Paint(0x000000, 0.3));
    if (length() > 0) {
        rt::Random& random = rt::random();
        for (int i = 0; i < 100; ++i) {
            ColorPtr c = getColor();
            const double thickness = random.next() * 30;
            const double cx = random.next() * SAMPLE_SQUARE_SIZE;
            const double cy = random.next() * SAMPLE_SQUARE_SIZE;
            const double radius = random.next() * 30;
            if (c && thickness > 0) canvas.strokeCircle(cx, cy, radius, thickness, rt::Paint(c->getHex()));
        }
    }
    // Drawn last so that the circles do not cover the swatches and the title.
    drawColorBar(canvas, title);
    return canvas.release();
}

}  // namespace ho

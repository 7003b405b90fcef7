#pragma once
// A mutable RGB colour with HSV access. Channels are reals (nominally 0..255)
// kept exactly as computed, with fractions, and only cut to whole numbers when
// packed into 0xRRGGBB; the pressed and shadow colours of every widget come
// out of that one road (unpack, darken in HSV, pack), so its rounding matters.

#include <cstdint>

namespace ho {

class Color final {
public:
    explicit Color(double red = 0, double green = 0, double blue = 0);

    // Current channels from `hex`; the saved channels stay 0, 0, 0.
    static Color fromHex(std::uint32_t hex);

    void setValueWithHex(std::uint32_t hex);
    std::uint32_t getHex() const;
    std::uint32_t getOriginalHex() const;

    double getRed() const { return m_red; }
    double getGreen() const { return m_green; }
    double getBlue() const { return m_blue; }

    // A colour whose current and saved channels are this one's current ones.
    Color copy() const;
    // Saves the current channels / brings the saved ones back.
    void pin();
    void reset();
    bool isEqual(const Color& otherColor) const;

    // HSV is never stored: each read or write converts the channels anew.
    double getHue() const;
    double getSaturation() const;
    double getBrightness() const;
    void setHue(double amount);         // clamped to 0..360
    void setSaturation(double amount);  // clamped to 0..100
    void setBrightness(double amount);  // clamped to 0..100
    void brighten(double amount);
    // Lowers the brightness by `amount` points (not a fraction), stopping at 0.
    void darken(double amount);
    void saturate(double amount);
    void deSaturate(double amount);

    // Distance of the two colours in the HSV cone, halved: 0 for equal HSV,
    // at most sqrt(5) / 2.
    double distance(const Color& c) const;

private:
    void setFromHSV(double h, double s, double v);

    double m_red;
    double m_blue;
    double m_green;
    double m_originalBlue;
    double m_originalGreen;
    double m_originalRed;
};

}  // namespace ho

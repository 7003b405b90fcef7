/*
 * Computes easing values from a table of plain functions indexed by the Transition enum. Each
 * family supplies an in and an out curve, and `combined` joins them into the two mixed variants.
 * Lookups by value and by name read the same table, so its rows must stay in enum order. Callers
 * reach the curves through ease, which handles ratios outside the open range (0, 1) itself.
 */
#include "runtime/Transitions.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace rt {

namespace {

using Curve = double (*)(double);

double linear(double t) { return t; }

double inQuad(double t) { return t * t; }
double outQuad(double t) { return t * (2.0 - t); }
double inCubic(double t) { return t * t * t; }
double outCubic(double t) {
    const double u = t - 1.0;
    return u * u * u + 1.0;
}
double inQuart(double t) { return t * t * t * t; }
double outQuart(double t) {
    const double u = t - 1.0;
    // The even power drops the sign of u, so it is subtracted here, where the cubic and quintic
    // curves add theirs.
    return 1.0 - u * u * u * u;
}
double inQuint(double t) { return t * t * t * t * t; }
double outQuint(double t) {
    const double u = t - 1.0;
    return u * u * u * u * u + 1.0;
}
double inSine(double t) { return 1.0 - std::cos(t * std::numbers::pi / 2.0); }
double outSine(double t) { return std::sin(t * std::numbers::pi / 2.0); }
// The formula alone gives 2^-10, about 0.001, at 0. The exact 0 matters in the middle of
// easeOutInExpo, where `combined` calls this with 0.
double inExpo(double t) { return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0)); }
double outExpo(double t) { return t == 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t); }
double inCirc(double t) { return 1.0 - std::sqrt(1.0 - t * t); }
double outCirc(double t) {
    const double u = t - 1.0;
    return std::sqrt(1.0 - u * u);
}

constexpr double kBackOvershoot = 1.70158;
// Negative until t passes about 0.63: at t = 0.5 it gives 0.25 * (1.35079 - 1.70158), about
// -0.088.
double inBack(double t) { return t * t * ((kBackOvershoot + 1.0) * t - kBackOvershoot); }
double outBack(double t) {
    const double u = t - 1.0;
    return u * u * ((kBackOvershoot + 1.0) * u + kBackOvershoot) + 1.0;
}

constexpr double kElasticPeriod = 0.3;
double inElastic(double t) {
    if (t == 0.0 || t == 1.0) return t;
    // A quarter period of phase shift puts the sine at -1 when u is 0, so the curve reaches 1 at
    // the end.
    const double s = kElasticPeriod / 4.0;
    const double u = t - 1.0;
    return -std::pow(2.0, 10.0 * u) * std::sin((u - s) * (2.0 * std::numbers::pi) / kElasticPeriod);
}
double outElastic(double t) {
    if (t == 0.0 || t == 1.0) return t;
    const double s = kElasticPeriod / 4.0;
    return std::pow(2.0, -10.0 * t) * std::sin((t - s) * (2.0 * std::numbers::pi) / kElasticPeriod) + 1.0;
}

double outBounce(double t) {
    constexpr double s = 7.5625;
    constexpr double p = 2.75;
    // Four parabolas of equal steepness that meet at 1: at t = 2 / 2.75 the second gives 7.5625 *
    // (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75. Changing one constant breaks the joins.
    if (t < 1.0 / p) return s * t * t;
    if (t < 2.0 / p) {
        t -= 1.5 / p;
        return s * t * t + 0.75;
    }
    if (t < 2.5 / p) {
        t -= 2.25 / p;
        return s * t * t + 0.9375;
    }
    t -= 2.625 / p;
    return s * t * t + 0.984375;
}
double inBounce(double t) { return 1.0 - outBounce(1.0 - t); }

// First half runs `first` over [0, 0.5], second half runs `second` over [0.5, 1].
template <Curve First, Curve Second>
double combined(double t) {
    // For easeInOutQuad at 0.75 the second half runs outQuad(0.5) = 0.75, giving 0.375 + 0.5 =
    // 0.875.
    return t < 0.5 ? 0.5 * First(t * 2.0) : 0.5 * Second((t - 0.5) * 2.0) + 0.5;
}

struct Info {
    std::string_view name;
    Curve curve;
};

// The four members of one curve family, in enum order.
#define CM_EASE_FAMILY(suffix, in, out)                                        \
    Info{"easeIn" suffix, in}, Info{"easeOut" suffix, out},                   \
        Info{"easeInOut" suffix, combined<in, out>}, Info{"easeOutIn" suffix, combined<out, in>}

// Listed in the order of the Transition enum.
const std::array<Info, kTransitionCount> kTable = {
    Info{"linear", linear},
    CM_EASE_FAMILY("", inCubic, outCubic),
    CM_EASE_FAMILY("Quad", inQuad, outQuad),
    CM_EASE_FAMILY("Cubic", inCubic, outCubic),
    CM_EASE_FAMILY("Quart", inQuart, outQuart),
    CM_EASE_FAMILY("Quint", inQuint, outQuint),
    CM_EASE_FAMILY("Sine", inSine, outSine),
    CM_EASE_FAMILY("Expo", inExpo, outExpo),
    CM_EASE_FAMILY("Circ", inCirc, outCirc),
    CM_EASE_FAMILY("Back", inBack, outBack),
    CM_EASE_FAMILY("Elastic", inElastic, outElastic),
    CM_EASE_FAMILY("Bounce", inBounce, outBounce),
};

#undef CM_EASE_FAMILY

// A value outside the enum falls back to linear; a negative one turns into a huge index and takes
// the same way.
const Info& info(Transition transition) {
    const auto index = static_cast<std::size_t>(transition);
    return index < kTable.size() ? kTable[index] : kTable[0];
}

}  // namespace

// The negated comparison also sends NaN to 0.
double ease(Transition transition, double ratio) {
    // The end points are pinned so that a finished tween lands exactly on its
    // end value whatever rounding the curve's formula does.
    if (!(ratio > 0.0)) return 0.0;
    if (ratio >= 1.0) return 1.0;
    return info(transition).curve(ratio);
}

std::string_view transitionName(Transition transition) { return info(transition).name; }

// The match is exact and case-sensitive, and the row index is the enum value.
std::optional<Transition> transitionByName(std::string_view name) {
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (kTable[i].name == name) return static_cast<Transition>(i);
    return std::nullopt;
}

TransitionFunc transitionFunc(Transition transition) {
    return [transition](double ratio) { return ease(transition, ratio); };
}

}  // namespace rt

/*
 * Checks the easing curves through rt::ease and the lookup between names and enum values. One test
 * sweeps the whole enum for shared properties, another compares selected curves with values worked
 * out by hand, and the last covers names that match nothing.
 */
#include "runtime/Transitions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

using rt::Transition;

TEST(Transitions, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    std::set<std::string> names;
    // The cast relies on the enumerators running from 0 to kTransitionCount - 1 without gaps.
    for (int i = 0; i < rt::kTransitionCount; ++i) {
        const auto t = static_cast<Transition>(i);
        const std::string name(rt::transitionName(t));
        SCOPED_TRACE(name);
        EXPECT_EQ(rt::ease(t, 0.0), 0.0);
        EXPECT_EQ(rt::ease(t, 1.0), 1.0);
        EXPECT_EQ(rt::transitionFunc(t)(1.0), 1.0);
        // Names are unique and lead back to the same curve.
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_EQ(rt::transitionByName(name), t);
        // Continuous near both ends (no jumps hidden behind the pinned end points).
        EXPECT_NEAR(rt::ease(t, 1e-7), 0.0, 1e-3);
        // The tolerance cannot be much tighter: a circular curve is still sqrt(2 * 1e-7), about
        // 4.5e-4, away at its steep end, and an exponential one about 2^-10, or 9.8e-4.
        EXPECT_NEAR(rt::ease(t, 1.0 - 1e-7), 1.0, 1e-3);
        // Mirrored pairs meet in the middle.
        if (name.rfind("easeInOut", 0) == 0 || name.rfind("easeOutIn", 0) == 0) {
            EXPECT_NEAR(rt::ease(t, 0.5), 0.5, 1e-12);
        }
    }
    EXPECT_EQ(names.size(), 45u);
}

TEST(Transitions, KnownValuesOfTheCurves) {
    struct Case {
        const char* name;
        double ratio;
        double expected;
    };
    // easeOutBounce is sampled where its first arc lands: 7.5625 * (1 / 2.75)^2 = 1. easeInBack
    // gives 0.25 * (1.35079 - 1.70158), about -0.088.
    const Case cases[] = {
        {"linear", 0.3, 0.3},
        {"easeIn", 0.5, 0.125},  // the plain family is cubic
        {"easeOut", 0.5, 0.875},
        {"easeInQuad", 0.5, 0.25},
        {"easeOutQuad", 0.5, 0.75},
        {"easeInQuart", 0.5, 0.0625},
        {"easeOutQuint", 0.5, 0.96875},
        {"easeInOutQuint", 0.25, 0.5 * 0.5 * 0.5 * 0.5 * 0.5 * 0.5},
        {"easeInSine", 0.5, 1.0 - std::cos(std::numbers::pi / 4.0)},
        {"easeInOutSine", 0.25, 0.5 * (1.0 - std::cos(std::numbers::pi / 4.0))},
        {"easeInExpo", 0.5, std::pow(2.0, -5.0)},
        {"easeOutCirc", 0.5, std::sqrt(0.75)},
        {"easeOutBounce", 1.0 / 2.75, 1.0},
        {"easeInBack", 0.5, 0.25 * (2.70158 * 0.5 - 1.70158)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = rt::transitionByName(c.name);
        ASSERT_TRUE(t.has_value());
        EXPECT_NEAR(rt::ease(*t, c.ratio), c.expected, 1e-12);
    }
    // Back and elastic curves overshoot; ratios outside [0, 1] are clamped.
    EXPECT_LT(rt::ease(Transition::EaseInBack, 0.2), 0.0);
    EXPECT_GT(rt::ease(Transition::EaseOutElastic, 0.1), 1.0);
    EXPECT_EQ(rt::ease(Transition::EaseOutBack, 1.5), 1.0);
    EXPECT_EQ(rt::ease(Transition::EaseOutBack, -0.5), 0.0);
    // NaN compares false with both bounds, so a plain clamp would let it through; the result must
    // still be 0.
    EXPECT_EQ(rt::ease(Transition::Linear, std::nan("")), 0.0);
}

TEST(Transitions, UnknownNameFindsNothing) {
    // Only the case of the q differs from easeOutQuint, so the lookup is case-sensitive.
    EXPECT_FALSE(rt::transitionByName("easeOutquint").has_value());
    EXPECT_FALSE(rt::transitionByName("").has_value());
}

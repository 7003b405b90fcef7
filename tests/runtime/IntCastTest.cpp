/*
 * Checks that doubles become 32-bit integers by dropping the fraction and wrapping modulo 2^32,
 * with NaN and the infinities giving 0.
 */
#include "runtime/IntCast.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(IntCast, ToInt32CutsTowardZeroAndWraps) {
    constexpr double two31 = 2147483648.0;
    constexpr double two32 = 4294967296.0;
    struct Case {
        double in;
        std::int32_t out;
    };
    // The smallest int is written as a difference because 2147483648 does not fit an int. One
    // below -2^31 wraps to the largest int, and the largest double is a multiple of 2^32, hence 0.
    const Case cases[] = {
        {1.9, 1},
        {-1.9, -1},
        {-0.5, 0},
        {0.0, 0},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {two31 - 1, 2147483647},
        {two31, -2147483647 - 1},
        {two32 + 5, 5},
        {-two31, -2147483647 - 1},
        {-two31 - 1, 2147483647},
        {-two32 - 3.7, -3},
        {1e20, 1661992960},  // 1e20 mod 2^32
        {std::numeric_limits<double>::max(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(rt::toInt32(c.in), c.out);
    }
}

TEST(IntCast, ToUint32WrapsNegatives) {
    // -1 wraps to 2^32 - 1.
    EXPECT_EQ(rt::toUint32(-1.0), 4294967295u);
    EXPECT_EQ(rt::toUint32(4294967296.0 + 7.9), 7u);
    EXPECT_EQ(rt::toUint32(3000000000.5), 3000000000u);
    EXPECT_EQ(rt::toUint32(std::nan("")), 0u);
}

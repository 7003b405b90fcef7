/*
 * Tests the random source: repeatable seeds, value ranges, and replacing the process-wide source.
 * Scripted supplies known values, and ScopedRandom installs it through setRandom and hands the
 * previous source back on destruction, so scopes must end in reverse order of creation.
 */
#include "runtime/Random.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

// A source that answers a fixed script, for pinning game decisions in tests.
class Scripted final : public rt::Random {
public:
    explicit Scripted(std::vector<double> values) : m_values(std::move(values)) {}
    // The script starts over when used up; it must not be empty, since the index is taken modulo
    // its size.
    double next() override { return m_values[m_index++ % m_values.size()]; }

private:
    std::vector<double> m_values;
    std::size_t m_index = 0;
};

// Installs a source for one test and puts the previous one back.
class ScopedRandom {
public:
    explicit ScopedRandom(std::unique_ptr<rt::Random> source) : m_previous(rt::setRandom(std::move(source))) {}
    ~ScopedRandom() { rt::setRandom(std::move(m_previous)); }

private:
    std::unique_ptr<rt::Random> m_previous;
};

}  // namespace

TEST(Random, SeededSourceRepeatsAndStaysInRange) {
    rt::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const double x = a.next();
        EXPECT_EQ(x, b.next());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        // c is drawn from on every pass, which keeps the three sources in step.
        if (x != c.next()) differs = true;
    }
    EXPECT_TRUE(differs);
}

TEST(Random, NextIntCoversTheWholeInclusiveRangeFairly) {
    rt::Random r(7);
    std::map<int, int> counts;
    for (int i = 0; i < 20000; ++i) ++counts[r.nextInt(0, 1)];
    ASSERT_EQ(counts.size(), 2u);
    // The standard deviation here is about 71, so 400 is a wide margin.
    EXPECT_NEAR(counts[0], 10000, 400);
    for (int i = 0; i < 1000; ++i) {
        const int v = r.nextInt(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
    }
    EXPECT_EQ(r.nextInt(5, 5), 5);
    // With the bounds reversed, the first one is returned.
    EXPECT_EQ(r.nextInt(5, 2), 5);
    // The full int range does not overflow.
    const int wide = r.nextInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    (void)wide;
}

TEST(Random, ProcessWideSourceCanBeReplaced) {
    {
        ScopedRandom scoped(std::make_unique<Scripted>(std::vector<double>{0.0, 0.999999, 0.5}));
        // Ten values are possible, so 0.0, 0.999999 and 0.5 scale to 0, 9.99999 and 5.
        EXPECT_EQ(rt::random().nextInt(0, 9), 0);
        EXPECT_EQ(rt::random().nextInt(0, 9), 9);
        EXPECT_EQ(rt::random().nextInt(0, 9), 5);
    }
    rt::setRandom(std::make_unique<rt::Random>(99));
    const double first = rt::random().next();
    rt::setRandom(std::make_unique<rt::Random>(99));
    EXPECT_EQ(rt::random().next(), first);
    // A source answering 1 (out of contract) still gives an in-range integer.
    ScopedRandom bad(std::make_unique<Scripted>(std::vector<double>{1.0}));
    // Scaling 1.0 by ten gives 10, one past the end, so the result must be held at 9.
    EXPECT_EQ(rt::random().nextInt(0, 9), 9);
}

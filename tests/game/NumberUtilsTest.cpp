/*
 * Checks the number helpers against tables of inputs and expected results: file extensions,
 * parity, rounding, angles, byte units, parsing, random picks and unique ids. The random tests put
 * a scripted source in place of the global one for the length of a scope, so the outcome of a draw
 * is known beforehand. The unique-id tests fix the wall clock and point the local storage at a
 * directory of their own, then undo both in TearDown, because clock, storage and random source are
 * shared by the whole process.
 */
#include "hidden_objects/utils/LocalStorage.hpp"
#include "hidden_objects/utils/NumberUtils.hpp"
#include "runtime/Random.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace ho {
namespace {

namespace fs = std::filesystem;

// Answers the given values in turn, then repeats the last one.
class ScriptedRandom final : public rt::Random {
public:
    // The base class wants a seed, but next() is overridden and takes nothing from it.
    explicit ScriptedRandom(std::deque<double> values) : rt::Random(1), m_values(std::move(values)) {}
    double next() override {
        // The last value stays in the queue, so a script of one value answers each draw with it,
        // while {0.0, 0.9999999} gives 0.0 once and 0.9999999 from then on.
        if (m_values.size() > 1) {
            const double v = m_values.front();
            m_values.pop_front();
            return v;
        }
        return m_values.empty() ? 0.0 : m_values.front();
    }

private:
    std::deque<double> m_values;
};

// Keeps the source that setRandom() handed back and reinstalls it when the scope ends, so an early
// return from a failed ASSERT cannot leave a scripted source to later tests. Copying is deleted
// because the old source has a single owner.
class RandomScope {
public:
    explicit RandomScope(std::unique_ptr<rt::Random> source) : m_previous(rt::setRandom(std::move(source))) {}
    ~RandomScope() { rt::setRandom(std::move(m_previous)); }
    RandomScope(const RandomScope&) = delete;
    RandomScope& operator=(const RandomScope&) = delete;

private:
    std::unique_ptr<rt::Random> m_previous;
};

struct ExtCase {
    const char* url;
    const char* ext;
};

class NumberUtilsExtension : public ::testing::TestWithParam<ExtCase> {};

TEST_P(NumberUtilsExtension, TextAfterTheLastDotInLowerCase) {
    EXPECT_EQ(NumberUtils::getFileExtension(GetParam().url), GetParam().ext) << GetParam().url;
}

// Only the last dot counts and directories are not split off first, so "a.b/c" gives "b/c". A name
// without a dot comes back whole, in lower case.
INSTANTIATE_TEST_SUITE_P(Paths, NumberUtilsExtension,
                         ::testing::Values(ExtCase{"ui/config.xml", "xml"}, ExtCase{"Photo.PNG", "png"},
                                           ExtCase{"README", "readme"}, ExtCase{"a.b/c", "b/c"},
                                           ExtCase{"ends.", ""}, ExtCase{"x.tar.GZ", "gz"}, ExtCase{"", ""}));

TEST(NumberUtils, IsEvenConvertsToA32BitIntegerFirst) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The fraction is cut towards zero first: 3.7 becomes 3, -2.5 becomes -2, 0.9 becomes 0. NaN
    // and infinity convert to 0 and count as even. 4294967297 is 2^32 + 1 and wraps to 1, so it is
    // odd.
    const std::pair<double, bool> cases[] = {{3.7, false}, {-2.5, true}, {nan, true}, {inf, true},
                                             {4, true},    {-3, false},  {4294967297.0, false}, {0.9, true}};
    for (const auto& [value, even] : cases) EXPECT_EQ(NumberUtils::isEven(value), even) << value;
}

TEST(NumberUtils, RoundingToAnInterval) {
    struct Case {
        double (*fn)(double, double);
        double number;
        double interval;
        double expected;
    };
    // Halves go towards positive infinity: 7.5 / 5 = 1.5 becomes 2 x 5 = 10, and -2.5 becomes -2
    // where std::round would give -3. A ceil that ends in -0.0 passes too, since the comparison
    // takes both zeros as equal.
    const Case cases[] = {{&NumberUtils::round, 7, 5, 5},      {&NumberUtils::round, 7.5, 5, 10},
                          {&NumberUtils::round, 2.5, 1, 3},    {&NumberUtils::round, -2.5, 1, -2},
                          {&NumberUtils::round, 0.26, 0.5, 0.5}, {&NumberUtils::floor, -1, 5, -5},
                          {&NumberUtils::floor, 9.9, 5, 5},    {&NumberUtils::ceil, 11, 5, 15},
                          {&NumberUtils::ceil, -4, 5, 0},      {&NumberUtils::ceil, 10, 5, 10}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.fn(c.number, c.interval), c.expected) << c.number << " to " << c.interval;
    }
    // An interval of 0 gives NaN in all three functions, whatever the sign of the number.
    EXPECT_TRUE(std::isnan(NumberUtils::round(7, 0)));
    EXPECT_TRUE(std::isnan(NumberUtils::floor(0, 0)));
    EXPECT_TRUE(std::isnan(NumberUtils::ceil(-7, 0)));
}

TEST(NumberUtils, AnglesBetweenPoints) {
    const double pi = 3.141592653589793;
    EXPECT_DOUBLE_EQ(NumberUtils::getRadiansBetweenPoints({0, 0}, {10, 0}), 0);
    // Screen coordinates: downwards is positive.
    EXPECT_DOUBLE_EQ(NumberUtils::getDegreesBetweenPoints({0, 0}, {0, 10}), 90);
    EXPECT_DOUBLE_EQ(NumberUtils::getDegreesBetweenPoints({5, 5}, {0, 5}), 180);
    // Angles run from -180 to 180 as atan2 gives them, so up and left is -135 and not 225.
    EXPECT_DOUBLE_EQ(NumberUtils::getDegreesBetweenPoints({0, 0}, {-1, -1}), -135);
    EXPECT_DOUBLE_EQ(NumberUtils::toDegrees(pi / 2), 90);
}

TEST(NumberUtils, ByteUnits) {
    EXPECT_EQ(NumberUtils::bFromKB(2), 2048);
    EXPECT_EQ(NumberUtils::bFromMB(1.5), 1572864);
    EXPECT_EQ(NumberUtils::kBfromB(1536), "1.50");
    // 1000 / 1024 = 0.977 is rounded, not cut, when no decimals are wanted.
    EXPECT_EQ(NumberUtils::kBfromB(1000, 0), "1");
    EXPECT_EQ(NumberUtils::MBfromB(3 * 1048576 + 524288, 1), "3.5");
    EXPECT_EQ(NumberUtils::roundToDecimalPlace(2.346, 2), "2.35");
    // A negative that rounds to zero loses its sign; plain printf formatting would give "-0.00".
    EXPECT_EQ(NumberUtils::roundToDecimalPlace(-0.001, 2), "0.00");
}

TEST(NumberUtils, TextToNumber) {
    EXPECT_EQ(NumberUtils::parseNumber("0x990077"), 0x990077);
    EXPECT_EQ(NumberUtils::parseNumber(" 16777215 "), 16777215);
    EXPECT_EQ(NumberUtils::parseNumber("-25.64"), -25.64);
    EXPECT_EQ(NumberUtils::parseNumber(""), 0);
    // The whole text must be a number: "12px" is refused, not read as 12. strtod alone would
    // accept "inf" and "-0x10".
    for (const char* bad : {"#ffffff", "0x", "1e", "inf", "nan", "12px", "0x1g", "-0x10"}) {
        EXPECT_TRUE(std::isnan(NumberUtils::parseNumber(bad))) << bad;
    }
    EXPECT_EQ(NumberUtils::toInt32(-3.99), -3);
    // 2^31 wraps to the smallest int. It is written as a difference because 2147483648 does not
    // fit an int before the minus applies.
    EXPECT_EQ(NumberUtils::toInt32(2147483648.0), -2147483647 - 1);
    EXPECT_EQ(NumberUtils::toUint32(-1), 0xFFFFFFFFu);
}

TEST(NumberUtils, RandomIntegerCoversBothEnds) {
    struct Case {
        double u;
        int min;
        int max;
        int expected;
    };
    // The results fit min + floor(u x (max - min + 1)). For 5..2 the factor is -2: u 0.5 gives 5 -
    // 1 = 4, and u 0.9999999 gives floor(-1.9999998) = -2, so 3.
    const Case cases[] = {{0.0, 0, 1, 0},        {0.4999, 0, 1, 0},  {0.5, 0, 1, 1},    {0.9999999, 0, 1, 1},
                          {0.0, 3, 8, 3},        {0.9999999, 3, 8, 8}, {0.7, 5, 4, 5},  // max = min - 1: always min
                          {0.0, 5, 2, 5},        {0.5, 5, 2, 4},     // lower still: max + 1 .. min
                          {0.9999999, 5, 2, 3}};
    for (const Case& c : cases) {
        RandomScope scope(std::make_unique<ScriptedRandom>(std::deque<double>{c.u}));
        EXPECT_EQ(NumberUtils::randomIntegerWithinRange(c.min, c.max), c.expected)
            << "u " << c.u << " in " << c.min << ".." << c.max;
    }
}

TEST(NumberUtils, RandomOnTheIntervalGrid) {
    {
        // Bounds the wrong way round behave as the right way round.
        RandomScope scope(std::make_unique<ScriptedRandom>(std::deque<double>{0.0, 0.9999999, 0.0, 0.9999999}));
        // One draw per call, so the order of the calls matters: low then high for (10, 1), the
        // same again for (1, 10).
        EXPECT_EQ(NumberUtils::random(10, 1), 1);
        EXPECT_EQ(NumberUtils::random(10, 1), 10);
        EXPECT_EQ(NumberUtils::random(1, 10), 1);
        EXPECT_EQ(NumberUtils::random(1, 10), 10);
    }
    {
        RandomScope scope(std::make_unique<ScriptedRandom>(std::deque<double>{0.99}));
        EXPECT_DOUBLE_EQ(NumberUtils::random(0, 1, 0.25), 1);
    }
    // Bounds off the grid: 0.5 .. 2.5 gives 0..3 with chances 1/6, 1/3, 1/3, 1/6.
    std::map<double, int> seen;
    const int n = 600;
    for (int i = 0; i < n; ++i) {
        // The draws sit in the middle of 600 equal slices, which makes the counts exact. They fit
        // a range widened by half a step at both ends, 0..3: below 0.5 rounds to 0 (100 draws),
        // 0.5 to 1.5 rounds to 1 (200 draws).
        RandomScope scope(std::make_unique<ScriptedRandom>(std::deque<double>{(i + 0.5) / n}));
        ++seen[NumberUtils::random(0.5, 2.5)];
    }
    EXPECT_EQ(seen, (std::map<double, int>{{0, 100}, {1, 200}, {2, 200}, {3, 100}}));
}

class NumberUtilsUnique : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run side by side out of each other's files.
        m_dir = fs::temp_directory_path() / ("ho_unique_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        LocalStorage::resetForTests();
        LocalStorage::setStorageDirectory(m_dir);
        NumberUtils::resetForTests();
    }
    void TearDown() override {
        WallClock::set({});
        NumberUtils::resetForTests();
        LocalStorage::resetForTests();
        fs::remove_all(m_dir);
    }
    fs::path m_dir;
};

TEST_F(NumberUtilsUnique, SameMillisecondGivesNowThenALargerNumber) {
    const double now = 1'700'000'000'000.0;
    WallClock::set([=] { return now; });
    const double first = NumberUtils::getUnique(false);
    const double second = NumberUtils::getUnique(false);
    EXPECT_EQ(first, now);
    // With the clock standing still, the second id is the time plus a whole number between now and
    // 2 x now. Even 3 x now = 5.1e12 is far below 2^53, so a double holds it exactly.
    EXPECT_GE(second, 2 * now);
    EXPECT_LE(second, 3 * now);
    EXPECT_EQ(std::trunc(second), second);
    EXPECT_FALSE(fs::exists(m_dir / "uniqueIDs.json"));  // not persistent: nothing stored
}

TEST_F(NumberUtilsUnique, PersistentIdsSurviveARestartAndAreNeverReused) {
    const double now = 1'700'000'000'000.0;
    WallClock::set([=] { return now; });
    const double a = NumberUtils::getUnique(true);
    const double b = NumberUtils::getUnique(true);
    EXPECT_EQ(a, now);
    EXPECT_NE(a, b);

    NumberUtils::resetForTests();  // a new run, the clock still at the same moment
    // The ids in memory are gone, so only the stored list can keep c from repeating a or b.
    const double c = NumberUtils::getUnique(true);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);

    SharedObjectFile store(m_dir, "uniqueIDs");
    const auto ids = store.data().at("ids").get<std::vector<double>>();
    EXPECT_EQ(ids, (std::vector<double>{a, b, c}));
}

TEST_F(NumberUtilsUnique, ClockAtZeroStillEnds) {
    WallClock::set([] { return 0.0; });
    EXPECT_EQ(NumberUtils::getUnique(false), 0);
    // At time 0 the span from 2 x now to 3 x now holds nothing but 0, which is already taken. A
    // search that drew only from it would never end.
    EXPECT_GT(NumberUtils::getUnique(false), 0);
}

}  // namespace
}  // namespace ho

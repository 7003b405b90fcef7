/*
 * Checks the ArrayUtils helpers over plain vectors, over dynamic values that may be numbers,
 * texts, lists or objects, and over pointers to a small class hierarchy. Tests that need chance
 * install their own random source through a RandomScope, which puts the former source back when it
 * ends, so a fixed seed makes a run repeatable. The other tests share no state and compare results
 * with lists written out by hand.
 */
#include "hidden_objects/utils/ArrayUtils.hpp"
#include "runtime/Random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace ho {
namespace {

using Value = ArrayUtils::Value;
using Array = ArrayUtils::Array;

// Installs a random source for the length of a block and restores the former one at its end, also
// when an ASSERT leaves the test early. Scopes may nest: the inner one holds the outer one's
// source and so has to end first, as block scope ensures.
class RandomScope {
public:
    // setRandom returns the source it replaces, so one call both installs the new one and saves
    // the old.
    explicit RandomScope(std::unique_ptr<rt::Random> source) : m_previous(rt::setRandom(std::move(source))) {}
    ~RandomScope() { rt::setRandom(std::move(m_previous)); }
    RandomScope(const RandomScope&) = delete;
    RandomScope& operator=(const RandomScope&) = delete;

private:
    std::unique_ptr<rt::Random> m_previous;
};

// Always answers the same value: the most hostile source for a sort whose
// comparison is random, and the edge of [0, 1).
class ConstantRandom final : public rt::Random {
public:
    // The base class needs a seed, but next() never draws from it.
    explicit ConstantRandom(double value) : rt::Random(1), m_value(value) {}
    double next() override { return m_value; }

private:
    double m_value;
};

// Gives 0 to n - 1, so each element equals its own index. The shuffle test uses this to spot an
// element that stayed in place.
std::vector<int> iota(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// Takes copies because it sorts them. Sorted lists are equal only if each value occurs equally
// often in both, so a lost or doubled element shows.
bool isPermutationOf(std::vector<int> a, std::vector<int> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// The list is edited in place and the result is the number of elements taken out, 0 when nothing
// matched.
TEST(ArrayUtils, RemoveItemTakesEveryOccurrence) {
    std::vector<std::string> list{"a", "b", "a"};
    EXPECT_EQ(ArrayUtils::removeItem(list, std::string("a")), 2u);
    EXPECT_EQ(list, (std::vector<std::string>{"b"}));
    EXPECT_EQ(ArrayUtils::removeItem(list, std::string("z")), 0u);

    // Strict: for pointers, identity, not equal contents.
    auto x = std::make_shared<int>(1);
    // Same number as x, but another object. Comparing contents would remove all three entries
    // instead of one.
    auto y = std::make_shared<int>(1);
    std::vector<std::shared_ptr<int>> ptrs{x, y, x};
    EXPECT_EQ(ArrayUtils::removeItem(ptrs, y), 1u);
    EXPECT_EQ(ptrs.size(), 2u);
}

TEST(ArrayUtils, RandomizeKeepsTheElementsAndTheInput) {
    RandomScope scope(std::make_unique<rt::Random>(7));
    EXPECT_TRUE(ArrayUtils::randomize(std::vector<int>{}).empty());
    EXPECT_EQ(ArrayUtils::randomize(std::vector<int>{42}), (std::vector<int>{42}));
    const std::vector<int> input = iota(50);
    // A set keeps each distinct order once, so its size tells how many of the 20 rounds differed;
    // at least 16 must.
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 20; ++i) {
        const std::vector<int> out = ArrayUtils::randomize(input);
        EXPECT_TRUE(isPermutationOf(out, input));
        orders.insert(out);
    }
    EXPECT_EQ(input, iota(50));
    EXPECT_GT(orders.size(), 15u);  // really random, not one fixed order
    // With no element to pick, the answer is an empty optional.
    EXPECT_EQ(ArrayUtils::random(std::vector<int>{}), std::nullopt);
}

// A constant source can make a random comparison answer the same for (a, b) and (b, a), which
// breaks the strict ordering std::sort requires. The call must still return with every element
// kept, at both ends of the random range.
TEST(ArrayUtils, RandomizeFinishesWithAContradictingComparison) {
    for (double u : {0.0, 0.9999999999}) {
        RandomScope scope(std::make_unique<ConstantRandom>(u));
        for (int n : {2, 3, 17, 64}) {
            EXPECT_TRUE(isPermutationOf(ArrayUtils::randomize(iota(n)), iota(n))) << "u " << u << " n " << n;
        }
    }
}

// Stricter than randomize: no element may end at its old index. For two elements only the swap
// qualifies, so {1, 2} gives {2, 1} in each round.
TEST(ArrayUtils, ShuffleMovesEveryElement) {
    RandomScope scope(std::make_unique<rt::Random>(11));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ArrayUtils::shuffle(std::vector<int>{1, 2}), (std::vector<int>{2, 1}));
    for (int n : {3, 5, 30}) {
        for (int round = 0; round < 30; ++round) {
            const std::vector<int> out = ArrayUtils::shuffle(iota(n));
            // ASSERT, because the loop below indexes out up to n - 1 and a shorter result must
            // stop the test first.
            ASSERT_TRUE(isPermutationOf(out, iota(n)));
            for (int k = 0; k < n; ++k) EXPECT_NE(out[static_cast<std::size_t>(k)], k) << "n " << n;
        }
    }
    // Lists of zero or one element cannot meet the rule and come back as they were.
    EXPECT_TRUE(ArrayUtils::shuffle(std::vector<int>{}).empty());
    EXPECT_EQ(ArrayUtils::shuffle(std::vector<int>{9}), (std::vector<int>{9}));
}

TEST(ArrayUtils, GetRandomElementsDrawsDistinctPositions) {
    RandomScope scope(std::make_unique<rt::Random>(3));
    try {
        ArrayUtils::getRandomElements(std::vector<int>{1}, 2);
        // Reached only when the call returned without throwing.
        FAIL() << "no error for a list shorter than itemNum";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Array.length is fewer than itemNum");
    }
    // Equal elements at different positions may both be drawn.
    const std::vector<int> pool{5, 5, 6, 7, 8};
    // Drawing five of five must give back both 5s; a draw by distinct value would run out after
    // four.
    const std::vector<int> out = ArrayUtils::getRandomElements(pool, 5);
    EXPECT_TRUE(isPermutationOf(out, pool));
    EXPECT_EQ(ArrayUtils::getRandomElements(iota(30), 9).size(), 9u);
    EXPECT_TRUE(ArrayUtils::getRandomElements(iota(3), 0).empty());
    // Nested in the outer scope, so it ends first. Scaled to a list of 4, a draw just under 1
    // truncates to index 3, the last one.
    RandomScope edge(std::make_unique<ConstantRandom>(0.9999999999));
    EXPECT_EQ(ArrayUtils::getRandomElements(iota(4), 4).size(), 4u);
}

// An empty list has no largest or smallest value, so max and min give NaN, which needs isnan
// because NaN equals nothing, itself included. Average and sum give 0 instead.
TEST(ArrayUtils, Statistics) {
    const std::vector<double> empty;
    EXPECT_TRUE(std::isnan(ArrayUtils::max(empty)));
    EXPECT_TRUE(std::isnan(ArrayUtils::min(empty)));
    EXPECT_EQ(ArrayUtils::average(empty), 0);
    EXPECT_EQ(ArrayUtils::sum(empty), 0);
    const std::vector<double> v{3, -7.5, 12, 0.5};
    EXPECT_EQ(ArrayUtils::max(v), 12);
    EXPECT_EQ(ArrayUtils::min(v), -7.5);
    EXPECT_EQ(ArrayUtils::getHighestValue(v), 12);
    EXPECT_EQ(ArrayUtils::getLowestValue(v), -7.5);
    // 3 - 7.5 + 12 + 0.5 is 8, and 8 / 4 is 2; these values are exact in binary, so plain equality
    // works.
    EXPECT_EQ(ArrayUtils::average(v), 2);
    EXPECT_EQ(ArrayUtils::max(std::vector<int>{2, 10, 9}), 10);  // numeric, not text order
    // Added from the last to the first: first to last, the 1 would be lost in 1e16.
    EXPECT_EQ(ArrayUtils::sum(std::vector<double>{1, 1e16, -1e16}), 1);
}

TEST(ArrayUtils, ContainsAndCounting) {
    const std::vector<int> v{1, 2, 2, 3};
    // The result is a count of occurrences, not a yes or no.
    EXPECT_EQ(ArrayUtils::contains(v, 2), 2u);
    // For an empty search list, "all" holds trivially and "any" cannot.
    EXPECT_TRUE(ArrayUtils::containsAll(v, {}));
    EXPECT_FALSE(ArrayUtils::containsAny(v, {}));
    EXPECT_TRUE(ArrayUtils::containsAll(v, {3, 1}));
    EXPECT_FALSE(ArrayUtils::containsAll(v, {3, 4}));
    EXPECT_TRUE(ArrayUtils::containsAny(v, {9, 2}));
    EXPECT_EQ(ArrayUtils::removeDuplicates(v), (std::vector<int>{1, 2, 3}));
}

// Both calls edit the list and return whether it changed. Every occurrence of a listed value goes,
// and listed values that are absent, like 9, are ignored.
TEST(ArrayUtils, RemoveAndRetainItems) {
    std::vector<int> v{1, 2, 3, 2, 4};
    EXPECT_TRUE(ArrayUtils::removeItems(v, {2, 9}));
    EXPECT_EQ(v, (std::vector<int>{1, 3, 4}));
    EXPECT_FALSE(ArrayUtils::removeItems(v, {9}));
    // The argument only filters: {4, 1} leaves {1, 4}, in the list's own order.
    EXPECT_TRUE(ArrayUtils::retainItems(v, {4, 1}));
    EXPECT_EQ(v, (std::vector<int>{1, 4}));
    EXPECT_FALSE(ArrayUtils::retainItems(v, {1, 4}));
}

// Without an index the items go to the end, and an empty addition returns false.
TEST(ArrayUtils, AddItemsAt) {
    std::vector<int> v{1, 2, 3};
    EXPECT_FALSE(ArrayUtils::addItemsAt(v, {}));
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ArrayUtils::addItemsAt(v, {8, 9}));
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 8, 9}));
    EXPECT_TRUE(ArrayUtils::addItemsAt(v, {0}, 0));
    // A negative index counts from the end: on {0, 1, 2, 3, 8, 9}, -1 means position 5, so 7 lands
    // before the 9. One reaching past the front, like -100, inserts at the start.
    EXPECT_TRUE(ArrayUtils::addItemsAt(v, {7}, -1));
    EXPECT_EQ(v, (std::vector<int>{0, 1, 2, 3, 8, 7, 9}));
    EXPECT_TRUE(ArrayUtils::addItemsAt(v, {5}, -100));
    EXPECT_EQ(v.front(), 5);
}

TEST(ArrayUtils, SwitchElements) {
    std::vector<int> v{1, 2, 3};
    ArrayUtils::switchElements(v, 0, 2);
    EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
    // An index outside the list leaves it untouched.
    ArrayUtils::switchElements(v, 0, 7);
    EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
}

// One pair of values and whether they are loosely equal; the test tries it both ways round.
struct LooseCase {
    Value a;
    Value b;
    bool loose;
};

// Loose equality follows JavaScript's ==: texts are read as numbers against a number, so "0x10"
// equals 16, true counts as 1, and a list is joined with commas before it meets a text. Hence
// "true" differs from true: it is not a number.
TEST(ArrayUtils, LooseAndStrictEquality) {
    const LooseCase cases[] = {
        {"1", 1, true},          {1, 1.0, true},         {"0x10", 16, true},      {" 2 ", 2, true},
        {"", 0, true},           {true, 1, true},        {true, "1", true},       {false, 0, true},
        {"true", true, false},   {nullptr, 0, false},    {nullptr, "", false},    {nullptr, nullptr, true},
        {Value::array({1, 2}), "1,2", true},             {Value::array({7}), 7, true},
        {"abc", "abc", true},    {"abc", "ABC", false},  {"1.5", 1.5, true},      {"x", 0, false},
        {Value::object(), "[object Object]", true},
    };
    for (const LooseCase& c : cases) {
        EXPECT_EQ(ArrayUtils::looseEquals(c.a, c.b), c.loose) << c.a.dump() << " == " << c.b.dump();
        EXPECT_EQ(ArrayUtils::looseEquals(c.b, c.a), c.loose) << c.b.dump() << " == " << c.a.dump();
    }
    // Integer and floating-point 1 are one kind of value here; text and boolean are others.
    EXPECT_TRUE(ArrayUtils::strictEquals(1, 1.0));
    EXPECT_FALSE(ArrayUtils::strictEquals("1", 1));
    EXPECT_FALSE(ArrayUtils::strictEquals(true, 1));
}

// A bool as third argument switches partial matching on, while an int there is the start index.
TEST(ArrayUtils, FindMatchIndexWholeAndPartial) {
    const Array fruit{"apple", "pear"};
    EXPECT_EQ(ArrayUtils::findMatchIndex(fruit, "ea", true), 1);
    EXPECT_EQ(ArrayUtils::findMatchIndex(fruit, "ea"), -1);
    EXPECT_EQ(ArrayUtils::findMatchIndex(fruit, "pear"), 1);

    const Array mixed{1, "2", Value::array({3, 4}), "x13y", 2};
    EXPECT_EQ(ArrayUtils::findMatchIndex(mixed, 2), 1);         // loose: "2" matches 2
    EXPECT_EQ(ArrayUtils::findMatchIndex(mixed, 2, 2), 4);      // from index 2
    EXPECT_EQ(ArrayUtils::findMatchIndex(mixed, 4, true), 2);   // a list holding it
    EXPECT_EQ(ArrayUtils::findMatchIndex(mixed, 13, true), 3);  // a text containing it
    // Starting at 3 skips the list at index 2, which also holds a 3.
    EXPECT_EQ(ArrayUtils::findMatchIndex(mixed, 3, true, 3), 3);
    EXPECT_EQ(ArrayUtils::findMatchIndex(mixed, 1, 99), -1);

    EXPECT_EQ(ArrayUtils::findLastMatchIndex(mixed, 2), 4);
    // The backward search begins at index 3, so it misses the 2 at index 4 and stops at "2".
    EXPECT_EQ(ArrayUtils::findLastMatchIndex(mixed, 2, 3), 1);
    EXPECT_EQ(ArrayUtils::findLastMatchIndex(fruit, "p", true), 1);
    EXPECT_EQ(ArrayUtils::findLastMatchIndex(fruit, "p", true, 0), 0);
    EXPECT_EQ(ArrayUtils::findLastMatchIndex(Array{}, 1), -1);
}

// Elements compare loosely. The third argument ignores order, the fourth compares lists inside the
// list.
TEST(ArrayUtils, EqualsOrderedUnorderedAndNested) {
    EXPECT_TRUE(ArrayUtils::equals({1, "2", 3}, {"1", 2, 3}));
    EXPECT_FALSE(ArrayUtils::equals({1, 2}, {1, 2, 3}));
    EXPECT_FALSE(ArrayUtils::equals({1, 2, 3}, {3, 2, 1}));
    EXPECT_TRUE(ArrayUtils::equals({1, 2, 3}, {3, 2, 1}, true));
    const Array a{Value::array({2, 1}), 5};
    const Array b{Value::array({1, 2}), 5};
    EXPECT_FALSE(ArrayUtils::equals(a, b, false, true));
    // Ignoring order reaches the inner lists too, so {2, 1} matches {1, 2}.
    EXPECT_TRUE(ArrayUtils::equals(a, b, true, true));
    EXPECT_FALSE(ArrayUtils::equals(a, {7, 5}, false, true));
}

// The ByKeys calls want every pair to match, the ByAnyKey calls just one. Entries that are no
// objects or lack the key are passed over, and a single lookup without a hit gives null.
TEST(ArrayUtils, LookupByKeys) {
    const Array items{
        {{"name", "key"}, {"level", 1}},
        {{"name", "lamp"}, {"level", "2"}},
        {{"name", "key"}, {"level", 2}},
        "not an object",
        {{"kind", "ghost"}},
    };
    EXPECT_EQ(ArrayUtils::getItemByKeys(items, {{"name", "key"}, {"level", 2}}), items[2]);
    EXPECT_TRUE(ArrayUtils::getItemByKeys(items, {{"name", "cup"}}).is_null());
    EXPECT_EQ(ArrayUtils::getItemsByKeys(items, {{"level", 2}}), (Array{items[1], items[2]}));  // "2" equals 2
    EXPECT_EQ(ArrayUtils::getItemByAnyKey(items, {{"name", "lamp"}, {"kind", "ghost"}}), items[1]);
    EXPECT_EQ(ArrayUtils::getItemsByAnyKey(items, {{"name", "key"}, {"level", 1}}), (Array{items[0], items[2]}));
    EXPECT_EQ(ArrayUtils::getItemByKey(items, "kind", "ghost"), items[4]);
    EXPECT_EQ(ArrayUtils::getItemsByKey(items, "name", "key").size(), 2u);
    // The last two entries have no level and add nothing, not even a null.
    EXPECT_EQ(ArrayUtils::getValuesByKey(items, "level"), (Array{1, "2", 2}));
}

TEST(ArrayUtils, IndexOfDifference) {
    EXPECT_EQ(ArrayUtils::getIndexOfDifference({1, 2, 3}, {1, 2, 3}), -1);
    EXPECT_EQ(ArrayUtils::getIndexOfDifference({1, 2, 3}, {1, "2", 4}), 2);
    EXPECT_EQ(ArrayUtils::getIndexOfDifference({1, 2, 3}, {1, 2}), 2);  // missing counts as null
    EXPECT_EQ(ArrayUtils::getIndexOfDifference({1, nullptr}, {1}), -1);
    EXPECT_EQ(ArrayUtils::getIndexOfDifference({9, 2}, {1, 2}, 1), -1);
    // Only the first list's length is walked, so extra elements in the second do not count.
    EXPECT_EQ(ArrayUtils::getIndexOfDifference({}, {1}), -1);
}

// The change is made three levels down, where a shallow copy would still share data with the
// original.
TEST(ArrayUtils, CloneIsDeep) {
    Value original = {{"list", {1, 2, {{"deep", true}}}}};
    Value copy = ArrayUtils::clone(original);
    copy["list"][2]["deep"] = false;
    EXPECT_EQ(original["list"][2]["deep"], true);
}

// The virtual destructor makes the hierarchy polymorphic, which a dynamic_cast from Shape
// requires.
struct Shape {
    virtual ~Shape() = default;
};
struct Circle : Shape {};
struct Square final : Shape {};
struct Disc final : Circle {};

// Results are plain pointers to objects the list still owns, in list order; null entries are
// skipped.
TEST(ArrayUtils, ItemsByTypeIncludeSubclasses) {
    auto s = std::make_shared<Square>();
    auto c = std::make_shared<Circle>();
    auto d = std::make_shared<Disc>();
    const std::vector<std::shared_ptr<Shape>> shapes{s, nullptr, c, d};
    EXPECT_EQ(ArrayUtils::getItemByType<Circle>(shapes), c.get());
    EXPECT_EQ(ArrayUtils::getItemsByType<Circle>(shapes), (std::vector<Circle*>{c.get(), d.get()}));
    EXPECT_EQ(ArrayUtils::getItemByType<Disc>(std::vector<Shape*>{s.get(), d.get()}), d.get());
    EXPECT_EQ(ArrayUtils::getItemByType<Square>(std::vector<Shape*>{c.get()}), nullptr);
}

}  // namespace
}  // namespace ho

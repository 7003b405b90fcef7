#pragma once
// Static list operations: searching, filtering by keys or types, removing,
// counting, random order and simple statistics.
//
// Two kinds of list are served:
//  - typed lists (std::vector<T>): order, removal and counting, compared
//    strictly with T's own ==, which for pointers is identity;
//  - dynamic lists (ArrayUtils::Array, elements of the JSON value type: null,
//    Boolean, number, text, list, plain object) for the operations that
//    compare loosely, under which the text "1" equals the number 1, or that
//    look elements up by property.
// Lists and plain objects inside dynamic lists are values: two of them are
// equal when their contents are.

#include "runtime/Random.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace ho {

class ArrayUtils final {
public:
    using Value = nlohmann::json;
    using Array = std::vector<Value>;

    ArrayUtils() = delete;

    // ---- statistics (input unchanged; not-a-number elements are skipped)

    template <class T>
    static double max(const std::vector<T>& aArray) {
        return extreme(aArray, [](double a, double b) { return a > b; });
    }
    template <class T>
    static double min(const std::vector<T>& aArray) {
        return extreme(aArray, [](double a, double b) { return a < b; });
    }
    template <class T>
    static double getLowestValue(const std::vector<T>& inArray) {
        return min(inArray);
    }
    template <class T>
    static double getHighestValue(const std::vector<T>& inArray) {
        return max(inArray);
    }
    // Added from the last element to the first; 0 for an empty list.
    template <class T>
    static double sum(const std::vector<T>& inArray) {
        double total = 0;
        for (auto it = inArray.rbegin(); it != inArray.rend(); ++it) total += static_cast<double>(*it);
        return total;
    }
    template <class T>
    static double average(const std::vector<T>& inArray) {
        if (inArray.empty()) return 0;
        return sum(inArray) / static_cast<double>(inArray.size());
    }

    // ---- order

    // Swaps two elements in place; an index outside the list changes nothing.
    template <class T>
    static void switchElements(std::vector<T>& aArray, std::size_t nIndexA, std::size_t nIndexB) {
        if (nIndexA >= aArray.size() || nIndexB >= aArray.size()) return;
        std::swap(aArray[nIndexA], aArray[nIndexB]);
    }

    // A copy in a random cyclic order: every element of a list of two or more
    // leaves its place.
    template <class T>
    static std::vector<T> shuffle(const std::vector<T>& array) {
        std::vector<T> copy = array;
        for (std::size_t i = copy.size(); i-- > 1;) {
            auto j = static_cast<std::size_t>(rt::random().next() * static_cast<double>(i));
            if (j >= i) j = i - 1;  // guards a source that returns 1
            std::swap(copy[i], copy[j]);
        }
        return copy;
    }

    // `itemNum` elements from distinct positions, in random order. Throws
    // std::invalid_argument("Array.length is fewer than itemNum") when the
    // list is shorter.
    template <class T>
    static std::vector<T> getRandomElements(const std::vector<T>& ar, int itemNum) {
        if (itemNum > 0 && ar.size() < static_cast<std::size_t>(itemNum)) {
            throw std::invalid_argument("Array.length is fewer than itemNum");
        }
        std::vector<T> pool = shuffle(ar);
        std::vector<T> result;
        while (itemNum > 0 && static_cast<int>(result.size()) < itemNum) {
            auto j = static_cast<std::size_t>(rt::random().next() * static_cast<double>(pool.size()));
            if (j >= pool.size()) j = pool.size() - 1;
            result.push_back(std::move(pool[j]));
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(j));
        }
        return result;
    }

    // A new list with the elements in random order; the input is unchanged.
    // The positions are merge-sorted with a comparison that answers at
    // random each time it is asked: the sort makes a bounded number of
    // comparisons and only ever reads inside the list, so the contradicting
    // answers cannot make it loop or stray.
    template <class T>
    static std::vector<T> randomize(const std::vector<T>& inArray) {
        std::vector<std::size_t> order = randomOrder(inArray.size());
        std::vector<T> result;
        result.reserve(inArray.size());
        for (std::size_t pos : order) result.push_back(inArray[pos]);
        return result;
    }

    // The first element of randomize(inArray); nothing for an empty list.
    template <class T>
    static std::optional<T> random(const std::vector<T>& inArray) {
        if (inArray.empty()) return std::nullopt;
        return randomize(inArray).front();
    }

    // ---- inserting and removing (strict)

    // Inserts `items` at `index` (past the end appends; a negative index
    // counts from the end). False and no change when `items` is empty.
    template <class T>
    static bool addItemsAt(std::vector<T>& tarArray, const std::vector<T>& items, int index = INT_MAX) {
        if (items.empty()) return false;
        const auto size = static_cast<long long>(tarArray.size());
        long long at = index;
        if (at < 0) at = std::max(0LL, size + at);
        at = std::min(at, size);
        tarArray.insert(tarArray.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
        return true;
    }

    template <class T>
    static std::vector<T> removeDuplicates(const std::vector<T>& inArray) {
        std::vector<T> result;
        for (const T& item : inArray) {
            if (std::find(result.begin(), result.end(), item) == result.end()) result.push_back(item);
        }
        return result;
    }

    // Removes every occurrence; answers how many went.
    template <class T>
    static unsigned removeItem(std::vector<T>& tarArray, const T& item) {
        const auto before = tarArray.size();
        tarArray.erase(std::remove(tarArray.begin(), tarArray.end(), item), tarArray.end());
        return static_cast<unsigned>(before - tarArray.size());
    }

    template <class T>
    static bool removeItems(std::vector<T>& tarArray, const std::vector<T>& items) {
        const auto before = tarArray.size();
        tarArray.erase(std::remove_if(tarArray.begin(), tarArray.end(),
                                      [&](const T& e) { return std::find(items.begin(), items.end(), e) != items.end(); }),
                       tarArray.end());
        return tarArray.size() != before;
    }

    template <class T>
    static bool retainItems(std::vector<T>& tarArray, const std::vector<T>& items) {
        const auto before = tarArray.size();
        tarArray.erase(std::remove_if(tarArray.begin(), tarArray.end(),
                                      [&](const T& e) { return std::find(items.begin(), items.end(), e) == items.end(); }),
                       tarArray.end());
        return tarArray.size() != before;
    }

    // ---- counting (strict)

    template <class T>
    static unsigned contains(const std::vector<T>& inArray, const T& item) {
        return static_cast<unsigned>(std::count(inArray.begin(), inArray.end(), item));
    }
    template <class T>
    static bool containsAll(const std::vector<T>& inArray, const std::vector<T>& items) {
        return std::all_of(items.begin(), items.end(),
                           [&](const T& i) { return std::find(inArray.begin(), inArray.end(), i) != inArray.end(); });
    }
    template <class T>
    static bool containsAny(const std::vector<T>& inArray, const std::vector<T>& items) {
        return std::any_of(items.begin(), items.end(),
                           [&](const T& i) { return std::find(inArray.begin(), inArray.end(), i) != inArray.end(); });
    }

    // ---- by type: the elements (raw or smart pointers) whose object is a T

    template <class T, class P>
    static T* getItemByType(const std::vector<P>& inArray) {
        for (const P& p : inArray) {
            if (T* hit = asType<T>(p)) return hit;
        }
        return nullptr;
    }
    template <class T, class P>
    static std::vector<T*> getItemsByType(const std::vector<P>& inArray) {
        std::vector<T*> result;
        for (const P& p : inArray) {
            if (T* hit = asType<T>(p)) result.push_back(hit);
        }
        return result;
    }

    // ---- dynamic lists (loose comparison)

    // Converting equality: a text and a number compare as numbers, a Boolean
    // counts as 1 or 0, a list compares by its text form with a text or a
    // number; null equals only null.
    static bool looseEquals(const Value& a, const Value& b);
    // Same kind and same value, without conversion (1 and 1.0 are the same
    // number).
    static bool strictEquals(const Value& a, const Value& b);
    // The text form of a value: numbers without a needless ".0", lists
    // joined by commas, objects as "[object Object]".
    static std::string toText(const Value& v);

    // False when the lengths differ. With bNotOrdered both are compared as
    // copies sorted in text order; with bRecursive nested lists are compared
    // element by element with the same flags.
    static bool equals(const Array& aArrayA, const Array& aArrayB, bool bNotOrdered = false,
                       bool bRecursive = false);

    // First index from `startIndex` upward whose element equals oElement, or
    // -1. With bPartialMatch an element also matches when it is a text
    // containing oElement's text or a list holding oElement.
    static int findMatchIndex(const Array& aArray, const Value& oElement, int startIndex = 0);
    static int findMatchIndex(const Array& aArray, const Value& oElement, bool bPartialMatch, int startIndex = 0);
    // The same, downward from `startIndex` (default: the last index) to 0.
    static int findLastMatchIndex(const Array& aArray, const Value& oElement, int startIndex = INT_MAX);
    static int findLastMatchIndex(const Array& aArray, const Value& oElement, bool bPartialMatch,
                                  int startIndex = INT_MAX);

    // A deep copy of plain data.
    static Value clone(const Value& source) { return source; }
    static Array clone(const Array& source) { return source; }

    // Elements (plain objects) by property values; the "Item" forms answer
    // the first match or null.
    static Value getItemByKeys(const Array& inArray, const Value& keyValues);
    static Array getItemsByKeys(const Array& inArray, const Value& keyValues);
    static Value getItemByAnyKey(const Array& inArray, const Value& keyValues);
    static Array getItemsByAnyKey(const Array& inArray, const Value& keyValues);
    static Value getItemByKey(const Array& inArray, const std::string& key, const Value& match);
    static Array getItemsByKey(const Array& inArray, const std::string& key, const Value& match);
    // The value of `key` of each element that has it, in list order.
    static Array getValuesByKey(const Array& inArray, const std::string& key);

    // First index from fromIndex to the end of `first` where the two differ
    // (a missing element of `second` counts as null), or -1.
    static int getIndexOfDifference(const Array& first, const Array& second, unsigned fromIndex = 0);

private:
    template <class T, class Better>
    static double extreme(const std::vector<T>& values, Better better) {
        double best = std::numeric_limits<double>::quiet_NaN();
        for (const T& v : values) {
            const auto d = static_cast<double>(v);
            if (std::isnan(d)) continue;
            if (std::isnan(best) || better(d, best)) best = d;
        }
        return best;
    }

    template <class T, class P>
    static T* asType(const P& p) {
        if constexpr (std::is_pointer_v<P>) {
            return p ? dynamic_cast<T*>(p) : nullptr;
        } else {
            return p ? dynamic_cast<T*>(p.get()) : nullptr;
        }
    }

    static std::vector<std::size_t> randomOrder(std::size_t n);
};

}  // namespace ho

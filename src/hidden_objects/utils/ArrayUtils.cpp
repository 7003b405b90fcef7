/*
 * Compares JSON values with and without conversion, and builds the searches, property filters and
 * list comparison on those rules. looseEquals is the centre: it turns mixed kinds into numbers
 * through toNumber or into text through toText, and the helpers at the top wrap it for one element
 * or one property. The lookups leave their input alone and hand back indexes or copies.
 * randomOrder stands apart from this: it yields shuffled positions for the templates in the
 * header.
 */
#include "hidden_objects/utils/ArrayUtils.hpp"

#include "hidden_objects/utils/NumberUtils.hpp"

#include <charconv>

namespace ho {

namespace {

using Value = ArrayUtils::Value;
using Array = ArrayUtils::Array;

double textToNumber(const std::string& text) { return NumberUtils::parseNumber(text); }

// Null, lists and objects become not-a-number, which equals nothing, so a comparison that reaches
// this case answers false.
double toNumber(const Value& v) {
    switch (v.type()) {
        case Value::value_t::boolean:
            return v.get<bool>() ? 1 : 0;
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float:
            return v.get<double>();
        case Value::value_t::string:
            return textToNumber(v.get<std::string>());
        default:
            return std::numeric_limits<double>::quiet_NaN();
    }
}

bool isList(const Value& v) { return v.is_array(); }

bool containsPart(const Value& element, const Value& part) {
    // The part is searched as text, so the number 12 is found in "a123", and an empty text is
    // found in every text.
    if (element.is_string()) return element.get<std::string>().find(ArrayUtils::toText(part)) != std::string::npos;
    if (element.is_array()) {
        for (const Value& e : element) {
            // Inside a list the part must match without conversion: a list holding "1" does not
            // contain the number 1.
            if (ArrayUtils::strictEquals(e, part)) return true;
        }
    }
    return false;
}

bool matches(const Value& element, const Value& oElement, bool partial) {
    if (ArrayUtils::looseEquals(element, oElement)) return true;
    return partial && containsPart(element, oElement);
}

// The property has to exist: asking for null does not match an object that lacks the key. Values
// compare loosely, so "5" matches 5.
bool hasKeyEqual(const Value& element, const std::string& key, const Value& value) {
    if (!element.is_object()) return false;
    auto it = element.find(key);
    return it != element.end() && ArrayUtils::looseEquals(*it, value);
}

// An empty keyValues object matches every object here, as no pair can fail, while in hasAnyKey it
// matches none.
bool hasAllKeys(const Value& element, const Value& keyValues) {
    if (!element.is_object() || !keyValues.is_object()) return false;
    for (auto it = keyValues.begin(); it != keyValues.end(); ++it) {
        if (!hasKeyEqual(element, it.key(), it.value())) return false;
    }
    return true;
}

bool hasAnyKey(const Value& element, const Value& keyValues) {
    if (!element.is_object() || !keyValues.is_object()) return false;
    for (auto it = keyValues.begin(); it != keyValues.end(); ++it) {
        if (hasKeyEqual(element, it.key(), it.value())) return true;
    }
    return false;
}

}  // namespace

std::string ArrayUtils::toText(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null:
            return "null";
        case Value::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Value::value_t::string:
            return v.get<std::string>();
        case Value::value_t::number_integer:
            return std::to_string(v.get<std::int64_t>());
        case Value::value_t::number_unsigned:
            return std::to_string(v.get<std::uint64_t>());
        case Value::value_t::number_float: {
            const double d = v.get<double>();
            if (std::isnan(d)) return "NaN";
            if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
            // Whole numbers below 1e21 are written out in full without a fraction, so 3.0 gives
            // "3"; 21 digits and a sign fit the buffer. Negative zero is replaced by plain zero to
            // avoid "-0".
            if (std::trunc(d) == d && std::fabs(d) < 1e21) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.0f", d == 0 ? 0.0 : d);
                return buf;
            }
            char buf[64];
            // Without a precision argument to_chars writes the shortest text that reads back as
            // the same number, so 0.1 stays "0.1".
            auto res = std::to_chars(buf, buf + sizeof buf, d);
            return std::string(buf, res.ptr);
        }
        case Value::value_t::array: {
            std::string out;
            bool first = true;
            for (const Value& e : v) {
                if (!first) out += ",";
                first = false;
                // A null inside a list leaves an empty place between the commas: [1, null, 2]
                // gives "1,,2", though null on its own gives "null".
                if (!e.is_null()) out += toText(e);
            }
            return out;
        }
        case Value::value_t::object:
            return "[object Object]";
        default:
            return "";
    }
}

bool ArrayUtils::strictEquals(const Value& a, const Value& b) {
    if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
    return a == b;
}

bool ArrayUtils::looseEquals(const Value& a, const Value& b) {
    // Null is settled first, so it never reaches the conversions below and cannot equal 0, false
    // or an empty text.
    if (a.is_null() || b.is_null()) return a.is_null() && b.is_null();
    // Must come before the type test, because integer, unsigned and floating numbers are different
    // types to the JSON library.
    if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
    if (a.type() == b.type()) return a == b;
    // Boolean against anything, or number against text, compares as numbers: true equals "1" since
    // both become 1.
    if (a.is_boolean() || b.is_boolean() || (a.is_number() && b.is_string()) || (a.is_string() && b.is_number())) {
        if (a.is_structured() || b.is_structured()) {
            // A list against a Boolean compares its text form as a number.
            const Value& list = a.is_structured() ? a : b;
            const Value& other = a.is_structured() ? b : a;
            return textToNumber(toText(list)) == toNumber(other);
        }
        return toNumber(a) == toNumber(b);
    }
    // A list or object against a text or number: by its text form.
    if (a.is_structured() != b.is_structured()) {
        const Value& structured = a.is_structured() ? a : b;
        const Value& other = a.is_structured() ? b : a;
        // The list [1, 2] equals the text "1,2".
        if (other.is_string()) return toText(structured) == other.get<std::string>();
        if (other.is_number()) return textToNumber(toText(structured)) == other.get<double>();
    }
    // What is left is a list against an object, which are never equal.
    return false;
}

bool ArrayUtils::equals(const Array& aArrayA, const Array& aArrayB, bool bNotOrdered, bool bRecursive) {
    if (aArrayA.size() != aArrayB.size()) return false;
    // Works on copies, so sorting does not disturb the caller's lists.
    Array a = aArrayA;
    Array b = aArrayB;
    if (bNotOrdered) {
        // Sorts by text form, which puts 10 before 9; the order only has to be the same for both
        // lists.
        auto byText = [](const Value& x, const Value& y) { return toText(x) < toText(y); };
        std::stable_sort(a.begin(), a.end(), byText);
        std::stable_sort(b.begin(), b.end(), byText);
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Recursion carries the loose rules into nested lists: [[1]] equals [["1"]] with
        // bRecursive, but not without it, where two inner lists compare by the library's own ==.
        if (bRecursive && isList(a[i])) {
            if (!isList(b[i])) return false;
            const Array innerA(a[i].begin(), a[i].end());
            const Array innerB(b[i].begin(), b[i].end());
            if (!equals(innerA, innerB, bNotOrdered, bRecursive)) return false;
        } else if (!looseEquals(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

// An int as third argument is a start index and picks this form; a bool there picks the
// partial-match form.
int ArrayUtils::findMatchIndex(const Array& aArray, const Value& oElement, int startIndex) {
    return findMatchIndex(aArray, oElement, false, startIndex);
}

int ArrayUtils::findMatchIndex(const Array& aArray, const Value& oElement, bool bPartialMatch, int startIndex) {
    const auto n = static_cast<long long>(aArray.size());
    // A negative start counts as 0, and a start past the end skips the loop and gives -1.
    for (long long i = std::max(0, startIndex); i < n; ++i) {
        if (matches(aArray[static_cast<std::size_t>(i)], oElement, bPartialMatch)) return static_cast<int>(i);
    }
    return -1;
}

int ArrayUtils::findLastMatchIndex(const Array& aArray, const Value& oElement, int startIndex) {
    return findLastMatchIndex(aArray, oElement, false, startIndex);
}

int ArrayUtils::findLastMatchIndex(const Array& aArray, const Value& oElement, bool bPartialMatch, int startIndex) {
    const auto last = static_cast<long long>(aArray.size()) - 1;
    // The default INT_MAX is clamped to the last index. An empty list starts at -1, as does a
    // negative start below 0, so neither enters the loop; the signed type is what lets i drop
    // below 0.
    for (long long i = std::min<long long>(startIndex, last); i >= 0; --i) {
        if (matches(aArray[static_cast<std::size_t>(i)], oElement, bPartialMatch)) return static_cast<int>(i);
    }
    return -1;
}

// Returns a copy of the match, so changing it leaves the list as it was. Only objects can match,
// so null always means nothing was found.
Value ArrayUtils::getItemByKeys(const Array& inArray, const Value& keyValues) {
    for (const Value& e : inArray) {
        if (hasAllKeys(e, keyValues)) return e;
    }
    return nullptr;
}

Array ArrayUtils::getItemsByKeys(const Array& inArray, const Value& keyValues) {
    Array out;
    for (const Value& e : inArray) {
        if (hasAllKeys(e, keyValues)) out.push_back(e);
    }
    return out;
}

Value ArrayUtils::getItemByAnyKey(const Array& inArray, const Value& keyValues) {
    for (const Value& e : inArray) {
        if (hasAnyKey(e, keyValues)) return e;
    }
    return nullptr;
}

Array ArrayUtils::getItemsByAnyKey(const Array& inArray, const Value& keyValues) {
    // Each element is tested once, so one that matches several pairs is still added a single time,
    // in list order.
    Array out;
    for (const Value& e : inArray) {
        if (hasAnyKey(e, keyValues)) out.push_back(e);
    }
    return out;
}

Value ArrayUtils::getItemByKey(const Array& inArray, const std::string& key, const Value& match) {
    for (const Value& e : inArray) {
        if (hasKeyEqual(e, key, match)) return e;
    }
    return nullptr;
}

Array ArrayUtils::getItemsByKey(const Array& inArray, const std::string& key, const Value& match) {
    Array out;
    for (const Value& e : inArray) {
        if (hasKeyEqual(e, key, match)) out.push_back(e);
    }
    return out;
}

// Elements without the key are skipped, so result positions need not line up with the input; a key
// present with a null value is kept.
Array ArrayUtils::getValuesByKey(const Array& inArray, const std::string& key) {
    Array out;
    for (const Value& e : inArray) {
        if (!e.is_object()) continue;
        if (auto it = e.find(key); it != e.end()) out.push_back(*it);
    }
    return out;
}

int ArrayUtils::getIndexOfDifference(const Array& first, const Array& second, unsigned fromIndex) {
    // One shared null lets the reference below bind to either side without copying an element.
    static const Value missing = nullptr;
    // Only the length of `first` counts: [1] against [1, 2] gives -1, and so does [1, null]
    // against [1].
    for (std::size_t i = fromIndex; i < first.size(); ++i) {
        const Value& other = i < second.size() ? second[i] : missing;
        if (!looseEquals(first[i], other)) return static_cast<int>(i);
    }
    return -1;
}

// Returns each position from 0 to n - 1 exactly once, since a merge only moves positions and never
// drops or repeats one.
std::vector<std::size_t> ArrayUtils::randomOrder(std::size_t n) {
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    // The comparison ignores the elements: +1 (first after second) for a
    // drawn 1, -1 (first before second) for a drawn 0, never "equal".
    auto firstAfterSecond = [] { return NumberUtils::randomIntegerWithinRange(0, 1) == 1; };
    // Bottom-up merge sort: a fixed number of passes, each reading only
    // inside the two runs it merges.
    std::vector<std::size_t> buffer(n);
    // Runs double in length each pass: five elements take widths 1, 2 and 4. Zero or one element
    // needs no pass.
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            // Clamping to n handles a short tail: with n = 5 and width 2, the run at 4 gets mid =
            // hi = 5 and is copied over unchanged.
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo;
            std::size_t j = mid;
            std::size_t k = lo;
            while (i < mid && j < hi) buffer[k++] = firstAfterSecond() ? order[j++] : order[i++];
            while (i < mid) buffer[k++] = order[i++];
            while (j < hi) buffer[k++] = order[j++];
        }
        // The merged runs are in the buffer, so the swap makes them the input of the next pass and
        // leaves the final result in `order`.
        order.swap(buffer);
    }
    return order;
}

}  // namespace ho

/*
 * Number helpers: angles, byte sizes, rounding to an interval, text to number, random values and
 * unique ids. Formatting and the random range build on the interval rounding here, where an
 * unqualified round or floor is the class's own two-argument version. Apart from the random
 * source, the one piece of state is the process-wide id list, which getUnique checks, extends and,
 * for persistent ids, merges with a stored list.
 */
#include "hidden_objects/utils/NumberUtils.hpp"

#include "hidden_objects/utils/LocalStorage.hpp"
#include "runtime/Log.hpp"
#include "runtime/Random.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace ho {

namespace {

constexpr const char* kUniqueStore = "uniqueIDs";
constexpr const char* kUniqueKey = "ids";

// Optional so that a reset drops the whole list; uniqueIDs creates it again on the next use.
std::optional<std::vector<double>>& idList() {
    static std::optional<std::vector<double>> list;
    return list;
}

bool listHas(const std::vector<double>& list, double id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// The angle of the direction from p1 to p2, between -pi and pi. Coordinates widen to double before
// subtracting. From (0, 0) to (0, 5) it is pi/2, which getDegreesBetweenPoints turns into 90.
double NumberUtils::getRadiansBetweenPoints(rt::Point p1, rt::Point p2) {
    return std::atan2(static_cast<double>(p2.y) - p1.y, static_cast<double>(p2.x) - p1.x);
}

double NumberUtils::toDegrees(double radians) { return radians * (180 / 3.141592653589793); }

double NumberUtils::getDegreesBetweenPoints(rt::Point p1, rt::Point p2) {
    return toDegrees(getRadiansBetweenPoints(p1, p2));
}

// Text after the last dot, in lower case: "a.b.PNG" gives "png". Without a dot the whole text
// comes back in lower case.
std::string NumberUtils::getFileExtension(const std::string& url) {
    const std::size_t dot = url.rfind('.');
    std::string ext = dot == std::string::npos ? url : url.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return ext;
}

double NumberUtils::bFromKB(double nuOfKb) { return 1024 * nuOfKb; }
double NumberUtils::bFromMB(double nuOfMB) { return 1048576 * nuOfMB; }

std::string NumberUtils::kBfromB(double nuOfBytes, int roundTo) {
    return roundToDecimalPlace(nuOfBytes / 1024, roundTo);
}

std::string NumberUtils::MBfromB(double nuOfBytes, int roundTo) {
    return roundToDecimalPlace(nuOfBytes / 1048576, roundTo);
}

std::string NumberUtils::roundToDecimalPlace(double nu, int nuOfPlaceToRoundTo) {
    if (std::isnan(nu)) return "NaN";
    if (std::isinf(nu)) return nu > 0 ? "Infinity" : "-Infinity";
    // Limited to 15 places, which also keeps the longest finite double, 309 digits before the
    // point, within the buffer.
    const int places = std::clamp(nuOfPlaceToRoundTo, 0, 15);
    const double scale = std::pow(10.0, places);
    const double rounded = round(nu * scale, 1) / scale;
    char buffer[400];
    // Negative zero compares equal to 0, so it prints without a minus sign.
    std::snprintf(buffer, sizeof buffer, "%.*f", places, rounded == 0 ? 0.0 : rounded);
    return buffer;
}

bool NumberUtils::isEven(double nu) { return (toUint32(nu) & 1u) == 0; }

std::uint32_t NumberUtils::toUint32(double value) { return rt::toUint32(value); }

std::int32_t NumberUtils::toInt32(double value) { return rt::toInt32(value); }

double NumberUtils::parseNumber(const std::string& text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    const std::string t = text.substr(b, e - b);
    // Empty or blank text counts as 0, not as NaN.
    if (t.empty()) return 0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Hexadecimal takes no sign and needs at least one digit: "0x1F" is 1 * 16 + 15 = 31, while a
    // bare "0x" falls through and ends as NaN at the character check.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        double v = 0;
        for (std::size_t i = 2; i < t.size(); ++i) {
            const char c = t[i];
            int digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return nan;
            }
            v = v * 16 + digit;
        }
        return v;
    }
    if (t == "Infinity" || t == "+Infinity") return std::numeric_limits<double>::infinity();
    if (t == "-Infinity") return -std::numeric_limits<double>::infinity();
    // Plain decimal forms only: strtod alone would also take "inf", "nan"
    // and hexadecimal floats.
    for (char c : t) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return nan;
    }
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The whole text must be consumed, so "1.2.3", "1e" and a lone "+" give NaN.
    if (end != t.c_str() + t.size()) return nan;
    return v;
}

double NumberUtils::round(double nNumber, double nRoundToInterval) {
    const double x = nNumber / nRoundToInterval;
    double nearest = std::floor(x);
    // So 2.5 becomes 3 and -2.5 becomes -2 for an interval of 1.
    if (x - nearest >= 0.5) nearest += 1;  // a half goes up, towards +infinity
    return nearest * nRoundToInterval;
}

double NumberUtils::floor(double nNumber, double nRoundToInterval) {
    return std::floor(nNumber / nRoundToInterval) * nRoundToInterval;
}

double NumberUtils::ceil(double nNumber, double nRoundToInterval) {
    return std::ceil(nNumber / nRoundToInterval) * nRoundToInterval;
}

int NumberUtils::randomIntegerWithinRange(int min, int max) {
    const double u = rt::random().next();
    // The sum is done in double so that a wide range cannot overflow int. For 2 to 5, a draw of
    // 0.5 gives 0.5 * 4 + 2 = 4.
    return cut(std::floor(u * (1.0 + static_cast<double>(max) - min) + min));
}

double NumberUtils::random(double nMinimum, double nMaximum, double nRoundToInterval) {
    if (nMinimum > nMaximum) std::swap(nMinimum, nMaximum);
    // One extra interval gives the top value its own share of the draws. For 1 to 3 in steps of 1
    // the span is 3, so a draw of 0.9 gives 3.7, floored to 3.
    const double span = (nMaximum - nMinimum) + nRoundToInterval;
    const double x = nMinimum + rt::random().next() * span;
    return floor(x, nRoundToInterval);
}

std::vector<double>& NumberUtils::uniqueIDs() {
    if (!idList()) idList().emplace();
    return *idList();
}

// Starts from the current time in milliseconds and steps forward until the value is not in the
// list. A persistent call first merges the stored ids, so it also avoids those of earlier runs.
double NumberUtils::getUnique(bool bPersistent) {
    std::vector<double>& list = uniqueIDs();
    std::optional<SharedObjectFile> store;
    if (bPersistent) {
        store.emplace(LocalStorage::storageDirectory(), kUniqueStore, "[NumberUtils]",
                      LocalStorage::mayWriteStorage() ? SharedObjectFile::Mode::ReadWrite
                                                      : SharedObjectFile::Mode::ReadOnly);
        auto it = store->data().find(kUniqueKey);
        if (it != store->data().end() && !it->is_null()) {
            if (it->is_array()) {
                for (const auto& id : *it) {
                    // Ids already known are skipped, so repeated persistent calls don't grow the
                    // list with duplicates.
                    if (id.is_number() && !listHas(list, id.get<double>())) list.push_back(id.get<double>());
                }
            } else {
                rt::log("[NumberUtils] stored unique ids are not a list; ignoring them");
            }
        }
    }
    const double now = WallClock::nowMs();
    double candidate = now;
    while (listHas(list, candidate)) {
        // A clock at (or before) the epoch would make the step 0 for ever.
        const double step = random(now, 2 * now, 1);
        candidate += step >= 1 ? step : 1;
    }
    list.push_back(candidate);
    if (store) {
        nlohmann::json ids = nlohmann::json::array();
        // The whole list is stored, including ids handed out earlier by non-persistent calls.
        // Whole numbers of this size are exact in a double and are written as integers.
        for (double id : list) {
            if (std::trunc(id) == id && std::fabs(id) < 9.0e15) {
                ids.push_back(static_cast<std::int64_t>(id));
            } else {
                ids.push_back(id);
            }
        }
        store->data()[kUniqueKey] = std::move(ids);
        // Without write access the id is still returned and remembered for this run.
        if (store->writable()) store->flush();
    }
    return candidate;
}

// Invalidates references obtained from uniqueIDs.
void NumberUtils::resetForTests() { idList().reset(); }

}  // namespace ho

#pragma once
// Static number helpers: angles between points, file-name extensions, byte
// units, rounding to an interval, random numbers in a range and ids that are
// never handed out twice (optionally kept across runs in the local store
// "uniqueIDs").

#include "runtime/Geometry.hpp"
#include "runtime/IntCast.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace ho {

// Layout values stored in integer fields are cut toward zero.
using rt::cut;

class NumberUtils final {
public:
    NumberUtils() = delete;

    // Direction from p1 to p2, -pi..pi, 0 towards +x, positive towards +y.
    static double getRadiansBetweenPoints(rt::Point p1, rt::Point p2);
    static double toDegrees(double radians);
    static double getDegreesBetweenPoints(rt::Point p1, rt::Point p2);

    // The text after the last "." in lower case; all of `url` in lower case
    // when it holds no ".".
    static std::string getFileExtension(const std::string& url);

    static double bFromKB(double nuOfKb);
    static double bFromMB(double nuOfMB);
    static std::string kBfromB(double nuOfBytes, int roundTo = 2);
    static std::string MBfromB(double nuOfBytes, int roundTo = 2);
    // `nu` rounded half up to the given number of decimal places, written
    // with exactly that many ("1.50"); a negative count counts as 0.
    static std::string roundToDecimalPlace(double nu, int nuOfPlaceToRoundTo);

    // Lowest bit of the value converted to a 32-bit integer (fraction cut,
    // wrapped, not a number and infinities give 0).
    static bool isEven(double nu);

    // To a multiple of the interval: nearest (a half rounds up), down, up.
    // An interval of 0 gives not a number.
    static double round(double nNumber, double nRoundToInterval);
    static double floor(double nNumber, double nRoundToInterval);
    static double ceil(double nNumber, double nRoundToInterval);

    // floor(u * (1 + max - min) + min) with u uniform in [0, 1).
    static int randomIntegerWithinRange(int min, int max);
    // A multiple of the interval from min to max (bounds swapped when given
    // the wrong way round).
    static double random(double nMinimum, double nMaximum, double nRoundToInterval = 1);

    // A whole number not handed out before in this run, nor, when
    // `bPersistent`, by any persistent call of an earlier run.
    static double getUnique(bool bPersistent);
    // Forgets the ids handed out in this run.
    static void resetForTests();

    // A text read as a number: white space around it ignored, the empty text
    // is 0, "0x" starts hexadecimal digits, otherwise a decimal number;
    // anything else gives not a number.
    static double parseNumber(const std::string& text);
    // Integer conversions that cut toward zero and wrap at 32 bits; not a
    // number and the infinities give 0 (the runtime's rt::toInt32).
    static std::int32_t toInt32(double value);
    static std::uint32_t toUint32(double value);

private:
    static std::vector<double>& uniqueIDs();
};

}  // namespace ho

#pragma once
// Storing a real number in an integer field: cut toward zero, NaN and the
// infinities give 0, and values outside the 32-bit range wrap modulo 2^32.
// A plain C++ cast is undefined for those values, so game code that stores
// layout metrics and counters as integers goes through these.

#include <cstdint>

namespace rt {

std::int32_t toInt32(double value);
std::uint32_t toUint32(double value);

// A computed real stored in an integer field (a layout metric, a counter):
// cut toward zero, and defined for every value, data that is far out of
// range included. The one conversion the game uses for that.
inline std::int32_t cut(double value) { return toInt32(value); }

}  // namespace rt

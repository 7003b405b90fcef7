/*
 * Supplies random numbers from one replaceable process-wide source, created lazily; nextInt draws
 * through the virtual next, so a replacement steers both.
 */
#include "runtime/Random.hpp"

#include <cmath>
#include <utility>

namespace rt {

Random::Random() : m_engine(std::random_device{}()) {}

Random::Random(std::uint32_t seed) : m_engine(seed) {}

double Random::next() {
    // 27 + 26 bits make one 53-bit mantissa; the result can never reach 1.
    const std::uint64_t a = m_engine() >> 5;
    const std::uint64_t b = m_engine() >> 6;
    // Shifts a left by 26 bits and adds b: at most 2^53 - 1, then divided by 2^53.
    return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) * (1.0 / 9007199254740992.0);
}

int Random::nextInt(int lo, int hiInclusive) {
    if (hiInclusive <= lo) return lo;
    // Widened first, since the full int range has 2^32 values. For 3 to 5, span is 3 and a draw of
    // 0.5 gives offset 1, so 4.
    const auto span = static_cast<std::int64_t>(hiInclusive) - lo + 1;
    auto offset = static_cast<std::int64_t>(std::floor(next() * static_cast<double>(span)));
    if (offset >= span) offset = span - 1;  // guards a source that answers 1
    if (offset < 0) offset = 0;
    return static_cast<int>(lo + offset);
}

namespace {
std::unique_ptr<Random>& source() {
    static std::unique_ptr<Random> current;
    return current;
}
}  // namespace

Random& random() {
    auto& current = source();
    if (!current) current = std::make_unique<Random>();
    return *current;
}

// References from random() to the old source last only while the returned pointer is kept.
std::unique_ptr<Random> setRandom(std::unique_ptr<Random> replacement) {
    auto& current = source();
    std::unique_ptr<Random> previous = std::move(current);
    current = replacement ? std::move(replacement) : std::make_unique<Random>();
    return previous;
}

}  // namespace rt

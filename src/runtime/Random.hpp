#pragma once
// The random source of game code. One process-wide source, replaceable so that
// tests can seed it or script it; the default is a Mersenne Twister seeded
// from the system.

#include <cstdint>
#include <memory>
#include <random>

namespace rt {

class Random {
public:
    // Seeded from the system's entropy source.
    Random();
    explicit Random(std::uint32_t seed);
    virtual ~Random() = default;
    Random(const Random&) = delete;
    Random& operator=(const Random&) = delete;

    // Uniform in [0, 1), with 53 random bits.
    virtual double next();
    // Uniform whole number in [lo, hiInclusive], drawn as lo + floor(next() x span);
    // lo when the range is empty.
    int nextInt(int lo, int hiInclusive);

private:
    std::mt19937 m_engine;
};

// The process-wide source; created on first use when none was installed.
Random& random();
// Installs a source; null puts a fresh system-seeded one in place. Returns the previous one.
std::unique_ptr<Random> setRandom(std::unique_ptr<Random> source);

}  // namespace rt

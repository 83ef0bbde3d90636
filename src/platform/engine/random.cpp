/*
 * Draws numbers from one file-wide state of four words, which InitState refills from a seed and
 * Next advances. Results depend on the order of draws, so one more draw shifts the ones after it.
 */
#include "platform/engine/random.h"

namespace {
// xoshiro256** seeded through splitmix64: fast, and the same sequence on every machine.
std::uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t Next() {
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
    for (auto& v : s) {
        seed += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        v = z ^ (z >> 31);
    }
}

float Random::Range(float min, float max) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    const double u = static_cast<double>(Next() >> 40) / 16777215.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

int Random::Range(int min, int max) {
    // Returns before Next, so an empty range uses up no draw.
    if (max <= min) return min;
    // Widened first, since max - min can overflow an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // The largest multiple of span that fits: for span 10 it ends in 610, and the six values up to
    // UINT64_MAX, which ends in 615, are drawn again.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;  // reject the biased tail
    std::uint64_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

#pragma once
// One shared generator for all game randomness; seeded for reproducible runs.
#include <cstdint>

class Random {
public:
    static void InitState(std::uint64_t seed);
    // Uniform in [min, max], both ends reachable.
    static float Range(float min, float max);
    // Uniform in [min, max); min when the range is empty.
    static int Range(int min, int max);
    static float Value() { return Range(0.0f, 1.0f); }
};

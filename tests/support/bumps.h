#pragma once
// Repeatable bumps for test fixtures: numbers in [-0.5, 0.5) from a small congruential
// generator, the same sequence on every machine for the same seed.
#include <cstdint>

class Bumps {
public:
    explicit Bumps(std::uint32_t seed) : _seed(seed) {}
    float operator()() {
        _seed = _seed * 1664525u + 1013904223u;
        return static_cast<float>(_seed >> 8) / 16777216.0f - 0.5f;
    }

private:
    std::uint32_t _seed;
};

#pragma once
// One request to the haptics service, as recorded and as listeners see it.
#include <string>
#include <vector>

struct HapticsCall {
    std::string kind;               // "vibrate", "pattern" or "default"
    int ms = 0;                     // vibrate: duration; 0 otherwise
    int amplitude = -1;             // vibrate: strength; -1 for the service's default (and for the other kinds)
    std::vector<long> timings{};    // pattern: alternating off/on durations in ms
    std::vector<int> amplitudes{};  // pattern: strength of each timing
    int repeatIndex = -1;           // pattern: where to repeat from; -1 plays once

    bool operator==(const HapticsCall&) const = default;
};

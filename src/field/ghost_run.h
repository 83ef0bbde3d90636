#pragma once
// A kept run of the player's wheel on one level: where it was, sampled steadily from the start,
// and how the run ended. One file a level in the data folder's ghosts/ (docs/scripting.md).
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/math.h"

struct GhostRun {
    static constexpr int SamplesPerSecond = 25;  // every other physics step: smooth once interpolated
    static constexpr const char* Format = "downroll-ghost";

    int level = 0;
    int place = 0;       // 1 is first
    double seconds = 0;  // from the start to the goal
    std::vector<Vector3> path;

    // First places beat the others and among them the shorter time; otherwise the better place.
    bool BetterThan(const GhostRun& other) const;
    // Where the wheel was t seconds after the start (the last point once the run is over).
    Vector3 At(double t) const;
    std::string ToText() const;
    // Throws std::runtime_error saying what is wrong (damaged, cut off, another level's).
    static GhostRun Parse(const std::string& text, int expectedLevel);
    static std::string FileName(int level);  // "level-02.json"
};

#pragma once
// A level as its designer wrote it (assets/levels/*.json), checked and ready to build.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/math.h"

struct LevelTheme {
    Color skyTop = Color::FromHex(0x7EC8FF), skyBottom = Color::FromHex(0xEAF6FF), fog = Color::FromHex(0xDDEFFF);
    Color track = Color::FromHex(0xF7F4EE), edges = Color::FromHex(0xFF5C8A), sides = Color::FromHex(0xB9C6E4);
    Color scenery = Color::FromHex(0x8FD694), ground = Color::FromHex(0x6C7FB8);
};

struct LevelData {
    enum class SegmentKind { Slope, Flat, Kicker, Gap };
    struct Segment {
        SegmentKind kind;
        float length = 0;
        float drop = 0;  // slope, gap: how much lower the track continues
        float rise = 0;  // kicker: height of its lip
        bool cloud = false;       // gap: a rideable cloud catches a falling wheel
        bool freeFall = true;     // gap: the rider spins when falling in
        // gap: the lateral range of the hole, when it does not span the whole width
        std::optional<std::pair<float, float>> hole;
    };
    struct Boost { float x, z, force; };
    struct Diamond { float x, z; };
    struct Zone { float from, to; };
    struct Scenery { std::string kind; float x, z, scale = 1; };

    std::string file;
    std::string name;
    LevelTheme theme;
    float halfWidth = 5.5f;
    std::vector<Segment> track;
    std::vector<Boost> boosts;
    std::vector<Diamond> diamonds;
    float diamondRespawn = 3;
    std::optional<std::vector<Zone>> slideZones;  // none: the whole track slides
    std::vector<Zone> freeFallZones;
    float goal = 0;
    float runOut = 80;
    int bots = 5;
    bool tutorial = false;
    int bricks = 50;
    std::string picture;
    std::vector<Scenery> scenery;
    int decorativeClouds = 8;
    float timeLimit = 120;  // seconds of play before an autopilot run counts as a timeout

    float TrackLength() const;
};

// Reads and checks a level file. Throws LevelError("<file>: <json path>: <what was expected>").
LevelData LoadLevel(const std::string& path);
LevelData ParseLevel(const std::string& text, const std::string& file);

struct LevelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

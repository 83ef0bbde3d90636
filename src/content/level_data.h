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
        // gap: the lateral range the cloud covers, when it does not span the whole width
        std::optional<std::pair<float, float>> cloudSpan;
        // solid ground: this stretch's own half-width and lateral centre (a bridge); 0 keeps the level's
        float halfWidth = 0;
        float center = 0;
    };
    struct Boost { float x, z, force; };
    struct Diamond {
        float x, z;
        std::optional<float> y;  // a height of its own (an arc over a jump); none: just above the ground
    };
    struct Zone { float from, to; };
    struct Scenery { std::string kind; float x, z, scale = 1; };

    std::string file;
    std::string name;
    std::string world;  // the world it belongs to, for the designers' table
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
    // What the designer expects of a run: its result and, when given, the range of its place.
    struct Outcome {
        std::string result;  // "win" or "fail"
        std::optional<std::pair<int, int>> place;
        bool Matches(const std::string& result, std::optional<int> place) const;
        std::string Describe() const;
    };
    std::optional<Outcome> expectAutopilot, expectNoSteer;

    float TrackLength() const;
    // The height of the ground under x (over a gap: the height of its near edge).
    float GroundY(float x) const;
    // The half-width and centre of the solid ground at x.
    std::pair<float, float> WidthAt(float x) const;
};

// Reads and checks a level file. Throws LevelError("<file>: <json path>: <what was expected>").
LevelData LoadLevel(const std::string& path);
LevelData ParseLevel(const std::string& text, const std::string& file);

// The kinds of scenery a level may place: rock, arch, tree, pillar and each world's own.
const std::vector<std::string>& SceneryKinds();
bool IsSceneryKind(const std::string& kind);
std::string SceneryKindList();

struct LevelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

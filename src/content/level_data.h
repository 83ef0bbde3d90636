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
        float drop = 0;        // slope, gap: how much lower the track continues
        float rise = 0;        // kicker: height of its lip
        bool cloud = false;    // gap: a rideable cloud catches a falling wheel
        bool freeFall = true;  // gap: the rider spins when falling in
        // gap: the lateral range of the hole, when it does not span the whole width
        std::optional<std::pair<float, float>> hole;
        // gap: the lateral range the cloud covers, when it does not span the whole width
        std::optional<std::pair<float, float>> cloudSpan;
        // solid ground: this stretch's own half-width and lateral centre (a bridge); 0 keeps the level's
        float halfWidth = 0;
        float center = 0;
    };
    struct Boost {
        float x, z, force;
    };
    struct Diamond {
        float x, z;
        std::optional<float> y;  // a height of its own (an arc over a jump); none: just above the ground
    };
    struct Zone {
        float from, to;
    };
    struct Scenery {
        std::string kind;
        float x, z, scale = 1;
    };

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

// The largest level the game builds in reasonable time and memory. The checker holds every
// level file to these (docs/levels.md lists them), so whatever it accepts can be built.
namespace level_limits {
constexpr size_t MaxTrackEntries = 200;  // entries of "track"
constexpr size_t MaxSegments = 1000;     // plain segments, a set piece counted by its parts
// Shorter, a segment's two ends could not be told apart far down the track, and its strip of
// ground would have no direction.
constexpr float MinSegmentLength = 0.5f;
constexpr float MaxSegmentLength = 2000;
constexpr float MaxTrackLength = 10000;  // all segments together
constexpr float MaxDrop = 500;           // |drop| of one slope or gap (negative drops climb)
constexpr float MaxHeight = 5000;        // how far the track may wander above or below its start
constexpr float MaxRise = 30;
constexpr float MaxHalfWidth = 30;
constexpr float MaxRunOut = 1000;
constexpr size_t MaxBoosts = 500;
constexpr float MaxForce = 100;
constexpr size_t MaxDiamonds = 2000;  // single ones and those of lines together
constexpr float MaxRespawn = 600;
constexpr size_t MaxZones = 50;  // of each kind
constexpr size_t MaxScenery = 500;
constexpr float MaxSceneryOffset = 200;  // |z| of a scenery item
constexpr float MaxScale = 20;
constexpr float MaxTimeLimit = 3600;
constexpr size_t MaxTextLength = 100;  // the name and the picture's file name
constexpr int MaxBricks = 200;
constexpr int MaxDecorativeClouds = 100;
}  // namespace level_limits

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

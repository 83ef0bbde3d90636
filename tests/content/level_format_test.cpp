// The level format's set pieces, what a level expects of a run, and the shipped campaign.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "content/game_assets.h"

#include "content/level_data.h"

namespace {
using Seg = LevelData::SegmentKind;

// A small level around the given track entries (and extra top-level fields).
std::string Level(const std::string& track, const std::string& extra = "") {
    // The entry under test is always track[1], because a slope comes before it, and it starts at x
    // = 40 with the ground at -5. The positions and heights expected further down rest on these
    // numbers, so changing the first slope changes them all.
    return R"({"track": [{"slope": {"length": 40, "drop": 5}}, )" + track +
           R"(, {"slope": {"length": 60, "drop": 5}}], "goal": 30)" + (extra.empty() ? "" : ", " + extra) + "}";
}

// An accepted level yields no message, so its case in the table below fails on the search for one.
std::string ErrorOf(const std::string& text) {
    try {
        ParseLevel(text, "l.json");
    } catch (const LevelError& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(LevelFormat, BadSetPiecesGetOneLineNamingWhereAndWhat) {
    // Some limits depend on other values in the piece. Three slalom holes of 9 take 27 of a length
    // of 30 and leave 3, less than the quarter, 7.5, that must stay solid. Eight rollers in a
    // length of 10 get 1.25 each, which is refused as a bad count.
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"bridge too narrow", Level(R"({"slope": {"length": 20, "drop": 2, "halfWidth": 0.5}})"),
         "$.track[1].slope.halfWidth: expected a half-width of 1.5..12"},
        {"centre without width", Level(R"({"flat": {"length": 20, "center": 2}})"),
         "$.track[1].flat: expected a \"halfWidth\""},
        {"centre out of reach", Level(R"({"flat": {"length": 20, "halfWidth": 2, "center": 6}})"), "$.track[1].flat.center"},
        {"slalom of no holes", Level(R"({"slalom": {"length": 60, "holes": 0}})"),
         "$.track[1].slalom.holes: expected 1..20"},
        {"slalom without solid ground", Level(R"({"slalom": {"length": 30, "holes": 3, "holeLength": 9}})"),
         "$.track[1].slalom.holeLength: expected holes that leave a quarter"},
        {"slalom side", Level(R"({"slalom": {"length": 60, "holes": 2, "first": "up"}})"), "$.track[1].slalom.first"},
        {"slalom hole wider than the track", Level(R"({"slalom": {"length": 60, "holes": 2, "holeWidth": 11}})"),
         "$.track[1].slalom.holeWidth: expected a hole width of 1..9.5"},
        {"rollers too close", Level(R"({"rollers": {"length": 10, "count": 8, "height": 1}})"), "$.track[1].rollers.count"},
        {"rollers too high", Level(R"({"rollers": {"length": 40, "count": 4, "height": 9}})"),
         "$.track[1].rollers.height: expected a hump height of 0.2..5"},
        {"long drop without rise", Level(R"({"longDrop": {"length": 20, "drop": 10}})"),
         "$.track[1].longDrop: expected a \"rise\""},
        {"long drop too long", Level(R"({"longDrop": {"length": 90, "rise": 3, "drop": 10}})"),
         "$.track[1].longDrop.length: expected a gap length of 4..60"},
        {"cloud side", Level(R"({"gap": {"length": 10, "cloud": "middle"}})"), "$.track[1].gap.cloud: expected true, false"},
        {"cloud side and hole", Level(R"({"gap": {"length": 10, "cloud": "left", "hole": [-5, 0]}})"),
         "$.track[1].gap.cloud: expected a cloud across the gap"},
        {"unknown piece", Level(R"({"ramp": {"length": 10}})"), "$.track[1].ramp: expected one of the keys"},
        {"piece without length", Level(R"({"rollers": {"count": 2, "height": 1}})"),
         "$.track[1].rollers: expected a \"length\""},
        {"arc backwards",
         Level(R"({"flat": {"length": 10}})",
               R"("diamonds": [{"arc": {"from": [50, 0], "to": [45, 0], "height": 2, "spacing": 1}}])"),
         "$.diamonds[0].arc.to: expected an end further down"},
        {"arc off the track",
         Level(R"({"flat": {"length": 10}})",
               R"("diamonds": [{"arc": {"from": [50, 0], "to": [60, 7], "height": 2, "spacing": 5}}])"),
         "$.diamonds[0].arc.to[1]: expected a z inside the track"},
        {"expected result", Level(R"({"flat": {"length": 10}})", R"("expect": {"autopilot": {"result": "first"}})"),
         "$.expect.autopilot.result: expected \"win\" or \"fail\""},
        {"place of a fail", Level(R"({"flat": {"length": 10}})", R"("expect": {"noSteer": {"result": "fail", "place": 2}})"),
         "$.expect.noSteer.place: expected no place"},
        {"place range backwards",
         Level(R"({"flat": {"length": 10}})", R"("expect": {"noSteer": {"result": "win", "place": [4, 2]}})"),
         "$.expect.noSteer.place: expected best <= worst"},
        {"place out of the field",
         Level(R"({"flat": {"length": 10}})", R"("expect": {"autopilot": {"result": "win", "place": 7}})"),
         "$.expect.autopilot.place: expected a place of 1..6"},
        {"unknown scenery", Level(R"({"flat": {"length": 10}})", R"("scenery": [{"kind": "house", "x": 5, "z": 9}])"),
         "$.scenery[0].kind: expected rock, arch, tree, pillar, cactus"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.text);
        // A search and not a comparison: `says` may hold just the path or the start of the
        // message, but the file name must come right before it.
        EXPECT_NE(error.find(std::string("l.json: ") + c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST(LevelFormat, SetPiecesBecomePlainSegmentsOfTheSameLengthAndDrop) {
    const LevelData slalom = ParseLevel(
        Level(R"({"slalom": {"length": 60, "drop": 6, "holes": 3, "holeLength": 6, "holeWidth": 6, "first": "right"}})"),
        "l");
    // Two slopes from Level, and for each of the three holes a gap and the solid piece after it.
    ASSERT_EQ(slalom.track.size(), 2 + 6u);
    float length = 0, drop = 0;
    // Sums the parts of the set piece alone: index 0 and the last index are the slopes around it.
    for (size_t i = 1; i < 7; ++i) {
        length += slalom.track[i].length;
        drop += slalom.track[i].drop;
    }
    EXPECT_FLOAT_EQ(length, 60);
    EXPECT_FLOAT_EQ(drop, 6);
    // Holes alternate sides, starting on the right (negative z), each as wide as asked.
    const std::pair<float, float> sides[] = {{-5.5f, 0.5f}, {-0.5f, 5.5f}, {-5.5f, 0.5f}};
    // Gaps sit at 1, 3 and 5, solid pieces at 2, 4 and 6. On a track from -5.5 to 5.5, a hole 6
    // wide reaches from one edge to 0.5 past the middle, so both sides cover z = 0 and a straight
    // run meets every hole.
    for (int k = 0; k < 3; ++k) {
        const auto& gap = slalom.track[1 + 2 * k];
        ASSERT_EQ(gap.kind, Seg::Gap);
        // Has to stop the test when it fails, as the next lines read through the optional.
        ASSERT_TRUE(gap.hole);
        EXPECT_FLOAT_EQ(gap.hole->first, sides[k].first) << k;
        EXPECT_FLOAT_EQ(gap.hole->second, sides[k].second) << k;
        EXPECT_EQ(slalom.track[2 + 2 * k].kind, Seg::Slope) << "solid ground after each hole";
    }

    const LevelData rollers = ParseLevel(Level(R"({"rollers": {"length": 40, "drop": 4, "count": 5, "height": 1.5}})"), "l");
    // Each of the five humps becomes four segments, and Level adds its two slopes.
    ASSERT_EQ(rollers.track.size(), 2 + 20u);
    length = drop = 0;
    bool climbs = false;
    for (size_t i = 1; i < 21; ++i) {
        length += rollers.track[i].length;
        drop += rollers.track[i].drop;
        // A drop below zero is ground that goes up.
        climbs = climbs || rollers.track[i].drop < 0;
    }
    // Compared with a tolerance because twenty rounded float parts are added up.
    EXPECT_NEAR(length, 40, 1e-4);
    EXPECT_NEAR(drop, 4, 1e-4);
    EXPECT_TRUE(climbs) << "every hump rises before it falls";
    // Each hump is 40 / 5 = 8 long, so its top is 4 in, at x = 44. The ground there is the start's
    // -5, less 0.4 for the slope of 4 over 40, plus the height of 1.5: -3.9.
    EXPECT_NEAR(rollers.GroundY(40 + 4), -5 - 0.4f + 1.5f, 1e-3) << "the top of the first hump";

    const LevelData drop2 = ParseLevel(Level(R"({"longDrop": {"length": 24, "rise": 3, "drop": 16, "landing": 30}})"), "l");
    // A long drop turns into a kicker, a gap and a landing, between Level's two slopes.
    ASSERT_EQ(drop2.track.size(), 2 + 3u);
    EXPECT_EQ(drop2.track[1].kind, Seg::Kicker);
    EXPECT_FLOAT_EQ(drop2.track[1].rise, 3);
    EXPECT_EQ(drop2.track[2].kind, Seg::Gap);
    EXPECT_TRUE(drop2.track[2].freeFall);
    EXPECT_FALSE(drop2.track[2].cloud);
    // The gap takes the whole drop asked for, so what the landing falls comes on top of it.
    EXPECT_FLOAT_EQ(drop2.track[2].drop, 16);
    EXPECT_GT(drop2.track[3].drop / drop2.track[3].length, 0.5f) << "a steep landing";
}

TEST(LevelFormat, BridgesCloudSidesAndArcs) {
    const LevelData d = ParseLevel(
        Level(
            R"({"flat": {"length": 20, "halfWidth": 2, "center": -2.5}}, {"gap": {"length": 10, "drop": 2, "cloud": "left"}})",
            R"("diamonds": [{"arc": {"from": [40, 0], "to": [60, 0], "height": 3, "spacing": 10}}])"),
        "l");
    // The flat covers x = 40 to 60. WidthAt gives the half-width and then the centre, so the
    // ground here spans z from -4.5 to -0.5 and a straight run along z = 0 misses it.
    EXPECT_EQ(d.WidthAt(50), (std::pair{2.0f, -2.5f}));
    EXPECT_EQ(d.WidthAt(10), (std::pair{5.5f, 0.0f})) << "the rest keeps the level's width";
    // Index 2, since Level's slope and the flat come before the gap.
    const auto& gap = d.track[2];
    ASSERT_TRUE(gap.cloud);
    ASSERT_TRUE(gap.cloudSpan);
    // Left is the side of positive z. With the near edge above 0, a run along z = 0 finds no cloud
    // under it.
    EXPECT_GT(gap.cloudSpan->first, 0) << "the straight line stays open";
    EXPECT_FLOAT_EQ(gap.cloudSpan->second, 5.5f);
    // From 40 to 60 at spacing 10 there are diamonds at 40, 50 and 60, both ends included.
    ASSERT_EQ(d.diamonds.size(), 3u);
    // The middle one sits the arc's height above the line between the ends.
    EXPECT_NEAR(*d.diamonds[1].y, -5 + 0.9f + 3, 1e-4);
    // The ends of the arc lie 0.9 above the ground, here -5 + 0.9 = -4.1, and the middle one is 3
    // higher, at -1.1.
    EXPECT_NEAR(*d.diamonds[0].y, d.GroundY(40) + 0.9f, 1e-4);
}

TEST(LevelFormat, ExpectedOutcomesMatchResultAndPlaceRange) {
    const LevelData d = ParseLevel(
        Level(R"({"flat": {"length": 10}})",
              R"("expect": {"autopilot": {"result": "win", "place": 1}, "noSteer": {"result": "win", "place": [2, 6]}})"),
        "l");
    // Stops the test if either outcome is absent, because the table below dereferences both.
    ASSERT_TRUE(d.expectAutopilot && d.expectNoSteer);
    const struct {
        // A reference into `d`, which has to outlive the table.
        const LevelData::Outcome& want;
        const char* result;
        // Left empty for a run without a place. A win that reports none does not match an outcome
        // that asks for one, and a single place such as 1 matches only itself, while [2, 6] takes
        // both of its ends.
        std::optional<int> place;
        bool matches;
    } cases[] = {
        {*d.expectAutopilot, "win", 1, true},    {*d.expectAutopilot, "win", 2, false},
        {*d.expectAutopilot, "fail", {}, false}, {*d.expectAutopilot, "win", {}, false},
        {*d.expectNoSteer, "win", 2, true},      {*d.expectNoSteer, "win", 6, true},
        {*d.expectNoSteer, "win", 1, false},     {*d.expectNoSteer, "timeout", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want.Matches(c.result, c.place), c.matches) << c.want.Describe() << " vs " << c.result;
    EXPECT_EQ(d.expectNoSteer->Describe(), "win place 2-6");
}
TEST(Campaign, EveryLevelFileOnceAndNoTwoTracksAlike) {
    // Built from the source folder, so the test finds the shipped levels whatever folder it is run
    // from.
    const std::string dir = std::string(DOWNROLL_SOURCE_DIR) + "/assets/levels";
    const auto levels = LoadCampaign(dir);
    std::set<std::string> files, tracks;
    for (const LevelData& d : levels) {
        // insert reports false in `second` when the name is already there. Only the file name is
        // compared, without its folder.
        EXPECT_TRUE(files.insert(std::filesystem::path(d.file).filename().string()).second) << d.file << " is listed twice";
        std::string shape;
        // Joins each segment's kind, length, drop and rise into one text, with a mark for a hole
        // or a cloud. Where a hole lies and how wide the ground is are not part of it, so tracks
        // that differ only in those count as alike.
        for (const auto& s : d.track)
            shape += std::to_string(static_cast<int>(s.kind)) + ":" + std::to_string(s.length) + "/" +
                     std::to_string(s.drop) + "/" + std::to_string(s.rise) + (s.hole ? "h" : "") + (s.cloud ? "c" : "") +
                     ";";
        EXPECT_TRUE(tracks.insert(shape).second) << d.file << " repeats another level's track";
        EXPECT_TRUE(d.expectAutopilot) << d.file << " says what the autopilot should do";
    }
}

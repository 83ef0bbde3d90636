// The level checker: each broken level text gets its one line, and whatever it accepts builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/game_assets.h"
#include "content/level_builder.h"
#include "content/level_data.h"
#include "support/game_fixture.h"
#include "support/temp_folder.h"

namespace {
// A level with `track`, `extra` (more root fields) substituted into a small valid one.
std::string Level(const std::string& extra = "", const std::string& track = R"([{"slope": {"length": 100, "drop": 10}}])") {
    // The comma before `extra` is added only when there is something to follow it, as a trailing
    // comma would make the text invalid JSON and hide the error a case is after. The default track
    // is 100 long, so the goal at 50 lies on it.
    return R"({"track": )" + track + R"(, "goal": 50)" + (extra.empty() ? "" : ", " + extra) + "}";
}

// Builds a JSON array of n copies of the item, with a comma before each one but the first; n = 0
// gives "[]".
std::string Repeat(const std::string& item, int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? ", " : "") + item;
    return s + "]";
}

// Only a LevelError is turned into text. An exception of another type passes through and fails the
// test, so a case also proves that the checker reports the problem in its own way.
std::string Refusal(const std::string& text) {
    try {
        ParseLevel(text, "lv.json");
    } catch (const LevelError& e) {
        return e.what();
    }
    return "(accepted)";
}

struct BadLevel {
    const char* name;
    std::string text;
    std::string line;  // the whole line, or its start when it ends in "..."
};
}  // namespace

TEST(LevelCheckerTest, EachBadLevelGetsOneLineNamingTheFileThePathAndWhatWasExpected) {
    // The sizes are picked so that the error falls on a known item. Five flats of 2000 reach 10000
    // exactly, so the sixth, track[5], is refused; ten drops of 500 reach 5000, so track[10] is.
    // Rollers with 40 humps count as 160 parts: six make 960, the seventh 1120, past 1000. A line
    // of 99 at spacing 0.1 holds about 991 diamonds, so the third passes 2000. 4294967301 is 2^32
    // + 5 and would become an allowed 5 if it were cut to 32 bits before the range check.
    const BadLevel cases[] = {
        {"not JSON", "{\"track\": [", "lv.json: not valid JSON (..."},
        {"number beyond double range", Level(R"("runOut": 1e400)"),
         "lv.json: not valid JSON ([json.exception.out_of_range.406]..."},
        {"required field missing in a segment", Level("", R"([{"flat": {}}])"),
         "lv.json: $.track[0].flat: expected a \"length\""},
        {"required field missing in a boost", Level(R"("boosts": [{"x": 10}])"),
         "lv.json: $.boosts[0]: expected a \"force\""},
        {"required field missing in a diamond", Level(R"("diamonds": [{"z": 1}])"),
         "lv.json: $.diamonds[0]: expected a \"x\""},
        {"no goal", R"({"track": [{"flat": {"length": 50}}]})", "lv.json: $: expected a \"goal\""},
        {"beyond float range", Level("", R"([{"slope": {"length": 1e39, "drop": 1}}])"),
         "lv.json: $.track[0].slope.length: expected a number in 0.5..2000, got 1e+39"},
        {"one segment too long", Level("", R"([{"flat": {"length": 2001}}])"),
         "lv.json: $.track[0].flat.length: expected a number in 0.5..2000, got 2001"},
        // Too short for the ends of its ground to be told apart, far down a track.
        {"segment too short", Level("", R"([{"flat": {"length": 50}}, {"slope": {"length": 451e-30, "drop": 1}}])"),
         "lv.json: $.track[1].slope.length: expected a number in 0.5..2000, got 4.51e-28"},
        {"slalom hole too short", Level("", R"([{"slalom": {"length": 100, "holes": 2, "holeLength": 1e-20}}])"),
         "lv.json: $.track[0].slalom.holeLength: expected a number in 0.5..2000, got 1e-20"},
        {"whole track too long", Level("", Repeat(R"({"flat": {"length": 2000}})", 6)),
         "lv.json: $.track[5]: expected a track at most 10000 long in all"},
        {"track too far down", Level("", Repeat(R"({"slope": {"length": 10, "drop": 500}})", 11)),
         "lv.json: $.track[10]: expected a track within 5000 of its start's height"},
        {"too many segments", Level("", Repeat(R"({"flat": {"length": 1}})", 201)),
         "lv.json: $.track: expected at most 200 items, got 201"},
        {"set pieces past the segment bound",
         Level("", Repeat(R"({"rollers": {"length": 120, "count": 40, "height": 1}})", 7)),
         "lv.json: $.track[6]: expected a track of at most 1000 segments, set pieces counted by their parts"},
        {"arc with a tiny spacing",
         Level(R"("diamonds": [{"arc": {"from": [10, 0], "to": [90, 0], "height": 2, "spacing": 1e-30}}])"),
         "lv.json: $.diamonds[0].arc.spacing: expected at most 200 diamonds in an arc"},
        {"kicker too high", Level("", R"([{"kicker": {"length": 10, "rise": 31}}, {"flat": {"length": 100}}])"),
         "lv.json: $.track[0].kicker.rise: expected a number in 0..30, got 31"},
        {"integer that would wrap", Level(R"("bots": 4294967301)"),
         "lv.json: $.bots: expected a whole number in 0..5, got 4294967301"},
        {"bricks past int range", Level(R"("bricks": 9223372036854775808)"),
         "lv.json: $.bricks: expected a whole number in 0..200, got 9223372036854775808"},
        {"negative bricks", Level(R"("bricks": -1)"), "lv.json: $.bricks: expected a whole number in 0..200, got -1"},
        {"bots as a fraction", Level(R"("bots": 5.0)"), "lv.json: $.bots: expected a whole number in 0..5"},
        {"diamond line with a tiny spacing",
         Level(R"("diamonds": [{"line": {"from": [10, 0], "to": [90, 0], "spacing": 1e-30}}])"),
         "lv.json: $.diamonds[0]: expected at most 2000 diamonds in all, lines included"},
        {"diamond line with a modest spacing",
         Level(R"("diamonds": [{"line": {"from": [10, 0], "to": [90, 0], "spacing": 0.01}}])"),
         "lv.json: $.diamonds[0]: expected at most 2000 diamonds in all, lines included"},
        {"lines that together pass the bound",
         Level(R"("diamonds": )" + Repeat(R"({"line": {"from": [0, 0], "to": [99, 0], "spacing": 0.1}})", 3)),
         "lv.json: $.diamonds[2]: expected at most 2000 diamonds in all, lines included"},
        {"diamond line off the track", Level(R"("diamonds": [{"line": {"from": [10, 0], "to": [500, 0], "spacing": 5}}])"),
         "lv.json: $.diamonds[0].line.to[0]: expected an x on the track, 0..100"},
        {"diamond line point not a pair", Level(R"("diamonds": [{"line": {"from": [10], "to": [50, 0], "spacing": 5}}])"),
         "lv.json: $.diamonds[0].line.from: expected [x, z]"},
        {"boost off the track", Level(R"("boosts": [{"x": 40, "z": 9, "force": 6}])"),
         "lv.json: $.boosts[0].z: expected a z inside the track, -5.5..5.5"},
        {"boost force beyond float range", Level(R"("boosts": [{"x": 40, "force": 1e300}])"),
         "lv.json: $.boosts[0].force: expected a number in 0..100, got 1e+300"},
        {"scenery far to the side", Level(R"("scenery": [{"kind": "rock", "x": 40, "z": 1e30}])"),
         "lv.json: $.scenery[0].z: expected a number in -200..200, got 1e+30"},
        {"zone beyond float range", Level(R"("freeFallZones": [{"from": 10, "to": 1e39}])"),
         "lv.json: $.freeFallZones[0].to: expected a number in -11100..11100, got 1e+39"},
        {"long name", Level(R"("name": ")" + std::string(101, 'a') + "\""),
         "lv.json: $.name: expected at most 100 characters"},
        {"time limit of days", Level(R"("timeLimit": 1e6)"),
         "lv.json: $.timeLimit: expected a number in 0..3600, got 1000000.0"},
        {"unknown key, cut short", Level("\"" + std::string(300, 'k') + "\": 1"),
         std::string("lv.json: $.").append(40, 'k').append("...: ...")},
    };
    for (const BadLevel& c : cases) {
        const std::string got = Refusal(c.text);
        // An expected line ending in "..." is compared only up to the dots, which leaves out the
        // wording of the JSON library. The size test comes first because size() - 3 would wrap
        // around on a shorter string. If the message is shorter than the expected start, substr
        // returns what there is and the comparison fails.
        if (c.line.size() > 3 && c.line.compare(c.line.size() - 3, 3, "...") == 0)
            EXPECT_EQ(got.substr(0, c.line.size() - 3), c.line.substr(0, c.line.size() - 3)) << c.name;
        else
            EXPECT_EQ(got, c.line) << c.name;
        // Checked for the shortened cases too, whose tails were not compared above and could
        // otherwise hide a line break.
        EXPECT_EQ(got.find('\n'), std::string::npos) << c.name << ": one line";
    }
}

// Several totals land exactly on their limits. The diamond line runs from 0 to 1998 at spacing 1,
// which is 1999 diamonds with both ends counted, and the single one makes 2000. Five slopes of
// 2000 make a track of 10000, and each has the largest drop a slope is given here, 500.
TEST(LevelCheckerTest, ValuesAtTheBoundsAreAccepted) {
    // The limits themselves are allowed: the refusals above are not off by one.
    const std::string text = Level(
        R"("halfWidth": 30, "runOut": 1000, "bricks": 200, "decorativeClouds": 100, "timeLimit": 3600,
           "diamonds": [{"line": {"from": [0, 0], "to": [1998, 0], "spacing": 1}}, {"x": 5}])",
        Repeat(R"({"slope": {"length": 2000, "drop": 500}})", 5));
    EXPECT_EQ(Refusal(text), "(accepted)");
    // The shortest length allowed, 0.5, with 99.5 after it to keep the track at 100 and the goal
    // at 50 on it.
    EXPECT_EQ(Refusal(Level("", R"([{"flat": {"length": 0.5}}, {"flat": {"length": 99.5}}])")), "(accepted)");
    const LevelData d = ParseLevel(text, "lv.json");
    EXPECT_EQ(d.diamonds.size(), level_limits::MaxDiamonds);
}

// A level at every bound at once must build and run: what the checker accepts, the builder handles.
class LevelAtTheBoundsTest : public GameTest {};

TEST_F(LevelAtTheBoundsTest, BuildsAndRuns) {
    std::string track = "[";
    // With 200 entries the track is 50 + 5 * 120 + 194 * 48 = 9962 long, just inside the 10000
    // allowed. Longer pieces here would get the text refused before the builder ever saw it.
    for (size_t i = 0; i < level_limits::MaxTrackEntries; ++i) {
        const char* seg[] = {R"({"slope": {"length": 48, "drop": 25}})", R"({"kicker": {"length": 48, "rise": 30}})",
                             R"({"gap": {"length": 48, "drop": -25, "cloud": true}})",
                             R"({"gap": {"length": 48, "hole": [-30, 29.9]}})"};
        // Five set pieces of 160 parts each bring the plain segments close to their bound.
        const char* rollers = R"({"rollers": {"length": 120, "count": 40, "height": 5}})";
        // The first entry is a flat start, the next five are rollers, and the rest take the four
        // plain kinds in turn by i % 4. Counted by parts that is 1 + 5 * 160 + 194 = 995 segments,
        // which is why the test below expects more than 990 and the checker still accepts it.
        track += std::string(i ? ", " : "") + (i == 0 ? R"({"flat": {"length": 50}})" : i <= 5 ? rollers : seg[i % 4]);
    }
    track += "]";
    auto list = [](const std::string& item, size_t n) { return Repeat(item, static_cast<int>(n)); };
    // The positions follow from the track's length of 9962: boosts and diamonds stop at 9900 to
    // stay on it, while zones and scenery may reach past its end. Spacing 5.01 over 9900 gives
    // about 1977 diamonds, just under 2000. ParseLevel accepts the picture although no such file
    // is provided here; looking for the file is left to LoadCampaign, so the builder has to cope
    // with the name.
    const std::string text = R"({"track": )" + track + R"(, "goal": 40, "halfWidth": 30, "runOut": 1000, "bricks": 200,
        "decorativeClouds": 100, "picture": "nosuch.png",
        "boosts": )" + list(R"({"x": 9900, "z": 30, "force": 100})", level_limits::MaxBoosts) +
                             R"(,
        "diamonds": [{"line": {"from": [0, -30], "to": [9900, 30], "spacing": 5.01}}],
        "slideZones": )" + list(R"({"from": -50, "to": 11000})", level_limits::MaxZones) +
                             R"(,
        "freeFallZones": )" + list(R"({"from": -50, "to": 11000})", level_limits::MaxZones) +
                             R"(,
        "scenery": )" + list(R"({"kind": "arch", "x": 11000, "z": 200, "scale": 20})", level_limits::MaxScenery) +
                             "}";
    // Replaces the whole campaign with this one level, so scene 1 in Boot is the level under test.
    // The scene list is set after this and before Boot.
    GameAssets::Get().levels = {ParseLevel(text, "bounds.json")};
    EXPECT_GT(GameAssets::Get().levels[0].track.size(), 990u);
    Engine::Get().SetSceneList(GameScenes());
    Boot(1, 30);
    EXPECT_NE(GameObject::Find("Wheel_Blue"), nullptr);
}

// The shortest segment there may be, at the far end of the longest track, where floats are
// coarsest: its ground still has a direction and the level builds.
TEST_F(LevelAtTheBoundsTest, TheShortestSegmentAtTheFarEndBuilds) {
    // The lengths add up to the limit exactly: 4 * 2000 + 1999 + 0.5 + 0.5 = 10000. The last piece
    // starts at 9999.5, where neighbouring floats are about 0.001 apart, so its two ends are still
    // some 500 steps from each other. A much shorter piece could have both ends round to the same
    // number.
    std::string track = "[";
    for (int i = 0; i < 4; ++i) track += R"({"slope": {"length": 2000, "drop": 20}}, )";
    track +=
        R"({"slope": {"length": 1999, "drop": 20}}, {"flat": {"length": 0.5}}, {"slope": {"length": 0.5, "drop": 0.1}}])";
    GameAssets::Get().levels = {ParseLevel(Level("", track), "short.json")};
    Engine::Get().SetSceneList(GameScenes());
    Boot(1, 10);
    EXPECT_NE(GameObject::Find("Wheel_Blue"), nullptr);
}

TEST(CampaignCheckTest, MissingOrBrokenPictureIsFoundAtStartWithTheLevelFile) {
    namespace fs = std::filesystem;
    const TempFolder folder("downroll-campaign-check");
    // A reference into `folder`, which therefore has to stay alive for the whole test.
    const fs::path& root = folder.Path();
    fs::create_directories(root / "levels");
    fs::create_directories(root / "pictures");
    // This file exists but is no PNG, so the two cases differ: one picture is absent, the other
    // cannot be read. The stream is a temporary, closed at the end of the statement, so the text
    // is on disk before anything loads it.
    std::ofstream(root / "pictures" / "broken.png") << "not a picture";
    std::ofstream(root / "levels" / "campaign.json") << R"({"levels": ["a.json"]})";
    const std::pair<std::string, std::string> cases[] = {
        {"nosuch.png",
         R"(: $.picture: expected a picture in assets/pictures/ (a PNG that exists and can be read), got "nosuch.png")"},
        {"broken.png",
         R"(: $.picture: expected a picture in assets/pictures/ (a PNG that exists and can be read), got "broken.png")"},
    };
    for (auto& [picture, says] : cases) {
        // Each round overwrites the same a.json, the one file the campaign lists, so only the
        // picture's name changes between rounds.
        std::ofstream(root / "levels" / "a.json") << Level(R"("picture": ")" + picture + "\"");
        try {
            // Only the levels folder is passed in, so the pictures are looked for in the folder
            // beside it, as laid out above.
            LoadCampaign((root / "levels").string());
            // Reached only when nothing was thrown. Without it, an accepted picture would let the
            // test pass unnoticed.
            ADD_FAILURE() << picture << " was accepted";
        } catch (const AssetError& e) {
            // The whole message is compared, and it starts with the full path of the level file,
            // not that of campaign.json.
            EXPECT_EQ(std::string(e.what()), (root / "levels" / "a.json").string() + says);
        }
    }
    const std::pair<std::string, std::string> lists[] = {
        {R"({"levels": [1e400]})", "not valid JSON"},
        {R"({"levels": ["../a.json"]})", "$.levels[0]: expected a file name in the levels folder"},
        {R"({"levels": []})", "$: expected {\"levels\""},
    };
    for (auto& [text, says] : lists) {
        try {
            ParseCampaign(text, "campaign.json");
            ADD_FAILURE() << text << " was accepted";
        } catch (const AssetError& e) {
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the name given to ParseCampaign. The next check finds the rest anywhere,
            // since the JSON library's own wording may follow.
            EXPECT_EQ(std::string(e.what()).rfind("campaign.json: ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
    }
}

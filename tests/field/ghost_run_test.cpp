// A kept ghost run: which finish is better, where the ghost is between samples, and a file
// that is damaged, cut off or another level's is refused with the reason.
#include "field/ghost_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {
// Exercises GhostRun's comparison, its position over time and its text form, using runs built here
// for level 3 with three path points. ToText writes the file that Parse reads back, and the
// refusal cases start from the same text, mostly by changing one field. Parse is given the level
// it should find and refuses a file by throwing std::runtime_error, whose message must say what
// was wrong.
GhostRun Finish(int place, double seconds) {
    GhostRun g;
    g.level = 3;
    g.place = place;
    g.seconds = seconds;
    g.path = {{0, 0, 0}, {1, -0.5f, 0.25f}, {2, -1, 0.5f}};
    return g;
}
}  // namespace

// The place is compared before the time: third in 50 seconds beats fourth in 30. Two equal runs do
// not beat each other, so the comparison is strict.
TEST(GhostRunTest, AFirstPlaceBeatsEveryOtherPlaceAndThenTheShorterTimeWins) {
    struct Case {
        GhostRun a, b;
        bool better;
    } cases[] = {
        {Finish(1, 40), Finish(1, 41), true}, {Finish(1, 41), Finish(1, 40), false}, {Finish(1, 40), Finish(1, 40), false},
        {Finish(1, 60), Finish(2, 30), true}, {Finish(2, 30), Finish(1, 60), false}, {Finish(3, 50), Finish(4, 30), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.BetterThan(c.b), c.better)
            << c.a.place << "/" << c.a.seconds << " vs " << c.b.place << "/" << c.b.seconds;
}

TEST(GhostRunTest, IsBetweenSamplesAndStaysAtTheEndOnceOver) {
    const GhostRun g = Finish(1, 0.08);
    EXPECT_FLOAT_EQ(g.At(0).x, 0);
    // Half an interval after the first sample, the position is halfway to the second: x goes from
    // 0 to 1 and gives 0.5, z goes from 0 to 0.25 and gives 0.125.
    EXPECT_FLOAT_EQ(g.At(0.5 / GhostRun::SamplesPerSecond).x, 0.5f);
    EXPECT_FLOAT_EQ(g.At(0.5 / GhostRun::SamplesPerSecond).z, 0.125f);
    // Times outside the run are clamped: far past the end gives the last point, and a negative
    // time gives the first.
    EXPECT_FLOAT_EQ(g.At(100).x, 2);
    EXPECT_FLOAT_EQ(g.At(-1).x, 0);
}

TEST(GhostRunTest, ComesBackFromItsFile) {
    const GhostRun back = GhostRun::Parse(Finish(2, 37.72).ToText(), 3);
    EXPECT_EQ(back.place, 2);
    // The time must come back unrounded, unlike the path, whose coordinates are stored in
    // hundredths.
    EXPECT_DOUBLE_EQ(back.seconds, 37.72);
    ASSERT_EQ(back.path.size(), 3u);
    EXPECT_FLOAT_EQ(back.path[1].y, -0.5f);
    EXPECT_EQ(GhostRun::FileName(3), "level-03.json");
}

// The file is written by hand; it must hold what a JSON writer would have written of the
// same run, every number to the last bit, whatever its size or sign.
TEST(GhostRunTest, ItsFileHoldsWhatAJsonWriterWouldWrite) {
    GhostRun g = Finish(6, 1234.5678901);
    // Picked for awkward formatting: negative zero, values that round to zero, large ones, and
    // near halves. 2.675f is really slightly below 2.675, so it becomes 2.67 and not 2.68.
    g.path = {{0, -0.0f, 1e-7f}, {-3.125f, 12345.678f, 0.005f}, {1e9f, -1e-3f, 0.333f}, {2.675f, 99999.99f, -250.01f}};
    json expected = {{"format", "downroll-ghost"},
                     {"version", 1},
                     {"level", 3},
                     {"place", 6},
                     {"seconds", g.seconds},
                     {"samples_per_second", GhostRun::SamplesPerSecond}};
    json points = json::array();
    for (const Vector3& p : g.path) {
        json point = json::array();
        // Widened to double before rounding to hundredths, so the expected number is the double
        // nearest to the rounded decimal and not a float's approximation of it.
        for (float v : {p.x, p.y, p.z}) point.push_back(std::round(static_cast<double>(v) * 100) / 100);
        points.push_back(point);
    }
    expected["path"] = points;
    const std::string text = g.ToText();
    // With false as the third argument a syntax error gives a discarded value instead of an
    // exception, so the next line can print the faulty text.
    const json written = json::parse(text, nullptr, false);
    ASSERT_FALSE(written.is_discarded()) << text;
    // Compares parsed values, not characters, so spacing and the order of the keys do not matter,
    // and -0 equals 0.
    EXPECT_EQ(written, expected) << text;
    EXPECT_EQ(text.back(), '\n');
    const GhostRun back = GhostRun::Parse(text, 3);
    ASSERT_EQ(back.path.size(), g.path.size());
    EXPECT_EQ(back.path[1].y, static_cast<float>(std::round(12345.678f * 100.0) / 100));
}

TEST(GhostRunTest, RefusesDamagedForeignOrCutOffFiles) {
    const std::string good = Finish(1, 30).ToText();
    // Each case pairs the words expected in the message with a function that makes the bad file.
    // Two labels, "cut off" and "not JSON", only describe the case and are translated in the check
    // below.
    const std::pair<const char*, std::function<std::string()>> cases[] = {
        {"cut off", [&] { return good.substr(0, good.size() / 2); }},
        {"not JSON", [] { return std::string("\x89PNG"); }},
        {"level: expected 3",
         [&] {
             auto j = json::parse(good);
             j["level"] = 4;
             return j.dump();
         }},
        {"format",
         [&] {
             auto j = json::parse(good);
             j["format"] = "other";
             return j.dump();
         }},
        {"place",
         [&] {
             auto j = json::parse(good);
             j["place"] = 0;
             return j.dump();
         }},
        {"seconds",
         [&] {
             auto j = json::parse(good);
             j["seconds"] = -1;
             return j.dump();
         }},
        {"path",
         [&] {
             auto j = json::parse(good);
             // A single point is well formed in itself, but it is too short for a path.
             j["path"] = json::array({{0, 0, 0}});
             return j.dump();
         }},
        {"path[1]",
         [&] {
             auto j = json::parse(good);
             // The message must name the faulty point by its index, not just the path.
             j["path"][1] = {0, "x", 0};
             return j.dump();
         }},
        {"samples_per_second",
         [&] {
             auto j = json::parse(good);
             j["samples_per_second"] = 60;
             return j.dump();
         }},
        {"format",
         [&] {
             auto j = json::parse(good);
             // A wrong type must also end in std::runtime_error. The JSON library's own type error
             // does not derive from it and would slip past the catch below.
             j["format"] = 7;
             return j.dump();
         }},
        {"version",
         [&] {
             auto j = json::parse(good);
             j["version"] = "1";
             return j.dump();
         }},
        {"samples_per_second",
         [&] {
             auto j = json::parse(good);
             j["samples_per_second"] = "25";
             return j.dump();
         }},
        {"place",
         [&] {
             auto j = json::parse(good);
             // This is 2^32 + 1, which becomes 1 when cut to 32 bits. The range has to be checked
             // before narrowing, or the file would pass as a first place.
             j["place"] = 4294967297ll;
             return j.dump();
         }},
    };
    for (auto& [says, make] : cases) {
        try {
            GhostRun::Parse(make(), 3);
            ADD_FAILURE() << "accepted: " << says;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // Both unreadable files must be reported as "damaged". The label is a char pointer, so
            // it is compared through std::string to compare the text and not the address.
            EXPECT_NE(what.find(says == std::string("cut off") || says == std::string("not JSON") ? "damaged" : says),
                      std::string::npos)
                << what;
        }
    }
}

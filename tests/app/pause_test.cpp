// A pause stops the game's clock and nothing else: the same race with and without pauses
// reaches the same places at the same game times, and the overlay's buttons work while paused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
class PauseTest : public ::testing::Test {
protected:
    // Plays level 2 unsteered, with `middle` steps three seconds into the race, and gives the trace.
    std::vector<json> Race(const std::string& name, const json& middle) const {
        // These opening steps are the same for every race, so two races part only at `middle`.
        json steps = json::array({{{"wait_until", "Idle"}, {"timeout", 1}},
                                  {{"wait", 1.6}},
                                  {{"tap", "ScreenCTA"}},
                                  {{"wait_until", "Play"}, {"timeout", 5}},
                                  {{"wait", 3}}});
        for (const json& s : middle) steps.push_back(s);
        steps.push_back({{"wait_until", "Win"}, {"timeout", 100}});
        // `name` keeps script, trace and data folder of each race apart. In a shared data folder
        // the second race would find the first one's saved level and ghost, and the traces would
        // differ for that reason alone.
        const fs::path script = dir / (name + ".json"), trace = dir / (name + ".jsonl");
        // The unnamed stream closes at the end of this statement, so the script is fully written
        // before the binary opens it.
        std::ofstream(script) << json{{"seed", 3}, {"prefs", {{"Level", 2}}}, {"steps", steps}}.dump();
        const std::string cmd = "'" + std::string(DOWNROLL_BINARY) + "' --headless --data-dir '" + (dir / name).string() +
                                "' --script '" + script.string() + "' --trace '" + trace.string() + "' >/dev/null 2>&1";
        const int raw = std::system(cmd.c_str());
        // EXPECT rather than ASSERT, as a fatal check returns without a value and cannot stand in
        // a function that gives one back. After a failed run the trace lines read so far are still
        // returned.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << name;
        std::vector<json> lines;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }

    // What the race did, by game time: every line but the pauses and the overlay's click
    // sound, without frame numbers.
    static std::vector<json> ByGameTime(std::vector<json> lines) {
        // `lines` is the function's own copy, so erasing and moving from it leaves the caller's
        // trace whole; the tests still read pauses and scenes from theirs. The `t` field stays in,
        // which makes the later comparison one of game times as well as events.
        std::vector<json> out;
        for (json& l : lines) {
            if (l["kind"] == "pause" || l["kind"] == "sound") continue;
            // Frames go on being counted during a pause, so after 120 paused frames every later
            // line carries a higher number than its twin in the plain race.
            l.erase("frame");
            out.push_back(std::move(l));
        }
        return out;
    }
    static std::vector<json> Pauses(const std::vector<json>& lines) {
        std::vector<json> out;
        for (const json& l : lines)
            if (l["kind"] == "pause") out.push_back(l);
        return out;
    }

    // Must stay above `dir`: members are built in the order they are declared, and `dir` takes its
    // path from this one.
    TempFolder folder{"downroll-pause-test"};
    const fs::path dir = folder.Path();
};
}  // namespace

TEST_F(PauseTest, TimeStandsStillAndTheRaceGoesOnAsIfNeverPaused) {
    const std::vector<json> plain = Race("plain", json::array());
    // Two pauses, one for each way out: the first ends by a second Escape, the second by the
    // overlay's button. The trace should therefore hold paused true, false, true, false, which is
    // the four lines expected below.
    const std::vector<json> paused = Race("paused", json::array({{{"key_down", "Escape"}},
                                                                 {{"wait_frames", 120}},
                                                                 {{"key_down", "Escape"}},
                                                                 {{"wait", 2}},
                                                                 {{"key_down", "Escape"}},
                                                                 {{"wait_frames", 30}},
                                                                 {{"tap", "ResumeButton"}}}));
    const std::vector<json> p = Pauses(paused);
    // Fatal, because the loop reads the lines in pairs and would run past the end on an odd count.
    ASSERT_EQ(p.size(), 4u);
    for (size_t i = 0; i < p.size(); i += 2) {
        EXPECT_EQ(p[i]["paused"], true);
        EXPECT_EQ(p[i + 1]["paused"], false);
        EXPECT_EQ(p[i]["t"], p[i + 1]["t"]) << "game time moved while paused";
        // The shorter of the two pauses waits 30 frames, so 30 is the floor for both. Together
        // with the equal times above it shows that frames passed while the clock stood.
        EXPECT_GE(p[i + 1]["frame"].get<int>() - p[i]["frame"].get<int>(), 30);
    }
    const std::vector<json> a = ByGameTime(paused), b = ByGameTime(plain);
    // Two traces that were empty or nearly so would compare equal; this makes sure there was a
    // race to compare.
    ASSERT_GT(b.size(), 20u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i;
}

TEST_F(PauseTest, RestartFromThePauseStartsTheLevelAgainUnpaused) {
    // After the restart the level waits at its start again, so the opening steps are repeated
    // here. The wait for Win that Race adds at the end then applies to the second attempt.
    const std::vector<json> lines = Race("restart", json::array({{{"key_down", "Escape"}},
                                                                 {{"wait_frames", 10}},
                                                                 {{"tap", "PauseRestartButton"}},
                                                                 {{"wait_until", "Idle"}, {"timeout", 5}},
                                                                 {{"wait", 1.6}},
                                                                 {{"tap", "ScreenCTA"}}}));
    const std::vector<json> p = Pauses(lines);
    // One line for Escape and one for the restart, which has to lift the pause itself, since
    // nothing here taps resume.
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1]["paused"], false);
    int scenes = 0;
    // Each comparison adds 0 or 1: one scene line for the first load and at least one more for the
    // restart.
    for (const json& l : lines) scenes += l["kind"] == "scene";
    EXPECT_GE(scenes, 2) << "the level was not loaded again";
    // The race began with saved level 2, and a win moves it on to 3, as the last line of the trace
    // records.
    EXPECT_EQ(lines.back()["prefs"]["Level"], 3) << "the restarted race was not won";
}

// Ghosts as a player meets them: a finish is kept, the next attempt loads it, only a better
// finish replaces it, and a damaged file is passed over with a warning while the game plays on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
class GhostTest : public ::testing::Test {
protected:
    // Level 2 in the shared data folder, steered by the autopilot or by nobody; the trace's ghost and log lines.
    std::vector<json> Race(bool autopilot) {
        ++runs;
        json steps = json::array({{{"wait_until", "Idle"}, {"timeout", 1}}, {{"wait", 1.6}}});
        steps.push_back(autopilot ? json{{"autopilot", true}} : json{{"tap", "ScreenCTA"}});
        steps.push_back({{"wait_until", "Win"}, {"timeout", 100}});
        const fs::path script = dir / "race.json", trace = dir / ("trace" + std::to_string(runs) + ".jsonl");
        std::ofstream(script) << json{{"seed", 3}, {"prefs", {{"Level", 2}}}, {"steps", steps}}.dump();
        const std::string cmd = "timeout 120 '" + std::string(DOWNROLL_BINARY) + "' --headless --data-dir '" +
                                (dir / "data").string() + "' --script '" + script.string() + "' --trace '" + trace.string() +
                                "' >/dev/null 2>&1";
        const int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "run " << runs;
        std::vector<json> lines;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            json l = json::parse(line);
            if (l["kind"] == "ghost" || l["kind"] == "log") lines.push_back(l);
        }
        return lines;
    }
    fs::path File() const { return dir / "data" / "ghosts" / "level-02.json"; }
    std::string Kept() const {
        std::ifstream in(File());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempFolder folder{"downroll-ghost-test"};
    const fs::path dir = folder.Path();
    int runs = 0;
};

json Saved(const std::vector<json>& lines) {
    for (const json& l : lines)
        if (l.value("saved", false)) return l;
    return nullptr;
}
json Loaded(const std::vector<json>& lines) {
    for (const json& l : lines)
        if (l.value("loaded", false)) return l;
    return nullptr;
}
}  // namespace

TEST_F(GhostTest, KeepsTheBestFinishAndLoadsItNextTime) {
    // Unsteered, the player finishes but not first: the first finish is kept all the same.
    const auto first = Race(false);
    EXPECT_TRUE(Loaded(first).is_null());
    const json kept = Saved(first);
    ASSERT_FALSE(kept.is_null());
    EXPECT_EQ(kept["level"], 2);
    const std::string firstFile = Kept();

    // The autopilot wins first place: it sees the kept ghost and replaces it.
    const auto second = Race(true);
    ASSERT_FALSE(Loaded(second).is_null());
    EXPECT_EQ(Loaded(second)["seconds"], kept["seconds"]);
    ASSERT_FALSE(Saved(second).is_null());
    EXPECT_NE(Kept(), firstFile);
    EXPECT_EQ(json::parse(Kept())["place"], 1);

    // A worse run loads the first place and leaves it alone.
    const std::string best = Kept();
    const auto third = Race(false);
    EXPECT_EQ(Loaded(third)["seconds"], Saved(second)["seconds"]);
    EXPECT_TRUE(Saved(third).is_null());
    EXPECT_EQ(Kept(), best);
}

TEST_F(GhostTest, ADamagedFileIsPassedOverAndReplacedByTheNextFinish) {
    Race(false);
    const std::string text = Kept();
    std::ofstream(File(), std::ios::trunc) << text.substr(0, text.size() / 3);
    const auto lines = Race(false);
    EXPECT_TRUE(Loaded(lines).is_null());
    bool warned = false;
    for (const json& l : lines)
        warned |= l["kind"] == "log" && l["line"].get<std::string>().find("ghosts/level-02.json") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_FALSE(Saved(lines).is_null());
    EXPECT_EQ(Kept(), text);
}

// Something that is no file where the ghost would be (here a pipe) is neither waited on nor
// replaced: the race is played and the finish is not kept.
TEST_F(GhostTest, APipeWhereTheFileWouldBeIsLeftAlone) {
    fs::create_directories(File().parent_path());
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    const auto lines = Race(false);
    EXPECT_TRUE(Loaded(lines).is_null());
    EXPECT_TRUE(Saved(lines).is_null());
    EXPECT_TRUE(fs::is_fifo(File()));
}

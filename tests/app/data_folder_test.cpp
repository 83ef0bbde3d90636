// Where a run keeps what it writes: <data>/prefs.db and <data>/analytics.jsonl, kept across runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
int RunDownrollWith(const std::string& args) { return std::system((std::string(DOWNROLL_BINARY) + " " + args + " >/dev/null 2>&1").c_str()); }
}  // namespace

TEST(DataFolderTest, SavesAndAnalyticsAreFilesInTheDataFolderAndOutliveTheRun) {
    const fs::path dir = fs::path(::testing::TempDir()) / "downroll-data-folder-test";
    fs::remove_all(dir);
    const fs::path script = dir.string() + ".json";
    std::ofstream(script) << R"({"prefs": {"Collectibles": 42}, "steps": [{"wait": 0.5}, {"tap": "ScreenCTA"},
                                {"wait_until": "Play", "timeout": 2}, {"quit": true}]})";
    ASSERT_EQ(RunDownrollWith("--headless --data-dir " + dir.string() + " --script " + script.string()), 0);
    EXPECT_TRUE(fs::is_regular_file(dir / "prefs.db"));
    ASSERT_TRUE(fs::is_regular_file(dir / "analytics.jsonl"));
    std::ifstream events(dir / "analytics.jsonl");
    std::string first;
    std::getline(events, first);
    EXPECT_NE(first.find("\"game_started\""), std::string::npos) << first;

    // A second run finds the first one's diamonds.
    std::ofstream(script) << R"({"steps": [{"wait": 0.2}, {"quit": true}]})";
    const fs::path trace = dir.string() + ".trace";
    ASSERT_EQ(RunDownrollWith("--headless --data-dir " + dir.string() + " --script " + script.string() + " --trace " + trace.string()), 0);
    std::ifstream lines(trace);
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    EXPECT_NE(last.find("\"Collectibles\":42"), std::string::npos) << last;
    fs::remove_all(dir);
}

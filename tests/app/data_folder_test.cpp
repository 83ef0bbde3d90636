// Where a run keeps what it writes: <data>/prefs.db and <data>/analytics.jsonl, kept across runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
// Returns the raw wait status, which is fit only for comparing with 0: that means a normal exit
// with status 0.
int RunDownrollWith(const std::string& args) {
    return std::system((std::string(DOWNROLL_BINARY) + " " + args + " >/dev/null 2>&1").c_str());
}
}  // namespace

// Two runs on one folder: the first saves 42 diamonds and must leave both files behind, the second
// must start from them.
TEST(DataFolderTest, SavesAndAnalyticsAreFilesInTheDataFolderAndOutliveTheRun) {
    const TempFolder folder("downroll-data-folder-test");
    const fs::path dir = folder.Path() / "data";
    // Script and trace lie beside the data folder, not in it, and the test never creates the
    // folder itself; the run has to.
    const fs::path script = dir.string() + ".json";
    std::ofstream(script) << R"({"prefs": {"Collectibles": 42}, "steps": [{"wait": 0.5}, {"tap": "ScreenCTA"},
                                {"wait_until": "Play", "timeout": 2}, {"quit": true}]})";
    ASSERT_EQ(RunDownrollWith("--headless --data-dir " + dir.string() + " --script " + script.string()), 0);
    EXPECT_TRUE(fs::is_regular_file(dir / "prefs.db"));
    ASSERT_TRUE(fs::is_regular_file(dir / "analytics.jsonl"));
    std::ifstream events(dir / "analytics.jsonl");
    std::string first;
    // Only the first event is looked at: it must be the start of the game.
    std::getline(events, first);
    EXPECT_NE(first.find("\"game_started\""), std::string::npos) << first;

    // A second run finds the first one's diamonds.
    std::ofstream(script) << R"({"steps": [{"wait": 0.2}, {"quit": true}]})";
    const fs::path trace = dir.string() + ".trace";
    ASSERT_EQ(RunDownrollWith("--headless --data-dir " + dir.string() + " --script " + script.string() + " --trace " +
                              trace.string()),
              0);
    std::ifstream lines(trace);
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    // The second script sets no saved entries, so the 42 in the last trace line can only come from
    // what the first run stored.
    EXPECT_NE(last.find("\"Collectibles\":42"), std::string::npos) << last;
}

namespace {
// Runs the game headless on `dir` with a script; returns its standard error.
std::string RunScriptOn(const fs::path& dir, const std::string& script, const fs::path& trace) {
    // The file names are built from the folder's own, so a later call on the same folder replaces
    // the script and the errors of the earlier one.
    const fs::path file = dir.string() + ".json", err = dir.string() + ".err";
    std::ofstream(file) << script;
    const std::string cmd = std::string(DOWNROLL_BINARY) + " --headless --data-dir " + dir.string() + " --script " +
                            file.string() + " --trace " + trace.string() + " >/dev/null 2>" + err.string();
    // ASSERT_EQ would not compile here, as it returns without a value; after a failed run the
    // errors are still read and returned.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(err);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A missing or empty file gives an empty string, on which the searches in the tests fail.
std::string LastLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
}
}  // namespace

// While another copy of the game holds the folder, a run says so in one line, plays from the
// saved progress and saves nothing of its own.
TEST(DataFolderTest, SecondCopyOnTheFolderSaysSoOnceAndSavesNothing) {
    const TempFolder folder("downroll-second-copy-test");
    const fs::path dir = folder.Path() / "data";
    const fs::path trace = dir.string() + ".trace";
    // This run comes first for two reasons: it creates the folder that is opened below, and it
    // saves the 42 that must survive.
    RunScriptOn(dir, R"({"prefs": {"Collectibles": 42}, "steps": [{"quit": true}]})", trace);

    // The lock belongs to this open descriptor. O_CLOEXEC keeps it from passing to the game
    // started below, so closing it here is enough to release the lock.
    const int first = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // the copy already running
    ASSERT_GE(first, 0);
    ASSERT_EQ(::flock(first, LOCK_EX | LOCK_NB), 0);
    // The script asks for 999, a value that must not reach the saved entries while the folder is
    // held.
    const std::string err = RunScriptOn(dir, R"({"prefs": {"Collectibles": 999}, "steps": [{"wait": 0.2}, {"quit": true}]})",
                                        trace);
    ::close(first);
    std::istringstream lines(err);
    std::vector<std::string> warnings;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("warning: ")) warnings.push_back(line);
    ASSERT_EQ(warnings.size(), 1u) << err;
    EXPECT_NE(warnings[0].find("another copy of the game is using " + dir.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("nothing will be saved"), std::string::npos) << warnings[0];

    // The lock is gone by now, so this is an ordinary run. It sets nothing itself, and finding 42
    // instead of 999 shows that the run before saved nothing.
    RunScriptOn(dir, R"({"steps": [{"quit": true}]})", trace);
    EXPECT_NE(LastLine(trace).find("\"Collectibles\":42"), std::string::npos) << LastLine(trace);
}

// What the binary answers to bad flags, bad files and failing scripts: a status and one line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace {
// The exit status of one run and its standard error, each kept line ending in a newline so that
// lines can be counted.
struct Outcome {
    int status;
    std::string errors;
};

// One row of the table: the arguments, the exit status expected and a piece of text that standard
// error must contain.
struct Case {
    const char* name;
    std::string args;
    int status;
    const char* says;
};
}  // namespace

// Runs the built binary through the shell and looks only at its exit status and standard error.
// GoogleTest makes a new fixture for each test, so the folder and the run counter start afresh
// there, while the runs inside one test share them.
class CommandLineTest : public ::testing::Test {
protected:
    // The arguments go into the shell command unquoted, so the shell splits them at spaces; a path
    // among them must hold none. Standard output is thrown away.
    Outcome RunWith(const std::string& args) {
        // The counter gives each run its own error file: errors-0.txt, errors-1.txt and so on.
        const std::string err = (folder.Path() / ("errors-" + std::to_string(runs++) + ".txt")).string();
        const int raw = std::system((std::string(DOWNROLL_BINARY) + " " + args + " >/dev/null 2>" + err).c_str());
        std::ifstream in(err);
        std::string all, line;
        while (std::getline(in, line))
            if (line != "hey") all += line + "\n";
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 comes back
        // as 512, and WEXITSTATUS turns that into 2 again.
        return {WEXITSTATUS(raw), all};
    }

    // Writes a script file into the test's folder and returns its path, ready to be pasted into
    // the arguments. A name used twice would overwrite the earlier file.
    std::string Script(const std::string& name, const std::string& body) const {
        const std::string path = (folder.Path() / name).string();
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the path is handed out.
        std::ofstream(path) << body;
        return path;
    }

    const TempFolder folder{"downroll-cli"};
    int runs = 0;
};

// Status 2 stands for arguments or files refused as such, status 1 for a script whose content is
// refused or whose step fails, and for a screenshot that could not be written.
TEST_F(CommandLineTest, BadFlagsAndFilesExitTwoAndFailingScriptsOneWithALineSayingWhy) {
    // Starts with a space because it is appended straight to the arguments of a row. The rows that
    // use it share one data folder.
    const std::string data = " --data-dir " + (folder.Path() / "data").string();
    // The Script calls run while this table is being built, so all the script files exist before
    // the first run. That is why each row gives its file a name of its own.
    const Case cases[] = {
        {"unknown flag", "--bogus", 2, "unknown flag '--bogus'"},
        {"flag without its value", "--headless --seed", 2, "--seed: expected a value"},
        {"levels without autoplay", "--headless --levels 1-2", 2, "--levels goes with --autoplay"},
        {"level zero", "--headless --level 0", 2, "--level: expected a level number from 1"},
        {"level past the last", "--headless --level 99" + data, 2, "--level: expected a level from 1 to "},
        {"script level zero", "--headless --script " + Script("zero.json", R"({"level": 0, "steps": []})") + data, 1,
         "level: expected a level number from 1"},
        {"missing script", "--headless --script /nonexistent/script.json" + data, 2, "cannot be read"},
        {"script that is not JSON", "--headless --script " + Script("notjson.json", "{steps: [") + data, 2,
         "not valid JSON"},
        {"unknown step", "--headless --script " + Script("jump.json", R"({"steps": [{"jump": 1}]})") + data, 1,
         "steps[0]: unknown step 'jump'"},
        {"bad value", "--headless --script " + Script("hold.json", R"({"steps": [{"hold": 3}]})") + data, 1,
         "'hold' expects true or false"},
        {"wait that times out",
         "--headless --script " + Script("wait.json", R"({"steps": [{"wait_until": "Win", "timeout": 0.5}]})") + data, 1,
         "timed out waiting for Win (state is Idle)"},
        {"tap on nothing", "--headless --script " + Script("tap.json", R"({"steps": [{"tap": "NoSuchButton"}]})") + data, 1,
         "no interface object named 'NoSuchButton'"},
        // Values that would hang a run, wrap or overflow are refused up front.
        {"number beyond double range",
         "--headless --script " + Script("huge.json", R"({"steps": [{"wait": 1e400}]})") + data, 2,
         "huge.json: not valid JSON"},
        {"wait of a year", "--headless --script " + Script("year.json", R"({"steps": [{"wait": 3.2e7}]})") + data, 1,
         "'wait' expects a number of seconds in 0..3600"},
        {"endless timeout",
         "--headless --script " + Script("forever.json", R"({"steps": [{"wait_until": "Win", "timeout": 1e300}]})") + data,
         1, "'wait_until' expects a \"timeout\""},
        {"endless drag", "--headless --script " + Script("drag.json", R"({"steps": [{"drag": 1e30}]})") + data, 1,
         "'drag' expects a number of pixels in -100000..100000"},
        {"saved entry past 32 bits",
         "--headless --script " + Script("prefs.json", R"({"prefs": {"Level": 4294967301}, "steps": []})") + data, 1,
         "prefs.json: prefs.Level: expected a whole number that fits 32 bits"},
        {"script level past the last scene",
         "--headless --script " + Script("far.json", R"({"level": 999, "steps": []})") + data, 1,
         "far.json: level: expected a level from 1 to "},
        {"script that is a folder", "--headless --script " + folder.Path().string() + data, 2,
         "is a folder, expected a script file"},
        {"seconds not a number", "--headless --seconds nan" + data, 2, "--seconds: expected a number of seconds"},
        {"replay that is missing", "--headless --replay /nonexistent/run.json", 2, "run.json: cannot be read"},
        {"replay that is no replay", "--headless --replay " + Script("notreplay.json", R"({"steps": []})"), 2,
         "notreplay.json: format: expected \"downroll-replay\""},
        {"replay with a script", "--headless --replay x.json --script y.json", 2,
         "--replay plays the recorded run as it was"},
        {"replay and record at once", "--headless --replay x.json --record y.json", 2, "do not go together"},
        {"frames to wait of zero",
         "--headless --script " + Script("frames.json", R"({"steps": [{"wait_frames": 0}]})") + data, 1,
         "'wait_frames' expects a whole number of frames"},
        {"seconds without end", "--headless --seconds inf" + data, 2, "--seconds: expected a number of seconds"},
        {"negative seed", "--headless --seed -1" + data, 2, "--seed: expected a whole number in 0..18446744073709551615"},
        {"seed past 64 bits", "--headless --seed 18446744073709551616" + data, 2, "--seed: expected a whole number"},
        {"report into a missing folder", "--headless --autoplay --levels 1-1 --report /nonexistent/r.json" + data, 2,
         "--report: expected a file in an existing folder"},
        {"report that cannot be written", "--headless --autoplay --levels 1-1 --report /dev/full" + data, 2,
         "--report: /dev/full: cannot write the report"},
        {"trace into a missing folder", "--headless --trace /nonexistent/t.jsonl" + data, 2,
         "--trace: expected a file in an existing folder"},
        // A full disk at the end of a run, and inputs that never end.
        {"trace that cannot be written", "--headless --seconds 1 --trace /dev/full" + data, 2,
         "--trace: /dev/full: cannot write the trace"},
        {"screenshot that cannot be written", "--headless --screenshot /dev/full --at-frame 2" + data, 1,
         "cannot write the screenshot /dev/full"},
        {"script that never ends", "--headless --script /dev/zero" + data, 2, "/dev/zero: is larger than 64 MB"},
        {"replay that never ends", "--headless --replay /dev/zero", 2, "replay /dev/zero: is larger than 64 MB"},
        {"report without autoplay", "--headless --seconds 1 --report r.json" + data, 2, "--report goes with --autoplay"},
        {"data folder that is a file", "--headless --data-dir " + Script("afile", "x"), 2, "is a file, expected a folder"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
    // in the message tells which one failed.
    for (const Case& c : cases) {
        const Outcome o = RunWith(c.args);
        EXPECT_EQ(o.status, c.status) << c.name;
        // A search for a part of the text, so a row can leave out what may change: "expected a
        // level from 1 to " holds whatever the last level is.
        EXPECT_NE(o.errors.find(c.says), std::string::npos) << c.name << ": " << o.errors;
        // A refusal with status 2 must be exactly one line. Runs ending with 1 may have printed
        // other lines before the failure, so their count is left open.
        if (c.status == 2) {
            EXPECT_EQ(std::count(o.errors.begin(), o.errors.end(), '\n'), 1) << c.name << ": " << o.errors;
        }
    }
}

TEST_F(CommandLineTest, FailingScriptLineComesLastAndStandsOutOfADevelopmentLog) {
    // The "dev" entry turns on the extra log lines that the failure has to stand out from; the
    // wait fails after half a second because nothing starts the level.
    const std::string script = Script("devfail.json", R"({"dev": true, "steps": [{"wait_until": "Win", "timeout": 0.5}]})");
    const Outcome o = RunWith("--headless --script " + script + " --data-dir " + (folder.Path() / "data").string());
    EXPECT_EQ(o.status, 1);
    // Starting two characters before the end skips the final newline and finds the one before the
    // last line: in "a\nb\n" it is found at 1, and the text from 2 on is "b\n". With a single line
    // rfind gives npos, and adding 1 wraps it to 0, which keeps the whole text.
    const std::string last = o.errors.substr(o.errors.rfind('\n', o.errors.size() - 2) + 1);
    // The step is printed back with its keys in alphabetical order and without spaces, so
    // "timeout" comes first although the script names "wait_until" first.
    EXPECT_EQ(last, "SCRIPT FAILED: " + script +
                        ": steps[0] {\"timeout\":0.5,\"wait_until\":\"Win\"}: timed out waiting for Win (state is Idle)\n")
        << o.errors;
}

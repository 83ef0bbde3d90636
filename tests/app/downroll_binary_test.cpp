// The built game binary as tools and players run it: headless screenshots through the offscreen
// GL context, and a clear refusal when there is no display to open a window on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
// The status stays -1 when the command did not end by a normal exit, so it matches none of the
// statuses expected here.
struct Outcome {
    int status = -1;
    std::string err;
};

// Gives each test its own temporary folder and two helpers: Downroll runs the binary and collects
// its exit status and errors, PngSize reads the size of a screenshot it left.
class DownrollBinaryTest : public ::testing::Test {
protected:
    // Runs the binary through the shell with `env` first (e.g. "-u DISPLAY"), in a fresh data folder.
    Outcome Downroll(const std::string& env, const std::string& args) const {
        const fs::path err = dir / "stderr.txt";
        // The env part stands before the binary, so its "-u NAME" and "NAME=value" words change
        // only that run. Single quotes keep paths with spaces whole; a path holding a single quote
        // would break the command.
        const std::string cmd = "env " + env + " '" + std::string(DOWNROLL_BINARY) + "' --data-dir '" +
                                (dir / "data").string() + "' " + args + " >/dev/null 2>'" + err.string() + "'";
        Outcome r;
        const int raw = std::system(cmd.c_str());
        // WEXITSTATUS has a meaning only after a normal exit, hence the check first.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(err);
        r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return r;
    }

    // Width and height from a PNG's header; 0x0 when the file is no PNG.
    static std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& p) {
        // A PNG opens with 8 signature bytes, then the header chunk's length and type at 4 bytes
        // each, so the width stands at byte 16 and the height at 20; 24 bytes are all that is
        // needed.
        std::ifstream in(p, std::ios::binary);
        unsigned char h[24] = {};
        in.read(reinterpret_cast<char*>(h), sizeof h);
        const unsigned char magic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // A file that is missing or shorter than 24 bytes fails the read and gives 0x0 as well.
        if (!in || !std::equal(magic, magic + 8, h)) return {0, 0};
        // PNG numbers have their highest byte first: 00 00 02 1C is 2 * 256 + 28 = 540. The bytes
        // are made unsigned 32-bit before shifting, since as plain int a high first byte would run
        // into the sign.
        auto be = [&](int at) {
            return std::uint32_t(h[at]) << 24 | std::uint32_t(h[at + 1]) << 16 | std::uint32_t(h[at + 2]) << 8 |
                   std::uint32_t(h[at + 3]);
        };
        return {be(16), be(20)};
    }

    // Must stay above dir, which is initialised from it; members are set up in the order they are
    // declared.
    TempFolder folder{"downroll-binary-test"};
    const fs::path dir = folder.Path();
};

// Without any display: the offscreen driver must not need one.
const std::string NoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct ShotCase {
    std::string name, args;
    std::uint32_t width, height;
};
class ScreenshotTest : public DownrollBinaryTest, public ::testing::WithParamInterface<ShotCase> {};
}  // namespace

// Takes frame 30 in each way of running headless and compares the PNG's size with the expected
// one; the picture itself is not looked at.
TEST_P(ScreenshotTest, WritesTheFrameAskedForAtTheScreenSize) {
    const ShotCase& c = GetParam();
    const fs::path shot = dir / "shot.png";
    const Outcome r = Downroll(NoDisplay, "--headless " + c.args + " --screenshot '" + shot.string() + "' --at-frame 30");
    // Both the status and the text are checked, so another refusal with status 2 still fails the
    // test instead of skipping it.
    if (r.status == 2 && r.err.find("no offscreen GL context") != std::string::npos)
        GTEST_SKIP() << "this machine gives the offscreen driver no GL context: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(shot), std::make_pair(c.width, c.height));
}

// Without --window the picture is 540 by 960; the WindowSize row shows that the flag changes it.
INSTANTIATE_TEST_SUITE_P(Runs, ScreenshotTest,
                         ::testing::Values(ShotCase{"Default", "--seconds 1", 540, 960},
                                           ShotCase{"WindowSize", "--seconds 1 --window 320x480", 320, 480},
                                           ShotCase{"Autoplay", "--autoplay --levels 1-1", 540, 960},
                                           ShotCase{"Script",
                                                    "--script '" + std::string(DOWNROLL_SOURCE_DIR) +
                                                        "/tests/scenarios/level_cycle_start.json'",
                                                    540, 960}),
                         [](const auto& info) { return info.param.name; });

// The run is over after half a second, before frame 1000 comes, so it must end with 1 and leave no
// picture file.
TEST_F(DownrollBinaryTest, AScreenshotThatNeverCameIsAnError) {
    const Outcome r = Downroll(NoDisplay, "--headless --seconds 0.5 --screenshot '" + (dir / "late.png").string() +
                                              "' --at-frame 1000");
    if (r.status == 2 && r.err.find("no offscreen GL context") != std::string::npos) GTEST_SKIP() << r.err;
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("before --at-frame 1000"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "late.png"));
}

TEST_F(DownrollBinaryTest, WithNoDisplayTheWindowRunSaysSoInOneLine) {
    const Outcome r = Downroll(NoDisplay, "");
    EXPECT_EQ(r.status, 2);
    // rfind with position 0 looks only at the start of the text, so nothing may be printed before
    // this line. The reason in the brackets is left open.
    EXPECT_EQ(r.err.rfind("downroll: no display available (", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("; try ./run sim --autoplay --levels 1-3\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.db")) << "nothing is set up for a window that cannot open";
}

namespace {
// A window run on SDL's offscreen driver: a real window runner, no display needed.
const std::string OffscreenWindow = "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";

// One script, the status the run must end with and a text its errors must contain; the last field
// also demands that no saved entries were created.
struct WindowScriptCase {
    std::string name, script;
    int status;
    std::string said;  // on stderr
    bool refusedBeforeTheRun = false;
};
class WindowScriptTest : public DownrollBinaryTest, public ::testing::WithParamInterface<WindowScriptCase> {};
}  // namespace

// Runs the script in a window of 320 by 480 and compares how it ends. The data folder is new for
// each case, so a prefs.db found there was made by this run.
TEST_P(WindowScriptTest, EndsAsTheScriptSays) {
    const WindowScriptCase& c = GetParam();
    const fs::path script = dir / "s.json";
    std::ofstream(script) << c.script;
    const Outcome r = Downroll(OffscreenWindow, "--window 320x480 --script '" + script.string() + "'");
    // The case with broken JSON expects status 2 too, so only the text can tell a missing driver
    // from the refusal under test.
    if (r.status == 2 && r.err.find("no display available") != std::string::npos) GTEST_SKIP() << r.err;
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    if (c.refusedBeforeTheRun) EXPECT_FALSE(fs::exists(dir / "data" / "prefs.db")) << "nothing is set up for a bad script";
}

// The newline before "SCRIPT FAILED" asks for the message to begin a line of its own after earlier
// output. Steps are counted from 0, so "steps[1]" is the tap after the wait.
INSTANTIATE_TEST_SUITE_P(
    Runs, WindowScriptTest,
    ::testing::Values(WindowScriptCase{"Quits", R"({"steps": [{"wait_frames": 3}, {"quit": true}]})", 0, ""},
                      WindowScriptCase{"AFailedWaitSaysWhichStep", R"({"steps": [{"wait_until": "Win", "timeout": 0.2}]})",
                                       1, "\nSCRIPT FAILED: "},
                      WindowScriptCase{"AnUnknownTapSaysWhichStep", R"({"steps": [{"wait": 0.5}, {"tap": "NoSuchButton"}]})",
                                       1, "steps[1]"},
                      WindowScriptCase{"ABadStepIsRefusedBeforeTheWindow", R"({"steps": [{"jump": 1}]})", 1,
                                       "unknown step 'jump'", true},
                      WindowScriptCase{"NotJsonIsABadArgument", "{steps", 2, "s.json", true}),
    [](const auto& info) { return info.param.name; });

TEST_F(DownrollBinaryTest, AWindowScriptPlaysTheLevelAndShootsTheWindowsFrame) {
    // The autopilot starts level 2 from its call-to-action: only a script's input reaching the
    // game gets the race going, and the shot is the window's own frame at its size.
    const fs::path script = dir / "race.json", shot = dir / "race.png";
    // The raw text is cut in two so that the picture's path can be put between the quotes of
    // "screenshot"; the first part ends with the opening quote and the second begins with the
    // closing one.
    std::ofstream(script) << R"({"prefs": {"Level": 2}, "steps": [{"autopilot": true},
        {"wait_until": "Play", "timeout": 20}, {"wait": 0.5}, {"screenshot": ")"
                          << shot.string() << R"("}, {"quit": true}]})";
    const Outcome r = Downroll(OffscreenWindow, "--window 320x480 --script '" + script.string() + "'");
    if (r.status == 2 && r.err.find("no display available") != std::string::npos) GTEST_SKIP() << r.err;
    // Status 0 also means that Play was reached within 20 seconds, as a wait that times out ends
    // the run with 1.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(shot), std::make_pair(320u, 480u));
}

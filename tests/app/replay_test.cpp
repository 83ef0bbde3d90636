// Replay files: what a recording keeps comes back exactly, a damaged or foreign file is refused
// with one line naming what is wrong, and the binary replays a recorded run to the same trace.
#include "app/lib/replay.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "support/temp_folder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
class ReplayFileTest : public ::testing::Test {
protected:
    static std::string Read(const fs::path& p) {
        // Binary on both ways, so that no line ending is translated and texts can be compared byte
        // for byte.
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const fs::path& p, const std::string& text) const { std::ofstream(p, std::ios::binary) << text; }

    // A small run: a tap, a drag with a long quiet stretch, a key, a changed frame time.
    static Replay Sample() {
        Replay r;
        r.version = "9.9.9";
        // The largest unsigned 64-bit value. Neither a signed number nor a double can hold it, so
        // a seed that passed through either on its way to the file would come back changed.
        r.seed = 18446744073709551615ull;
        r.level = 4;
        r.dev = true;
        r.prefs = {{"Level", 3}, {"Collectibles", -7}};
        r.prefsAfterBoot = {{"Level", 5}};
        // Deliberately not valid JSON, and with a quote in it: the ghost's text has to be carried
        // as plain text, escaped but not parsed.
        r.files = {{"ghosts/level-04.json", "{\"broken"}};
        // One frame is altered and pushed again and again, so whatever is not reset carries over:
        // the pointer stays held from the first frame to the last.
        Replay::Frame f;
        f.input.pointerHeld = f.input.pointerPressedThisFrame = true;
        f.input.pointerPosition = {540, 480.25f};
        r.frames.push_back(f);
        f.input.pointerPressedThisFrame = false;
        f.input.mouseX = 2.4f;
        f.input.pointerPosition.x += 24;
        r.frames.push_back(f);
        f.input.mouseX = 0;
        // Fifty equal frames, at indices 2 to 51. With the two before and the two after, the
        // sample has 54.
        for (int i = 0; i < 50; ++i) r.frames.push_back(f);
        // Both keys are down and held in this frame, and only held in the next, so a file that
        // kept one set for both would be caught.
        f.input.keysDown = f.input.keysHeld = {Key::Escape, Key::Left};
        f.frameTime = 0.0333f;
        f.prefs = {{"Level", 6}};
        f.pause = true;
        r.frames.push_back(f);
        f.input.keysDown.clear();
        // Saved entries and the pause belong to a single frame; the last one checks that they do
        // not leak into what follows.
        f.prefs.clear();
        f.pause = false;
        f.input.screenWidth = 600;
        r.frames.push_back(f);
        return r;
    }

    TempFolder folder{"downroll-replay-test"};
    const fs::path dir = folder.Path();
};
}  // namespace

TEST_F(ReplayFileTest, KeepsTheStartAndEveryFrameExactly) {
    const Replay r = Sample();
    ASSERT_TRUE(r.Save(dir / "r.json"));
    // The version passed in has to be the one in the file, or loading is refused, as the
    // OtherVersion case below shows.
    const Replay back = Replay::Load(dir / "r.json", "9.9.9");
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.level, r.level);
    EXPECT_EQ(back.dev, r.dev);
    EXPECT_EQ(back.prefs, r.prefs);
    EXPECT_EQ(back.prefsAfterBoot, r.prefsAfterBoot);
    EXPECT_EQ(back.files, r.files);
    // Fatal, since the loop indexes both lists by the recorded count.
    ASSERT_EQ(back.frames.size(), r.frames.size());
    for (size_t i = 0; i < r.frames.size(); ++i) {
        const Replay::Frame &a = r.frames[i], &b = back.frames[i];
        SCOPED_TRACE("frame " + std::to_string(i));
        // Compared without tolerance. Values such as 0.0333f and 2.4f have no exact binary form,
        // so the file must carry enough digits to give back the very same float.
        EXPECT_EQ(b.frameTime, a.frameTime);
        EXPECT_EQ(b.input.pointerHeld, a.input.pointerHeld);
        EXPECT_EQ(b.input.pointerPressedThisFrame, a.input.pointerPressedThisFrame);
        EXPECT_EQ(b.input.pointerPosition.x, a.input.pointerPosition.x);
        EXPECT_EQ(b.input.pointerPosition.y, a.input.pointerPosition.y);
        EXPECT_EQ(b.input.mouseX, a.input.mouseX);
        EXPECT_EQ(b.input.keysHeld, a.input.keysHeld);
        EXPECT_EQ(b.input.keysDown, a.input.keysDown);
        EXPECT_EQ(b.input.screenWidth, a.input.screenWidth);
        EXPECT_EQ(b.prefs, a.prefs);
        EXPECT_EQ(b.pause, a.pause);
    }
    // The quiet stretch is one count, not fifty frames.
    EXPECT_NE(Read(dir / "r.json").find("\n  50,"), std::string::npos);
}

// One way to spoil a good file: `name` becomes part of the test's name, so it may hold only
// letters and digits, `damage` edits the parsed file in place, and `says` is a piece of the
// message expected.
struct BadReplay {
    std::string name;
    std::function<void(json&)> damage;
    std::string says;
};
class RefusedReplayTest : public ReplayFileTest, public ::testing::WithParamInterface<BadReplay> {};

TEST_P(RefusedReplayTest, NamesWhatIsWrongInOneLine) {
    ASSERT_TRUE(Sample().Save(dir / "good.json"));
    // The damage is done to parsed JSON and written out again, so the file stays well formed and
    // the refusal has to come from checking its contents, not from the parser.
    json j = json::parse(Read(dir / "good.json"));
    GetParam().damage(j);
    Write(dir / "bad.json", j.dump());
    try {
        Replay::Load(dir / "bad.json", "9.9.9");
        FAIL() << "accepted";
    } catch (const ReplayError& e) {
        // Only ReplayError is caught. Any other exception, such as one from the JSON library,
        // leaves the body and fails the test.
        const std::string what = e.what();
        EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
}

// Where `says` is a path it leads to the value at fault: "files.../prefs.db" is "files." followed
// by the key "../prefs.db". The two frame count cases leave frame_count alone and change the list,
// one dropping its last entry, the other adding a run of 3 quiet frames.
INSTANTIATE_TEST_SUITE_P(
    Damage, RefusedReplayTest,
    ::testing::Values(
        BadReplay{"OtherVersion", [](json& j) { j["version"] = "9.9.8"; }, "made by version 9.9.8"},
        BadReplay{"NotAReplay", [](json& j) { j.erase("format"); }, "format"},
        BadReplay{"FewerFramesThanCounted", [](json& j) { j["frames"].erase(j["frames"].size() - 1); }, "cut off"},
        BadReplay{"MoreFramesThanCounted", [](json& j) { j["frames"].push_back(3); }, "frames["},
        BadReplay{"UnknownKey", [](json& j) { j["frames"][0]["dx"] = 1; }, "frames[0].dx"},
        BadReplay{"BadKeyName", [](json& j) { j["frames"][0]["keys"] = {"Tab"}; }, "frames[0].keys"},
        BadReplay{"NegativeFrameTime", [](json& j) { j["frames"][0]["dt"] = -1; }, "frames[0].dt"},
        BadReplay{"HugeFrameCount", [](json& j) { j["frame_count"] = 1e15; }, "frame_count"},
        BadReplay{"FileOutsideTheGhosts", [](json& j) { j["files"]["../prefs.db"] = ""; }, "files.../prefs.db"},
        BadReplay{"FractionalSavedEntry", [](json& j) { j["prefs"]["Level"] = 1.5; }, "prefs.Level"},
        BadReplay{"FormatOfAnotherType", [](json& j) { j["format"] = 7; }, "format"},
        // Read as signed this wraps to -1, which a saved entry could hold.
        BadReplay{"SavedEntryBeyondSigned", [](json& j) { j["prefs"]["Level"] = UINT64_MAX; }, "prefs.Level"},
        BadReplay{"PointerBeyondFloat", [](json& j) { j["frames"][0]["x"] = 1e300; }, "frames[0].x"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ReplayFileTest, RefusesAFileCutOffMidway) {
    ASSERT_TRUE(Sample().Save(dir / "r.json"));
    const std::string text = Read(dir / "r.json");
    // Half of the text lacks its closing brackets, so here the JSON itself is broken. That, and a
    // file that is not there at all, must both surface as ReplayError.
    Write(dir / "cut.json", text.substr(0, text.size() / 2));
    EXPECT_THROW(Replay::Load(dir / "cut.json", "9.9.9"), ReplayError);
    EXPECT_THROW(Replay::Load(dir / "missing.json", "9.9.9"), ReplayError);
}

TEST_F(ReplayFileTest, GhostFilesGoBackInsideTheDataFolderOnly) {
    fs::create_directories(dir / "a" / "ghosts");
    Write(dir / "a" / "ghosts" / "level-02.json", "ghost text");
    Write(dir / "a" / "prefs.db", "not carried");
    const auto files = ReplayableFiles(dir / "a");
    // The whole map is compared, so prefs.db turning up would fail it. Keys are paths relative to
    // the data folder.
    ASSERT_EQ(files, (std::map<std::string, std::string>{{"ghosts/level-02.json", "ghost text"}}));
    // Folder "b" does not exist yet; restoring has to create it and "ghosts" inside it.
    RestoreReplayFiles(dir / "b", files);
    EXPECT_EQ(Read(dir / "b" / "ghosts" / "level-02.json"), "ghost text");
}

namespace {
// Gives the exit status, or -1 when a signal ended the run, which matches neither status the tests
// expect. `args` reaches the shell as it is, so callers quote their paths. `err` is overwritten by
// each run.
int RunDownroll(const std::string& args, const fs::path& err) {
    const std::string cmd = "'" + std::string(DOWNROLL_BINARY) + "' " + args + " >/dev/null 2>'" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
}  // namespace

// The promise of a replay file: the run it recorded, again, to the byte. A scripted run, and
// an autoplay whose runner itself moves the saved level on between races.
TEST_F(ReplayFileTest, BinaryReplaysARecordedRunToTheSameTrace) {
    const fs::path script = fs::path(DOWNROLL_SOURCE_DIR) / "tests/scenarios/steer_into_hole.json";
    // The scripted run starts from a data folder it then changes; the replay is given none, so
    // what it needs from there must come out of the recording.
    const std::string runs[] = {"--script '" + script.string() + "' --data-dir '" + (dir / "data").string() + "'",
                                "--autoplay --levels 1-3"};
    const fs::path err = dir / "err.txt";
    for (const std::string& run : runs) {
        SCOPED_TRACE(run);
        ASSERT_EQ(RunDownroll("--headless " + run + " --trace '" + (dir / "a.jsonl").string() + "' --record '" +
                                  (dir / "r.json").string() + "'",
                              err),
                  0)
            << Read(err);
        ASSERT_EQ(RunDownroll("--headless --replay '" + (dir / "r.json").string() + "' --trace '" +
                                  (dir / "b.jsonl").string() + "'",
                              err),
                  0)
            << Read(err);
        const std::string a = Read(dir / "a.jsonl");
        // Two missing traces would both read as empty and count as equal.
        EXPECT_GT(a.size(), 1000u);
        // A plain truth check, so that a mismatch does not print two whole traces.
        EXPECT_TRUE(a == Read(dir / "b.jsonl"));
    }

    const std::string text = Read(dir / "r.json");
    // Each turn of the loop overwrites r.json, so this cuts the autoplay's recording. Losing 40
    // bytes at the end must be refused before anything is played, with status 2 and a single line
    // naming the file.
    Write(dir / "cut.json", text.substr(0, text.size() - 40));
    EXPECT_EQ(RunDownroll("--headless --replay '" + (dir / "cut.json").string() + "'", err), 2);
    const std::string line = Read(err);
    EXPECT_NE(line.find("cut.json"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
}

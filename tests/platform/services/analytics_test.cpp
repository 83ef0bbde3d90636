// Analytics events: their shape, the JSON-lines file, and failures that must not stop the game.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/analytics.h"
#include "platform/services/jsonl_analytics.h"
#include "platform/services/null_analytics.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/utc_time.h"
#include "support/file_size_limit.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "text_shape.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// std::getline drops the newline and also returns a last line that has none, so "a\nb" and
// "a\nb\n" both give two lines. A file that cannot be opened gives an empty vector rather than an
// error.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Keeps the newlines that Lines drops, so a test can check how the text ends. A missing or empty
// file comes back as an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes exactly two events, a start and a finish. The counts in the tests below build on that, so
// a third call here would break them.
void PlayOneLevel(AnalyticsService& a) {
    a.GameStarted("001");
    a.GameFinished(true, 12.5f, "001");
}
}  // namespace

TEST(AnalyticsTest, EventsCarryTheirFieldsAndListenersSeeThemAsKept) {
    RecordingAnalytics analytics;
    std::vector<json> heard;
    // The listener copies the event, so the later comparison does not depend on how long the
    // service keeps its own.
    analytics.AddListener([&](const json& e) { heard.push_back(e); });
    analytics.GameStarted("001");
    analytics.GameFinished(false, 0.1f, "014");
    // JSON objects compare by key and value, so the order of fields does not matter here. The
    // score does: 0.1f simply widened to double is about 0.10000000149 and would not equal 0.1, so
    // the service has to keep the short decimal.
    const std::vector<json> expected = {
        {{"event", "game_started"}, {"level", "001"}},
        {{"event", "game_finished"}, {"level", "014"}, {"win", false}, {"score", 0.1}},
    };
    EXPECT_EQ(analytics.Events(), expected);
    EXPECT_EQ(heard, expected);
    analytics.Clear();
    EXPECT_TRUE(analytics.Events().empty());
}

// JSON has no notation for NaN or infinity. The null must already be in the kept event, not appear
// just when it is turned into text, because is_null looks at the value in memory.
TEST(AnalyticsTest, ScoreThatIsNotANumberBecomesNull) {
    RecordingAnalytics analytics;
    analytics.GameFinished(true, std::numeric_limits<float>::quiet_NaN(), "002");
    analytics.GameFinished(true, std::numeric_limits<float>::infinity(), "002");
    EXPECT_TRUE(analytics.Events()[0]["score"].is_null());
    EXPECT_TRUE(analytics.Events()[1]["score"].is_null());
}

TEST(AnalyticsTest, AccessPointDefaultsToAListenableNoOpAndForwardsToTheInstalledOne) {
    // The access point is shared by the whole process, so the default is put back first rather
    // than relying on what an earlier test left.
    Analytics::Install(nullptr);
    int heard = 0;
    const int id = Analytics::Get().AddListener([&](const json&) { ++heard; });
    PlayOneLevel(Analytics::Get());
    Analytics::Get().RemoveListener(id);
    Analytics::Get().GameStarted("003");
    // Two events from PlayOneLevel; the start of "003" comes after RemoveListener and must not be
    // counted.
    EXPECT_EQ(heard, 2);

    auto owned = std::make_unique<RecordingAnalytics>();
    // Install takes ownership, so the plain pointer has to be taken before the move. It is read
    // before the next Install replaces the object.
    RecordingAnalytics* recording = owned.get();
    Analytics::Install(std::move(owned));
    PlayOneLevel(Analytics::Get());
    EXPECT_EQ(recording->Events().size(), 2u);
    Analytics::Install(nullptr);
}

TEST(JsonlAnalyticsTest, WritesOneStampedLinePerEventAsSoonAsItHappens) {
    TempFolder dir;
    LogCapture log;
    // Neither "new" nor "downroll" exists yet, so the missing parents have to be created as well.
    const fs::path data = dir.Path() / "new" / "downroll";
    JsonlAnalytics analytics(data);
    EXPECT_EQ(analytics.Path(), data / "analytics.jsonl");

    // Taken just before the first event and matched by one just after the last, so both stamps
    // must fall between the two.
    const std::string before = UtcTime::IsoMillisNow();
    analytics.GameStarted("001");
    ASSERT_EQ(Lines(analytics.Path()).size(), 1u) << "the line is in the file before the next event";
    analytics.GameFinished(true, 12.5f, "001");
    const std::string after = UtcTime::IsoMillisNow();

    // Checked on the raw text, because Lines would give the same result without the final newline.
    EXPECT_TRUE(ReadAll(analytics.Path()).ends_with("}\n"));
    const auto lines = Lines(analytics.Path());
    ASSERT_EQ(lines.size(), 2u);
    // The time has to come first in the raw text. Parsing loses that order, since json keeps its
    // keys sorted and "event" would come before "time".
    EXPECT_TRUE(lines[0].starts_with("{\"time\":\"")) << lines[0];
    const json started = json::parse(lines[0]);
    const json finished = json::parse(lines[1]);
    for (const json& e : {started, finished}) {
        const std::string time = e.at("time");
        EXPECT_TRUE(HasShape(time, "####-##-##T##:##:##.###Z")) << time;
        // The same fixed-width format sorts as time does.
        EXPECT_LE(before, time);
        EXPECT_LE(time, after);
    }
    // Three fields are time, event and level; the finish adds win and score to make five. The
    // counts catch a stray extra field that the lookups below would miss.
    EXPECT_EQ(started.size(), 3u);
    EXPECT_EQ(started["event"], "game_started");
    EXPECT_EQ(started["level"], "001");
    EXPECT_EQ(finished.size(), 5u);
    EXPECT_EQ(finished["event"], "game_finished");
    EXPECT_EQ(finished["level"], "001");
    EXPECT_EQ(finished["win"], true);
    EXPECT_EQ(finished["score"], 12.5);
    EXPECT_TRUE(log.warnings.empty());
}

TEST(JsonlAnalyticsTest, AppendsToTheLinesOfEarlierRuns) {
    TempFolder dir;
    // The temporary is destroyed at the end of this statement, so the first run is over before the
    // next one opens the file. It goes through a pointer because PlayOneLevel takes a non-const
    // reference, which cannot bind to a temporary.
    PlayOneLevel(*std::make_unique<JsonlAnalytics>(dir.Path()));
    JsonlAnalytics again(dir.Path());
    again.GameStarted("002");
    const auto lines = Lines(again.Path());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(json::parse(lines[2])["level"], "002");
}

TEST(JsonlAnalyticsTest, LevelTextIsEscapedNotSpliced) {
    TempFolder dir;
    JsonlAnalytics analytics(dir.Path());
    // A quote, a newline, a backslash and a control character. Written raw, the newline alone
    // would split the event over two lines and the quote would end the string early.
    const std::string odd = "00\"1\n\\\x01";
    analytics.GameStarted(odd);
    const auto lines = Lines(analytics.Path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(json::parse(lines[0])["level"], odd);
}

namespace {
struct Failure {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    std::string name;
    // Returns the data folder to use, broken in its own way.
    std::function<fs::path(const fs::path& tmp)> make;
    // Undoes it, so that the next event can land; empty when it cannot be undone.
    std::function<void(const fs::path& tmp)> repair;
};

const Failure kFailures[] = {
    {"FolderIsAFile",
     [](const fs::path& t) {
         // The temporary stream closes here, which puts a regular file where a parent folder is
         // needed, so nothing can be created below it.
         std::ofstream(t / "blocker") << "x";
         return t / "blocker" / "downroll";
     },
     [](const fs::path& t) { fs::remove(t / "blocker"); }},
    {"FileIsAFolder",
     [](const fs::path& t) {
         // Opening a folder for writing fails. It stays empty, so fs::remove can take it away
         // again in the repair.
         fs::create_directories(t / "analytics.jsonl");
         return t;
     },
     [](const fs::path& t) { fs::remove(t / "analytics.jsonl"); }},
    {"DiskFull",
     [](const fs::path& t) {
         // /dev/full can be opened, but writes to it fail with "no space left", so the error shows
         // up later than in the other two cases.
         fs::create_symlink("/dev/full", t / "analytics.jsonl");
         return t;
     },
     {}},
};

class JsonlFailureTest : public ::testing::TestWithParam<Failure> {
protected:
    TempFolder dir;
    LogCapture log;
};
}  // namespace

TEST_P(JsonlFailureTest, IsLoggedOnceAndNeverStopsTheGame) {
    const fs::path data = GetParam().make(dir.Path());
    JsonlAnalytics analytics(data);
    int heard = 0;
    analytics.AddListener([&](const json&) { ++heard; });

    PlayOneLevel(analytics);
    analytics.GameStarted("002");

    EXPECT_EQ(heard, 3) << "listeners hear events that could not be written";
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find(analytics.Path().string()), std::string::npos) << log.warnings[0];

    // An empty std::function tests as false, so DiskFull ends here.
    if (!GetParam().repair) return;
    GetParam().repair(dir.Path());
    // The same object must recover by itself. After FolderIsAFile is repaired the data folder
    // still does not exist, so this write has to create it too.
    analytics.GameStarted("003");
    const auto lines = Lines(analytics.Path());
    // One line also shows that the three failed events are dropped, not kept back and written
    // later.
    ASSERT_EQ(lines.size(), 1u) << "later events are still tried";
    EXPECT_EQ(json::parse(lines[0])["level"], "003");
    EXPECT_EQ(log.warnings.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JsonlFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return info.param.name; });

namespace {
// Every line of the file is a whole event.
void ExpectWholeLines(const fs::path& file, const std::vector<std::string>& levels) {
    const std::string text = ReadAll(file);
    EXPECT_TRUE(text.ends_with("\n")) << text;
    const auto lines = Lines(file);
    // Has to stop the function on a mismatch, because the loop indexes levels by line number.
    ASSERT_EQ(lines.size(), levels.size()) << text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // accept reports a broken line as a plain failure, where parse would throw.
        ASSERT_TRUE(json::accept(lines[i])) << "line " << i + 1 << ": " << lines[i];
        EXPECT_EQ(json::parse(lines[i])["level"], levels[i]) << lines[i];
    }
}
}  // namespace

TEST(JsonlAnalyticsTest, LineCutOffByAFullDiskLeavesTheNextLinesWhole) {
    TempFolder dir;
    LogCapture log;
    JsonlAnalytics analytics(dir.Path());
    analytics.GameStarted("001");
    {
        // An event's line is longer than 20 bytes, as its time stamp alone takes more, so the
        // write starts and is then cut off.
        FileSizeLimit full(fs::file_size(analytics.Path()) + 20);  // room for part of a line
        ASSERT_TRUE(full.Applied());
        analytics.GameStarted("002");
    }
    EXPECT_EQ(log.warnings.size(), 1u);
    analytics.GameStarted("003");
    // The piece of "002" must be gone, not just ended with a newline: as a line of its own it
    // would make the count three.
    ExpectWholeLines(analytics.Path(), {"001", "003"});
}

TEST(JsonlAnalyticsTest, FileLeftEndingMidLineGetsTheNextEventOnALineOfItsOwn) {
    TempFolder dir;
    // Ends in the middle of a word with no newline, as a run stopped while writing would leave it.
    std::ofstream(dir.Path() / "analytics.jsonl") << "{\"time\":\"2026-12-23T08:15:00.123Z\",\"event\":\"game_sta";
    JsonlAnalytics analytics(dir.Path());
    analytics.GameStarted("004");
    const auto lines = Lines(analytics.Path());
    // The old fragment stays as the first line and is not parsed; the new event must start after a
    // newline of its own.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(json::parse(lines[1])["level"], "004");
}

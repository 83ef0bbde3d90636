/*
 * Plays every chosen level twice in child processes and compares the outcomes with what the level
 * files expect. RunLevelReport lists the runs and keeps up to --jobs children going; Launch forks
 * one, which plays through RunAutoplay and leaves its result in a JSON file. Parent and child
 * share nothing else: when a child ends, Collect reads that file back into its Run. The table is
 * printed once all runs are over, in level order, whatever order they finished in.
 */
#include "app/lib/level_report.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/lib/autoplay_runner.h"
#include "app/lib/game_session.h"
#include "content/game_assets.h"
#include "platform/engine/interrupt.h"
#include "platform/engine/temporary_folder.h"

namespace {
// One planned run and its outcome. The result starts as a crash, so a child that dies before
// writing its report is counted as one without further handling.
struct Run {
    int level = 0;
    bool noSteer = false;
    std::string report;
    pid_t pid = -1;  // while it runs
    // What came back.
    std::string result = "crash";
    std::optional<int> place;
    double seconds = 0;
    std::optional<double> lead;
};

// One run in a child process: a fresh data folder, that level alone, its result as JSON.
pid_t Launch(const Options& given, Run& run) {
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    // The parent leaves here, with the child's pid or with -1 when the fork failed; everything
    // below runs in the child alone.
    if (pid != 0) return pid;
    Options o = given;
    o.levelReport = false;
    o.autoplay = true;
    o.noSteer = run.noSteer;
    o.levels = std::pair{run.level, run.level};
    o.report = run.report;
    // Inside the report's own folder, so that nothing of a run outlives the report.
    o.dataDir = run.report + ".data";
    // The child's own progress lines would mix with the table, so its standard output is dropped.
    // Errors still reach the terminal through stderr.
    if (std::FILE* quiet = std::freopen("/dev/null", "w", stdout)) (void)quiet;
    int status = 1;
    try {
        status = RunAutoplay(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "downroll: level %d: %s\n", run.level, e.what());
    }
    // _exit runs no destructors and flushes no streams, so the session is ended and the streams
    // are flushed by hand. In return the child never destroys its copy of the parent's temporary
    // folder object, which the other runs still need.
    EndSession();
    std::fflush(nullptr);
    _exit(status == 0 ? 0 : 1);
}

// Judges a run by its report file alone, not by the child's exit status. A missing file leaves the
// initial crash, and a file that does not parse or lacks a required field is set back to it.
void Collect(Run& run) {
    std::ifstream in(run.report);
    if (!in) return;
    try {
        const auto j = nlohmann::json::parse(in);
        const auto& l = j.at("levels").at(0);
        run.result = l.at("result").get<std::string>();
        if (!l.at("place").is_null()) run.place = l.at("place").get<int>();
        run.seconds = l.at("game_seconds").get<double>();
        if (l.contains("lead") && !l.at("lead").is_null()) run.lead = l.at("lead").get<double>();
    } catch (const std::exception&) {
        run.result = "crash";
    }
}

// A result of win with place 2 reads "win place 2"; without a place the result stands alone.
std::string Outcome(const Run& r) { return r.result + (r.place ? " place " + std::to_string(*r.place) : ""); }

struct Counts {
    int pads = 0, diamonds = 0, gaps = 0, holes = 0, kickers = 0;
};

Counts CountOf(const LevelData& d) {
    Counts c;
    c.pads = static_cast<int>(d.boosts.size());
    c.diamonds = static_cast<int>(d.diamonds.size());
    for (const auto& s : d.track) {
        if (s.kind == LevelData::SegmentKind::Kicker) ++c.kickers;
        // A gap segment counts either as a hole or as a gap, never as both.
        if (s.kind == LevelData::SegmentKind::Gap) ++(s.hole ? c.holes : c.gaps);
    }
    return c;
}
}  // namespace

int RunLevelReport(const Options& o) {
    // Loading before any fork means that unusable assets stop the report here, once, instead of
    // failing in every child.
    GameAssets::Load(o.assetsDir.empty() ? DefaultAssetsDir().string() : o.assetsDir);
    const std::vector<LevelData> levels = GameAssets::Get().levels;
    const int count = static_cast<int>(levels.size());
    auto [first, last] = o.levels.value_or(std::pair{1, count});
    // Only the upper end needs a check here, since ParseOptions has already refused anything but 1
    // <= A <= B.
    if (last > count) {
        std::fprintf(stderr, "downroll: --levels: the campaign has %d levels\n", count);
        return 2;
    }
    const TemporaryFolder folder("downroll-report");
    const std::filesystem::path& work = folder.Path();
    std::vector<Run> runs;
    // The order matters: each level adds its autopilot run first and its run without steering
    // second, and the table below finds them by position.
    for (int level = first; level <= last; ++level)
        for (bool noSteer : {false, true}) {
            Run r;
            r.level = level;
            r.noSteer = noSteer;
            r.report = (work / (std::to_string(level) + (noSteer ? "-nosteer" : "-autopilot") + ".json")).string();
            runs.push_back(r);
        }
    size_t next = 0, running = 0;
    bool cannotStart = false, told = false;
    for (;;) {
        if (Interrupt::Caught() && !told) {
            // None starts now, and the runs still going end too.
            told = true;
            next = runs.size();
            for (const Run& r : runs)
                if (r.pid > 0) kill(r.pid, SIGTERM);
        }
        // Fills the free places again after each child that ends. Ten levels with --jobs 4 make
        // twenty runs, at most four of them at a time.
        while (next < runs.size() && running < static_cast<size_t>(o.jobs)) {
            runs[next].pid = Launch(o, runs[next]);
            if (runs[next].pid < 0) {
                std::fprintf(stderr, "downroll: cannot start a run\n");
                cannotStart = true;
                next = runs.size();  // the runs started are waited for all the same
                break;
            }
            ++next;
            ++running;
        }
        if (running == 0) break;
        int status = 0;
        const pid_t done = wait(&status);
        if (done < 0) break;
        for (Run& r : runs)
            if (r.pid == done) {
                // A finished pid may be given to another process, so it is cleared before an
                // interrupt could send a signal to it.
                r.pid = -1;
                Collect(r);
                --running;
            }
    }
    // An incomplete set of runs prints no table, as runs that never started would show up as
    // crashes.
    if (cannotStart || Interrupt::Caught()) return 1;

    std::printf(
        "| # | level | world | length | autopilot | time s | lead | no steering | pads | diamonds | gaps | holes | kickers "
        "|\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::vector<std::string> wrong;
    for (int level = first; level <= last; ++level) {
        const LevelData& d = levels[static_cast<size_t>(level - 1)];
        // For --levels 3-5, level 4 has its autopilot run at (4 - 3) * 2 = 2 and its run without
        // steering at 3.
        const Run& pilot = runs[static_cast<size_t>((level - first) * 2)];
        const Run& still = runs[static_cast<size_t>((level - first) * 2 + 1)];
        const Counts c = CountOf(d);
        char lead[32] = "-";
        // The lead is shown with its sign, as +2.0, and only on levels with bots; otherwise the
        // column keeps its dash.
        if (pilot.lead && d.bots > 0) std::snprintf(lead, sizeof lead, "%+.1f", *pilot.lead);
        std::printf("| %d | %s | %s | %.0f | %s | %.1f | %s | %s | %d | %d | %d | %d | %d |\n", level, d.name.c_str(),
                    d.world.c_str(), d.goal, Outcome(pilot).c_str(), pilot.seconds, lead, Outcome(still).c_str(), c.pads,
                    c.diamonds, c.gaps, c.holes, c.kickers);
        const std::string file = std::filesystem::path(d.file).filename().string();
        auto check = [&](const std::optional<LevelData::Outcome>& want, const Run& got, const char* who) {
            // A level file that states no expectation for this kind of run accepts any outcome.
            if (want && !want->Matches(got.result, got.place))
                wrong.push_back("level " + std::to_string(level) + " (" + file + "): " + who + " expected " +
                                want->Describe() + ", got " + Outcome(got));
        };
        check(d.expectAutopilot, pilot, "autopilot");
        check(d.expectNoSteer, still, "no steering");
    }
    for (const std::string& line : wrong) std::printf("%s\n", line.c_str());
    if (wrong.empty()) std::printf("every level as its file expects (%d levels)\n", last - first + 1);
    std::fflush(stdout);
    return wrong.empty() ? 0 : 1;
}

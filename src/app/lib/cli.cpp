#include "app/lib/cli.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <stdexcept>

#include "app/lib/autoplay_runner.h"
#include "app/lib/game_session.h"
#include "app/lib/headless_runner.h"
#include "app/lib/level_report.h"
#include "app/lib/options.h"
#include "app/lib/replay_runner.h"
#include "app/lib/version.h"
#include "app/lib/window_runner.h"
#include "content/game_assets.h"
#include "platform/engine/interrupt.h"

namespace {
// Files the run writes must have a folder to go into; finding out at the end loses the run.
void CheckOutputFile(const char* flag, const std::string& path) {
    if (path.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    if (fs::is_directory(p, ec))
        throw std::invalid_argument(std::string(flag) + ": " + path + " is a folder, expected a file");
    if (!fs::is_directory(folder, ec))
        throw std::invalid_argument(std::string(flag) + ": expected a file in an existing folder, but " + folder.string() +
                                    " is not a folder");
}

void CheckPaths(const Options& o) {
    CheckOutputFile("--report", o.report);
    CheckOutputFile("--trace", o.trace);
    CheckOutputFile("--screenshot", o.screenshot);
    std::error_code ec;
    if (!o.dataDir.empty() && std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_directory(o.dataDir, ec))
        throw std::invalid_argument("--data-dir: " + o.dataDir + " is a file, expected a folder");
}
}  // namespace

int RunDownroll(int argc, char** argv) {
    Options o;
    try {
        o = ParseOptions(argc, argv);
        if (!o.help) CheckPaths(o);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "downroll: %s\n", e.what());
        return 2;
    }
    if (o.version) {
        std::printf("downroll %s\n", GameVersion());
        return 0;
    }
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    // Services go back on every way out, after the run's trace has let go of them.
    struct SessionEnd {
        ~SessionEnd() { EndSession(); }
    } sessionEnd;
    // A window hears Ctrl-C as a quit; a run without one is stopped at the end of a frame.
    if (o.headless || o.levelReport) Interrupt::Watch();
    try {
        if (o.levelReport) return RunLevelReport(o);
        if (o.headless && !o.replay.empty()) return RunHeadlessReplay(o);
        if (o.headless && o.autoplay && o.script.empty()) return RunAutoplay(o);
        if (o.headless) return RunHeadless(o);
        return RunWindow(o);
    } catch (const AssetError& e) {
        std::fprintf(stderr, "downroll: %s\n", e.what());
        return 2;
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "downroll: %s\n", e.what());
        return 2;
    }
}

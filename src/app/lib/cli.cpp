#include "app/lib/cli.h"

#include <cstdio>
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

int RunDownroll(int argc, char** argv) {
    Options o;
    try {
        o = ParseOptions(argc, argv);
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

/*
 * Turns the command line into an Options value and refuses what cannot work before the game
 * starts. ParseOptions goes through the arguments once, checking each value by itself, and then
 * checks the flags against each other, so their order on the command line does not matter for
 * those rules. Every refusal is a std::invalid_argument whose text is meant for the player;
 * RunDownroll prints it and returns 2. Limits that depend on the loaded assets, such as the last
 * level, are left to later code. RunSeed settles which seed a run uses.
 */
#include "app/lib/options.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {
// Accepts the text only when stoi used all of it. For "12x" it reads 2 of 3 characters, so the
// value is refused. Empty text and numbers too big for an int make stoi throw; that is swallowed
// here so that every bad value ends in the same message, with the flag's name in it.
int ParseInt(const std::string& flag, const std::string& v) {
    try {
        size_t used = 0;
        const int n = std::stoi(v, &used);
        if (used == v.size()) return n;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument(flag + ": expected a whole number, got '" + v + "'");
}
}  // namespace

// The limits and defaults quoted here are plain text, so a change to a flag in ParseOptions has to
// be repeated by hand.
const char* UsageText() {
    return "usage: downroll [--level N] [--dev] [--editor] [--data-dir DIR] [--seed N]\n"
           "                [--window WxH] [--fullscreen] [--no-pause-on-focus-loss] [--script FILE]\n"
           "       downroll --headless [--autoplay [--no-steer]] [--levels A-B] [--report FILE] [--script FILE]\n"
           "       downroll --headless --level-report [--levels A-B] [--jobs N]\n"
           "                [--trace FILE] [--seconds S] [--screenshot FILE --at-frame N]\n"
           "       downroll [--headless] --record FILE ... | --replay FILE [--trace FILE]\n"
           "  --level N         start directly from level N (1 is the first; as in --levels)\n"
           "  --dev             development build: developer panel, Space reloads the level\n"
           "  --editor          editor mode: as --dev, and M writes a screenshot\n"
           "  --data-dir DIR    where saves live (default $XDG_DATA_HOME/downroll)\n"
           "  --assets DIR      where the game's assets live (default: ../share/downroll beside the\n"
           "                    installed binary, else the source tree's assets/)\n"
           "  --seed N          seed of the game's random numbers (default: 1 headless, the clock in a window)\n"
           "  --headless        no window, no sound; a fixed 1/60 s frame, as fast as possible\n"
           "  --autoplay        the autopilot plays (with --levels A-B: those levels in order)\n"
           "  --report FILE     with --autoplay: the results as JSON\n"
           "  --no-steer        with --autoplay: only tap the screens' buttons, never steer\n"
           "  --level-report    play every level with the autopilot and without steering, print\n"
           "                    a table and one line per level whose outcome differs from its file\n"
           "  --jobs N          with --level-report: runs at once (default 4)\n"
           "  --script FILE     play a JSON script (docs/scripting.md); in a window at the real frame time\n"
           "  --trace FILE      write a JSON-lines trace of the run\n"
           "  --seconds S       headless run length in game seconds when no script ends it\n"
           "  --screenshot FILE --at-frame N   draw offscreen and write frame N as a PNG\n"
           "  --window WxH      window size (default 540x960, portrait)\n"
           "  --fullscreen      desktop fullscreen (F11 toggles)\n"
           "  --no-pause-on-focus-loss   keep running when the window loses focus\n"
           "  --record FILE     write a replay of the run: seed, saved entries, every frame's input\n"
           "  --replay FILE     play a recorded run again (in a window, or headless with --trace)\n"
           "  --version         print the game's version\n";
}

// Needs argc to be at least 1, because the program's name is skipped. A flag given twice keeps its
// last value.
Options ParseOptions(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the flag and moves i onto it, so the loop's own step then goes
        // past the value. Each call uses up one argument, which is why the branches that need the
        // text more than once keep it in v.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + ": expected a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--record")
            o.record = value();
        else if (a == "--replay")
            o.replay = value();
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--no-steer")
            o.noSteer = true;
        else if (a == "--level-report")
            o.levelReport = true;
        else if (a == "--jobs") {
            // The range is checked at once, so the report's loop can rely on at least one place
            // for a run; with 0 it would never start any.
            o.jobs = ParseInt(a, value());
            if (o.jobs < 1 || o.jobs > 64) throw std::invalid_argument("--jobs: expected 1..64");
        } else if (a == "--dev")
            o.dev = true;
        else if (a == "--editor")
            o.editor = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--no-pause-on-focus-loss")
            o.pauseOnFocusLoss = false;
        else if (a == "--level")
            o.level = ParseInt(a, value());
        else if (a == "--levels") {
            const std::string& v = value();
            // The first dash splits the text: "3-7" gives 3 and 7. A leading dash, as in "-3", is
            // refused here, while "3-" leaves an empty second half that ParseInt refuses.
            const auto dash = v.find('-');
            if (dash == std::string::npos || dash == 0)
                throw std::invalid_argument("--levels: expected A-B, got '" + v + "'");
            const int from = ParseInt(a, v.substr(0, dash)), to = ParseInt(a, v.substr(dash + 1));
            // A single level is written with both ends the same, as in 5-5.
            if (from < 1 || to < from) throw std::invalid_argument("--levels: expected 1 <= A <= B, got '" + v + "'");
            o.levels = {from, to};
        } else if (a == "--script")
            o.script = value();
        else if (a == "--trace")
            o.trace = value();
        else if (a == "--report")
            o.report = value();
        else if (a == "--screenshot")
            o.screenshot = value();
        else if (a == "--at-frame")
            o.atFrame = ParseInt(a, value());
        else if (a == "--data-dir")
            o.dataDir = value();
        else if (a == "--assets")
            o.assetsDir = value();
        else if (a == "--seed") {
            const std::string& v = value();
            char* end = nullptr;
            // strtoull sets errno only on failure, so a value left over from an earlier call could
            // make a good seed look out of range.
            errno = 0;
            const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // strtoull would take "-1" and values past 64 bits silently: refuse both.
            if (v.empty() || *end || v.find_first_not_of("0123456789") != std::string::npos || errno == ERANGE)
                throw std::invalid_argument("--seed: expected a whole number in 0..18446744073709551615, got '" + v + "'");
            o.seed = n;
            // Remembers that the seed was typed, even when it equals the default, so that RunSeed
            // does not replace it with the clock.
            o.seedGiven = true;
        } else if (a == "--seconds") {
            const std::string& v = value();
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            // The range is written as a negated test on purpose: strtod also reads "nan", which
            // fails every comparison and is therefore refused, as "inf" is by the upper limit.
            if (v.empty() || *end || !(s > 0 && s <= MaxRunSeconds))
                throw std::invalid_argument("--seconds: expected a number of seconds, more than 0 and at most 3600, got '" +
                                            v + "'");
            o.seconds = static_cast<float>(s);
        } else if (a == "--window") {
            const std::string& v = value();
            const auto x = v.find('x');
            if (x == std::string::npos) throw std::invalid_argument("--window: expected WxH, got '" + v + "'");
            // "540x960" splits at index 3 into 540 and 960. A second x stays in the height, where
            // ParseInt refuses it.
            o.windowWidth = ParseInt(a, v.substr(0, x));
            o.windowHeight = ParseInt(a, v.substr(x + 1));
            if (o.windowWidth < 64 || o.windowHeight < 64 || o.windowWidth > 8192 || o.windowHeight > 8192)
                throw std::invalid_argument("--window: expected WxH from 64x64 to 8192x8192, got '" + v + "'");
        } else {
            throw std::invalid_argument("unknown flag '" + a + "' (see --help)");
        }
    }
    // From here on the flags are checked against each other, which has to wait until all of them
    // have been read.
    if (o.levels && !o.autoplay && !o.levelReport)
        throw std::invalid_argument("--levels goes with --autoplay or --level-report");
    if (o.noSteer && !o.autoplay) throw std::invalid_argument("--no-steer goes with --autoplay");
    if (!o.report.empty() && !o.autoplay) throw std::invalid_argument("--report goes with --autoplay");
    // Launch switches the autopilot on and sets the level and the report file for each child
    // itself, so the flags for a single run have no place beside this one.
    if (o.levelReport && (!o.headless || o.autoplay || !o.script.empty()))
        throw std::invalid_argument("--level-report goes with --headless alone (it runs the autopilot itself)");
    // A negative frame counts as not given; frame 0 is accepted.
    if (!o.screenshot.empty() && o.atFrame < 0) throw std::invalid_argument("--screenshot needs --at-frame N");
    if (!o.replay.empty()) {
        // A replay carries its own start; anything that would change it is refused.
        if (!o.record.empty()) throw std::invalid_argument("--replay and --record do not go together");
        if (!o.script.empty() || o.autoplay || o.level || !o.dataDir.empty() || o.dev || o.editor)
            throw std::invalid_argument(
                "--replay plays the recorded run as it was: --script, --autoplay, --level, --data-dir, --dev and "
                "--editor do not go with it");
    }
    // Only the lower end can be checked here. PrepareSession compares the number with the
    // campaign's length once the levels are loaded.
    if (o.level && *o.level < 1) throw std::invalid_argument("--level: expected a level number from 1");
    return o;
}

// A typed seed is used as it is, and a headless run keeps o.seed even when none was typed, so that
// it can be repeated. Otherwise the clock is folded into 1..2147483647: 5 ticks give 6, and
// 2147483647 ticks leave a remainder of 0 and give 1, so the clock never yields a seed of 0.
std::uint64_t RunSeed(const Options& o, std::uint64_t clockTicks) {
    if (o.seedGiven || o.headless) return o.seed;
    return 1 + clockTicks % 2147483647u;
}

/*
 * Turns a JSON script into settings and steps that are fully checked before the run starts, so
 * playback can read a step's value without testing its type again. LoadRunScript calls Load, which
 * reads the file and hands its text to Parse, which puts the steps through CheckStep one by one.
 * The first problem throws a ScriptError naming the file, which LoadRunScript turns into a line on
 * stderr and an exit status. A seed, level or dev switch that was accepted is then copied over the
 * options.
 */
#include "app/lib/script.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>

#include "app/lib/options.h"
#include "platform/engine/read_file.h"

using nlohmann::json;

namespace {
// A name added here needs a branch in ScriptPlayer::StartStep too: a step that no branch starts
// never advances, and BeforeFrame would loop on it forever.
const std::set<std::string> StepKinds = {"wait",   "wait_until", "tap",  "hold",       "drag",       "key_down",
                                         "key_up", "autopilot",  "quit", "screenshot", "wait_frames"};
// Goal is not a game state like the other four: ScriptPlayer answers it from the racer's own
// state.
const std::set<std::string> States = {"Play", "Win", "Fail", "Idle", "Goal"};
// Must match the table in KeyByName, which returns Space for a name it does not know.
const std::set<std::string> Keys = {"Space", "Return", "Escape", "Left", "Right", "A", "D", "M"};

void CheckStep(const std::string& where, const json& step) {
    // Without the empty test, {} would be reported as an unknown step 'timeout', the name StepKind
    // falls back to.
    if (!step.is_object() || step.empty()) throw ScriptError(where + ": expected an object such as {\"wait\": 1}");
    const std::string kind = StepKind(step);
    if (!StepKinds.count(kind))
        throw ScriptError(where + ": unknown step '" + (kind.size() <= 40 ? kind : kind.substr(0, 40) + "...") + "'");
    // Indexing a const json by a key it lacks is undefined. The key is certain here, because the
    // "timeout" fallback was refused just above.
    const json& v = step[kind];
    // Throws every time, so a check that follows a call to it can rely on the value having the
    // right type.
    auto bad = [&](const std::string& expected) { throw ScriptError(where + ": '" + kind + "' expects " + expected); };
    // Both ends are included. The type is tested first because get<double> throws on a value that
    // is not a number.
    auto within = [](const json& n, double lo, double hi) {
        return n.is_number() && n.get<double>() >= lo && n.get<double>() <= hi;
    };
    if (kind == "wait" && !within(v, 0, script_limits::MaxSeconds)) bad("a number of seconds in 0..3600");
    // A fraction is refused even when it is whole in value: 2 passes, 2.0 does not. The upper end
    // is 3600 * 60 = 216000.
    if (kind == "wait_frames" && !(v.is_number_integer() && within(v, 1, script_limits::MaxSeconds * 60)))
        bad("a whole number of frames from 1 to 216000");
    if (kind == "wait_until") {
        if (!v.is_string() || !States.count(v.get<std::string>())) bad("one of Play, Win, Fail, Idle, Goal");
        // The range lets 0 through, so the second half shuts it out: 0.5 passes, 0 does not.
        if (step.contains("timeout") &&
            !(within(step["timeout"], 0, script_limits::MaxSeconds) && step["timeout"].get<double>() > 0))
            bad("a \"timeout\" in seconds, more than 0 and at most 3600");
    }
    if (kind == "tap" && !(v.is_string() && !v.get<std::string>().empty())) bad("an object name");
    if ((kind == "hold" || kind == "autopilot") && !v.is_boolean()) bad("true or false");
    if (kind == "drag" && !within(v, -script_limits::MaxDragPixels, script_limits::MaxDragPixels))
        bad("a number of pixels in -100000..100000");
    if ((kind == "key_down" || kind == "key_up") && !(v.is_string() && Keys.count(v.get<std::string>())))
        bad("a key name: Space, Return, Escape, Left, Right, A, D or M");
    // A JSON number never equals a JSON boolean, so 1 is refused just as false is.
    if (kind == "quit" && v != true) bad("true");
    if (kind == "screenshot" && !(v.is_string() && !v.get<std::string>().empty() && v.get<std::string>().size() <= 4096))
        bad("a PNG file name");
    // Catches a second kind in one step: {"tap": "X", "wait": 1} is read as a tap, and "wait" is
    // then the unexpected key.
    for (auto& [k, _] : step.items())
        if (k != kind && !(kind == "wait_until" && k == "timeout"))
            throw ScriptError(where + ": unexpected key '" + k + "'");
}
}  // namespace

// Takes the first key in sorted order that is not "timeout", so {"timeout": 5, "wait_until":
// "Win"} gives "wait_until".
std::string StepKind(const json& step) {
    for (auto& [k, _] : step.items())
        if (k != "timeout") return k;
    return "timeout";
}

Script Script::Load(const std::string& path) {
    // The error code keeps is_directory from throwing. A path that does not exist gives false and
    // goes on to ReadWholeFile, which supplies the reason.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw ScriptError(path + ": is a folder, expected a script file", true);
    ReadFailure why{};
    const auto text = ReadWholeFile(path, &why);
    if (!text) throw ScriptError(path + ": " + Describe(why), true);
    return Parse(*text, path);
}

// Only text that is not JSON is marked unreadable; valid JSON of the wrong shape is not, and so
// ends in a different exit status. Every key is optional, so {} is a valid script without steps.
Script Script::Parse(const std::string& text, const std::string& path) {
    json j;
    try {
        j = json::parse(text, nullptr, true, true);
    } catch (const json::exception& e) {
        // Also a number beyond double range, which the parser refuses as out of range.
        throw ScriptError(path + ": not valid JSON (" + e.what() + ")", true);
    }
    if (!j.is_object()) throw ScriptError(path + ": expected an object with \"steps\"");
    Script s;
    // Expects hi to be zero or more. The parser stores non-negative integers as unsigned, and
    // those are compared with hi before any cast: 18446744073709551615 would turn into -1 and pass
    // as a 32-bit value otherwise.
    auto wholeIn = [](const json& v, std::int64_t lo, std::int64_t hi) {
        if (!v.is_number_integer()) return false;
        if (v.is_number_unsigned())
            return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi) &&
                   static_cast<std::int64_t>(v.get<std::uint64_t>()) >= lo;
        return v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
    };
    for (auto& [key, v] : j.items()) {
        const std::string where = path + ": " + (key.size() <= 40 ? key : key.substr(0, 40) + "...");
        if (key == "seed") {
            if (!v.is_number_unsigned()) throw ScriptError(where + ": expected a whole number in 0..18446744073709551615");
            s.seed = v.get<std::uint64_t>();
        } else if (key == "level") {
            if (!wholeIn(v, 1, script_limits::MaxLevel)) throw ScriptError(where + ": expected a level number from 1");
            s.level = static_cast<int>(v.get<std::int64_t>());
        } else if (key == "dev") {
            if (!v.is_boolean()) throw ScriptError(where + ": expected true or false");
            s.dev = v.get<bool>();
        } else if (key == "prefs") {
            if (!v.is_object()) throw ScriptError(where + ": expected an object of saved entries");
            for (auto& [k, pv] : v.items()) {
                if (!wholeIn(pv, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
                    throw ScriptError(where + "." + (k.size() <= 40 ? k : k.substr(0, 40) + "...") +
                                      ": expected a whole number that fits 32 bits");
                s.prefs[k] = static_cast<int>(pv.get<std::int64_t>());
            }
        } else if (key == "steps") {
            if (!v.is_array()) throw ScriptError(where + ": expected an array of steps");
            if (v.size() > script_limits::MaxSteps) throw ScriptError(where + ": expected at most 10000 steps");
            for (size_t i = 0; i < v.size(); ++i) {
                // The index counts from 0, as it does in ScriptPlayer::Where, so both errors point
                // at the same step.
                CheckStep(path + ": steps[" + std::to_string(i) + "]", v[i]);
                s.steps.push_back(v[i]);
            }
        } else {
            throw ScriptError(where + ": unknown key (expected seed, level, dev, prefs, steps)");
        }
    }
    return s;
}

bool Script::TakesScreenshots() const {
    for (const json& step : steps)
        if (StepKind(step) == "screenshot") return true;
    return false;
}

// On failure the options keep their values and script is not assigned, because Load throws before
// the assignment.
int LoadRunScript(Options& o, std::optional<Script>& script) {
    if (o.script.empty()) return 0;
    try {
        script = Script::Load(o.script);
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return e.unreadable ? 2 : 1;  // a bad file is a bad argument; a bad step is the script's
    }
    // Tests whether a seed was present, not its value, so a seed of 0 still overrides the flag.
    if (script->seed) {
        o.seed = *script->seed;
        o.seedGiven = true;
    }
    if (script->level) o.level = *script->level;
    // A script can only switch dev on; false leaves the flag as it was.
    if (script->dev) o.dev = true;
    return 0;
}

// Flushing stdout first keeps its buffered text ahead of the failure line when both streams go to
// one place.
void SayScriptFailed(const std::string& scriptPath, const std::string& failure) {
    // Marked so it stands out of a development build's log.
    std::fflush(stdout);
    std::fprintf(stderr, "\nSCRIPT FAILED: %s: %s\n", scriptPath.c_str(), failure.c_str());
}

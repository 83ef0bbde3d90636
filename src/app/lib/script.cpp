#include "app/lib/script.h"

#include <fstream>
#include <set>

using nlohmann::json;

namespace {
const std::set<std::string> StepKinds = {"wait", "wait_until", "tap", "hold", "drag", "key_down",
                                         "key_up", "autopilot", "quit", "screenshot", "wait_frames"};
const std::set<std::string> States = {"Play", "Win", "Fail", "Idle"};
const std::set<std::string> Keys = {"Space", "Return", "Escape", "Left", "Right", "A", "D", "M"};

void CheckStep(const std::string& where, const json& step) {
    if (!step.is_object() || step.empty()) throw ScriptError(where + ": expected an object such as {\"wait\": 1}");
    const std::string kind = StepKind(step);
    if (!StepKinds.count(kind)) throw ScriptError(where + ": unknown step '" + kind + "'");
    const json& v = step[kind];
    auto bad = [&](const std::string& expected) { throw ScriptError(where + ": '" + kind + "' expects " + expected); };
    if (kind == "wait" && !(v.is_number() && v.get<double>() >= 0)) bad("a number of seconds >= 0");
    if (kind == "wait_frames" && !(v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= 1000000))
        bad("a whole number of frames from 1 to 1000000");
    if (kind == "wait_until") {
        if (!v.is_string() || !States.count(v.get<std::string>())) bad("one of Play, Win, Fail, Idle");
        if (step.contains("timeout") && !(step["timeout"].is_number() && step["timeout"].get<double>() > 0))
            bad("a positive \"timeout\" in seconds");
    }
    if (kind == "tap" && !(v.is_string() && !v.get<std::string>().empty())) bad("an object name");
    if ((kind == "hold" || kind == "autopilot") && !v.is_boolean()) bad("true or false");
    if (kind == "drag" && !v.is_number()) bad("a number of pixels");
    if ((kind == "key_down" || kind == "key_up") && !(v.is_string() && Keys.count(v.get<std::string>())))
        bad("a key name: Space, Return, Escape, Left, Right, A, D or M");
    if (kind == "quit" && v != true) bad("true");
    if (kind == "screenshot" && !(v.is_string() && !v.get<std::string>().empty())) bad("a PNG file name");
    for (auto& [k, _] : step.items())
        if (k != kind && !(kind == "wait_until" && k == "timeout"))
            throw ScriptError(where + ": unexpected key '" + k + "'");
}
}  // namespace

std::string StepKind(const json& step) {
    for (auto& [k, _] : step.items())
        if (k != "timeout") return k;
    return "timeout";
}

Script Script::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ScriptError(path + ": cannot be read", true);
    json j;
    try {
        j = json::parse(in, nullptr, true, true);
    } catch (const json::parse_error& e) {
        throw ScriptError(path + ": not valid JSON (" + e.what() + ")", true);
    }
    if (!j.is_object()) throw ScriptError(path + ": expected an object with \"steps\"");
    Script s;
    for (auto& [key, v] : j.items()) {
        const std::string where = path + ": " + key;
        if (key == "seed") {
            if (!v.is_number_unsigned()) throw ScriptError(where + ": expected a whole number >= 0");
            s.seed = v.get<std::uint64_t>();
        } else if (key == "level") {
            if (!v.is_number_integer() || v.get<int>() < 1) throw ScriptError(where + ": expected a level number from 1");
            s.level = v.get<int>();
        } else if (key == "dev") {
            if (!v.is_boolean()) throw ScriptError(where + ": expected true or false");
            s.dev = v.get<bool>();
        } else if (key == "prefs") {
            if (!v.is_object()) throw ScriptError(where + ": expected an object of saved entries");
            for (auto& [k, pv] : v.items()) {
                if (!pv.is_number_integer()) throw ScriptError(where + "." + k + ": expected a whole number");
                s.prefs[k] = pv.get<int>();
            }
        } else if (key == "steps") {
            if (!v.is_array()) throw ScriptError(where + ": expected an array of steps");
            for (size_t i = 0; i < v.size(); ++i) {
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

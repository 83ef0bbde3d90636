#pragma once
// A scripted headless game: settings for the run and the steps a player takes.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// What a script may ask for, so every run ends in bounded time (docs/scripting.md).
namespace script_limits {
constexpr double MaxSeconds = 3600;       // a wait, a wait_until's timeout, --seconds
constexpr double MaxDragPixels = 100000;  // one drag step, either way
constexpr size_t MaxSteps = 10000;
constexpr int MaxLevel = 1000;
}  // namespace script_limits

struct Script {
    std::optional<std::uint64_t> seed;
    std::optional<int> level;
    bool dev = false;
    std::map<std::string, int> prefs;
    std::vector<nlohmann::json> steps;
    bool TakesScreenshots() const;

    // Reads and checks a script file; throws ScriptError naming the file and the step.
    static Script Load(const std::string& path);
    // The same from the file's text; `path` is named in every error.
    static Script Parse(const std::string& text, const std::string& path);
};

// The step's kind: its one key besides "timeout" (object keys come back sorted).
std::string StepKind(const nlohmann::json& step);

struct ScriptError : std::runtime_error {
    // An unreadable file or one that is not JSON, rather than a step that is wrong.
    bool unreadable = false;
    explicit ScriptError(const std::string& what, bool unreadable_ = false)
        : std::runtime_error(what), unreadable(unreadable_) {}
};

struct Options;
// Loads options.script when there is one and lets its seed, level and dev switch override the
// flags. Returns 0, or the exit status after saying what is wrong on stderr: 2 for a file that
// cannot be read or is not JSON, 1 for a bad step.
int LoadRunScript(Options& options, std::optional<Script>& script);
// The last line of a run whose script step failed, after whatever the shutdown logged.
void SayScriptFailed(const std::string& scriptPath, const std::string& failure);

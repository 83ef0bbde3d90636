#pragma once
// A replay file: everything a run needs to be played again frame for frame. The game is
// deterministic given its seed, its saved entries, the files in its data folder and the input
// of every frame, so those are what the file keeps (docs/scripting.md has the format).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/input.h"

struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Replay {
    static constexpr const char* Format = "downroll-replay";

    struct Frame {
        float frameTime = 1.0f / 60.0f;
        InputState input;
        // Saved entries the runner itself wrote before this frame (the autoplay's next level).
        std::vector<std::pair<std::string, int>> prefs;
        // The window lost focus before this frame and the race was paused for it.
        bool pause = false;
    };

    std::string version;
    std::uint64_t seed = 1;
    std::optional<int> level;  // the scene the run booted into, when not the saved one
    bool dev = false, editor = false;
    int windowWidth = 540, windowHeight = 960;
    std::map<std::string, int> prefs;           // saved entries when the run started
    std::map<std::string, int> prefsAfterBoot;  // written once the first scene was up (a script's "prefs")
    std::map<std::string, std::string> files;   // data-folder files the game reads (ghosts), by relative path
    std::vector<Frame> frames;

    // Writes the file atomically; false when it cannot.
    bool Save(const std::filesystem::path& path) const;
    // Reads and checks a file made by this version of the game; throws ReplayError with one line.
    static Replay Load(const std::filesystem::path& path, const std::string& expectedVersion);
    // The same check on a file's text; name is what the one line calls the file.
    static Replay Parse(const std::string& text, const std::string& name, const std::string& expectedVersion);
};

// The data-folder files a replay carries: the ghosts, which change what a run shows and saves.
std::map<std::string, std::string> ReplayableFiles(const std::filesystem::path& dataDir);
// Writes them back under a data folder; a name that would leave the folder is refused on load.
void RestoreReplayFiles(const std::filesystem::path& dataDir, const std::map<std::string, std::string>& files);

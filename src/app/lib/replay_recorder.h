#pragma once
// Records a run as it is played, for --record: the start (seed, saved entries, ghost files),
// then the input of every frame just before the frame runs. The file is written at the end.
#include <filesystem>
#include <string>

#include "app/lib/options.h"
#include "app/lib/replay.h"

class ReplayRecorder {
public:
    ReplayRecorder(std::string path, const Options& options);

    // With the services up, before the first scene: what the run starts from.
    void BeforeBoot(const std::filesystem::path& dataDir);
    // Entries the runner writes once the first scene is up.
    void AfterBoot(const std::map<std::string, int>& prefs) { _replay.prefsAfterBoot = prefs; }
    // A saved entry the runner writes between frames; it goes with the next frame.
    void RunnerWrote(const std::string& key, int value) { _pending.emplace_back(key, value); }
    // The runner paused the race between frames (the window lost focus); it goes with the next frame.
    void RunnerPaused() { _pause = true; }
    // This frame's input, as the frame will read it.
    void Capture(float frameTime);
    // Writes the file; false, with one line on stderr, when it cannot.
    bool Save() const;

private:
    std::string _path;
    Replay _replay;
    std::vector<std::pair<std::string, int>> _pending;
    bool _pause = false;
};

// Plays a replay's frames back through the same Input the devices fill.
class ReplayFeeder {
public:
    explicit ReplayFeeder(const Replay& replay) : _replay(replay) {}
    bool Done() const { return _next >= _replay.frames.size(); }
    // Sets this frame's input and gives its frame time; call only while not Done.
    float Apply();

private:
    const Replay& _replay;
    size_t _next = 0;
};

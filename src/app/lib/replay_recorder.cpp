/*
 * Gathers a Replay while the game runs, and plays one back. The recorder takes the options at
 * construction, the saved entries and ghosts before boot, then one Capture per frame, and writes
 * it all at the end. The feeder steps through such frames by index.
 */
#include "app/lib/replay_recorder.h"

#include <cstdio>

#include "app/lib/version.h"
#include "platform/engine/input.h"
#include "platform/services/player_prefs.h"
#include "ui/pause_menu.h"

ReplayRecorder::ReplayRecorder(std::string path, const Options& o) : _path(std::move(path)) {
    _replay.version = GameVersion();
    _replay.seed = o.seed;
    _replay.level = o.level;
    _replay.dev = o.dev;
    _replay.editor = o.editor;
    _replay.windowWidth = o.windowWidth;
    _replay.windowHeight = o.windowHeight;
}

void ReplayRecorder::BeforeBoot(const std::filesystem::path& dataDir) {
    _replay.prefs = PlayerPrefs::Get().All();
    _replay.files = ReplayableFiles(dataDir);
}

void ReplayRecorder::Capture(float frameTime) {
    _replay.frames.push_back({frameTime, Input::State(), std::move(_pending), _pause});
    // A moved-from vector has no specified content, so it is emptied explicitly before collecting
    // for the next frame.
    _pending.clear();
    _pause = false;
}

bool ReplayRecorder::Save() const {
    if (_replay.Save(_path)) return true;
    std::fprintf(stderr, "downroll: %s: cannot write the replay\n", _path.c_str());
    return false;
}

float ReplayFeeder::Apply() {
    // Moves on with each call and has no bounds check, hence the need to ask Done first.
    const Replay::Frame& f = _replay.frames[_next++];
    for (auto& [k, v] : f.prefs) PlayerPrefs::SetInt(k, v);
    if (f.pause && PauseMenu::Instance()) PauseMenu::Instance()->Pause();
    Input::State() = f.input;
    return f.frameTime;
}

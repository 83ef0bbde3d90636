#include "field/ghost.h"

#include <cmath>

#include "core/game_manager.h"
#include "field/ui_ranking.h"
#include "platform/engine/atomic_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/read_file.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/services/player_prefs.h"

bool Ghost::Shown() { return PlayerPrefs::GetInt(SwitchKey, 1) != 0; }

std::filesystem::path Ghost::File() const { return Folder / GhostRun::FileName(_level); }

// The data folder differs between machines; the trace names the file within it.
std::string Ghost::Name() const { return "ghosts/" + GhostRun::FileName(_level); }

void Ghost::Start() {
    _level = SceneManager::GetActiveScene().buildIndex;
    _rankingListener = UIRanking::RankingShown.AddListener([this](const std::vector<std::string>& rows) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].size() >= 3 && rows[i].compare(rows[i].size() - 3, 3, "YOU") == 0) Finished(static_cast<int>(i) + 1);
    });
    if (!Folder.empty()) {
        if (const auto text = ReadWholeFile(File())) {
            try {
                _kept = GhostRun::Parse(*text, _level);
                Loaded.Invoke(_level, _kept->seconds);
            } catch (const std::exception& e) {
                // Never fatal: the next finish writes a good file over it.
                Log::Warning("ghost file " + Name() + ": " + e.what() + "; ignored, the next finish replaces it");
            }
        }
    }
    if (Rider) Rider->SetActive(_kept && Shown());
}

Ghost::~Ghost() {
    if (_rankingListener >= 0) UIRanking::RankingShown.RemoveListener(_rankingListener);
}

void Ghost::FixedUpdate() {
    if (_done || !PlayerWheel || !GameManager::Instance) return;
    if (GameManager::Instance->GetCurrentGameState() != GameState::Play) {
        if (_racing) _done = true;  // a fall or a restart: this run is no finish
        return;
    }
    if (!_racing) {
        _racing = true;
        _startTime = Time::timeAsDouble();
    }
    // Every other step of 0.02 s gives 25 samples a second.
    if (_steps % 2 == 0) _run.path.push_back(PlayerWheel->transform().Position());
    ++_steps;
}

void Ghost::Finished(int place) {
    if (!_racing || _done) return;
    _done = true;
    _run.level = _level;
    _run.place = place;
    _run.seconds = std::round(static_cast<double>(_steps) * Engine::FixedStep * 100) / 100;
    _run.path.push_back(PlayerWheel ? PlayerWheel->transform().Position() : _run.path.back());
    if (_run.path.size() < 2 || Folder.empty() || (_kept && !_run.BetterThan(*_kept))) return;
    std::error_code ec;
    std::filesystem::create_directories(Folder, ec);
    // Written in the frame the rider finishes: waiting there for the disk would stall the
    // level's best moment, and a ghost lost to a power cut is only a ghost.
    if (!WriteFileAtomically(File(), _run.ToText(), Durability::Replaced)) {
        Log::Warning("ghost file " + Name() + ": cannot be written");
        return;
    }
    Saved.Invoke(_level, _run.seconds);
}

void Ghost::LateUpdate() {
    if (!Rider) return;
    const bool show = _kept && Shown();
    if (Rider->ActiveSelf() != show) Rider->SetActive(show);
    if (!show) return;
    const double t = _racing ? Time::timeAsDouble() - _startTime : 0;
    const Vector3 p = _kept->At(t);
    const Vector3 step = p - _lastShown;
    // Faces the way it goes, as the real wheel does when it steers.
    const float moved = std::sqrt(step.x * step.x + step.z * step.z);
    if (moved > 1e-3f && moved < 5) {
        const float yaw = std::atan2(-step.z, step.x) * 57.2957795f;
        Rider->transform().SetLocalEulerAngles({0, yaw < 0 ? yaw + 360 : yaw, 0});
    }
    _lastShown = p;
    Rider->transform().SetPosition(p);
}

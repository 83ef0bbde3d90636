/*
 * Polls the level files' write times on unscaled time and reloads a level whose time has changed.
 * _seen runs parallel to GameAssets' levels by index, so Poll refills it whenever the two sizes
 * differ. A reload replaces the level's data first and then, if that level's scene is active,
 * resets the UI and loads it again.
 */
#include "content/level_file_watcher.h"

#include "content/game_assets.h"
#include "core/game_manager.h"
#include "core/levels_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/ui/text.h"
#include "ui/ui_manager.h"

namespace {
std::filesystem::file_time_type WrittenAt(const std::string& path) {
    // The error_code overload keeps a missing file from throwing. It yields the minimum time,
    // which counts as a change, so LoadLevel then reports the file.
    std::error_code e;
    const auto t = std::filesystem::last_write_time(path, e);
    return e ? std::filesystem::file_time_type::min() : t;
}
}  // namespace

void LevelFileWatcher::Start() {
    Remember();
    Show(false);
}

void LevelFileWatcher::Show(bool shown) {
    if (ErrorBox)
        ErrorBox->SetActive(shown);
    else if (ErrorText)
        ErrorText->gameObject().SetActive(shown);
}

void LevelFileWatcher::Remember() {
    _seen.clear();
    for (const LevelData& d : GameAssets::Get().levels) _seen.push_back(WrittenAt(d.file));
}

void LevelFileWatcher::Update() {
    _sinceLook += Time::unscaledDeltaTime();
    if (_sinceLook < PollSeconds) return;
    _sinceLook = 0;
    Poll();
}

void LevelFileWatcher::Poll() {
    auto& levels = GameAssets::Get().levels;
    if (_seen.size() != levels.size()) Remember();
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto written = WrittenAt(levels[i].file);
        if (written == _seen[i]) continue;
        // Stored before the load, so a broken file is reported once per save and not at every
        // poll.
        _seen[i] = written;
        try {
            LevelData fresh = LoadLevel(levels[i].file);
            fresh.file = levels[i].file;
            levels[i] = std::move(fresh);
        } catch (const LevelError& e) {
            _error = e.what();
            Log::Error(_error);
            if (ErrorText) ErrorText->text = _error;
            Show(true);
            continue;
        }
        _error.clear();
        Show(false);
        Log::Info("level file reloaded: " + levels[i].file);
        // The level on screen is rebuilt at once, as the developer reload does.
        if (SceneManager::GetActiveScene().buildIndex == static_cast<int>(i) + 1 && GameManager::Instance &&
            GameManager::Instance->LevelManager) {
            // Build index 0 is no level: levels[0] belongs to scene 1.
            if (UIManager::Instance) UIManager::Instance->ResetUI();
            GameManager::Instance->LevelManager->LoadLevelFromPlayerPrefs();
        }
    }
}

#include "core/levels_manager.h"

#include <cmath>
#include <string>

#include "core/player_prefs_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

void LevelsManager::Awake() {
    _sceneLoadedListener = SceneManager::SceneLoaded().AddListener([this](Scene& s) { OnSceneLoaded(s); });
    _levelsCount = SceneManager::SceneCountInBuildSettings();
    // An offset outside 1..N-1 would loop into the bootstrap scene or past the list.
    if (_levelsCount >= 2 && (LoopScenesOffset < 1 || LoopScenesOffset > _levelsCount - 1)) {
        const int bad = LoopScenesOffset;
        LoopScenesOffset = LoopScenesOffset < 1 ? 1 : _levelsCount - 1;
        Log::Warning("LoopScenesOffset " + std::to_string(bad) + " is outside 1.." + std::to_string(_levelsCount - 1) +
                     "; using " + std::to_string(LoopScenesOffset));
    }
}

void LevelsManager::OnDestroy() { SceneManager::SceneLoaded().RemoveListener(_sceneLoadedListener); }

int LevelsManager::SceneForLevel(int level) const {
    if (level < _levelsCount) return level;
    // C++ % truncates like the loop rule wants: the remainder keeps the dividend's sign.
    return LoopScenesOffset + (level - LoopScenesOffset) % (_levelsCount - LoopScenesOffset);
}

void LevelsManager::LoadLevelFromPlayerPrefs() {
    const int level = PlayerPrefsManager::GetLevel();
    _requestedLevel = level;
    SceneManager::LoadScene(SceneForLevel(level));
    OnLevelLoaded.Invoke(level);
}

void LevelsManager::LoadLevelByIndex(int index) {
    _requestedLevel = 0;
    SceneManager::LoadScene(index);
    PlayerPrefsManager::SaveLevel(index);
    OnLevelLoaded.Invoke(index);
}

void LevelsManager::LoadLevelOnOpening() {
    Scene& active = SceneManager::GetActiveScene();
    if (active.buildIndex == 0) {
        LoadLevelFromPlayerPrefs();
        return;
    }
    Log::Info(
        "You are testing a specific level so the vantor prefab is not present, launch the game from the Main "
        "scene to prevent this.");
    PlayerPrefsManager::SaveLevel(active.buildIndex);
}

void LevelsManager::OnSceneLoaded(Scene& scene) {
    if (scene.buildIndex < 1) return;
    const int index = SceneManager::GetActiveScene().buildIndex;
    // From the loop on, players still count their own levels: announce the saved level when
    // this scene was opened for it. A run started straight from a level scene plays that scene,
    // whatever the saved level maps to.
    const int level = _requestedLevel;
    _requestedLevel = 0;
    OnLevelLoaded.Invoke(level >= _levelsCount && SceneForLevel(level) == index ? level : index);
}

int LevelsManager::GetCurrentZoningIndex() {
    const float ratio = static_cast<float>(PlayerPrefsManager::GetLevel()) / static_cast<float>(_levelsCount);
    return static_cast<int>(std::floor(ratio));
}

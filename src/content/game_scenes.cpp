#include "content/game_scenes.h"

#include <string>

#include "content/managers_prefab.h"
#include "core/managers_spawner.h"
#include "track/camera_manager.h"

namespace {
constexpr int LevelCount = 11;

void BootstrapScene() {
    GameObject::Create("Main").AddComponent<ManagersSpawner>().Managers = ManagersPrefab();
}

// Stand-in level: its own spawner, so a run started here has its managers, and its rig.
void StandInLevel() {
    GameObject::Create("LevelManagers").AddComponent<ManagersSpawner>().Managers = ManagersPrefab();
    GameObject::Create("CameraRig").AddComponent<CameraManager>();
}
}  // namespace

std::vector<SceneEntry> GameScenes() {
    std::vector<SceneEntry> scenes{{"Main", BootstrapScene}};
    for (int i = 1; i <= LevelCount; ++i) scenes.push_back({"Level" + std::to_string(i), StandInLevel});
    return scenes;
}

void InstallGameSystems() {}

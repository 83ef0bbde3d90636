/*
 * Turns the loaded campaign into scene entries, so GameAssets::Load must come before GameScenes.
 */
#include "content/game_scenes.h"

#include <string>

#include "content/game_assets.h"
#include "content/level_builder.h"
#include "content/managers_prefab.h"
#include "core/managers_spawner.h"
#include "platform/physics/physics_world.h"

namespace {
void BootstrapScene() { GameObject::Create("Main").AddComponent<ManagersSpawner>().Managers = ManagersPrefab(); }
}  // namespace

std::vector<SceneEntry> GameScenes() {
    std::vector<SceneEntry> scenes{{"Main", BootstrapScene}};
    const auto& levels = GameAssets::Get().levels;
    // Each entry captures an index, not a level, and looks it up when the scene is built.
    for (size_t i = 0; i < levels.size(); ++i)
        scenes.push_back({"Level" + std::to_string(i + 1), [i] { BuildLevel(GameAssets::Get().levels[i]); }});
    return scenes;
}

// Called for its side effect; the result is dropped.
void InstallGameSystems() { PhysicsWorld::Current(); }

/*
 * Spawns the managers prefab only while no GameManager is registered.
 */
#include "core/managers_spawner.h"

#include "core/game_manager.h"

void ManagersSpawner::Awake() {
    if (!GameManager::Instance) Instantiate(Managers);
}

#pragma once
#include <vector>

#include "platform/engine/scene.h"

// The build's scene list: the bootstrap scene, then the levels.
std::vector<SceneEntry> GameScenes();
// Plugs the game's engine systems (physics, ...) into the engine.
void InstallGameSystems();

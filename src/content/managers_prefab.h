#pragma once
#include "platform/engine/prefab.h"

// The long-lived managers: game state, level loader, wallet, screens, haptics, developer
// panel and the one input dispatcher. Its root keeps itself across scene loads.
Prefab ManagersPrefab();

// Settings of the set that scenes and tests may want to know.
namespace managers_settings {
constexpr int FailAmountForSkipButton = 3;
constexpr int LoopScenesOffset = 6;  // the loop replays the races that need steering
}  // namespace managers_settings

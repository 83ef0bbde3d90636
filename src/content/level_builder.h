#pragma once
// Turns a checked level into a scene: the track, its triggers, the racers, the rig and the ending.
#include "content/level_data.h"

void BuildLevel(const LevelData& level);

#pragma once
// Turns a checked level into a scene: the track, its triggers, the racers, the rig and the ending.
#include "content/level_data.h"

void BuildLevel(const LevelData& level);

class CameraManager;
// The rig's follow rates and its final framing at the goal, as every level uses them.
void SetRaceFraming(CameraManager& rig);

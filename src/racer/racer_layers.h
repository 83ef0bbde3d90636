#pragma once
// The layers a racer's parts go on, and which of them meet. Each step every racer's
// probes, ground detector, trigger volume and wheel sit inside one another; the layers keep
// them, and the racers' probes and wheels, from pairing when nothing listens for that.
//   probes and the ground detector feel for the ground and nothing else;
//   the trigger volume meets the track's triggers and other racers' volumes, not the
//   ground, wheels or probes;
//   wheels meet everything but probes and volumes.
#include "racer/ground_layer.h"

constexpr int ProbeLayer = 8;
constexpr int RacerVolumeLayer = 9;
constexpr int WheelLayer = 10;

// Sets the running world's layer matrix for racers; asked again, it changes nothing.
void IgnoreRacerLayers();

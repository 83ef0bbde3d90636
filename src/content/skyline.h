#pragma once
// Far silhouettes all round the horizon in the world's own shapes and colours, so the sky
// has depth: peaks, mesas, rounded hills, towers or volcanoes, told apart by the world's name.
#include "content/level_data.h"
#include "platform/render/mesh.h"

namespace skyline {
// The near range stands this far from the ring's centre, the paler far range a little
// farther: far enough for the fog to soften both, near enough for it not to swallow them.
constexpr float NearRadius = 170;
constexpr float FarRadius = 200;
// How far below the eye's height, in degrees, the ranges reach down.
constexpr float FootDegrees = 0.3f;
// The ranges' highest tops, in degrees above the eye's height.
constexpr float TopDegrees = 7;

// Two flat bands with jagged tops on a ring round the origin (the eye at y = 0), facing
// inwards, coloured from the level's theme, near range first. A few hundred triangles.
MeshPtr BuildMesh(const LevelData& level);
}  // namespace skyline

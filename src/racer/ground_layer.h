#pragma once
// Ground surfaces live on one physics layer; the track and clouds bear their own tags.
#include "core/tags.h"
#include "platform/engine/game_object.h"

constexpr int GroundLayer = 7;
constexpr int GroundLayerMask = 1 << GroundLayer;  // 128

// The track or a cloud platform: what probes and the height keeper stand on.
inline bool IsGroundSurface(const GameObject& g) {
    return g.layer == GroundLayer && (g.tag == tags::MainGround || g.tag == tags::Cloud);
}
inline bool IsGroundSurfaceTag(const GameObject& g) { return g.tag == tags::MainGround || g.tag == tags::Cloud; }

#pragma once
// Scene queries and global settings of the physics world.
#include <limits>

#include "platform/engine/math.h"
#include "platform/physics/raycast_hit.h"

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Read at every step.
    static inline Vector3 gravity{0, -9.81f, 0};

    // The nearest collider along the ray within maxDistance (which may be Infinity) whose
    // object's layer is in layerMask (bit i = layer i). Triggers count unless hitTriggers is
    // false; disabled colliders never do. A ray starting inside a convex shape does not see it.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                        bool hitTriggers = true);
};

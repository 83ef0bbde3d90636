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

    // Colliders on layers a and b (0 to 31; a may be b) never touch and never trigger each
    // other while this holds; pairs under way end at the next step, with their exits. A body
    // touches by its own object's layer, a trigger by its object's. Rays see every layer in
    // their mask. A setting of the running engine's world, which starts with none ignored.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
};

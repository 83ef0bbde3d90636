#pragma once
// A capsule along one local axis; height is measured end to end, caps included.
#include "platform/physics/collider.h"

class CapsuleCollider : public Collider {
public:
    // Settings
    ColliderSetting<Vector3> center = Vector3(0, 0, 0);
    ColliderSetting<float> radius = 0.5f;
    ColliderSetting<float> height = 2.0f;
    ColliderSetting<int> direction = 1;  // 0 = X, 1 = Y, 2 = Z

    Geometry Describe() const override;
    bool Describes(const Geometry& g) const override;
};

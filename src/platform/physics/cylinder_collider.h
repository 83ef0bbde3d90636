#pragma once
// A cylinder along the local Y axis.
#include "platform/physics/collider.h"

class CylinderCollider : public Collider {
public:
    // Settings
    ColliderSetting<Vector3> center = Vector3(0, 0, 0);
    ColliderSetting<float> radius = 0.5f;
    ColliderSetting<float> height = 1.0f;

    Geometry Describe() const override;
    bool Describes(const Geometry& g) const override;
};

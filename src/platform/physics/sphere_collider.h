#pragma once
// A sphere; under a non-uniform scale its radius follows the largest axis.
#include "platform/physics/collider.h"

class SphereCollider : public Collider {
public:
    // Settings
    ColliderSetting<Vector3> center = Vector3(0, 0, 0);
    ColliderSetting<float> radius = 0.5f;

    Geometry Describe() const override;
    bool Describes(const Geometry& g) const override;
};

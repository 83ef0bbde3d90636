#pragma once
// A cylinder along the local Y axis.
#include "platform/physics/collider.h"

class CylinderCollider : public Collider {
public:
    // Settings
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 1;

    Geometry Describe() const override;
    bool Describes(const Geometry& g) const override;
};

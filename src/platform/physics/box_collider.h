#pragma once
// An axis-aligned box in the object's frame.
#include "platform/physics/collider.h"

class BoxCollider : public Collider {
public:
    // Settings
    ColliderSetting<Vector3> center = Vector3(0, 0, 0);
    ColliderSetting<Vector3> size = Vector3(1, 1, 1);

    Geometry Describe() const override;
    bool Describes(const Geometry& g) const override;
};

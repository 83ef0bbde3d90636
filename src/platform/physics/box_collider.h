#pragma once
// An axis-aligned box in the object's frame.
#include "platform/physics/collider.h"

class BoxCollider : public Collider {
public:
    // Settings
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

    Geometry Describe() const override;
    bool Describes(const Geometry& g) const override;
};

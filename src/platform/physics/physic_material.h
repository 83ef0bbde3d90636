#pragma once
// Surface settings of a collider: how it grips and how it bounces.

// How the values of two touching surfaces make one; when the two differ, the later mode
// in this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicMaterial {
    // One coefficient for sticking and sliding alike: the solver has a single Coulomb friction.
    float friction = 0.6f;
    float bounciness = 0;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    bool operator==(const PhysicMaterial&) const = default;
};

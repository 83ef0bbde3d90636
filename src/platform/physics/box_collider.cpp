/*
 * Describe fills the box fields and Describes compares the same ones, so a new setting belongs in
 * both.
 */
#include "platform/physics/box_collider.h"

Collider::Geometry BoxCollider::Describe() const {
    Geometry g;
    g.kind = Geometry::Kind::Box;
    g.center = center;
    g.size = size;
    return g;
}

bool BoxCollider::Describes(const Geometry& g) const {
    return g.kind == Geometry::Kind::Box && g.center == center && g.size == size;
}

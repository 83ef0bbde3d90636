/*
 * Describe copies the four capsule settings, and Describes compares those four and the kind; a
 * setting added to one must join the other.
 */
#include "platform/physics/capsule_collider.h"

Collider::Geometry CapsuleCollider::Describe() const {
    Geometry g;
    g.kind = Geometry::Kind::Capsule;
    g.center = center;
    g.radius = radius;
    g.height = height;
    g.direction = direction;
    return g;
}

bool CapsuleCollider::Describes(const Geometry& g) const {
    return g.kind == Geometry::Kind::Capsule && g.center == center && g.radius == radius && g.height == height &&
           g.direction == direction;
}

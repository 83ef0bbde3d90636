/*
 * Copies the sphere's settings into a geometry record, and checks a record against them by exact
 * equality, kind first.
 */
#include "platform/physics/sphere_collider.h"

Collider::Geometry SphereCollider::Describe() const {
    Geometry g;
    g.kind = Geometry::Kind::Sphere;
    g.center = center;
    g.radius = radius;
    return g;
}

bool SphereCollider::Describes(const Geometry& g) const {
    return g.kind == Geometry::Kind::Sphere && g.center == center && g.radius == radius;
}

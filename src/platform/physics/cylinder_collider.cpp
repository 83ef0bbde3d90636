/*
 * Copies a cylinder's settings into a Geometry and tells, by exact comparison, whether an earlier
 * copy still matches them.
 */
#include "platform/physics/cylinder_collider.h"

Collider::Geometry CylinderCollider::Describe() const {
    Geometry g;
    g.kind = Geometry::Kind::Cylinder;
    g.center = center;
    g.radius = radius;
    g.height = height;
    return g;
}

bool CylinderCollider::Describes(const Geometry& g) const {
    return g.kind == Geometry::Kind::Cylinder && g.center == center && g.radius == radius && g.height == height;
}

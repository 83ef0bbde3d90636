/*
 * Holds a triangle mesh and describes it by pointers to its own vectors plus a revision number,
 * not by a copy. SetMesh feeds both Describe and Describes.
 */
#include "platform/physics/mesh_collider.h"

#include <stdexcept>
#include <string>

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("mesh collider: " + std::to_string(indices.size()) +
                                    " indices is not a whole number of triangles");
    for (std::uint32_t i : indices)
        if (i >= vertices.size())
            throw std::invalid_argument("mesh collider: index " + std::to_string(i) + " past " +
                                        std::to_string(vertices.size()) + " vertices");
    // Both checks come first, so a throw leaves the old mesh and revision as they were.
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    // The vectors keep their addresses, so only this number tells new triangles from old.
    ++_revision;
    ColliderSettings::Changed();
}

Collider::Geometry MeshCollider::Describe() const {
    Geometry g;
    g.kind = Geometry::Kind::Mesh;
    g.vertices = &_vertices;
    g.indices = &_indices;
    g.revision = _revision;
    return g;
}

bool MeshCollider::Describes(const Geometry& g) const {
    return g.kind == Geometry::Kind::Mesh && g.vertices == &_vertices && g.indices == &_indices && g.revision == _revision;
}

/*
 * Computes a mesh's bounds and checks that its arrays fit together, reading the data afresh on
 * each call.
 */
#include "platform/render/mesh.h"

#include <stdexcept>

Vector3 Mesh::BoundsMin() const {
    if (positions.empty()) return Vector3(0);
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vector3 m = positions.front();
    for (const Vector3& p : positions) m = glm::min(m, p);
    return m;
}

Vector3 Mesh::BoundsMax() const {
    if (positions.empty()) return Vector3(0);
    Vector3 m = positions.front();
    for (const Vector3& p : positions) m = glm::max(m, p);
    return m;
}

void Mesh::Validate() const {
    const std::string who = "mesh '" + name + "': ";
    if (normals.size() != positions.size())
        throw std::invalid_argument(who + std::to_string(normals.size()) + " normals for " +
                                    std::to_string(positions.size()) + " vertices");
    if (!colors.empty() && colors.size() != positions.size())
        throw std::invalid_argument(who + std::to_string(colors.size()) + " colours for " +
                                    std::to_string(positions.size()) + " vertices");
    if (indices.size() % 3 != 0)
        throw std::invalid_argument(who + std::to_string(indices.size()) + " indices is not whole triangles");
    // Indices are unsigned, so the upper limit is the only one to test: with 4 vertices, 3 passes
    // and 4 throws. An empty mesh passes.
    for (std::uint32_t i : indices)
        if (i >= positions.size()) throw std::invalid_argument(who + "index " + std::to_string(i) + " past the last vertex");
}

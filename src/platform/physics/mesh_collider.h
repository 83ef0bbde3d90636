#pragma once
// A static triangle mesh in the object's frame, with internal-edge smoothing so that
// round bodies roll across the seams between triangles without hopping. Never part of a
// body's shape: on an object with a Rigidbody it stays static (and ignores that body).
#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"

class MeshCollider : public Collider {
public:
    // Replaces the triangles: three indices per triangle into vertices. Throws
    // std::invalid_argument when the index count is not a multiple of three or an index
    // is out of range.
    void SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    unsigned Revision() const { return _revision; }  // bumped by every SetMesh

    Geometry Describe() const override;
    bool Describes(const Geometry& g) const override;

private:
    std::vector<Vector3> _vertices;
    std::vector<std::uint32_t> _indices;
    unsigned _revision = 0;
};

#pragma once
// Triangle geometry as plain data, shared between renderers as std::shared_ptr<const Mesh>.
// Front faces wind clockwise seen from the front (left-handed world), so the face normal is
// cross(b - a, c - a). Flat shading wants a vertex per face corner: MeshBuilder makes them so.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"

class Mesh {
public:
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;        // one per position
    std::vector<Color> colors;           // empty, or one per position (tints the material colour)
    std::vector<std::uint32_t> indices;  // three per triangle

    int VertexCount() const { return static_cast<int>(positions.size()); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    bool HasColors() const { return !colors.empty(); }

    // Axis-aligned box around every vertex, in mesh space; zero size for an empty mesh.
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;

    // Throws std::invalid_argument when the arrays disagree or an index is out of range.
    void Validate() const;
};

using MeshPtr = std::shared_ptr<const Mesh>;

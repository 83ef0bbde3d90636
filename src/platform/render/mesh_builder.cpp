/*
 * Generates geometry into parallel position, normal and colour arrays plus an index list, which
 * Build copies into a mesh. The solid shapes compute corner points and hand them, with a rough
 * outward direction, to the Facing methods; these pick the winding, and AddTriangle or AddQuad
 * derives the normal from it. For round shading, a shape notes the vertex count before adding
 * curved faces, and RoundFrom then rewrites the normals from there on. Append instead transforms
 * the normals the other mesh brings.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
// The cross product's length is twice the triangle's area. A face with almost none gets an upward
// normal instead of a division by zero.
Vector3 FaceNormal(Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    return len > 1e-12f ? n / len : Vector3(0, 1, 0);
}
void RequireSegments(int segments, int least, const char* shape) {
    if (segments < least)
        throw std::invalid_argument(std::string(shape) + " needs at least " + std::to_string(least) + " segments, got " +
                                    std::to_string(segments));
}
// Point i of a circle round the Y axis: with 8 segments, i = 0 lies towards +X and i = 2 towards
// +Z. Passing i = segments closes the circle, up to rounding.
Vector3 Ring(Vector3 center, float radius, float y, int i, int segments) {
    const float a = 2.0f * 3.14159265358979f * static_cast<float>(i) / static_cast<float>(segments);
    return center + Vector3(radius * std::cos(a), y, radius * std::sin(a));
}
}  // namespace

// Every vertex stores a colour, white until this is called; the flag decides whether Build passes
// the colours on.
void MeshBuilder::SetColor(Color c) {
    _color = c;
    _anyColor = true;
}

void MeshBuilder::AddVertex(Vector3 p, Vector3 n, Color c) {
    _positions.push_back(p);
    _normals.push_back(n);
    _colors.push_back(c);
}

// Touches everything from `first` to the end, so it must run before any face that should stay flat
// is added. `along` need not return a unit vector; where it is almost zero, the face normal stays.
template <typename Along>
void MeshBuilder::RoundFrom(size_t first, Along along) {
    if (!_round) return;
    for (size_t i = first; i < _positions.size(); ++i) {
        const Vector3 n = along(_positions[i]);
        const float len = glm::length(n);
        if (len > 1e-12f) _normals[i] = n / len;
    }
}

void MeshBuilder::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 n = FaceNormal(a, b, c);
    const auto base = static_cast<std::uint32_t>(_positions.size());
    AddVertex(a, n, _color);
    AddVertex(b, n, _color);
    AddVertex(c, n, _color);
    _indices.insert(_indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    // A bent quad (a banked curve) is two flat triangles, each with its own normal.
    const Vector3 n1 = FaceNormal(a, b, c), n2 = FaceNormal(a, c, d);
    // Normals within about 0.8 degrees count as flat, and four vertices share one normal.
    // Otherwise the quad costs six vertices.
    if (glm::dot(n1, n2) > 0.9999f) {
        const auto base = static_cast<std::uint32_t>(_positions.size());
        for (Vector3 p : {a, b, c, d}) AddVertex(p, n1, _color);
        _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }
}

void MeshBuilder::AddTriangleFacing(Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
    // Only the sign matters, so `outward` may have any length and be approximate. Swapping b and c
    // reverses the winding.
    if (glm::dot(glm::cross(b - a, c - a), outward) >= 0)
        AddTriangle(a, b, c);
    else
        AddTriangle(a, c, b);
}

void MeshBuilder::AddQuadFacing(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
    // Summing both halves lets a quad with one collapsed triangle be judged by the other. The
    // reversed order a, d, c, b keeps the a-c diagonal, so a bent quad folds along the same line
    // either way.
    if (glm::dot(glm::cross(b - a, c - a) + glm::cross(c - a, d - a), outward) >= 0)
        AddQuad(a, b, c, d);
    else
        AddQuad(a, d, c, b);
}

void MeshBuilder::AddBox(Vector3 center, Vector3 size) {
    const Vector3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        // The two axes that span the face: for axis 1 (Y) they are 2 (Z) and 0 (X).
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float side : {-1.0f, 1.0f}) {
            Vector3 n(0), du(0), dv(0);
            n[axis] = side;
            du[u] = h[u];
            dv[v] = h[v];
            const Vector3 c = center + n * h[axis];
            AddQuadFacing(c - du - dv, c - du + dv, c + du + dv, c + du - dv, n);
        }
    }
}

void MeshBuilder::AddCylinder(Vector3 center, float radius, float height, int segments) {
    RequireSegments(segments, 3, "cylinder");
    const float h = height * 0.5f;
    const Vector3 top = center + Vector3(0, h, 0), bottom = center - Vector3(0, h, 0);
    for (int i = 0; i < segments; ++i) {
        const Vector3 b0 = Ring(center, radius, -h, i, segments), b1 = Ring(center, radius, -h, i + 1, segments);
        const Vector3 t0 = b0 + Vector3(0, height, 0), t1 = b1 + Vector3(0, height, 0);
        const Vector3 mid = (b0 + b1) * 0.5f;
        const size_t side = _positions.size();
        AddQuadFacing(b0, t0, t1, b1, Vector3(mid.x - center.x, 0, mid.z - center.z));
        // Runs before the caps are added, so they keep their flat normals.
        RoundFrom(side, [&](Vector3 p) { return Vector3(p.x - center.x, 0, p.z - center.z); });
        AddTriangleFacing(top, t0, t1, {0, 1, 0});
        AddTriangleFacing(bottom, b0, b1, {0, -1, 0});
    }
}

void MeshBuilder::AddSphere(Vector3 center, float radius, int segments, int rings) {
    RequireSegments(segments, 3, "sphere");
    RequireSegments(rings, 2, "sphere rings");
    // Ring 0 is the top pole and ring `rings` the bottom one; with 6 rings, ring 3 is the equator.
    auto point = [&](int ring, int i) {
        const float polar = 3.14159265358979f * static_cast<float>(ring) / static_cast<float>(rings);
        return Ring(center, radius * std::sin(polar), radius * std::cos(polar), i, segments);
    };
    const size_t first = _positions.size();
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < segments; ++i) {
            const Vector3 a = point(r, i), b = point(r, i + 1), c = point(r + 1, i + 1), d = point(r + 1, i);
            const Vector3 out = (a + b + c + d) * 0.25f - center;
            // Pole rows use single triangles, as a quad there would have an empty half; in the
            // last row c and d are the point that coincides.
            if (r == 0)
                AddTriangleFacing(a, c, d, out);  // a and b are the same pole
            else if (r == rings - 1)
                AddTriangleFacing(a, b, c, out);
            else
                AddQuadFacing(a, b, c, d, out);
        }
    RoundFrom(first, [&](Vector3 p) { return p - center; });
}

void MeshBuilder::AddCone(Vector3 baseCenter, float radius, float height, int segments) {
    RequireSegments(segments, 3, "cone");
    const Vector3 apex = baseCenter + Vector3(0, height, 0);
    for (int i = 0; i < segments; ++i) {
        const Vector3 b0 = Ring(baseCenter, radius, 0, i, segments), b1 = Ring(baseCenter, radius, 0, i + 1, segments);
        const Vector3 mid = (b0 + b1) * 0.5f - baseCenter;
        const size_t side = _positions.size();
        // The side's normal goes `height` outwards for every `radius` upwards; scaled to start
        // from mid, that is about radius²/height up. The max avoids dividing by zero for a flat
        // cone.
        AddTriangleFacing(b0, apex, b1, mid + Vector3(0, radius * radius / std::max(height, 1e-6f), 0));
        // Across the slope, tilted up as steeply as the side leans; the apex takes its face's middle.
        RoundFrom(side, [&](Vector3 p) {
            // The result is at right angles to the slope: radius 0.5 and height 1 give 1 out and
            // 0.5 up, while the side runs 0.5 in and 1 up.
            Vector3 out(p.x - baseCenter.x, 0, p.z - baseCenter.z);
            if (glm::length(out) < 1e-6f * std::max(radius, 1e-6f)) out = Vector3(mid.x, 0, mid.z);
            const float len = glm::length(out);
            return len > 1e-12f ? out / len * height + Vector3(0, radius, 0) : Vector3(0, 1, 0);
        });
        AddTriangleFacing(baseCenter, b0, b1, {0, -1, 0});
    }
}

void MeshBuilder::AddDiamond(Vector3 center, float radius, float crown, float pavilion, int segments, float table) {
    RequireSegments(segments, 3, "diamond");
    const Vector3 bottom = center - Vector3(0, pavilion, 0), top = center + Vector3(0, crown, 0);
    for (int i = 0; i < segments; ++i) {
        const Vector3 g0 = Ring(center, radius, 0, i, segments), g1 = Ring(center, radius, 0, i + 1, segments);
        const Vector3 mid = (g0 + g1) * 0.5f - center;
        // The half-radius tilt is only a hint for choosing the winding; the normal comes from the
        // corners.
        AddTriangleFacing(g0, g1, bottom, mid - Vector3(0, 0.5f * radius, 0));
        if (table <= 0) {
            AddTriangleFacing(g0, g1, top, mid + Vector3(0, 0.5f * radius, 0));
        } else {
            const Vector3 t0 = Ring(center, radius * table, crown, i, segments);
            const Vector3 t1 = Ring(center, radius * table, crown, i + 1, segments);
            AddQuadFacing(g0, t0, t1, g1, mid + Vector3(0, 0.5f * radius, 0));
            AddTriangleFacing(top, t0, t1, {0, 1, 0});
        }
    }
}

void MeshBuilder::Append(const Mesh& mesh, const Matrix4& transform) {
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling:
    // stretching X by 2 halves a normal's X before it is normalised again. The transform must be
    // invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A negative determinant means the transform mirrors, which reverses the winding; swapping two
    // indices below turns it back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    // Taken before the vertices go in, to shift the copied indices: with 10 vertices present,
    // index 2 becomes 12.
    const auto base = static_cast<std::uint32_t>(_positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3 n = i < mesh.normals.size() ? normalMatrix * mesh.normals[i] : Vector3(0, 1, 0);
        const float len = glm::length(n);
        AddVertex(Vector3(transform * Vector4(mesh.positions[i], 1)), len > 1e-12f ? n / len : n,
                  mesh.HasColors() ? mesh.colors[i] : _color);
    }
    // Vertices added earlier then show their stored colours too, white if none was set.
    if (mesh.HasColors()) _anyColor = true;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (mirrored)
            _indices.insert(_indices.end(), {base + a, base + c, base + b});
        else
            _indices.insert(_indices.end(), {base + a, base + b, base + c});
    }
}

MeshPtr MeshBuilder::Build(std::string name) const {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    m->positions = _positions;
    m->normals = _normals;
    if (_anyColor) m->colors = _colors;
    m->indices = _indices;
    return m;
}

MeshPtr MeshBuilder::Box(Vector3 size) {
    MeshBuilder b;
    b.AddBox({0, 0, 0}, size);
    return b.Build("Box");
}
MeshPtr MeshBuilder::Cylinder(float radius, float height, int segments) {
    MeshBuilder b;
    b.AddCylinder({0, 0, 0}, radius, height, segments);
    return b.Build("Cylinder");
}
MeshPtr MeshBuilder::Sphere(float radius, int segments, int rings) {
    MeshBuilder b;
    b.AddSphere({0, 0, 0}, radius, segments, rings);
    return b.Build("Sphere");
}
MeshPtr MeshBuilder::Cone(float radius, float height, int segments) {
    MeshBuilder b;
    // Lowering the base by half the height puts the middle of the axis, not the base, at the
    // origin.
    b.AddCone({0, -height * 0.5f, 0}, radius, height, segments);
    return b.Build("Cone");
}
MeshPtr MeshBuilder::Diamond(float radius, float height, int segments) {
    MeshBuilder b;
    // The girdle sits at 0.1 of the height, so the top is at 0.1 + 0.4 = 0.5 and the bottom at 0.1
    // - 0.6 = -0.5.
    b.AddDiamond({0, height * 0.1f, 0}, radius, height * 0.4f, height * 0.6f, segments);
    return b.Build("DiamondGem");
}

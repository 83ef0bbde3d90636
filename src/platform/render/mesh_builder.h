#pragma once
// Builds flat-shaded low-poly meshes: every face gets its own vertices and its face normal,
// unless round shading is on. Shapes are added at a centre in mesh space; closed shapes face
// outwards.
#include <string>
#include <vector>

#include "platform/render/mesh.h"

class MeshBuilder {
public:
    // Colour of the vertices added from now on. A mesh built without any has no vertex colours.
    void SetColor(Color c);
    // Round shading for the shapes added from now on: the curved surfaces of spheres, cylinders
    // and cones take normals that follow the surface, so they shade smoothly round; their flat
    // caps, and every other shape, keep hard edges. The vertices stay the same.
    void SetRound(bool round) { _round = round; }

    // Corners clockwise seen from the front.
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c);
    void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d);
    // Same, but the winding is chosen so that the face looks along `outward`.
    void AddTriangleFacing(Vector3 a, Vector3 b, Vector3 c, Vector3 outward);
    void AddQuadFacing(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward);

    void AddBox(Vector3 center, Vector3 size);
    // Axis along Y, centred on `center`.
    void AddCylinder(Vector3 center, float radius, float height, int segments);
    void AddSphere(Vector3 center, float radius, int segments, int rings);
    // Base circle at `baseCenter`, apex `height` above it along +Y.
    void AddCone(Vector3 baseCenter, float radius, float height, int segments);
    // A cut gem: girdle ring of `radius` at `center`, crown rising `crown` to a flat table of
    // radius*table (0 gives a point), pavilion falling `pavilion` to a point.
    void AddDiamond(Vector3 center, float radius, float crown, float pavilion, int segments, float table = 0.5f);
    // Copies another mesh in through a transform; mirroring transforms keep their fronts.
    void Append(const Mesh& mesh, const Matrix4& transform = Matrix4(1));

    int VertexCount() const { return static_cast<int>(_positions.size()); }
    MeshPtr Build(std::string name) const;

    // Ready-made unit shapes centred on the origin.
    static MeshPtr Box(Vector3 size = {1, 1, 1});
    static MeshPtr Cylinder(float radius = 0.5f, float height = 1, int segments = 16);
    static MeshPtr Sphere(float radius = 0.5f, int segments = 12, int rings = 6);
    static MeshPtr Cone(float radius = 0.5f, float height = 1, int segments = 12);
    static MeshPtr Diamond(float radius = 0.5f, float height = 1, int segments = 8);

private:
    void AddVertex(Vector3 p, Vector3 n, Color c);
    // Gives the vertices from `first` on, when round shading is on, the normal `along` says.
    template <typename Along>
    void RoundFrom(size_t first, Along along);

    std::vector<Vector3> _positions, _normals;
    std::vector<Color> _colors;
    std::vector<std::uint32_t> _indices;
    Color _color{1, 1, 1, 1};
    bool _anyColor = false;
    bool _round = false;
};

#pragma once
// Quads in the world, rebuilt every frame into one buffer: particles facing the camera and
// soft shadow discs lying on the ground. Each quad has a shape drawn by the fragment shader;
// ranges of the buffer are drawn at different points of the frame.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math.h"

class GlShader;

class GlWorldQuads {
public:
    enum class Shape { SoftDisc = 0, Square = 1, Shadow = 2 };
    struct Range {
        int first = 0, count = 0;  // quads
    };

    GlWorldQuads();
    ~GlWorldQuads();
    GlWorldQuads(const GlWorldQuads&) = delete;
    GlWorldQuads& operator=(const GlWorldQuads&) = delete;

    void Clear() { _vertices.clear(); }
    int QuadCount() const { return static_cast<int>(_vertices.size() / 4); }
    // A quad of half extents `u` and `v` around its centre.
    void Add(Vector3 centre, Vector3 u, Vector3 v, Color color, Shape shape);
    // Sends the frame's quads to the GPU; call once after the last Add.
    void Upload();
    // Fog as the meshes have it; blending and depth state are the caller's.
    void Draw(Range range, const Matrix4& view, const Matrix4& projection, Color fogColor, float fogDensity);

private:
    struct Vertex {
        float x, y, z;
        float u, v, shape;
        std::uint8_t color[4];
    };
    void EnsureIndices(size_t quads);

    std::unique_ptr<GlShader> _shader;
    GLint _viewLoc = -1, _projLoc = -1, _fogColorLoc = -1, _fogDensityLoc = -1;
    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    size_t _vertexCapacity = 0, _indexQuads = 0;
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
};

#pragma once
// The interface of one frame as a single stream of triangles in screen pixels (origin
// bottom left), drawn in the order added with one draw call: rounded rectangles shaped in
// the fragment shader, glyphs from the font atlas, flat triangles for drawn sprites.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/rect.h"

class GlShader;

class GlUiBatch {
public:
    GlUiBatch();
    ~GlUiBatch();
    GlUiBatch(const GlUiBatch&) = delete;
    GlUiBatch& operator=(const GlUiBatch&) = delete;

    void Clear() { _vertices.clear(); }
    bool Empty() const { return _vertices.empty(); }
    int VertexCount() const { return static_cast<int>(_vertices.size()); }

    // The part `visible` of the rounded rectangle `shape` (corner radius in pixels), so that
    // a horizontal fill cuts the shape instead of squeezing it.
    void AddRoundedRect(const Rect& shape, const Rect& visible, float radius, Color color);
    void AddRect(const Rect& r, Color color) { AddRoundedRect(r, r, 0, color); }
    // A glyph quad: the atlas's red channel (fill) or green channel (outline).
    void AddGlyph(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color color,
                  bool outline);
    void AddTriangle(Vector2 a, Vector2 b, Vector2 c, Color color);

    // Draws everything over the current framebuffer; screen is the pixel space the
    // geometry was built in, mapped onto the whole viewport.
    void Draw(Vector2 screen, GLuint atlas);

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t color[4];
        float halfWidth, halfHeight, radius, mode;
    };
    void Push(float x, float y, float u, float v, const std::uint8_t* color, float hw, float hh, float radius, float mode);

    std::unique_ptr<GlShader> _shader;
    GLint _screenLoc = -1;
    GLuint _vao = 0, _vbo = 0;
    size_t _capacity = 0;  // vertices the buffer holds
    std::vector<Vertex> _vertices;
};

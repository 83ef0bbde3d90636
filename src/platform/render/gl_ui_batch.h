#pragma once
// The interface of one frame as a single stream of triangles in screen pixels (origin
// bottom left), uploaded at once and drawn in the order added: rounded rectangles shaped in
// the fragment shader and flat triangles for drawn sprites with one program, glyphs from the
// font atlas with another, one draw call per run of either.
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

    // The pixel space of this frame's geometry, and a fresh start.
    void Begin(Vector2 screen);
    void Clear() { Begin(_screen); }
    bool Empty() const { return _vertices.empty(); }
    int VertexCount() const { return static_cast<int>(_vertices.size()); }
    // Whether an opaque rectangle over the whole screen hides everything drawn before it
    // (a loading cover): then neither the scene nor the interface under it need drawing.
    bool CoversScreen() const { return _covered; }
    // Draw calls of the last Draw.
    int DrawCalls() const { return _draws; }

    // The part `visible` of the rounded rectangle `shape` (corner radius in pixels), so that
    // a horizontal fill cuts the shape instead of squeezing it.
    void AddRoundedRect(const Rect& shape, const Rect& visible, float radius, Color color);
    void AddRect(const Rect& r, Color color) { AddRoundedRect(r, r, 0, color); }
    // A glyph quad: the atlas's red channel (fill) or green channel (outline).
    void AddGlyph(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color color, bool outline);
    void AddTriangle(Vector2 a, Vector2 b, Vector2 c, Color color);

    // Draws everything from the last screen cover on over the current framebuffer, the
    // pixel space of Begin mapped onto the whole viewport.
    void Draw(GLuint atlas);

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t color[4];
        float halfWidth, halfHeight, radius, mode;
    };
    void Push(float x, float y, float u, float v, const std::uint8_t* color, float hw, float hh, float radius, float mode);

    struct Run {
        size_t first;  // vertex
        bool glyphs;
    };

    std::unique_ptr<GlShader> _shapes, _glyphs;
    GLint _shapesScreen = -1, _glyphsScreen = -1;
    GLuint _vao = 0, _vbo = 0;
    size_t _capacity = 0;  // vertices the buffer holds
    std::vector<Vertex> _vertices;
    std::vector<Run> _runs;
    int _draws = 0;
    Vector2 _screen{0, 0};
    size_t _coverFrom = 0;  // first vertex of the last opaque full-screen rectangle
    bool _covered = false;
};

/*
 * Collects one frame's interface as vertices in a CPU array and draws them with two programs that
 * share a vertex shader and a vertex layout. Begin sets the screen size and empties the lists, the
 * Add calls append triangles through Push, which also notes where shapes and glyphs alternate, and
 * Draw uploads the vertices and issues a draw call per run. An opaque rectangle over the whole
 * screen moves the starting point of Draw, so Begin must come before the Add calls that are tested
 * against the screen size.
 */
#include "platform/render/gl_ui_batch.h"

#include <algorithm>
#include <cmath>

#include "platform/render/gl_shader.h"

namespace {
// Maps pixels from 0 to uScreen onto clip space from -1 to 1. The shape values are flat because
// they are the same at each corner of a primitive and must not be interpolated.
const char* VertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes: mode 0 a rounded rectangle (uv: pixels from its centre), mode 3 flat.
const char* ShapeFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape;
out vec4 fragColor;
void main() {
    vec2 q = abs(vUv) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    float a = vShape.w < 0.5 ? clamp(0.5 - d, 0.0, 1.0) : 1.0;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Glyphs: mode 1 the atlas's fill channel, mode 2 its outline channel. Apart from the
// shapes because a software rasteriser pays for a texture read on every pixel of a shader
// that has one, taken or not.
const char* GlyphFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    vec2 t = texture(uAtlas, vUv).rg;
    fragColor = vec4(vColor.rgb, vColor.a * (vShape.w < 1.5 ? t.r : t.g));
}
)";

// Adding 0.5 rounds to the nearest step, so 0.5 becomes 128. The clamp comes first because
// converting a float outside the byte's range is undefined.
void Bytes(Color c, std::uint8_t* out) {
    const float v[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(std::clamp(v[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

GlUiBatch::GlUiBatch()
    : _shapes(std::make_unique<GlShader>("interface shapes", VertexSource, ShapeFragment)),
      _glyphs(std::make_unique<GlShader>("interface glyphs", VertexSource, GlyphFragment)) {
    _shapesScreen = _shapes->Uniform("uScreen");
    _glyphsScreen = _glyphs->Uniform("uScreen");
    _glyphs->Use();
    // A uniform is set on the program in use, hence the Use before it. Unit 0 is the one Draw
    // binds the atlas to.
    glUniform1i(_glyphs->Uniform("uAtlas"), 0);
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    // The attribute call records the buffer bound at that moment, so the buffer has to be bound
    // before it.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE turns the bytes 0 to 255 into 0 to 1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    // Reads four floats in a row from halfWidth on: half width, half height, radius and mode.
    // Their order in Vertex must match the shader's aShape.
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, halfWidth)));
    glBindVertexArray(0);
    _vertices.reserve(4096);
    _runs.reserve(256);
}

GlUiBatch::~GlUiBatch() {
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vbo);
}

// Appends a vertex and opens a new run when the program changes; modes 1 and 2 are glyphs, 0 and 3
// shapes. A rectangle, two glyphs and a triangle give runs starting at vertices 0, 6 and 18.
void GlUiBatch::Push(float x, float y, float u, float v, const std::uint8_t* color, float hw, float hh, float radius,
                     float mode) {
    const bool glyph = mode > 0.5f && mode < 2.5f;
    if (_runs.empty() || _runs.back().glyphs != glyph) _runs.push_back({_vertices.size(), glyph});
    _vertices.push_back(Vertex{x, y, u, v, {color[0], color[1], color[2], color[3]}, hw, hh, radius, mode});
}

void GlUiBatch::Begin(Vector2 screen) {
    _screen = screen;
    _vertices.clear();
    _runs.clear();
    _coverFrom = 0;
    _covered = false;
}

void GlUiBatch::AddRoundedRect(const Rect& shape, const Rect& visible, float radius, Color color) {
    if (color.a <= 0 || visible.width <= 0 || visible.height <= 0) return;
    if (color.a >= 1 && radius < 0.5f && visible.x <= 0 && visible.y <= 0 && visible.x + visible.width >= _screen.x &&
        visible.y + visible.height >= _screen.y) {
        // Taken before the rectangle's own vertices are added, so that drawing starts with the
        // cover itself. A later cover replaces an earlier one.
        _coverFrom = _vertices.size();
        _covered = true;
    }
    std::uint8_t c[4];
    Bytes(color, c);
    const float hw = shape.width * 0.5f, hh = shape.height * 0.5f;
    // A corner cannot be rounder than half the shorter side, so a very large radius gives a pill.
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    const Vector2 centre = shape.Center();
    const float x0 = visible.x, y0 = visible.y, x1 = visible.x + visible.width, y1 = visible.y + visible.height;
    // Offsets are measured from the centre of the whole shape, not of the visible part. A 100 wide
    // bar cut to its left 30 gets offsets from -50 to -20: the left corners stay round and the
    // right edge is a straight cut.
    auto corner = [&](float x, float y) { Push(x, y, x - centre.x, y - centre.y, c, hw, hh, radius, 0); };
    corner(x0, y0);
    corner(x0, y1);
    corner(x1, y1);
    corner(x0, y0);
    corner(x1, y1);
    corner(x1, y0);
}

void GlUiBatch::AddGlyph(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color color,
                         bool outline) {
    if (color.a <= 0) return;
    std::uint8_t c[4];
    Bytes(color, c);
    const float mode = outline ? 2.0f : 1.0f;
    Push(x0, y0, u0, v0, c, 0, 0, 0, mode);
    Push(x0, y1, u0, v1, c, 0, 0, 0, mode);
    Push(x1, y1, u1, v1, c, 0, 0, 0, mode);
    Push(x0, y0, u0, v0, c, 0, 0, 0, mode);
    Push(x1, y1, u1, v1, c, 0, 0, 0, mode);
    Push(x1, y0, u1, v0, c, 0, 0, 0, mode);
}

void GlUiBatch::AddTriangle(Vector2 a, Vector2 b, Vector2 c, Color color) {
    if (color.a <= 0) return;
    std::uint8_t k[4];
    Bytes(color, k);
    // Mode 3 gives full coverage, so the edges are not softened as those of rectangles are. The
    // winding does not matter, since Draw turns culling off.
    for (Vector2 p : {a, b, c}) Push(p.x, p.y, 0, 0, k, 0, 0, 0, 3);
}

void GlUiBatch::Draw(GLuint atlas) {
    const size_t first = _covered ? _coverFrom : 0;
    if (_vertices.size() <= first || _screen.x <= 0 || _screen.y <= 0) return;
    const size_t count = _vertices.size() - first;
    _draws = 0;
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    if (count > _capacity) {
        // At least doubles, so a slowly growing interface does not reallocate each frame: from
        // 1000, a need of 1200 gives 2000 and a need of 2500 gives 2500.
        _capacity = std::max(count, _capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(Vertex)), _vertices.data() + first);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // The depth, culling and blending state set from here on is left that way on return, so
    // whatever draws next has to set its own.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha takes the source at full weight so that an opaque target stays opaque: 0.5 over 1
    // gives 0.5 + 0.5 = 1, where weighting by source alpha would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (GlShader* s : {_shapes.get(), _glyphs.get()}) {
        s->Use();
        glUniform2f(s == _shapes.get() ? _shapesScreen : _glyphsScreen, _screen.x, _screen.y);
    }
    // One draw per run of shapes or glyphs, in the order they were added.
    bool glyphsBound = true;
    for (size_t r = 0; r < _runs.size(); ++r) {
        // Cuts off what lies under the cover. With runs at 0, 6 and 18, a cover at 21 and 30
        // vertices in all, the first two are skipped and the third draws 9 vertices from 0, since
        // the buffer holds only those from the cover on.
        const size_t begin = std::max(_runs[r].first, first);
        const size_t end = r + 1 < _runs.size() ? _runs[r + 1].first : _vertices.size();
        if (end <= begin) continue;
        if (_runs[r].glyphs != glyphsBound) {
            glyphsBound = _runs[r].glyphs;
            (glyphsBound ? _glyphs : _shapes)->Use();
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(begin - first), static_cast<GLsizei>(end - begin));
        ++_draws;
    }
    glBindVertexArray(0);
}

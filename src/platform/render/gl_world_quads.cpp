/*
 * Batches coloured quads on the CPU and draws them with one shader. Add turns a quad into four
 * vertices, Upload copies the whole batch into the vertex buffer, and Draw renders a range counted
 * in quads, so a caller can read QuadCount around its Adds and draw that slice later. Every quad
 * uses the same index pattern, so the index buffer is rebuilt only when a batch outgrows it. A
 * current GL context is needed from construction to destruction.
 */
#include "platform/render/gl_world_quads.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl_shader.h"

namespace {
const char* VertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aUvShape;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vUv;
flat out float vShape;
out vec4 vColor;
out vec3 vEye;
void main() {
    vec4 eye = uView * vec4(aPos, 1.0);
    vEye = eye.xyz;
    vUv = aUvShape.xy;
    vShape = aUvShape.z;
    vColor = aColor;
    gl_Position = uProj * eye;
}
)";

// vUv runs from -1 to 1, so r is 0 at the centre and 1 at the middle of an edge; both disc shapes
// have faded out by there and their corners are discarded. Where distance times density is 1,
// visible is about 0.37. Shapes 0 and 1 blend towards the fog colour, while shape 2 keeps its
// colour and loses alpha, so a far shadow fades out instead of turning fog-coloured.
const char* FragmentSource = R"(#version 330 core
in vec2 vUv;
flat in float vShape;
in vec4 vColor;
in vec3 vEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a;
    if (vShape < 0.5) a = 1.0 - smoothstep(0.45, 1.0, r);
    else if (vShape < 1.5) a = 1.0;
    else a = 1.0 - smoothstep(0.3, 1.0, r);
    if (a <= 0.003) discard;
    float f = length(vEye) * uFogDensity;
    float visible = exp(-f * f);
    vec3 rgb = vShape > 1.5 ? vColor.rgb : mix(uFogColor, vColor.rgb, visible);
    fragColor = vec4(rgb, vColor.a * a * (vShape > 1.5 ? visible : 1.0));
}
)";

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

GlWorldQuads::GlWorldQuads() : _shader(std::make_unique<GlShader>("world quads", VertexSource, FragmentSource)) {
    _viewLoc = _shader->Uniform("uView");
    _projLoc = _shader->Uniform("uProj");
    _fogColorLoc = _shader->Uniform("uFogColor");
    _fogDensityLoc = _shader->Uniform("uFogDensity");
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The vertex array remembers this binding, so Draw needs to bind only _vao to get the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes back to 0..1 for the shader, so 255 arrives as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    _vertices.reserve(4 * 1024);
    EnsureIndices(1024);
}

GlWorldQuads::~GlWorldQuads() {
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
}

void GlWorldQuads::Add(Vector3 c, Vector3 u, Vector3 v, Color color, Shape shape) {
    // A fully transparent quad is dropped, so QuadCount need not rise after an Add.
    if (color.a <= 0) return;
    const std::uint8_t k[4] = {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    const float s = static_cast<float>(shape);
    // The corners go round the edge in the same order as uv; the index pattern relies on this to
    // split the quad along the diagonal from corner 0 to corner 2.
    const Vector3 corners[4] = {c - u - v, c - u + v, c + u + v, c + u - v};
    const float uv[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; ++i)
        _vertices.push_back(
            Vertex{corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1], s, {k[0], k[1], k[2], k[3]}});
}

void GlWorldQuads::EnsureIndices(size_t quads) {
    if (quads <= _indexQuads) return;
    // At least doubling keeps rebuilds rare: 1025 quads after 1024 makes room for 2048.
    _indexQuads = std::max(quads, _indexQuads * 2);
    _indices.clear();
    for (size_t q = 0; q < _indexQuads; ++q) {
        const auto b = static_cast<std::uint32_t>(q * 4);
        _indices.insert(_indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    glBindVertexArray(_vao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(std::uint32_t)), _indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void GlWorldQuads::Upload() {
    if (_vertices.empty()) return;
    EnsureIndices(_vertices.size() / 4);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    if (_vertices.size() > _vertexCapacity) {
        // Capacity counts vertices, not bytes. The null pointer below only reserves storage; the
        // call after it fills the used part.
        _vertexCapacity = std::max(_vertices.size(), _vertexCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertexCapacity * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data());
}

void GlWorldQuads::Draw(Range range, const Matrix4& view, const Matrix4& projection, Color fogColor, float fogDensity) {
    if (range.count <= 0) return;
    _shader->Use();
    glUniformMatrix4fv(_viewLoc, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(_projLoc, 1, GL_FALSE, glm::value_ptr(projection));
    glUniform3f(_fogColorLoc, fogColor.r, fogColor.g, fogColor.b);
    glUniform1f(_fogDensityLoc, fogDensity);
    glBindVertexArray(_vao);
    // The offset is in bytes: a range starting at quad 10 skips 10 * 6 * 4 = 240.
    glDrawElements(GL_TRIANGLES, range.count * 6, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(range.first) * 6 * sizeof(std::uint32_t)));
    glBindVertexArray(0);
}

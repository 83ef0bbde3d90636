#include "platform/render/gl_scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/gl_mesh_cache.h"
#include "platform/render/gl_shader.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"

namespace {
// One source, two programs: a mesh drawn alone takes its transform and material from uniforms,
// many copies of one mesh drawn at once (instanced) take them from per-copy attributes.
const char* MeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uView;
#ifdef INSTANCED
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmissionUnlit;
#define uModel mat4(iModel0, iModel1, iModel2, iModel3)
#define uNormalMatrix mat3(iNormal0, iNormal1, iNormal2)
#define uColor iColor
#define uEmission iEmissionUnlit.xyz
#define uUnlit iEmissionUnlit.w
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uUnlit;
#endif
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec4 albedo = aColor * uColor;
    // Soft sun: a lit top face comes out at about its own colour, never blown to white,
    // and each face of a low-poly shape keeps its own shade.
    float diffuse = max(dot(n, uLightDir), 0.0) * 0.62;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // A rim of sky light on faces seen edge-on, upright ones only (not the track), so riders
    // and wheels stand off the track behind them.
    vec3 eye = (uView * world).xyz;
    vec3 nv = mat3(uView) * n;
    float edge = 1.0 - clamp(dot(nv, normalize(-eye)), 0.0, 1.0);
    float rim = edge * edge * edge * 0.38 * (1.0 - max(n.y, 0.0));
    vec3 lit = albedo.rgb * (ambient + uLightColor * diffuse) + uAmbientSky * rim;
    vec3 rgb = mix(lit, albedo.rgb, uUnlit) + uEmission;
    // Fog per vertex: across even the longest track quad it changes too slowly to show,
    // and the fragment stage stays a plain copy, which is what a software rasteriser wants.
    float f = length(eye) * uFogDensity;
    vColor = vec4(mix(uFogColor, rgb, exp(-f * f)), albedo.a);
    gl_Position = uViewProj * world;
}
)";

const std::string MeshVertexAlone = std::string("#version 330 core\n") + MeshVertex;
const std::string MeshVertexInstanced = std::string("#version 330 core\n#define INSTANCED\n") + MeshVertex;

const char* MeshFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A coarse grid over the screen at the far plane, coloured per vertex: the gradient and the
// glow are smooth enough for that, so the sky costs no more per pixel than a clear. Coarse,
// because a software rasteriser pays for every big triangle it bins.
const char* SkyVertex = R"(#version 330 core
const float BelowFrom = 0.25;  // how far below the horizon the sky turns into the void
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec3 uBelow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uColumns;
uniform int uRows;
out vec3 vColor;
void main() {
    // Triangle strips of the grid, one row after another, joined by repeated vertices.
    int perRow = 2 * (uColumns + 1) + 2;  // gl_VertexID counts from the first row drawn
    int row = gl_VertexID / perRow;
    int k = clamp(gl_VertexID - row * perRow - 1, 0, perRow - 3);
    vec2 cell = vec2(float(k / 2), float(row + (k & 1)));
    vec2 p = cell / vec2(float(uColumns), float(uRows)) * 2.0 - 1.0;
    vec3 d = normalize(uForward + p.x * uRight + p.y * uUp);
    // The glow's strength here is mirrored by FirstSkyRow.
    vec3 c = d.y >= 0.0 ? mix(uBottom, uTop, pow(smoothstep(0.0, 0.7, d.y), 0.75))
                        : mix(uBottom, uBelow, smoothstep(0.0, BelowFrom, -d.y));
    float sun = max(dot(d, uSunDir), 0.0);
    c += uSunColor * (pow(sun, 12.0) * 0.22);
    vColor = c;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* SkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

constexpr int SkyColumns = 4, SkyRows = 12;
constexpr int SkyVerticesPerRow = 2 * (SkyColumns + 1) + 2;
// Below this (a unit view direction's height) the sky shader gives a vertex only the void's
// colour (it does from BelowFrom down); the hair beyond that keeps a vertex on the edge, which
// a rounding on the way might tip either side, in the rows drawn.
constexpr float SkyPlainBelow = -0.25f - 1e-4f;

Vector3 Rgb(Color c) { return Vector3(c.r, c.g, c.b); }
Vector3 Mix(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

// A mirroring transform turns the winding over.
bool Clockwise(const Matrix4& model) { return glm::determinant(glm::mat3(model)) >= 0; }

// The void colour in the sky's terms: the fog, deepened.
Vector3 Below() { return Mix(Rgb(RenderSettings::fogColor), Rgb(RenderSettings::skyTopColor), 0.3f) * 0.68f; }

// The first row of the sky grid (from the bottom of the screen) that shows more than the void.
// The sky's colour is worked out at the grid's vertices only: a row all of whose top vertices
// look further down than SkyPlainBelow is plain void, and so is every row under it while the
// camera's up points up. A sun low enough for its glow to reach that far down keeps every row.
int FirstSkyRow(Vector3 right, Vector3 up, Vector3 forward, Vector3 sunDir, Color sunColor) {
    if (up.y <= 0) return 0;  // upside down or edge-on: draw it all
    const float sunHeight = std::asin(Math::Clamp(glm::normalize(sunDir).y, -1.0f, 1.0f));
    const float closest = sunHeight + std::asin(-SkyPlainBelow);  // the sun's angle to the nearest plain direction
    const float glow = closest >= glm::half_pi<float>() ? 0.0f : std::pow(std::cos(closest), 12.0f) * 0.22f;
    if (glow * std::max({sunColor.r, sunColor.g, sunColor.b}) > 0.5f / 255) return 0;
    for (int row = 0; row < SkyRows; ++row) {
        const float y = static_cast<float>(row + 1) / SkyRows * 2 - 1;
        for (int column = 0; column <= SkyColumns; ++column) {
            const float x = static_cast<float>(column) / SkyColumns * 2 - 1;
            const Vector3 d = forward + right * x + up * y;
            if (d.y >= SkyPlainBelow * glm::length(d)) return row;
        }
    }
    return SkyRows;
}
}  // namespace

Color GlSceneRenderer::VoidColor() {
    const Vector3 b = Below();
    return Color(b.x, b.y, b.z, 1);
}

GlSceneRenderer::GlSceneRenderer(GlMeshCache& cache)
    : _cache(cache),
      _mesh(std::make_unique<GlShader>("mesh", MeshVertexAlone.c_str(), MeshFragment)),
      _meshInstanced(std::make_unique<GlShader>("mesh (instanced)", MeshVertexInstanced.c_str(), MeshFragment)),
      _sky(std::make_unique<GlShader>("sky", SkyVertex, SkyFragment)) {
    auto uniforms = [](const GlShader& m) {
        return MeshUniforms{m.Uniform("uViewProj"),     m.Uniform("uView"),          m.Uniform("uModel"),
                            m.Uniform("uNormalMatrix"), m.Uniform("uColor"),         m.Uniform("uEmission"),
                            m.Uniform("uUnlit"),        m.Uniform("uLightDir"),      m.Uniform("uLightColor"),
                            m.Uniform("uAmbientSky"),   m.Uniform("uAmbientGround"), m.Uniform("uFogColor"),
                            m.Uniform("uFogDensity")};
    };
    _u = uniforms(*_mesh);
    _ui = uniforms(*_meshInstanced);
    _skyRight = _sky->Uniform("uRight");
    _skyUp = _sky->Uniform("uUp");
    _skyForward = _sky->Uniform("uForward");
    _skyTop = _sky->Uniform("uTop");
    _skyBottom = _sky->Uniform("uBottom");
    _skyBelow = _sky->Uniform("uBelow");
    _skySunDir = _sky->Uniform("uSunDir");
    _skySunColor = _sky->Uniform("uSunColor");
    _sky->Use();
    glUniform1i(_sky->Uniform("uColumns"), SkyColumns);
    glUniform1i(_sky->Uniform("uRows"), SkyRows);
    glGenVertexArrays(1, &_emptyVao);
    glGenBuffers(1, &_instanceBuffer);
}

GlSceneRenderer::~GlSceneRenderer() {
    glDeleteVertexArrays(1, &_emptyVao);
    glDeleteBuffers(1, &_instanceBuffer);
}

void GlSceneRenderer::Begin(const Camera& camera) {
    _drawCalls = 0;
    _culled = 0;
    _view = camera.ViewMatrix();
    _projection = camera.ProjectionMatrix();
    // The view's six planes from the rows of view-projection: left, right, bottom, top, near, far.
    const Matrix4 viewProj = _projection * _view;
    const glm::vec4 row[4] = {glm::row(viewProj, 0), glm::row(viewProj, 1), glm::row(viewProj, 2), glm::row(viewProj, 3)};
    const glm::vec4 planes[6] = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                                 row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    for (int i = 0; i < 6; ++i) _planes[i] = planes[i] / glm::length(glm::vec3(planes[i]));
    const Quaternion r = camera.transform().Rotation();
    const float tanY = std::tan(camera.fieldOfView * Math::Deg2Rad * 0.5f);
    _camRight = r * Vector3(tanY * camera.Aspect(), 0, 0);
    _camUp = r * Vector3(0, tanY, 0);
    _camForward = r * Vector3(0, 0, 1);

    const Light* sun = Light::Sun();
    _sunDir = sun ? -sun->Direction() : Vector3(0, 1, 0);
    _sunColor = sun ? Color(sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity, 1)
                    : Color(0, 0, 0, 1);
    const Vector3 ambient = Rgb(RenderSettings::ambientLight);
    // Faces turned up take a little of the sky, faces turned down stay deeper.
    const Vector3 ambientSky = Mix(ambient * 1.08f, Rgb(RenderSettings::skyTopColor), 0.18f);
    const Vector3 ambientGround = ambient * 0.72f;

    const Color fog = RenderSettings::fogColor;
    for (const auto& [shader, u] : {std::pair{_mesh.get(), _u}, std::pair{_meshInstanced.get(), _ui}}) {
        shader->Use();
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(u.view, 1, GL_FALSE, glm::value_ptr(_view));
        glUniform3f(u.lightDir, _sunDir.x, _sunDir.y, _sunDir.z);
        glUniform3f(u.lightColor, _sunColor.r, _sunColor.g, _sunColor.b);
        glUniform3f(u.ambientSky, ambientSky.x, ambientSky.y, ambientSky.z);
        glUniform3f(u.ambientGround, ambientGround.x, ambientGround.y, ambientGround.z);
        glUniform3f(u.fogColor, fog.r, fog.g, fog.b);
        glUniform1f(u.fogDensity, RenderSettings::fog ? RenderSettings::fogDensity : 0.0f);
    }
}

bool GlSceneRenderer::InView(const Vector3& boundsMin, const Vector3& boundsMax, const Matrix4& model) const {
    const glm::vec3 centre = model * glm::vec4((boundsMin + boundsMax) * 0.5f, 1);
    const float scale = std::max(
        {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    const float radius = glm::length(boundsMax - boundsMin) * 0.5f * scale;
    for (const Vector4& p : _planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

void GlSceneRenderer::SetWinding(bool clockwise) {
    if (clockwise == _frontCW) return;
    glFrontFace(clockwise ? GL_CW : GL_CCW);
    _frontCW = clockwise;
}

void GlSceneRenderer::DrawAlone(const RenderList::Item& item, const GlMeshCache::Entry& e) {
    // The same values an instanced copy takes, as uniforms.
    const Instance in = InstanceOf(item);
    SetWinding(Clockwise(item.model));
    glUniformMatrix4fv(_u.model, 1, GL_FALSE, glm::value_ptr(item.model));
    const glm::mat3 normalMatrix(in.normal[0], in.normal[1], in.normal[2]);
    glUniformMatrix3fv(_u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(_u.color, 1, glm::value_ptr(in.color));
    glUniform3fv(_u.emission, 1, glm::value_ptr(in.emissionUnlit));
    glUniform1f(_u.unlit, in.emissionUnlit.w);
    glBindVertexArray(e.vao);
    glDrawElements(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr);
    ++_drawCalls;
}

void GlSceneRenderer::DrawOpaque(const RenderList& list) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // front faces wind clockwise on screen
    _frontCW = true;

    // What is in view, grouped by mesh and winding, each group in list order.
    _inView.clear();
    for (const RenderList::Item& item : list.opaque) {
        const GlMeshCache::Entry* e = _cache.Get(*item.mesh);
        if (!e) continue;
        if (!InView(e->boundsMin, e->boundsMax, item.model)) {
            ++_culled;
            continue;
        }
        _inView.push_back({&item, e, Clockwise(item.model), static_cast<int>(_inView.size())});
    }
    std::sort(_inView.begin(), _inView.end(), [](const InViewItem& a, const InViewItem& b) {
        if (a.entry != b.entry) return std::less<>()(a.entry, b.entry);
        if (a.clockwise != b.clockwise) return a.clockwise;
        return a.order < b.order;
    });

    // A mesh seen once is drawn alone, in list order, so coplanar ones keep which of them wins;
    // the copies of a mesh seen many times go in one instanced draw.
    _alone.clear();
    _instances.clear();
    _groups.clear();
    for (size_t i = 0; i < _inView.size();) {
        size_t end = i + 1;
        while (end < _inView.size() && _inView[end].entry == _inView[i].entry &&
               _inView[end].clockwise == _inView[i].clockwise)
            ++end;
        if (end - i == 1) {
            _alone.push_back(_inView[i]);
        } else {
            _groups.push_back({_inView[i].entry, _inView[i].clockwise, static_cast<int>(_instances.size()),
                               static_cast<int>(end - i), _inView[i].order});
            for (size_t k = i; k < end; ++k) _instances.push_back(InstanceOf(*_inView[k].item));
        }
        i = end;
    }
    std::sort(_alone.begin(), _alone.end(), [](const InViewItem& a, const InViewItem& b) { return a.order < b.order; });
    // The groups too go in list order, not in the order of where their meshes sit in memory: at
    // a tie in depth the one drawn first wins, and the picture must not change from run to run.
    std::sort(_groups.begin(), _groups.end(), [](const Group& a, const Group& b) { return a.order < b.order; });
    _mesh->Use();
    for (const InViewItem& a : _alone) DrawAlone(*a.item, *a.entry);
    if (!_groups.empty()) DrawGroups();
    glBindVertexArray(0);
}

GlSceneRenderer::Instance GlSceneRenderer::InstanceOf(const RenderList::Item& item) {
    const Material& m = *item.material;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    const Color em = m.GetColor(Material::EmissionColor);
    Instance in{};
    for (int c = 0; c < 4; ++c) in.model[c] = item.model[c];
    for (int c = 0; c < 3; ++c) in.normal[c] = normalMatrix[c];
    in.color = glm::vec4(m.color.r, m.color.g, m.color.b, item.alpha);
    in.emissionUnlit = glm::vec4(em.r, em.g, em.b, m.unlit ? 1.0f : 0.0f);
    return in;
}

void GlSceneRenderer::DrawGroups() {
    _meshInstanced->Use();
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // A new store each frame: a software renderer may still be drawing from the last one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instances.size() * sizeof(Instance)), _instances.data(),
                 GL_STREAM_DRAW);
    for (const Group& g : _groups) {
        SetWinding(g.clockwise);
        glBindVertexArray(g.entry->vao);
        const size_t base = static_cast<size_t>(g.first) * sizeof(Instance);
        auto attribute = [base](GLuint slot, GLint size, size_t offset) {
            glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offset));
            glEnableVertexAttribArray(slot);
            glVertexAttribDivisor(slot, 1);
        };
        // Slots 3-11: the transform's columns, the normal matrix's, the colour, emission and unlit.
        for (GLuint c = 0; c < 4; ++c) attribute(3 + c, 4, offsetof(Instance, model) + c * sizeof(glm::vec4));
        for (GLuint c = 0; c < 3; ++c) attribute(7 + c, 3, offsetof(Instance, normal) + c * sizeof(glm::vec3));
        attribute(10, 4, offsetof(Instance, color));
        attribute(11, 4, offsetof(Instance, emissionUnlit));
        glDrawElementsInstanced(GL_TRIANGLES, g.entry->indexCount, GL_UNSIGNED_INT, nullptr, g.count);
        // The mesh's own arrays stay as its single draws expect them.
        for (GLuint slot = 3; slot <= 11; ++slot) glDisableVertexAttribArray(slot);
        ++_drawCalls;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    _mesh->Use();
}

void GlSceneRenderer::DrawSky() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    _sky->Use();
    glUniform3f(_skyRight, _camRight.x, _camRight.y, _camRight.z);
    glUniform3f(_skyUp, _camUp.x, _camUp.y, _camUp.z);
    glUniform3f(_skyForward, _camForward.x, _camForward.y, _camForward.z);
    const Vector3 top = Rgb(RenderSettings::skyTopColor), bottom = Rgb(RenderSettings::skyBottomColor);
    const Vector3 below = Below();
    glUniform3f(_skyTop, top.x, top.y, top.z);
    glUniform3f(_skyBottom, bottom.x, bottom.y, bottom.z);
    glUniform3f(_skyBelow, below.x, below.y, below.z);
    glUniform3f(_skySunDir, _sunDir.x, _sunDir.y, _sunDir.z);
    glUniform3f(_skySunColor, _sunColor.r, _sunColor.g, _sunColor.b);
    const int first = FirstSkyRow(_camRight, _camUp, _camForward, _sunDir, _sunColor);
    if (first >= SkyRows) return;
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, first * SkyVerticesPerRow, (SkyRows - first) * SkyVerticesPerRow);
    glBindVertexArray(0);
    ++_drawCalls;
}

void GlSceneRenderer::DrawBlended(const RenderList& list) {
    if (list.blended.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _mesh->Use();
    for (const RenderList::Item& item : list.blended) {
        const float alpha = item.alpha;
        if (alpha <= 0.004f) continue;  // faded out entirely
        const GlMeshCache::Entry* e = _cache.Get(*item.mesh);
        if (!e) continue;
        if (!InView(e->boundsMin, e->boundsMax, item.model)) {
            ++_culled;
            continue;
        }
        if (alpha >= 0.999f) {
            // Marked see-through but solid for now: one pass, as if opaque.
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            glDepthFunc(GL_LESS);
            DrawAlone(item, *e);
            glEnable(GL_BLEND);
            continue;
        }
        if (e->convex) {
            // No front face of it lies over another: one pass blends each pixel once, and
            // writes the same depth the first pass would have.
            glDepthMask(GL_TRUE);
            glDepthFunc(GL_LESS);
            DrawAlone(item, *e);
            continue;
        }
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        DrawAlone(item, *e);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
        DrawAlone(item, *e);
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glBindVertexArray(0);
}

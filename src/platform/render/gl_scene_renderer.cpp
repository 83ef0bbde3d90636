#include "platform/render/gl_scene_renderer.h"

#include <cmath>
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
const char* MeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uUnlit;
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

const char* MeshFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A coarse grid over the screen at the far plane, coloured per vertex: the gradient and the
// glow are smooth enough for that, so the sky costs no more per pixel than a clear. Coarse,
// because a software rasteriser pays for every big triangle it bins.
const char* SkyVertex = R"(#version 330 core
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
    int perRow = 2 * (uColumns + 1) + 2;
    int row = gl_VertexID / perRow;
    int k = clamp(gl_VertexID - row * perRow - 1, 0, perRow - 3);
    vec2 cell = vec2(float(k / 2), float(row + (k & 1)));
    vec2 p = cell / vec2(float(uColumns), float(uRows)) * 2.0 - 1.0;
    vec3 d = normalize(uForward + p.x * uRight + p.y * uUp);
    vec3 c = d.y >= 0.0 ? mix(uBottom, uTop, pow(smoothstep(0.0, 0.7, d.y), 0.75))
                        : mix(uBottom, uBelow, smoothstep(0.0, 0.25, -d.y));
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

Vector3 Rgb(Color c) { return Vector3(c.r, c.g, c.b); }
Vector3 Mix(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
}  // namespace

GlSceneRenderer::GlSceneRenderer(GlMeshCache& cache)
    : _cache(cache),
      _mesh(std::make_unique<GlShader>("mesh", MeshVertex, MeshFragment)),
      _sky(std::make_unique<GlShader>("sky", SkyVertex, SkyFragment)) {
    const GlShader& m = *_mesh;
    _u = MeshUniforms{m.Uniform("uViewProj"),     m.Uniform("uView"),          m.Uniform("uModel"),
                      m.Uniform("uNormalMatrix"), m.Uniform("uColor"),         m.Uniform("uEmission"),
                      m.Uniform("uUnlit"),        m.Uniform("uLightDir"),      m.Uniform("uLightColor"),
                      m.Uniform("uAmbientSky"),   m.Uniform("uAmbientGround"), m.Uniform("uFogColor"),
                      m.Uniform("uFogDensity")};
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
}

GlSceneRenderer::~GlSceneRenderer() { glDeleteVertexArrays(1, &_emptyVao); }

void GlSceneRenderer::Begin(const Camera& camera) {
    _drawCalls = 0;
    _view = camera.ViewMatrix();
    _projection = camera.ProjectionMatrix();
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

    _mesh->Use();
    const Matrix4 viewProj = _projection * _view;
    glUniformMatrix4fv(_u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(_u.view, 1, GL_FALSE, glm::value_ptr(_view));
    glUniform3f(_u.lightDir, _sunDir.x, _sunDir.y, _sunDir.z);
    glUniform3f(_u.lightColor, _sunColor.r, _sunColor.g, _sunColor.b);
    glUniform3f(_u.ambientSky, ambientSky.x, ambientSky.y, ambientSky.z);
    glUniform3f(_u.ambientGround, ambientGround.x, ambientGround.y, ambientGround.z);
    const Color fog = RenderSettings::fogColor;
    glUniform3f(_u.fogColor, fog.r, fog.g, fog.b);
    glUniform1f(_u.fogDensity, RenderSettings::fog ? RenderSettings::fogDensity : 0.0f);
}

void GlSceneRenderer::DrawItem(const RenderList::Item& item) {
    const GlMeshCache::Entry* e = _cache.Get(item.renderer->mesh);
    if (!e) return;
    const Material& m = *item.material;
    const glm::mat3 basis(item.model);
    // A mirroring transform turns the winding over.
    const bool cw = glm::determinant(basis) >= 0;
    if (cw != _frontCW) {
        glFrontFace(cw ? GL_CW : GL_CCW);
        _frontCW = cw;
    }
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(basis));
    glUniformMatrix4fv(_u.model, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(_u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4f(_u.color, m.color.r, m.color.g, m.color.b, item.alpha);
    const Color em = m.GetColor(Material::EmissionColor);
    glUniform3f(_u.emission, em.r, em.g, em.b);
    glUniform1f(_u.unlit, m.unlit ? 1.0f : 0.0f);
    glBindVertexArray(e->vao);
    glDrawElements(GL_TRIANGLES, e->indexCount, GL_UNSIGNED_INT, nullptr);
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
    _mesh->Use();
    for (const RenderList::Item& item : list.opaque) DrawItem(item);
    glBindVertexArray(0);
}

void GlSceneRenderer::DrawSky() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    _sky->Use();
    glUniform3f(_skyRight, _camRight.x, _camRight.y, _camRight.z);
    glUniform3f(_skyUp, _camUp.x, _camUp.y, _camUp.z);
    glUniform3f(_skyForward, _camForward.x, _camForward.y, _camForward.z);
    const Vector3 top = Rgb(RenderSettings::skyTopColor), bottom = Rgb(RenderSettings::skyBottomColor);
    // Below the horizon the void reads as depth: the fog, deepened.
    const Vector3 below = Mix(Rgb(RenderSettings::fogColor), top, 0.3f) * 0.68f;
    glUniform3f(_skyTop, top.x, top.y, top.z);
    glUniform3f(_skyBottom, bottom.x, bottom.y, bottom.z);
    glUniform3f(_skyBelow, below.x, below.y, below.z);
    glUniform3f(_skySunDir, _sunDir.x, _sunDir.y, _sunDir.z);
    glUniform3f(_skySunColor, _sunColor.r, _sunColor.g, _sunColor.b);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, SkyRows * (2 * (SkyColumns + 1) + 2));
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
        if (alpha >= 0.999f) {
            // Marked see-through but solid for now: one pass, as if opaque.
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            glDepthFunc(GL_LESS);
            DrawItem(item);
            glEnable(GL_BLEND);
            continue;
        }
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        DrawItem(item);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
        DrawItem(item);
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glBindVertexArray(0);
}

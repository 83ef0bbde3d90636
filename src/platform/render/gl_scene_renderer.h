#pragma once
// The 3D part of a frame: lit meshes (one directional light, hemisphere ambient, emission,
// distance fog), the sky gradient behind them, and blended meshes with their alpha. Meshes
// are flat-shaded: their normals are per face already, so lighting per vertex is per face.
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/gl_mesh_cache.h"
#include "platform/render/render_list.h"

class Camera;
class GlShader;

class GlSceneRenderer {
public:
    explicit GlSceneRenderer(GlMeshCache& cache);
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    // Frame-wide state from the camera, the sun and RenderSettings.
    void Begin(const Camera& camera);
    // The sky, in the rows of the screen where it is more than the void's own colour: drawn first,
    // onto a frame cleared to VoidColor(), for everything else to cover. Every pixel a draw covers
    // costs a software rasteriser the same, hidden or not, so rows of plain void below the
    // horizon are left to the clear; and without a depth test each pixel it does cover costs less.
    void DrawSky();
    void DrawOpaque(const RenderList& list);
    // The colour of everything below the horizon that nothing covers.
    static Color VoidColor();
    // Each blended mesh blends only its front surface: a convex one in one pass, any other
    // writes its own depth first.
    void DrawBlended(const RenderList& list);

    const Matrix4& View() const { return _view; }
    const Matrix4& Projection() const { return _projection; }
    int DrawCalls() const { return _drawCalls; }
    // Meshes of the last frame left out because nothing of them was in view.
    int Culled() const { return _culled; }

private:
    struct MeshUniforms {
        GLint viewProj, view, model, normalMatrix, color, emission, unlit;
        GLint lightDir, lightColor, ambientSky, ambientGround, fogColor, fogDensity;
    };
    struct InViewItem {
        const RenderList::Item* item;
        const GlMeshCache::Entry* entry;
        bool clockwise;
        int order;  // in the list
    };
    // One copy of a mesh in an instanced draw, as the instanced program reads it.
    struct Instance {
        glm::vec4 model[4];
        glm::vec3 normal[3];
        glm::vec4 color;
        glm::vec4 emissionUnlit;
    };
    struct Group {
        const GlMeshCache::Entry* entry;
        bool clockwise;
        int first, count;  // in _instances
        int order;         // its first copy's in the list
    };
    void DrawAlone(const RenderList::Item& item, const GlMeshCache::Entry& entry);
    void DrawGroups();
    void SetWinding(bool clockwise);
    static Instance InstanceOf(const RenderList::Item& item);
    // Whether a sphere around the mesh's box touches the view: what lies wholly behind the
    // camera or off to a side is not worth a draw, which a software renderer pays for in full.
    bool InView(const Vector3& boundsMin, const Vector3& boundsMax, const Matrix4& model) const;

    GlMeshCache& _cache;
    std::unique_ptr<GlShader> _mesh, _meshInstanced, _sky;
    MeshUniforms _u{}, _ui{};
    GLuint _instanceBuffer = 0;
    // Each frame's working lists, kept for their storage.
    std::vector<InViewItem> _inView, _alone;
    std::vector<Instance> _instances;
    std::vector<Group> _groups;
    GLint _skyRight = -1, _skyUp = -1, _skyForward = -1, _skyTop = -1, _skyBottom = -1, _skyBelow = -1, _skySunDir = -1,
          _skySunColor = -1;
    GLuint _emptyVao = 0;
    Matrix4 _view{1}, _projection{1};
    Vector4 _planes[6]{};  // of the view, pointing in, normalised
    Vector3 _camRight{1, 0, 0}, _camUp{0, 1, 0}, _camForward{0, 0, 1};
    Vector3 _sunDir{0, 1, 0};
    Color _sunColor{0, 0, 0, 1};
    bool _frontCW = true;
    int _drawCalls = 0;
    int _culled = 0;
};

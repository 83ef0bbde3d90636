#pragma once
// What one frame draws from one camera, in drawing order: opaque meshes, then blended ones
// from far to near, then particle systems. Backends build it each frame and only draw.
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/mesh.h"

class Camera;
class Material;
class MeshRenderer;
class ParticleSystem;

class RenderList {
public:
    struct Item {
        const MeshRenderer* renderer;
        const MeshPtr* mesh;  // the renderer's mesh, or its far mesh where that is drawn
        const Material* material;
        Matrix4 model;
        float depth;  // of the object's origin ahead of the camera
        float alpha;  // the material's, times the renderer's fade
    };

    std::vector<Item> opaque;
    std::vector<Item> blended;  // far to near
    std::vector<const ParticleSystem*> particles;

    // Every switched-on renderer with a mesh and a material on a layer the camera sees.
    // Without a camera the list is empty.
    static RenderList Collect(const Camera* camera);
    // The same into this list, keeping its storage: a renderer refills one list every frame.
    void Refill(const Camera* camera);
};

#include "platform/render/render_list.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

RenderList RenderList::Collect(const Camera* camera) {
    RenderList list;
    if (!camera) return list;
    const Matrix4 view = camera->ViewMatrix();
    auto seen = [camera](const Component& c) {
        const int layer = c.gameObject().layer;
        return layer >= 0 && layer < 32 && (camera->cullingMask & (1 << layer)) != 0;
    };
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsActiveAndEnabled() || !r->mesh || !seen(*r)) continue;
        const Material* m = r->DrawnMaterial();
        if (!m) continue;
        const Matrix4 model = r->transform().LocalToWorld();
        const float depth = (view * model[3]).z;
        (m->IsBlended() ? list.blended : list.opaque).push_back(Item{r, r->mesh.get(), m, model, depth});
    }
    std::stable_sort(list.blended.begin(), list.blended.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    for (const ParticleSystem* p : ParticleSystem::All())
        if (p->IsActiveAndEnabled() && p->IsAlive() && seen(*p)) list.particles.push_back(p);
    return list;
}

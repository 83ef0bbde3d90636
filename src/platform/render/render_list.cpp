/*
 * Sorts what a camera sees into the three lists a backend draws. Refill empties them, files each
 * mesh as opaque or blended and then orders the blended ones by depth; Collect is Refill on a new
 * list. Items point into their renderers, so they must not outlive them.
 */
#include "platform/render/render_list.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

RenderList RenderList::Collect(const Camera* camera) {
    RenderList list;
    list.Refill(camera);
    return list;
}

void RenderList::Refill(const Camera* camera) {
    opaque.clear();
    blended.clear();
    particles.clear();
    if (!camera) return;
    const Matrix4 view = camera->ViewMatrix();
    auto seen = [camera](const Component& c) {
        const int layer = c.gameObject().layer;
        // The range is tested first, since shifting by a negative or too large count is undefined.
        return layer >= 0 && layer < 32 && (camera->cullingMask & (1 << layer)) != 0;
    };
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsActiveAndEnabled() || !r->mesh || !seen(*r)) continue;
        const Material* m = r->DrawnMaterial();
        // Negated so that a NaN fade is skipped too.
        if (!m || !(r->fade > 0)) continue;
        const Matrix4 model = r->transform().LocalToWorld();
        const float depth = (view * model[3]).z;
        // A fade below 1 sends even an opaque material to the blended list; above 1 it cannot
        // raise the alpha.
        const float fade = std::min(r->fade, 1.0f);
        const MeshPtr* mesh = r->farMesh && depth >= r->farFrom ? &r->farMesh : &r->mesh;
        (m->IsBlended() || fade < 1 ? blended : opaque).push_back(Item{r, mesh, m, model, depth, m->color.a * fade});
    }
    // Far to near, stable; an insertion sort, since stable_sort takes a buffer every frame and
    // the blended list is short.
    for (size_t i = 1; i < blended.size(); ++i) {
        const Item item = blended[i];
        size_t j = i;
        for (; j > 0 && blended[j - 1].depth < item.depth; --j) blended[j] = blended[j - 1];
        blended[j] = item;
    }
    for (const ParticleSystem* p : ParticleSystem::All())
        if (p->IsActiveAndEnabled() && p->IsAlive() && seen(*p)) particles.push_back(p);
}

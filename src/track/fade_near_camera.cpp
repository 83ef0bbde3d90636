/*
 * Sets one shared fade on all renderers below the object from the camera's distance to the nearest
 * of their mesh boxes. It runs in LateUpdate, and collects the renderers once, on the first call.
 */
#include "track/fade_near_camera.h"

#include <algorithm>
#include <limits>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace {
// Distance from a point to a renderer's mesh box in the world (its transform's scale and turn
// taken as none: scenery stands upright).
float DistanceTo(const MeshRenderer& r, Vector3 boxLo, Vector3 boxHi, Vector3 p) {
    const Vector3 o = r.transform().Position();
    // The nearest point of the box; a camera inside the box is its own nearest point, giving
    // distance 0.
    const Vector3 c = glm::clamp(p, o + boxLo, o + boxHi);
    return glm::length(p - c);
}
}  // namespace

void FadeNearCamera::LateUpdate() {
    if (!_collected) {
        gameObject().GetComponentsInChildren(_renderers, true);
        _collected = true;
    }
    const Camera* cam = Camera::main();
    if (!cam) return;
    const Vector3 p = cam->transform().Position();
    float d = std::numeric_limits<float>::max();
    _boxes.resize(_renderers.size());
    for (size_t i = 0; i < _renderers.size(); ++i) {
        const MeshRenderer* r = _renderers[i];
        if (!r || !r->mesh) continue;
        Box& box = _boxes[i];
        // The bounds are read again only when the renderer shows another mesh.
        if (box.mesh != r->mesh) box = {r->mesh, r->mesh->BoundsMin(), r->mesh->BoundsMax()};
        d = std::min(d, DistanceTo(*r, box.lo, box.hi, p));
    }
    // With Near 1.5 and Far 7, a distance of 4.25 gives 0.5. Far must differ from Near, or this
    // divides by zero.
    float alpha = std::clamp((d - Near) / (Far - Near), 0.0f, 1.0f);
    if (DistantGone > DistantWhole)
        alpha = std::min(alpha, std::clamp((DistantGone - d) / (DistantGone - DistantWhole), 0.0f, 1.0f));
    // An unchanged fade is not written again.
    if (alpha == _alpha) return;
    _alpha = alpha;
    for (MeshRenderer* r : _renderers)
        if (r) r->fade = alpha;
}

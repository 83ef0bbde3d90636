#include "track/fade_near_camera.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace {
// Distance from a point to a renderer's mesh box in the world (its transform's scale and turn
// taken as none: scenery stands upright).
float DistanceTo(const MeshRenderer& r, Vector3 p) {
    const Vector3 o = r.transform().Position();
    const Vector3 lo = o + r.mesh->BoundsMin(), hi = o + r.mesh->BoundsMax();
    const Vector3 c = glm::clamp(p, lo, hi);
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
    float d = Far;
    for (const MeshRenderer* r : _renderers)
        if (r && r->mesh) d = std::min(d, DistanceTo(*r, p));
    const float alpha = std::clamp((d - Near) / (Far - Near), 0.0f, 1.0f);
    if (alpha == _alpha) return;
    _alpha = alpha;
    for (MeshRenderer* r : _renderers)
        if (r) r->material().color.a = alpha;
}

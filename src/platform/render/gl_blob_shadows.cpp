/*
 * Finds the ground under each wheel by casting a vertical ray on the CPU through the frame's
 * opaque meshes, then queues one quad there. Add takes a wheel's size and axle from its model
 * matrix, has CastDown find the nearest upward surface outside the wheel's parent, and turns the
 * clearance into opacity and size. Every wheel walks the whole opaque list, so the box tests ahead
 * of the triangle loop carry the cost.
 */
#include "platform/render/gl_blob_shadows.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/render/gl_mesh_cache.h"
#include "platform/render/gl_world_quads.h"
#include "platform/render/mesh_renderer.h"

namespace {
bool IsWheel(const MeshRenderer& r) { return r.gameObject().name.rfind("Wheel_", 0) == 0; }

// World box of a mesh-space box under a transform.
void WorldBounds(const Matrix4& m, Vector3 lo, Vector3 hi, Vector3& outLo, Vector3& outHi) {
    const Vector3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    const Vector3 wc = Vector3(m * Vector4(c, 1));
    const glm::mat3 a(m);
    // Absolute columns give the tightest axis-aligned box around the turned one: half extents (2,
    // 1, 1) turned 90 degrees about Y become (1, 1, 2).
    const Vector3 we = glm::abs(a[0]) * e.x + glm::abs(a[1]) * e.y + glm::abs(a[2]) * e.z;
    outLo = wc - we;
    outHi = wc + we;
}
}  // namespace

bool GlBlobShadows::CastDown(const RenderList& list, GlMeshCache& cache, Vector3 origin, float reach,
                             const Transform* ignore, Vector3& point, Vector3& normal) const {
    // Shrinks with each hit, so later boxes and triangles lying wholly deeper are dropped early.
    float best = reach;
    bool hit = false;
    for (const RenderList::Item& item : list.opaque) {
        if (!item.renderer->receiveShadows || (ignore && item.renderer->transform().IsChildOf(*ignore))) continue;
        const GlMeshCache::Entry* e = cache.Get(item.renderer->mesh);
        if (!e) continue;
        Vector3 lo, hi;
        WorldBounds(item.model, e->boundsMin, e->boundsMax, lo, hi);
        if (origin.x < lo.x || origin.x > hi.x || origin.z < lo.z || origin.z > hi.z) continue;
        if (lo.y > origin.y || hi.y < origin.y - best) continue;
        const Mesh& mesh = *item.renderer->mesh;
        // Triangles in world space: meshes are small, and most sit at the identity anyway.
        const bool identity = item.model == Matrix4(1);
        // Adding to t rather than subtracting from the size avoids unsigned wrap on an empty mesh;
        // one or two leftover indices are ignored.
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            Vector3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                    c = mesh.positions[mesh.indices[t + 2]];
            if (!identity) {
                a = Vector3(item.model * Vector4(a, 1));
                b = Vector3(item.model * Vector4(b, 1));
                c = Vector3(item.model * Vector4(c, 1));
            }
            // Straight down, so the test is a 2D point-in-triangle in x-z and a height.
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            // d is twice the triangle's signed area seen from above; near zero it is upright or
            // degenerate and the weights cannot be divided out.
            if (std::fabs(d) < 1e-9f) continue;
            const float w0 = ((b.z - c.z) * (origin.x - c.x) + (c.x - b.x) * (origin.z - c.z)) / d;
            const float w1 = ((c.z - a.z) * (origin.x - c.x) + (a.x - c.x) * (origin.z - c.z)) / d;
            const float w2 = 1 - w0 - w1;
            // Zero weights pass, so a ray through an edge shared by two triangles still hits.
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float y = w0 * a.y + w1 * b.y + w2 * c.y;
            const float dist = origin.y - y;
            if (dist < 0 || dist >= best) continue;
            Vector3 n = glm::cross(b - a, c - a);
            if (n.y <= 0) continue;  // only surfaces facing up catch the shadow
            best = dist;
            // The outputs are written only on a hit; after a false return they hold whatever the
            // caller put there.
            point = Vector3(origin.x, y, origin.z);
            normal = glm::normalize(n);
            hit = true;
        }
    }
    return hit;
}

void GlBlobShadows::Add(const RenderList& list, GlMeshCache& cache, GlWorldQuads& quads) {
    for (const RenderList::Item& item : list.opaque) {
        if (!IsWheel(*item.renderer)) continue;
        const GlMeshCache::Entry* e = cache.Get(item.renderer->mesh);
        if (!e) continue;
        const Transform& wheel = item.renderer->transform();
        const Vector3 centre(item.model[3]);
        const glm::mat3 basis(item.model);
        // A wheel's mesh axle is its local Y: the disc is round in the wheel's plane, narrow across.
        const float radius = 0.5f * std::max(e->boundsMax.x - e->boundsMin.x, e->boundsMax.z - e->boundsMin.z) *
                             glm::length(basis[0]);
        const Vector3 axle = glm::normalize(basis[1]);
        const Transform* racer = wheel.Parent() ? wheel.Parent() : &wheel;
        Vector3 point, normal;
        // The ray starts at the wheel's centre, so the radius is added to let maxHeight count from
        // the tyre's lowest point.
        if (!CastDown(list, cache, centre, radius + maxHeight, racer, point, normal)) continue;
        // A wheel sunk into the ground counts as height 0. With radius 0.5 and its centre 4 above
        // the ground, height is 3.5, fade 0.5, spread 1.63 and the opacity 0.42 * 0.25 = 0.105.
        // The reach given to CastDown keeps fade from going below zero.
        const float height = std::max(0.0f, centre.y - point.y - radius);
        const float fade = 1 - height / maxHeight;
        const float spread = 1 + height * 0.18f;
        Vector3 across = axle - normal * glm::dot(axle, normal);
        // A wheel lying flat has its axle along the normal and leaves nothing to project. The
        // normal has a positive y, so its cross with X cannot vanish.
        if (glm::dot(across, across) < 1e-6f) across = glm::cross(normal, Vector3(1, 0, 0));
        across = glm::normalize(across);
        const Vector3 along = glm::normalize(glm::cross(normal, across));
        quads.Add(point + normal * 0.03f, along * (radius * 1.15f * spread),
                  across * (std::max(radius * 0.8f, 0.4f) * spread),
                  Color(color.r, color.g, color.b, strength * fade * fade), GlWorldQuads::Shape::Shadow);
    }
}

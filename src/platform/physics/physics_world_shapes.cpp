/*
 * Turns a collider's geometry into what Bullet needs: a scaled shape, a world pose and surface
 * values. BuildShape bakes the scale into the shape, so ColliderPose carries only rotation and
 * origin. A mesh shape points into its MeshStore without owning it, so the store must outlive the
 * shape. The combine modes SetSurface leaves on the object are read back by the contact callbacks.
 */
#include "platform/physics/physics_world_impl.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace physics_detail;

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Minus zero compares equal to zero, so only the sign bit shows it; adding plus zero to it would
// drop that sign.
bool MinusZero(float f) { return f == 0 && std::signbit(f); }

// Where a point of the collider's frame is in the world. The centre itself is the
// transform's own position, which the transform keeps: the same sum to the last bit, as
// long as the scale and rotation are finite and no coordinate is minus zero.
Vector3 WorldPoint(const Transform& t, Vector3 local) {
    if (local == Vector3(0)) {
        const Vector3 p = t.LocalPosition();
        const Quaternion q = t.LocalRotation();
        // A NaN or infinite factor times a zero coordinate gives NaN, so the shortcut holds for
        // finite values only.
        if (!MinusZero(p.x) && !MinusZero(p.y) && !MinusZero(p.z) && Finite(t.LocalScale()) &&
            Finite(Vector3(q.x, q.y, q.z)) && std::isfinite(q.w))
            return t.Position();
    }
    return t.TransformPoint(local);
}

std::unique_ptr<btCollisionShape> BuildMesh(const Collider::Geometry& g, Vector3 scale, MeshStore& mesh) {
    // Frees the arrays an earlier shape from this store points to; that shape must no longer be in
    // use.
    mesh = MeshStore{};
    const auto& verts = *g.vertices;
    const auto& idx = *g.indices;
    for (const Vector3& v : verts)
        for (int k = 0; k < 3; ++k) mesh.vertices.push_back(v[k] * scale[k]);
    // One or two leftover indices are ignored: seven indices make two triangles.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector3 a = verts[idx[i]] * scale, b = verts[idx[i + 1]] * scale, c = verts[idx[i + 2]] * scale;
        // The cross product's length is twice the area: legs of 1e-5 give 1e-10 and are dropped,
        // legs of 1e-4 give 1e-8 and stay.
        if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) continue;  // the edge fix cannot take slivers
        for (int k = 0; k < 3; ++k) mesh.indices.push_back(static_cast<int>(idx[i + static_cast<size_t>(k)]));
    }
    if (mesh.indices.empty()) return std::make_unique<btEmptyShape>();
    // Bullet keeps these raw pointers, so neither vector may grow from here on.
    mesh.array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh.indices.size() / 3), mesh.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(verts.size()), mesh.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.array.get(), true);
    mesh.edges = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), mesh.edges.get());
    return shape;
}
}  // namespace

btTransform physics_detail::ColliderPose(const Collider& c, const Collider::Geometry& g, TurnKept& kept) {
    const Transform& t = c.transform();
    // Mesh vertices are already in the collider's frame, so a mesh has no centre to add.
    const Vector3 origin = g.kind == Collider::Geometry::Kind::Mesh ? t.Position() : WorldPoint(t, g.center);
    // Most colliders that move only shift: the turn as a matrix is the one worked out last time.
    const Quaternion q = t.Rotation();
    // Compared bit for bit, so the kept basis is exactly what a fresh conversion would give.
    if (!kept.known || std::memcmp(&q, &kept.turn, sizeof q) != 0) {
        kept.known = true;
        kept.turn = q;
        kept.basis = btMatrix3x3(Bt(q));
    }
    return btTransform(kept.basis, Bt(origin));
}

void physics_detail::SetSurface(btCollisionObject& o, const PhysicMaterial& m) {
    o.setFriction(m.friction);
    o.setRestitution(m.bounciness);
    o.setUserIndex2(static_cast<int>(m.frictionCombine));
    o.setUserIndex3(static_cast<int>(m.bounceCombine));
}

std::unique_ptr<btCollisionShape> physics_detail::BuildShape(const Collider::Geometry& g, Vector3 scale, MeshStore& mesh) {
    using Kind = Collider::Geometry::Kind;
    constexpr float Tiny = 1e-4f;
    const Vector3 s = glm::abs(scale);
    switch (g.kind) {
        case Kind::Box: {
            const Vector3 half = glm::max(glm::abs(g.size) * s * 0.5f, Vector3(Tiny));
            auto box = std::make_unique<btBoxShape>(Bt(half));
            // Thin boxes get a thinner margin: a smallest half of 0.1 gives 0.01, and from 0.4 up
            // it stays 0.04.
            box->setMargin(std::min(0.04f, 0.1f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(Tiny, std::abs(g.radius) * std::max({s.x, s.y, s.z})));
        case Kind::Capsule: {
            const int a = std::clamp(g.direction, 0, 2);
            const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
            const float r = std::max(Tiny, std::abs(g.radius) * across);
            // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 leaves 1, and
            // a height under 2r leaves a ball.
            const float straight = std::max(0.0f, std::abs(g.height) * s[a] - 2 * r);
            if (a == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
            if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
            return std::make_unique<btCapsuleShape>(r, straight);
        }
        case Kind::Cylinder: {
            const float r = std::max(Tiny, std::abs(g.radius) * std::max(s.x, s.z));
            const float half = std::max(Tiny, std::abs(g.height) * s.y * 0.5f);
            auto cyl = std::make_unique<btCylinderShape>(btVector3(r, half, r));
            cyl->setMargin(std::min(0.04f, 0.1f * std::min(r, half)));
            return cyl;
        }
        // Meshes take the signed scale, so a negative one mirrors them.
        case Kind::Mesh: return BuildMesh(g, scale, mesh);
    }
    return std::make_unique<btEmptyShape>();
}

#include "platform/physics/physics_world_impl.h"

#include <algorithm>

#include "platform/physics/raycast_hit.h"

using namespace physics_detail;

namespace {
struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
    unsigned mask;
    bool triggers;
    int child = -1;

    RayQuery(const btVector3& from, const btVector3& to, unsigned m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}

    // For Bullet's own walk of the broadphase: what RayTargets would list.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == KindCollider) {
            const auto* rec = static_cast<const ColliderRecord*>(obj->getUserPointer());
            return (triggers || rec->role != Role::Sensor) && OnLayers(*rec->owner, mask);
        }
        if (obj->getUserIndex() == KindBody) {
            const auto* br = static_cast<const BodyRecord*>(obj->getUserPointer());
            return !br->parts.empty() && OnLayers(br->rb->gameObject(), mask);
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound the shape info names the child that was hit.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Past this many targets Bullet's walk of the broadphase tree is the cheaper way.
constexpr size_t RayTargetsWalked = 24;

// The ray's targets only, each broadphase leaf tested as Bullet's walk tests it and each
// one the ray crosses then by Bullet's exact ray test: the nearest hit is the same.
void RayThroughTargets(const btVector3& from, const btVector3& to, RayQuery& q,
                       const std::vector<btCollisionObject*>& targets) {
    btVector3 rayDir = to - from;
    rayDir.normalize();
    btVector3 inverse;
    unsigned signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = rayDir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / rayDir[i];
        signs[i] = inverse[i] < 0;
    }
    const btScalar lambdaMax = rayDir.dot(to - from);
    btTransform fromPose, toPose;
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    for (btCollisionObject* o : targets) {
        const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
        btScalar tmin = 1;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax)) continue;
        if (q.m_closestHitFraction == btScalar(0)) break;
        btCollisionWorld::rayTestSingle(fromPose, toPose, o, o->getCollisionShape(), o->getWorldTransform(), q);
    }
}
}  // namespace

// Before a ray: whatever moved takes its new place, as a full sync would put it, and
// all that the ray may see is brought up to date. A trigger it cannot see that holds
// still keeps any change of its settings for the coming step.
// On the way it lists what the ray may hit (see RayTargets).
void PhysicsWorld::Impl::SyncForRay(unsigned layerMask, bool hitTriggers) {
    if (structureDirty) {
        Sync();
        RayTargets(layerMask, hitTriggers);
        return;
    }
    rayTargets.clear();
    const unsigned hierarchy = Transform::HierarchyVersion(), generation = Rigidbody::_generation;
    for (auto& rec : colliders) {
        const bool seen = OnLayers(*rec->owner, layerMask);
        if (seen || rec->role != Role::Sensor || rec->pose->Version() != rec->version ||
            rec->placedHierarchy != hierarchy || rec->placedGeneration != generation)
            SyncCollider(*rec, false);
        if (seen && rec->object && (hitTriggers || rec->role != Role::Sensor)) rayTargets.push_back(rec->object.get());
    }
    for (auto& br : bodies) {
        SyncBody(*br);
        if (br->inWorld && !br->parts.empty() && OnLayers(br->rb->gameObject(), layerMask))
            rayTargets.push_back(br->body.get());
    }
}

// What a ray may hit: colliders and bodies on its layers, triggers only if it takes them.
void PhysicsWorld::Impl::RayTargets(unsigned layerMask, bool hitTriggers) {
    rayTargets.clear();
    for (auto& rec : colliders)
        if (rec->object && (hitTriggers || rec->role != Role::Sensor) && OnLayers(*rec->owner, layerMask))
            rayTargets.push_back(rec->object.get());
    for (auto& br : bodies)
        if (br->inWorld && !br->parts.empty() && OnLayers(br->rb->gameObject(), layerMask))
            rayTargets.push_back(br->body.get());
}

bool PhysicsWorld::Impl::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                                 bool hitTriggers) {
    SyncForRay(static_cast<unsigned>(layerMask), hitTriggers);
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0) || colliders.empty()) return false;
    const Vector3 dir = direction / len;
    // Never further than the farthest corner of everything in the world: an endless ray
    // stays an exact one.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    float reach = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
        reach = std::max(reach, glm::length(p - origin));
    }
    const float length = std::min(maxDistance, reach + 1);
    const btVector3 from = Bt(origin), to = Bt(origin + dir * length);
    RayQuery q(from, to, static_cast<unsigned>(layerMask), hitTriggers);
    if (rayTargets.size() > RayTargetsWalked) {
        world.rayTest(from, to, q);
    } else {
        RayThroughTargets(from, to, q, rayTargets);
    }
    if (!q.hasHit()) return false;
    const btCollisionObject* obj = q.m_collisionObject;
    Collider* c = obj->getUserIndex() == KindCollider
                      ? static_cast<const ColliderRecord*>(obj->getUserPointer())->collider
                      : PartAt(*static_cast<const BodyRecord*>(obj->getUserPointer()), q.child);
    if (!c) return false;
    hit.point = Vec(q.m_hitPointWorld);
    hit.normal = glm::normalize(Vec(q.m_hitNormalWorld));
    hit.distance = q.m_closestHitFraction * length;
    hit.collider = c;
    hit.gameObject = &c->gameObject();
    hit.rigidbody = c->AttachedRigidbody();
    return true;
}

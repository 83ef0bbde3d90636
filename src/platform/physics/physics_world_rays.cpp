#include "platform/physics/physics_world_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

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

// What Bullet's ray test does with a hit on a mesh's triangle, for the rays a mesh's grid
// takes: the normal turned into the world, the part and triangle named.
struct MeshHit : btTriangleRaycastCallback {
    RayQuery& query;
    const btCollisionObject* object;
    const btTransform& pose;
    MeshHit(const btVector3& from, const btVector3& to, RayQuery& q, const btCollisionObject* o, const btTransform& p)
        : btTriangleRaycastCallback(from, to, q.m_flags), query(q), object(o), pose(p) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = triangle;
        btCollisionWorld::LocalRayResult result(object, &info, pose.getBasis() * normal, fraction);
        return query.addSingleResult(result, true);
    }
};

// Bullet's exact ray test of one object; a static mesh takes a ray straight along its y axis
// through its grid, with the same answer.
void RayTestOne(const btTransform& fromPose, const btTransform& toPose, btCollisionObject* o, RayQuery& q) {
    btCollisionShape* shape = o->getCollisionShape();
    const btTransform& pose = o->getWorldTransform();
    if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE && o->getUserIndex() == KindCollider) {
        const btTransform back = pose.inverse();
        const btVector3 from = back * fromPose.getOrigin(), to = back * toPose.getOrigin();
        // Too short a ray is left to Bullet, whose ways of making its direction part there.
        if (MeshRayGrid::Along(from, to) && (to - from).length2() > btScalar(1e-6)) {
            MeshStore& mesh = static_cast<ColliderRecord*>(o->getUserPointer())->mesh;
            if (!mesh.rays) mesh.rays = std::make_unique<MeshRayGrid>(*static_cast<btBvhTriangleMeshShape*>(shape));
            if (mesh.rays->Usable()) {
                MeshHit hit(from, to, q, o, pose);
                hit.m_hitFraction = q.m_closestHitFraction;
                mesh.rays->Raycast(hit, from, to);
                return;
            }
        }
    }
    btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, pose, q);
}

// Past this many targets Bullet's walk of the broadphase tree is the cheaper way.
constexpr size_t RayTargetsWalked = 24;

// A ray's parameters for the box tests Bullet's walk makes.
struct RaySlab {
    btVector3 inverse;
    unsigned signs[3];
    btScalar lambdaMax;
    btTransform fromPose, toPose;
    RaySlab(const btVector3& from, const btVector3& to) {
        btVector3 rayDir = to - from;
        rayDir.normalize();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = rayDir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / rayDir[i];
            signs[i] = inverse[i] < 0;
        }
        lambdaMax = rayDir.dot(to - from);
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
    }
    // The ray against one object inside lo..hi, by Bullet's exact ray test if it crosses the box.
    void Test(const btVector3& from, RayQuery& q, btCollisionObject* o, const btVector3& lo, const btVector3& hi) const {
        const btVector3 bounds[2] = {lo, hi};
        btScalar tmin = 1;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax)) return;
        RayTestOne(fromPose, toPose, o, q);
    }
};

// The ray's targets only, each broadphase leaf tested as Bullet's walk tests it and each
// one the ray crosses then by Bullet's exact ray test: the nearest hit is the same.
void RayThroughTargets(const btVector3& from, const RaySlab& slab, RayQuery& q,
                       const std::vector<btCollisionObject*>& targets) {
    for (btCollisionObject* o : targets) {
        if (q.m_closestHitFraction == btScalar(0)) break;
        const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        slab.Test(from, q, o, proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs());
    }
}
}  // namespace

PhysicsWorld::Impl::RayCandidates& PhysicsWorld::Impl::RayCandidatesFor(unsigned layerMask) {
    RayCandidates* kept = nullptr;
    for (RayCandidates& c : rayCandidates)
        if (c.mask == layerMask) kept = &c;
    if (kept && kept->members == members && kept->layers == Layer::Changes()) return *kept;
    if (!kept) {
        // A game asks on a few masks; one that asks on ever new ones keeps only the latest.
        if (rayCandidates.size() >= 8) rayCandidates.erase(rayCandidates.begin());
        kept = &rayCandidates.emplace_back();
        kept->mask = layerMask;
    }
    kept->members = members;
    kept->layers = Layer::Changes();
    kept->last = {};
    kept->colliders.clear();
    kept->bodies.clear();
    for (auto& rec : colliders)
        if (OnLayers(*rec->owner, layerMask)) kept->colliders.push_back(rec.get());
    for (auto& br : bodies)
        if (OnLayers(br->rb->gameObject(), layerMask)) kept->bodies.push_back(br.get());
    return *kept;
}

// Before a ray: all that the ray may see is brought up to date, as a full sync would put
// it; the rest waits for the coming step. On the way it lists what the ray may hit (see
// RayTargets) and the box round the triggers among that.
void PhysicsWorld::Impl::SyncForRay(unsigned layerMask, bool hitTriggers, btVector3& sensorLo, btVector3& sensorHi) {
    if (structureDirty) Sync();
    RayCandidates& candidates = RayCandidatesFor(layerMask);
    RayCandidates::LastFound& found = candidates.last;
    const bool settingsSame = SettingsSeen();
    const unsigned settings = ColliderSettings::Changes();
    const auto kept = [&] {
        return found.valid && found.triggers == hitTriggers && found.stills == StillsNow() &&
               found.watchChanges == watchChanges && found.stillChanges == stillChanges && found.settings == settings;
    };
    bool reuse = kept();
    if (reuse) {
        // The watched ones are as they were; the others are brought up to date, and what
        // they were found to be holds unless one was rebuilt or stopped holding still.
        for (ColliderRecord* rec : found.unwatched) SyncCollider(*rec, false, settingsSame);
        reuse = kept();
    }
    if (!reuse) {
        found = {};
        for (ColliderRecord* rec : candidates.colliders) {
            SyncCollider(*rec, false, settingsSame);
            if (!rec->watching) found.unwatched.push_back(rec);
            if (!rec->object) continue;
            if (rec->role != Role::Sensor)
                found.targets.push_back(rec->object.get());
            else if (hitTriggers)
                found.sensors.push_back(rec);
        }
        found.valid = true;
        found.triggers = hitTriggers;
        found.stills = StillsNow();
        found.watchChanges = watchChanges;
        found.stillChanges = stillChanges;
        found.settings = settings;
    }
    rayTargets.assign(found.targets.begin(), found.targets.end());
    raySensors.assign(found.sensors.begin(), found.sensors.end());
    for (size_t i = 0; i < raySensors.size(); ++i) {
        const ColliderRecord& rec = *raySensors[i];
        if (i == 0) {
            sensorLo = rec.lo;
            sensorHi = rec.hi;
        }
        sensorLo.setMin(rec.lo);
        sensorHi.setMax(rec.hi);
    }
    for (BodyRecord* br : candidates.bodies) {
        SyncBody(*br);
        if (br->inWorld && !br->parts.empty()) rayTargets.push_back(br->body.get());
    }
}

bool PhysicsWorld::Impl::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                                 bool hitTriggers) {
    btVector3 sensorLo, sensorHi;
    SyncForRay(static_cast<unsigned>(layerMask), hitTriggers, sensorLo, sensorHi);
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0) || colliders.empty()) return false;
    const Vector3 dir = direction / len;
    // Never further than the farthest corner of everything in the world: an endless ray
    // stays an exact one.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    if (!raySensors.empty()) {
        lo.setMin(sensorLo);
        hi.setMax(sensorHi);
    }
    // The farthest corner takes the farther side along each axis: the same length to the last
    // bit as the longest of all eight, for one square root.
    const auto farther = [](float a, float b) { return std::max(std::abs(a), std::abs(b)); };
    const Vector3 far(farther(lo.x() - origin.x, hi.x() - origin.x), farther(lo.y() - origin.y, hi.y() - origin.y),
                      farther(lo.z() - origin.z, hi.z() - origin.z));
    const float reach = std::max(0.0f, glm::length(far));
    const float length = std::min(maxDistance, reach + 1);
    const btVector3 from = Bt(origin), to = Bt(origin + dir * length);
    RayQuery q(from, to, static_cast<unsigned>(layerMask), hitTriggers);
    const RaySlab slab(from, to);
    if (rayTargets.size() > RayTargetsWalked) {
        world.rayTest(from, to, q);
    } else {
        RayThroughTargets(from, slab, q, rayTargets);
    }
    // Triggers are not in the broadphase: each one the ray may see is asked on its own,
    // in serial order, and only a nearer hit replaces the one found.
    for (ColliderRecord* rec : raySensors) {
        if (q.m_closestHitFraction == btScalar(0)) break;
        slab.Test(from, q, rec->object.get(), rec->lo, rec->hi);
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

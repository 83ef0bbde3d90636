#include "platform/physics/physics_world_impl.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"

using namespace physics_detail;

namespace {
// Our track meshes may be wound either way: let the edge fix work from both sides.
constexpr int EdgeAdjustFlags = BT_TRIANGLE_CONVEX_DOUBLE_SIDED | BT_TRIANGLE_CONCAVE_DOUBLE_SIDED;

float Combine(float a, float b, int modeA, int modeB) {
    switch (static_cast<PhysicMaterialCombine>(std::max(modeA, modeB))) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        default: return (a + b) * 0.5f;
    }
}

// Bullet multiplies surface values by default; we combine them per material.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return Combine(a->getFriction(), b->getFriction(), a->getUserIndex2(), b->getUserIndex2());
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return Combine(a->getRestitution(), b->getRestitution(), a->getUserIndex3(), b->getUserIndex3());
}

// The edge fix turns a seam contact's normal into the face normal but keeps the point it
// found near the seam, off the bottom of a round body: its lever arm then couples the
// normal impulse with the spin and a rolling wheel hops. For round bodies rolling on their
// side the contact is rebuilt where the face really meets them: their lowest point along
// the normal, at its true distance from the face's plane.
void SnapRoundContact(btManifoldPoint& cp, const btCollisionObjectWrapper* round, const btCollisionObjectWrapper* mesh) {
    const btCollisionShape* shape = round->getCollisionShape();
    const int type = shape->getShapeType();
    const btMatrix3x3& basis = round->getWorldTransform().getBasis();
    if (type == CYLINDER_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE) {
        const int axis = type == CYLINDER_SHAPE_PROXYTYPE ? static_cast<const btCylinderShape*>(shape)->getUpAxis()
                                                          : static_cast<const btCapsuleShape*>(shape)->getUpAxis();
        if (std::abs(basis.getColumn(axis).dot(cp.m_normalWorldOnB)) > 0.1f) return;  // not on its side
    } else if (type != SPHERE_SHAPE_PROXYTYPE) {
        return;
    }
    const auto* tri = static_cast<const btTriangleShape*>(mesh->getCollisionShape());
    btVector3 normal;
    tri->calcNormal(normal);
    normal = mesh->getWorldTransform().getBasis() * normal;
    if (normal.dot(cp.m_normalWorldOnB) < 0) normal = -normal;
    if (normal.dot(cp.m_normalWorldOnB) < 0.9999f) return;  // a true edge: leave it
    const auto* convex = static_cast<const btConvexShape*>(shape);
    const btVector3 lowest = round->getWorldTransform() * convex->localGetSupportingVertex(basis.transpose() * -normal);
    const btVector3 onPlane = mesh->getWorldTransform() * tri->m_vertices1[0];
    cp.m_normalWorldOnB = normal;
    cp.m_distance1 = (lowest - onPlane).dot(normal);
    cp.m_positionWorldOnA = lowest;
    cp.m_positionWorldOnB = lowest - normal * cp.m_distance1;
    cp.m_localPointA = round->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = mesh->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

// Convex-versus-mesh manifolds put the mesh second.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int partId1, int index1) {
    if (w1->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
        w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1, EdgeAdjustFlags);
        SnapRoundContact(cp, w0, w1);
    }
    return true;
}

bool UnderBody(const btCollisionObject* a, const btCollisionObject* b) {
    if (a->getUserIndex() != KindCollider) return false;
    const auto* rec = static_cast<const ColliderRecord*>(a->getUserPointer());
    return rec->attached && rec->attached->body.get() == b;
}
}  // namespace

void physics_detail::InstallContactCallbacks() {
    gContactAddedCallback = ContactAdded;
    gCalculateCombinedFrictionCallback = CombineFriction;
    gCalculateCombinedRestitutionCallback = CombineRestitution;
}

int physics_detail::LayerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == KindCollider) return static_cast<const ColliderRecord*>(o->getUserPointer())->owner->layer;
    if (o->getUserIndex() == KindBody) return static_cast<const BodyRecord*>(o->getUserPointer())->rb->gameObject().layer;
    return -1;
}

bool physics_detail::Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    return btCollisionDispatcher::needsCollision(a, b) && !UnderBody(a, b) && !UnderBody(b, a) &&
           !_layers.Ignores(LayerOf(a), LayerOf(b));
}

void PhysicsWorld::Impl::Step(float dt) {
    ++steps;
    Sync();
    if (Physics::gravity != gravity) {
        gravity = Physics::gravity;
        world.setGravity(Bt(gravity));
    }
    for (auto& brp : bodies) {
        BodyRecord& br = *brp;
        if (!br.inWorld) continue;
        btRigidBody& b = *br.body;
        if (br.kinematic) {
            if (br.moving) {
                br.rb->transform().SetPosition(br.moveTo);
                btTransform pose = b.getWorldTransform();
                pose.setOrigin(Bt(br.moveTo));
                b.setWorldTransform(pose);
                br.writtenVersion = br.rb->transform().Version();
            }
        } else {
            if (br.moving) {
                // A position move is carried out at the start of the step: the body is put
                // there with its velocity kept, and the step then moves it on from there.
                btTransform pose = b.getWorldTransform();
                pose.setOrigin(Bt(br.moveTo));
                b.setCenterOfMassTransform(pose);
                world.updateSingleAabb(&b);
                br.moving = false;
            }
            if (br.force != Vector3(0)) b.applyCentralForce(Bt(br.force));
            if (br.torque != Vector3(0)) b.applyTorque(Bt(br.torque));
        }
        br.force = br.torque = Vector3(0);
    }

    world.stepSimulation(dt, 0, dt);
    for (auto& brp : bodies) {
        BodyRecord& br = *brp;
        if (!br.inWorld) {
            br.moving = false;
            continue;
        }
        if (br.kinematic) {
            br.moving = false;
            continue;
        }
        Rigidbody& rb = *br.rb;
        btRigidBody& b = *br.body;
        btVector3 v = b.getLinearVelocity() / (1 + std::max(0.0f, rb.drag) * dt);
        btVector3 w = b.getAngularVelocity() / (1 + std::max(0.0f, rb.angularDrag) * dt);
        v *= b.getLinearFactor();
        w *= b.getAngularFactor();
        const float maxW = std::max(0.0f, rb.maxAngularVelocity);
        if (w.length() > maxW) w *= maxW / w.length();
        b.setLinearVelocity(v);
        b.setAngularVelocity(w);
        const btTransform& pose = b.getWorldTransform();
        rb.transform().SetPosition(Vec(pose.getOrigin()));
        rb.transform().SetRotation(Quat(pose.getRotation()));
        br.writtenVersion = rb.transform().Version();
    }

    SyncFollowers();  // colliders under moved bodies take their new poses
    Contacts();
    Deliver(events);
}

// A trigger's box, padded as the broadphase pads a static one.
void PhysicsWorld::Impl::PlaceSensor(ColliderRecord& rec) { PaddedBox(*rec.object, rec.lo, rec.hi); }

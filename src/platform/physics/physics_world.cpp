/*
 * Ties a simulated world to the running engine and passes calls on to Impl or to a body's Bullet
 * object. The world sits in a StepHook in the engine's physicsStep slot, so the slot both drives
 * and keeps it; Acquire installs it there, and Existing looks it up. Velocities and impulses reach
 * Bullet at once, while forces, torques and moves wait in the BodyRecord for the coming step.
 */
#include "platform/physics/physics_world.h"

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/sphere_mesh_contact.h"

using namespace physics_detail;

namespace {
struct StepHook {
    std::shared_ptr<PhysicsWorld> world;
    void operator()(float dt) const { world->Step(dt); }
};
}  // namespace

PhysicsWorld::Impl::Impl() : layersSeen(Layer::Changes()) {
    InstallContactCallbacks();
    UseSphereMeshContacts(dispatcher);
    world.setForceUpdateAllAabbs(false);  // statics are updated when they move
    gravity = Physics::gravity;
    world.setGravity(Bt(gravity));
}

// Bodies and colliders are declared after the world and so destroyed before it; one still inside
// would leave it a dangling pointer.
PhysicsWorld::Impl::~Impl() {
    // Every member leaves before the world goes; this only guards against a stray one.
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& c : colliders)
        if (c->object) world.removeCollisionObject(c->object.get());
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

std::shared_ptr<PhysicsWorld> PhysicsWorld::Acquire() {
    Engine& e = Engine::Get();
    // The slot is matched by its exact type: any other callable there counts as no world and is
    // replaced.
    if (auto* hook = e.physicsStep.target<StepHook>()) return hook->world;
    std::shared_ptr<PhysicsWorld> w(new PhysicsWorld());
    e.physicsStep = StepHook{w};
    return w;
}

// Asked by every ray: the running world without taking a share of it.
PhysicsWorld& PhysicsWorld::Current() {
    if (PhysicsWorld* w = Existing()) return *w;
    // The returned share dies here, but the reference holds because the installed hook keeps its
    // own.
    return *Acquire();
}

PhysicsWorld* PhysicsWorld::Existing() {
    auto* hook = Engine::Get().physicsStep.target<StepHook>();
    return hook ? hook->world.get() : nullptr;
}

void PhysicsWorld::Step(float dt) { _impl->Step(dt); }
long long PhysicsWorld::StepCount() const { return _impl->steps; }

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                           bool hitTriggers) {
    return _impl->Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) { _impl->IgnoreLayerCollision(a, b, ignore); }
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return _impl->layerMatrix.Ignores(a, b); }

void PhysicsWorld::Join(Collider& c) { _impl->Join(c); }
void PhysicsWorld::Leave(Collider& c, bool deliverExits) { _impl->Leave(c, deliverExits); }
void PhysicsWorld::Join(Rigidbody& rb) { _impl->Join(rb); }
void PhysicsWorld::Leave(Rigidbody& rb) { _impl->Leave(rb); }
void PhysicsWorld::SetKinematic(BodyRecord& r, bool kinematic) { _impl->SetKinematic(r, kinematic); }

Vector3 PhysicsWorld::Velocity(const BodyRecord& r) const { return Vec(r.body->getLinearVelocity()); }
void PhysicsWorld::SetVelocity(BodyRecord& r, Vector3 v) {
    // On a kinematic body the new velocity is silently dropped.
    if (!r.kinematic) r.body->setLinearVelocity(Bt(v));
}
Vector3 PhysicsWorld::AngularVelocity(const BodyRecord& r) const { return Vec(r.body->getAngularVelocity()); }
void PhysicsWorld::SetAngularVelocity(BodyRecord& r, Vector3 w) {
    if (!r.kinematic) r.body->setAngularVelocity(Bt(w));
}
Vector3 PhysicsWorld::Position(const BodyRecord& r) const { return Vec(r.body->getWorldTransform().getOrigin()); }
Quaternion PhysicsWorld::Rotation(const BodyRecord& r) const { return Quat(r.body->getWorldTransform().getRotation()); }

void PhysicsWorld::AddImpulse(BodyRecord& r, Vector3 impulse) {
    // Settings changed since the last step apply before the impulse does.
    if (SafeMass(r.rb->mass) != r.mass) _impl->ApplyMass(r);
    // Bullet scales an impulse by the inverse mass and the linear factor as it is applied: 10 on a
    // mass of 2 adds 5, but would add 10 with a stale mass of 1.
    if (r.rb->constraints != r.constraints) _impl->ApplyFactors(r);
    r.body->applyCentralImpulse(Bt(impulse));
    // Wakes a sleeping body, which would otherwise keep its new velocity without moving.
    r.body->activate(true);
}
// Calls before a step add up: forces of 3 and 4 along one axis leave 7 pending.
void PhysicsWorld::AddForce(BodyRecord& r, Vector3 force) { r.force += force; }
void PhysicsWorld::AddTorque(BodyRecord& r, Vector3 torque) { r.torque += torque; }
// Unlike forces, a later call replaces an earlier one.
void PhysicsWorld::MovePosition(BodyRecord& r, Vector3 position) {
    r.moving = true;
    r.moveTo = position;
}

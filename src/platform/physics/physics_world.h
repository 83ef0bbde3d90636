#pragma once
// The simulated world of one engine instance, with Bullet behind it.
//
// Ownership: the world is made on first use (a collider or body joining, a ray) and
// installed in Engine::Get().physicsStep, which then holds it; Engine::Reset() therefore
// drops it together with the engine, and the next use makes a fresh one for the fresh
// engine. Every collider and body that joined keeps its world alive until it leaves, so
// teardown order never matters. The physics layer owns that physicsStep slot.
//
// One step: settle pending changes (new or changed colliders, bodies, settings, moved
// transforms, kinematic poses), carry out pending MovePositions (the body is placed there,
// its velocity kept) and apply pending forces and torques, run exactly one Bullet tick,
// apply our damping law, frozen axes and angular speed clamp, write body poses to their
// transforms, let colliders follow their moved transforms, then deliver trigger
// enter/stay/exit and collision stay callbacks in pair order (by the creation order of the
// two colliders).
#include <cstdint>
#include <memory>

#include "platform/engine/math.h"

class Collider;
class Rigidbody;
struct RaycastHit;
struct BodyRecord;

class PhysicsWorld {
public:
    // The running engine's world, made and installed if it has none.
    static PhysicsWorld& Current();
    // The running engine's world, or nullptr if none was made.
    static PhysicsWorld* Existing();

    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    // One fixed step of dt seconds (the engine calls it from its fixed step).
    void Step(float dt);
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit, bool hitTriggers);
    long long StepCount() const;
    // Layers 0 to 31 that ignore each other (see Physics); others are left alone.
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    PhysicsWorld();
    static std::shared_ptr<PhysicsWorld> Acquire();

    void Join(Collider& c);
    void Leave(Collider& c, bool deliverExits);
    void Join(Rigidbody& rb);
    void Leave(Rigidbody& rb);
    void SetKinematic(BodyRecord& r, bool kinematic);
    Vector3 Velocity(const BodyRecord& r) const;
    void SetVelocity(BodyRecord& r, Vector3 v);
    Vector3 AngularVelocity(const BodyRecord& r) const;
    void SetAngularVelocity(BodyRecord& r, Vector3 w);
    Vector3 Position(const BodyRecord& r) const;
    Quaternion Rotation(const BodyRecord& r) const;
    void AddImpulse(BodyRecord& r, Vector3 impulse);
    void AddForce(BodyRecord& r, Vector3 force);
    void AddTorque(BodyRecord& r, Vector3 torque);
    void MovePosition(BodyRecord& r, Vector3 position);

    std::unique_ptr<Impl> _impl;
};

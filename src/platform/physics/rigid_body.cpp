/*
 * Gives a body one interface whether or not it is in the physics world. While _record is set,
 * reads and writes go to the world; otherwise velocities stay in the body's own fields and the
 * pose is the transform's. OnEnable joins the world, and OnDisable or the destructor leaves it.
 * Code that finds _record set uses _world unchecked, so a record must never outlast the held
 * world.
 */
#include "platform/physics/rigid_body.h"

#include "platform/engine/game_object.h"
#include "platform/physics/physics_world.h"

namespace {
std::uint32_t lastSerial = 0;

// The flags to test are passed in, so this serves both position and rotation: with only x frozen,
// (1, 2, 3) becomes (0, 2, 3).
Vector3 Unfrozen(Vector3 v, RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    return {HasConstraint(c, x) ? 0 : v.x, HasConstraint(c, y) ? 0 : v.y, HasConstraint(c, z) ? 0 : v.z};
}
}  // namespace

Rigidbody::Rigidbody() : _serial(++lastSerial) { ++_generation; }

Rigidbody::~Rigidbody() {
    // Only when the engine drops its objects without hooks (Engine::Reset).
    if (auto world = std::move(_world)) world->Leave(*this);
}

void Rigidbody::OnEnable() {
    if (!_world) _world = PhysicsWorld::Acquire();
    _world->Join(*this);
}

void Rigidbody::OnDisable() {
    // Moving the pointer out empties _world first, so the destructor cannot leave a second time,
    // while the local keeps the world alive through Leave.
    if (auto world = std::move(_world)) world->Leave(*this);
}

// A switched-off body leaves no trace in the world when it goes: the colliders under it
// hear of it here.
void Rigidbody::OnDestroy() { ++_generation; }

void Rigidbody::SetKinematic(bool kinematic) {
    if (_kinematic == kinematic) return;
    _kinematic = kinematic;
    if (_record) _world->SetKinematic(*_record, kinematic);
}

Vector3 Rigidbody::Velocity() const { return _record ? _world->Velocity(*_record) : _velocity; }

void Rigidbody::SetVelocity(Vector3 v) {
    using C = RigidbodyConstraints;
    v = Unfrozen(v, constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
    if (_record)
        _world->SetVelocity(*_record, v);
    else
        _velocity = v;
}

Vector3 Rigidbody::AngularVelocity() const { return _record ? _world->AngularVelocity(*_record) : _angularVelocity; }

void Rigidbody::SetAngularVelocity(Vector3 w) {
    using C = RigidbodyConstraints;
    // Frozen axes go before the clamp so they don't use up the speed limit: with X frozen and a
    // limit of 7, (6, 8, 0) becomes (0, 8, 0), then (0, 7, 0).
    w = Unfrozen(w, constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
    const float speed = glm::length(w);
    if (speed > maxAngularVelocity) w *= maxAngularVelocity / speed;
    if (_record)
        _world->SetAngularVelocity(*_record, w);
    else
        _angularVelocity = w;
}

Vector3 Rigidbody::Position() const { return _record ? _world->Position(*_record) : transform().Position(); }

Quaternion Rigidbody::Rotation() const { return _record ? _world->Rotation(*_record) : transform().Rotation(); }

void Rigidbody::AddImpulse(Vector3 impulse) {
    // Without a record the impulse is dropped, not kept for later as a velocity is.
    if (_record && !_kinematic) _world->AddImpulse(*_record, impulse);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (mode == ForceMode::Impulse)
        AddImpulse(force);
    else if (_record && !_kinematic)
        _world->AddForce(*_record, force);
}

void Rigidbody::AddTorque(Vector3 torque) {
    if (_record && !_kinematic) _world->AddTorque(*_record, torque);
}

void Rigidbody::MovePosition(Vector3 position) {
    if (_record)
        _world->MovePosition(*_record, position);
    else
        transform().SetPosition(position);
}

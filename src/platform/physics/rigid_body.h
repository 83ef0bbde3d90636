#pragma once
// A simulated body. Its shape is the non-trigger colliders on its own object (several make
// a compound). It never sleeps. Damping follows v <- v / (1 + drag * dt) each step, and the
// angular speed is clamped to maxAngularVelocity after every step.
#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class PhysicsWorld;
struct BodyRecord;

// Axes held still, in world space.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
// Whether every axis of flag is in set.
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

enum class ForceMode {
    Force,    // continuous, for the coming step only (N)
    Impulse,  // an instant change of momentum (N s)
};

class Rigidbody final : public Component {
public:
    // Settings (read every step)
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    float maxAngularVelocity = 7;  // rad/s
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Rigidbody();
    ~Rigidbody() override;

    // A kinematic body holds still under gravity and forces and takes its pose from its
    // transform; clearing the flag hands it back to the simulation, at rest.
    bool IsKinematic() const { return _kinematic; }
    void SetKinematic(bool kinematic);

    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 AngularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(Vector3 w);
    // The body's pose in the simulation (the transform's until it joins the world).
    Vector3 Position() const;
    Quaternion Rotation() const;

    // Instant change of momentum at the centre: the velocity changes by impulse / mass at once.
    void AddImpulse(Vector3 impulse);
    void AddForce(Vector3 force, ForceMode mode);
    // Acts during the coming step only.
    void AddTorque(Vector3 torque);
    // The body is put here at the start of the coming step, its velocity kept.
    void MovePosition(Vector3 position);

    std::uint32_t Serial() const { return _serial; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    // Bumped whenever a body appears or goes, so colliders may keep the body they found.
    static inline unsigned _generation = 0;
    std::shared_ptr<PhysicsWorld> _world;  // the world joined, kept alive while in it
    BodyRecord* _record = nullptr;
    std::uint32_t _serial;
    bool _kinematic = false;
    Vector3 _velocity{0, 0, 0};  // kept while out of the world
    Vector3 _angularVelocity{0, 0, 0};
};

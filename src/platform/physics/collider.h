#pragma once
// Base of every collider. A collider on an object with a Rigidbody is part of that body's
// shape (triggers and mesh colliders excepted); any other collider is static and follows
// its object's world transform every step. A collider is in the world while it is
// enabled on a switched-on object.
//
// Trigger callbacks (enter on the first step of an overlap, stay on each later one, exit
// on the first step without it) pair a trigger with a collider or another trigger when at
// least one side moves: it belongs to a body (its own object's or an ancestor's), or its
// transform has changed since it joined the world (a follower, a child of a moving object).
// Touching solids with a body among them get OnCollisionStay every step. Both sides hear
// of it: every component of the collider's object, and of its body's object if that is
// another one. A collider that leaves the world (switched off, destroyed, its object
// switched off) delivers its exits at once and takes part in nothing more.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/physics/collider_setting.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/rigid_body.h"

class PhysicsWorld;
class Rigidbody;
struct ColliderRecord;

class Collider : public Component {
public:
    // Settings
    ColliderSetting<bool> isTrigger = false;
    // May be swapped at any time; a body of several colliders takes its surface from the first.
    ColliderSetting<PhysicMaterial> material;

    Collider();
    ~Collider() override;

    // The body this collider moves with: the Rigidbody on its object or the nearest ancestor.
    Rigidbody* AttachedRigidbody() const;  // inline below: every event and ray asks

    // The shape as the world builds it, in the collider's local frame before scaling.
    struct Geometry {
        enum class Kind { Box, Sphere, Capsule, Cylinder, Mesh };
        Kind kind = Kind::Box;
        Vector3 center{0, 0, 0};
        Vector3 size{1, 1, 1};                           // box
        float radius = 0.5f;                             // sphere, capsule, cylinder
        float height = 1;                                // capsule (end to end), cylinder
        int direction = 1;                               // capsule axis: 0 = X, 1 = Y, 2 = Z
        const std::vector<Vector3>* vertices = nullptr;  // mesh
        const std::vector<std::uint32_t>* indices = nullptr;
        unsigned revision = 0;  // mesh: bumped whenever the triangles change
        bool operator==(const Geometry&) const = default;
    };
    virtual Geometry Describe() const = 0;
    // Whether Describe() would give `g`: each kind compares its own fields, which the sync asks
    // of every collider every step without building a description.
    virtual bool Describes(const Geometry& g) const { return Describe() == g; }

    // Creation order, the order in which contact callbacks are delivered.
    std::uint32_t Serial() const { return _serial; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    std::shared_ptr<PhysicsWorld> _world;  // the world joined, kept alive while in it
    ColliderRecord* _record = nullptr;
    std::uint32_t _serial;
    // The body last found, kept while no transform took another parent and no body came or went.
    mutable Rigidbody* _body = nullptr;
    mutable unsigned _bodyHierarchy = ~0u, _bodyGeneration = ~0u;
    Rigidbody* FindBody() const;
};

inline Rigidbody* Collider::AttachedRigidbody() const {
    if (_bodyHierarchy == Transform::HierarchyVersion() && _bodyGeneration == Rigidbody::_generation &&
        (!_body || _body->IsAlive()))
        return _body;
    return FindBody();
}

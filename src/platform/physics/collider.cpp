#include "platform/physics/collider.h"

#include <typeinfo>

#include "platform/engine/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace {
std::uint32_t lastSerial = 0;
}

Collider::Collider() : _serial(++lastSerial) {}

Collider::~Collider() {
    // Only when the engine drops its objects without hooks (Engine::Reset).
    if (auto world = std::move(_world)) world->Leave(*this, false);
}

// The walk up costs a type test per component: kept until the tree or the bodies change.
// Rigidbody is final, so the exact type says it (far cheaper than a cast that searches).
Rigidbody* Collider::FindBody() const {
    _body = nullptr;
    for (const Transform* t = &transform(); t && !_body; t = t->Parent())
        for (const auto& c : t->gameObject().Components())
            if (typeid(*c) == typeid(Rigidbody) && c->IsAlive()) {
                _body = static_cast<Rigidbody*>(c.get());
                break;
            }
    _bodyHierarchy = Transform::HierarchyVersion();
    _bodyGeneration = Rigidbody::_generation;
    return _body;
}

void Collider::OnEnable() {
    if (!_world) _world = PhysicsWorld::Acquire();
    _world->Join(*this);
}

void Collider::OnDisable() {
    // The exits delivered on the way out may re-enable this collider: leave first, then let go.
    if (auto world = std::move(_world)) world->Leave(*this, true);
}

#include "racer/player_road.h"

#include "platform/engine/time.h"
#include "platform/physics/rigid_body.h"
#include "racer/debug_variables_so.h"
#include "racer/player.h"

namespace {
// The player's wheel closes a tenth of the way to its lane target each fixed step.
constexpr float LaneApproachDivisor = 10;
}  // namespace

void PlayerRoad::Turn(float force) {
    const float step = Time::deltaTime() * force * DebugSO->DEBUG_LR();
    const float t = _targetZ - step;
    if (-limit < t && t < limit) _targetZ = t;
    const float z = Wheel->transform().Position().z - step;
    if (-limit < z && z < limit) {
        const Vector3 v = Wheel->Velocity();
        Wheel->SetVelocity({v.x, v.y, 0});
    }
}

void PlayerRoad::Update() {
    Transform& wheel = Wheel->transform();
    Vector3 p = wheel.Position();
    if (p.z < -limit) wheel.SetPosition({p.x, p.y, -limit});
    p = wheel.Position();
    if (p.z > limit) wheel.SetPosition({p.x, p.y, limit});
}

void PlayerRoad::FixedUpdate() {
    if (!PlayerObject->IsPlayer) return;
    const Vector3 v = Wheel->Velocity();
    Wheel->SetVelocity({v.x, v.y, 0});
    // Through the transform, which the step hands to the body: the height keeper moves this
    // wheel in the same phase, and each keeps what the other did (two position moves would
    // leave only the last one).
    Transform& wheel = Wheel->transform();
    const Vector3 p = wheel.Position();
    wheel.SetPosition({p.x, p.y, p.z + (_targetZ - p.z) / LaneApproachDivisor});
}

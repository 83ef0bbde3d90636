#include "racer/prevent_falling.h"

#include <limits>

#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_system.h"
#include "racer/ground_layer.h"
#include "racer/player.h"

namespace {
// Ground this close below is held at the wheel's radius under its centre.
constexpr float HoldWithin = 1.5f;
constexpr float WheelRadius = 0.6f;
// Ground further below than this means a real drop: the wind sounds.
constexpr float WindAbove = 10;
}  // namespace

void PreventFalling::FixedUpdate() {
    RaycastHit hit;
    if (Physics::Raycast(transform().Position(), {0, -1, 0}, std::numeric_limits<float>::infinity(), layerMask, hit) &&
        IsGroundSurfaceTag(*hit.gameObject)) {
        if (hit.distance < HoldWithin && PlayerObj->CanRoll()) {
            // Only the height, through the transform, so the steering's sideways move stands.
            Transform& wheel = Wheel->transform();
            const Vector3 p = wheel.Position();
            wheel.SetPosition({p.x, hit.point.y + WheelRadius, p.z});
        }
        if (hit.distance > WindAbove) {
            if (!WindFX->IsPlaying()) WindFX->Play();
        } else if (WindFX->IsPlaying()) {
            WindFX->Stop();
        }
    }
    if (!PlayerObj->CanRoll() && WindFX->IsPlaying()) WindFX->Stop();
}

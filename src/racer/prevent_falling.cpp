#include "racer/prevent_falling.h"

#include <limits>

#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_system.h"
#include "racer/ground_layer.h"
#include "racer/player.h"

void PreventFalling::FixedUpdate() {
    RaycastHit hit;
    if (Physics::Raycast(transform().Position(), {0, -1, 0}, std::numeric_limits<float>::infinity(), layerMask, hit) &&
        IsGroundSurfaceTag(*hit.gameObject)) {
        if (hit.distance < 1.5f && PlayerObj->CanRoll()) {
            // Only the height, through the transform, so the steering's sideways move stands.
            Transform& wheel = Wheel->transform();
            const Vector3 p = wheel.Position();
            wheel.SetPosition({p.x, hit.point.y + 0.6f, p.z});
        }
        if (hit.distance > 10) {
            if (!WindFX->IsPlaying()) WindFX->Play();
        } else if (WindFX->IsPlaying()) {
            WindFX->Stop();
        }
    }
    if (!PlayerObj->CanRoll() && WindFX->IsPlaying()) WindFX->Stop();
}

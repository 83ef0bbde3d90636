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
        if (hit.distance < 1.5f && PlayerObj->CanRoll()) Wheel->MovePosition(hit.point + Vector3(0, 0.6f, 0));
        if (hit.distance > 10) {
            if (!WindFX->IsPlaying()) WindFX->Play();
        } else if (WindFX->IsPlaying()) {
            WindFX->Stop();
        }
    }
    if (!PlayerObj->CanRoll() && WindFX->IsPlaying()) WindFX->Stop();
}

/*
 * Compares the wheel's vertical speed with the last frame's to spot a landing, then turns the fall
 * into a squash amount from 0 to 1 that sets the dust, the shake and the rider's scale.
 */
#include "field/ride_feel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_system.h"
#include "track/camera_shake.h"

void RideFeel::LateUpdate() {
    if (!Wheel) return;
    const Vector3 v = Wheel->Velocity();
    // A landing: falling fast one frame, on the ground the next.
    if (_lastVy < -LandingFall && v.y > -1.0f && !Wheel->IsKinematic()) {
        ++_landings;
        // A fall at 6 against a HardLandingFall of 9 gives 0.67, and so 19 dust particles; faster
        // falls cap at 1.
        _squash = std::min(1.0f, -_lastVy / HardLandingFall);
        if (Dust) {
            Dust->transform().SetPosition(Wheel->transform().Position() + Vector3(0, -0.55f, 0));
            Dust->Emit(static_cast<int>(10 + 14 * _squash));
        }
        if (_lastVy < -HardLandingFall && CameraShake::Instance) CameraShake::Instance->Shake(0.6f + 0.4f * _squash);
    }
    // Stored after the test above, which needs the speed from before the touch.
    _lastVy = v.y;
    if (Rider) {
        // Squashed flat and wide, springing back over a fifth of a second.
        const float k = 0.22f * _squash;
        Rider->transform().SetLocalScale({1 + k * 0.6f, 1 - k, 1 + k * 0.6f});
        _squash = std::max(0.0f, _squash - Time::deltaTime() * 5);
    }
    if (Trail) {
        const bool fast = v.x > TrailSpeed || (Flames && Flames->ActiveSelf());
        if (fast && !Trail->IsEmitting()) Trail->Play();
        if (!fast && Trail->IsEmitting()) Trail->Stop();
    }
}

/*
 * Rolls the camera with a sine that fades linearly, ending on exactly 0 so no tilt remains.
 */
#include "track/camera_shake.h"

#include <cmath>

#include "platform/engine/time.h"
#include "platform/render/camera.h"

void CameraShake::Shake(float strength) {
    // A weaker hit cannot cut a running shake: strength 1 at half time counts as 0.5, which beats
    // a new 0.3.
    _strength = std::max(_strength * (_left / Seconds), strength);
    _left = Seconds;
}

void CameraShake::LateUpdate() {
    if (_left <= 0 || !CameraActor) return;
    _left = std::max(0.0f, _left - Time::deltaTime());
    const float fade = _left / Seconds;
    const float roll = Degrees * _strength * fade * std::sin((Seconds - _left) * 55.0f);
    Transform& t = CameraActor->transform();
    const Vector3 e = t.LocalEulerAngles();
    t.SetLocalEulerAngles({e.x, e.y, _left > 0 ? roll : 0});
}

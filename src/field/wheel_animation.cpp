/*
 * Each LateUpdate copies the wheel's position and turns its local X angle into a Z tilt: 90
 * degrees gives 9.
 */
#include "field/wheel_animation.h"

#include "platform/physics/rigid_body.h"

void WheelAnimation::LateUpdate() {
    transform().SetPosition(Wheel->transform().Position());
    const Vector3 own = transform().LocalEulerAngles();
    transform().SetLocalEulerAngles({own.x, own.y, Wheel->transform().LocalEulerAngles().x / 10});
}

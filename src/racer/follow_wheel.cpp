/*
 * The offset is added unrotated; without a target the object stays put.
 */
#include "racer/follow_wheel.h"

void FollowWheel::Follow() {
    if (Target) transform().SetPosition(Target->transform().Position() + Offset);
}

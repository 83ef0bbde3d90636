/*
 * Collect jumps to the scale stored by Start plus Increment, and Update takes the frame time off
 * until it is back.
 */
#include "field/player_diamond_anim.h"

#include "platform/engine/time.h"

void PlayerDiamondAnim::Start() { _startZ = transform().LocalScale().z; }

void PlayerDiamondAnim::Update() {
    const Vector3 s = transform().LocalScale();
    // Only z is compared, yet all three axes are set, so the object rests at a uniform scale.
    if (s.z > _startZ)
        transform().SetLocalScale(s - Vector3(Time::deltaTime()));
    else
        transform().SetLocalScale(Vector3(_startZ));
}

void PlayerDiamondAnim::Collect() { transform().SetLocalScale(Vector3(_startZ + Increment)); }

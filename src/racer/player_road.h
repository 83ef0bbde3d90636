#pragma once
// Keeps a racer inside the lane and pulls the player's wheel towards its steering target.
#include "platform/engine/component.h"

class DebugVariablesSO;
class Player;
class Rigidbody;

class PlayerRoad final : public Component {
public:
    // Scene settings
    Ref<Player> PlayerObject;
    Ref<DebugVariablesSO> DebugSO;
    Ref<Rigidbody> Wheel;
    const float limit = 4.5f;

    void Turn(float force);
    float TargetZ() const { return _targetZ; }

    void Update() override;
    void FixedUpdate() override;

private:
    float _targetZ = 0;
};

#pragma once
// A bot wanders across the lane towards random targets.
#include "platform/engine/component.h"

class Player;
class Rigidbody;

class BotInput : public Component {
public:
    // Scene settings
    Ref<Player> PlayerObject;
    Ref<Rigidbody> Wheel;
    const float limit = 4.5f;

    void SetTarget();
    float Target() const { return _target; }

    void Start() override;
    void LateUpdate() override;

private:
    float _target = 0;
};

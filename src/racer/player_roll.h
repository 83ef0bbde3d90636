#pragma once
// Drives one racer's wheel: speed cap, clamp and a decaying torque every physics step;
// boosts, landings, the jump, pushes, a bot's respawn and the finish brake.
#include <limits>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/physics/rigid_body.h"

class DebugVariablesSO;
class Player;
class Rigidbody;

class PlayerRoll final : public Component {
public:
    // Scene settings
    Ref<DebugVariablesSO> SODebugVariables;
    Ref<Rigidbody> Wheel;
    float StartTorque = 0;
    float MinTorque = 0;
    Ref<GameObject> FlameFX;
    float MaxVelocity = 0;

    void Boost(float f);
    void Landing(int index);
    void Jump();
    void PushForce(Vector3 pos);
    void Respawn();
    void StopTorque() { _ending = true; }
    void LightUpFlames();
    Vector3 GetVelocity() const;

    // For tests and the developer panel.
    float RealTorque() const { return _realTorque; }
    float CurrentMaxVelocity() const { return _currentMaxVelocity; }
    bool IsEnding() const { return _ending; }
    float Difficulty() const { return _difficulty; }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void AdjustBotsTorque();
    void ClampVelocity();
    void ApplyTorque();
    float GetMaxVelocity() const;
    Routine StopFire();

    float _realTorque = 0;
    Ref<Player> _playerObject;
    float _currentMaxVelocity = 0;
    bool _ending = false;
    double _lastBoost = -std::numeric_limits<double>::infinity();  // none accepted yet
    Ref<GameObject> _playerWheel;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    float _difficulty = 0;
    RoutineHandle _flameOut = 0;
};

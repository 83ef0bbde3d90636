#pragma once
// One racer, the player's or a bot's, from one template.
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/prefab.h"

class DebugVariablesSO;
class Transform;

struct RacerSpec {
    std::string colour;  // "Blue" for the player, else "Red", "Orange", "Yellow", "Purple", "Green"
    Color tint;
    bool isPlayer = false;
    Vector3 start{0, 0, 0};  // the wheel's centre
    Prefab diamondFX;
};

// Racer tuning that lives in the template rather than the shared record.
namespace racer_settings {
constexpr float WheelRadius = 0.6f;
constexpr float WheelMass = 1;
constexpr float StartTorque = 9;
constexpr float MinTorque = 3;
constexpr float MaxVelocity = 23;  // a bot's cap until it first draws level: enough to catch up
constexpr float MinAirTime = 0.35f;
constexpr float MinAirTimeJump = 0.12f;
constexpr float WheelFriction = 1.0f;
constexpr float NameTagHeight = 2.3f;
constexpr float CrownHeight = 1.98f;        // over the wheel's centre: on the rider's helmet
constexpr float PlayerMarkerHeight = 2.5f;  // over the crown
}  // namespace racer_settings

GameObject& BuildRacer(const RacerSpec& racer, Transform* parent);

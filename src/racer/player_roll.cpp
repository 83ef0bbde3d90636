#include "racer/player_roll.h"

#include <algorithm>
#include <cmath>

#include "core/tags.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/physics/rigid_body.h"
#include "racer/debug_variables_so.h"
#include "racer/player.h"
#include "ui/greetings_manager.h"
#include "ui/haptic_presets.h"

namespace {
constexpr float FlameSeconds = 4;
constexpr double BoostCooldown = 0.5;
// Steps of 0.02 s are not exact in binary: 25 of them must still count as half a second.
constexpr double ClockTolerance = 1e-5;
constexpr float GreetingSpeed = 12;
}  // namespace

void PlayerRoll::Awake() {
    _playerObject = GetComponent<Player>();
    _realTorque = StartTorque;
    Wheel->maxAngularVelocity = 70;
    _currentMaxVelocity = MaxVelocity;
    if (!_playerObject->IsPlayer) _playerWheel = GameObject::FindWithTag(tags::MainPlayerWheel);
    _difficulty = Random::Range(0.0f, 0.25f);
    _constraints = Wheel->constraints;
}

float PlayerRoll::GetMaxVelocity() const {
    return _playerObject->IsPlayer ? SODebugVariables->DEBUG_MaxSpeed() : SODebugVariables->DEBUG_MaxSpeedBot();
}

void PlayerRoll::FixedUpdate() {
    AdjustBotsTorque();
    ClampVelocity();
    ApplyTorque();
}

void PlayerRoll::AdjustBotsTorque() {
    if (_ending) return;
    if (_playerObject->IsPlayer) {
        _currentMaxVelocity = GetMaxVelocity();
        return;
    }
    const float px = _playerWheel->transform().Position().x;
    const float bx = Wheel->transform().Position().x;
    if (px > bx) {
        // Behind the player: a pull proportional to the gap keeps the field together.
        Wheel->AddImpulse({(px - bx) * Time::fixedDeltaTime() * _difficulty, 0, 0});
    } else {
        // Each unit of lead lowers the cap by a tenth: bots never run away from the player.
        const float cap = GetMaxVelocity();
        _currentMaxVelocity = std::clamp(cap - std::fabs(bx - px) / 10, 0.0f, cap);
    }
}

void PlayerRoll::ClampVelocity() {
    // Past the goal the player coasts free: the cap would clip the first-place push away.
    if (_playerObject->IsPlayer && _playerObject->GetState() == PlayerState::Goal) return;
    const Vector3 v = Wheel->Velocity();
    if (v.x > _currentMaxVelocity) Wheel->SetVelocity({_currentMaxVelocity, v.y, v.z});
}

void PlayerRoll::ApplyTorque() {
    if (_ending) {
        Vector3 v = Wheel->Velocity();
        v.x = v.x > 0.1f ? v.x * 0.92f : 0;
        Wheel->SetVelocity(v);
    }
    if (!_playerObject->CanRoll() || _ending) return;
    Wheel->AddTorque(_realTorque * Wheel->transform().Up());
    if (_realTorque > MinTorque)
        _realTorque -= Time::fixedDeltaTime();
    else
        _realTorque = MinTorque;
}

void PlayerRoll::LateUpdate() {
    const Vector3 v = Wheel->Velocity();
    if (v.z != 0) Wheel->SetVelocity({v.x, v.y, 0});
}

void PlayerRoll::Boost(float f) {
    const double now = Time::timeAsDouble();
    if (!(now > _lastBoost + BoostCooldown + ClockTolerance)) return;
    _realTorque += f;
    if (_flameOut) StopRoutine(_flameOut);
    LightUpFlames();
    _flameOut = StartRoutine(StopFire());
    _lastBoost = now;
}

Routine PlayerRoll::StopFire() {
    co_await WaitForSeconds{FlameSeconds};
    if (FlameFX) FlameFX->SetActive(false);
    _flameOut = 0;
}

void PlayerRoll::LightUpFlames() {
    if (FlameFX) FlameFX->SetActive(true);
}

void PlayerRoll::Landing(int index) {
    if (!_playerObject->CanRoll()) return;
    const bool player = _playerObject->IsPlayer;
    const Vector3 v = Wheel->Velocity();
    if (index > 0) {
        Boost((player ? SODebugVariables->DEBUG_Boost() : SODebugVariables->DEBUG_BoostBot()) * index);
        if (player && v.x > SODebugVariables->DEBUG_LandingMinSpeed()) {
            if (v.x > GreetingSpeed) GreetingsManager::Instance->Greet(true);
            HapticPresets::Instance->TriggerLightImpact();
        }
    } else if (index < 0) {
        const float minSpeed =
            player ? SODebugVariables->DEBUG_LandingMinSpeed() : SODebugVariables->DEBUG_LandingMinSpeedBot();
        if (v.x < minSpeed) return;
        const float slow = player ? SODebugVariables->DEBUG_SlowDown() : SODebugVariables->DEBUG_SlowDownBot();
        Wheel->SetVelocity({v.x * slow, v.y, v.z});
    }
}

void PlayerRoll::Jump() {
    if (!_playerObject->IsPlayer) return;
    const Vector3 v = Wheel->Velocity();
    if (!(v.y > 0)) return;
    const float j = SODebugVariables->DEBUG_JumpForce();
    const float a = std::clamp(v.y * j, 0.0f, 5 * j);
    Wheel->AddImpulse({a * SODebugVariables->DEBUG_JumpForward(), a, 0});
}

void PlayerRoll::PushForce(Vector3 pos) {
    const Vector3 w = Wheel->transform().Position();
    const float sx = w.x > pos.x ? 1.0f : -1.0f;
    const float sz = w.z > pos.z ? 1.0f : -1.0f;
    Wheel->AddImpulse({sx / 30, 1.0f / 15, sz / 15});
}

void PlayerRoll::Respawn() {
    Wheel->SetVelocity({0, 0, 0});
    Wheel->SetAngularVelocity({0, 0, 0});
    Wheel->transform().SetLocalEulerAngles({-90, 0, 0});
    const Vector3 p = _playerWheel->transform().Position();
    Wheel->transform().SetPosition({p.x - 10, p.y + 20, 0});
    Wheel->constraints = _constraints;
}

Vector3 PlayerRoll::GetVelocity() const { return Wheel->Velocity(); }

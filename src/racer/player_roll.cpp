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
// Radians a second: about twice a wheel's spin at top speed (22 / 0.6), so it never caps the roll.
constexpr float MaxSpin = 70;
// A bot's pull toward a player ahead, per unit of gap, drawn once per bot up to this.
constexpr float MaxPull = 0.25f;
// Units of lead that lower a leading bot's speed cap by one unit a second.
constexpr float LeadPerCapUnit = 10;
// Off the podium after the goal: each step keeps this share of the speed, and stops it below StoppedSpeed.
constexpr float EndingBrake = 0.92f;
constexpr float StoppedSpeed = 0.1f;
// The jump multiplies the upward speed up to this much.
constexpr float JumpRiseCap = 5;
// A shove from a racer behind: a 30th of a unit a second along the track, a 15th up and across.
constexpr float PushAlongDivisor = 30;
constexpr float PushUpAcrossDivisor = 15;
// A bot that fell is put back behind and above the player, upright as it was built.
constexpr float RespawnBehind = 10;
constexpr float RespawnAbove = 20;
constexpr Vector3 UprightWheel{-90, 0, 0};
}  // namespace

void PlayerRoll::Awake() {
    _playerObject = GetComponent<Player>();
    _realTorque = StartTorque;
    Wheel->maxAngularVelocity = MaxSpin;
    _currentMaxVelocity = MaxVelocity;
    if (!_playerObject->IsPlayer) _playerWheel = GameObject::FindWithTag(tags::MainPlayerWheel);
    _difficulty = Random::Range(0.0f, MaxPull);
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
        _currentMaxVelocity = std::clamp(cap - std::fabs(bx - px) / LeadPerCapUnit, 0.0f, cap);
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
        v.x = v.x > StoppedSpeed ? v.x * EndingBrake : 0;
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
        const float minSpeed = player ? SODebugVariables->DEBUG_LandingMinSpeed()
                                      : SODebugVariables->DEBUG_LandingMinSpeedBot();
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
    const float a = std::clamp(v.y * j, 0.0f, JumpRiseCap * j);
    Wheel->AddImpulse({a * SODebugVariables->DEBUG_JumpForward(), a, 0});
}

void PlayerRoll::PushForce(Vector3 pos) {
    const Vector3 w = Wheel->transform().Position();
    const float sx = w.x > pos.x ? 1.0f : -1.0f;
    const float sz = w.z > pos.z ? 1.0f : -1.0f;
    Wheel->AddImpulse({sx / PushAlongDivisor, 1.0f / PushUpAcrossDivisor, sz / PushUpAcrossDivisor});
}

void PlayerRoll::Respawn() {
    Wheel->SetVelocity({0, 0, 0});
    Wheel->SetAngularVelocity({0, 0, 0});
    Wheel->transform().SetLocalEulerAngles(UprightWheel);
    const Vector3 p = _playerWheel->transform().Position();
    Wheel->transform().SetPosition({p.x - RespawnBehind, p.y + RespawnAbove, 0});
    Wheel->constraints = _constraints;
}

Vector3 PlayerRoll::GetVelocity() const { return Wheel->Velocity(); }

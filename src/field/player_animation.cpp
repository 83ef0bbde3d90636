/*
 * Each LateUpdate puts this object at the wheel's position, then picks the cycle and its speed
 * from the roll's x velocity. FreeFall ends that choice for good through _ending, but the position
 * is still followed.
 */
#include "field/player_animation.h"

#include <algorithm>

#include "core/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/random.h"
#include "platform/physics/rigid_body.h"
#include "racer/player_roll.h"

void PlayerAnimation::Start() { Anim->SetFloat("Offset", Random::Range(0.0f, 1.0f)); }

void PlayerAnimation::LateUpdate() {
    transform().SetPosition(Wheel->transform().Position());
    if (_ending || GameManager::Instance->GetCurrentGameState() == GameState::Idle) return;
    const float vx = Roll->GetVelocity().x;
    float speed;
    // At vx 1 the walk gets speed 0.2. Run starts at 2 with its floor of 0.5, rises once vx passes
    // 5 and reaches the cap of 2 at vx 20.
    if (vx < 2) {
        SetAnimation("Walk");
        speed = std::max(vx / 5, 0.1f);
    } else {
        SetAnimation("Run");
        speed = std::max(vx / 10, 0.5f);
    }
    Anim->SetFloat("Speed", std::min(speed, 2.0f));
}

void PlayerAnimation::SetAnimation(const std::string& trigger) {
    // LateUpdate asks every frame, so a repeated trigger is dropped here; a new one first clears
    // any still pending.
    if (_lastAnim == trigger) return;
    Anim->ResetTrigger("Walk");
    Anim->ResetTrigger("Run");
    Anim->ResetTrigger("Spin");
    Anim->SetTrigger(trigger);
    _lastAnim = trigger;
}

void PlayerAnimation::FreeFall() {
    if (_ending) return;
    SetAnimation("Spin");
    _ending = true;
    // As a child of the wheel at local zero, Rotator sits at the wheel's origin and turns with it.
    Rotator->transform().SetParent(&Wheel->transform(), true);
    Rotator->transform().SetLocalPosition({0, 0, 0});
}

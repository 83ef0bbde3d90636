#include "racer/bot_input.h"

#include "core/game_manager.h"
#include "platform/engine/random.h"
#include "platform/physics/rigid_body.h"
#include "racer/player.h"

void BotInput::Start() { PlayerObject = GetComponent<Player>(); }

void BotInput::SetTarget() { _target = Random::Range(-limit, limit); }

void BotInput::LateUpdate() {
    if (GameManager::Instance->GetCurrentGameState() != GameState::Play || !PlayerObject->CanRoll()) return;
    if (Random::Range(0.0f, 100.0f) < 1) SetTarget();
    const Vector3 p = Wheel->transform().Position();
    if (p.z != _target) Wheel->MovePosition({p.x, p.y, p.z + (_target - p.z) / 100});
}

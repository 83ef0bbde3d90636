#include "racer/bot_input.h"

#include "core/game_manager.h"
#include "platform/engine/random.h"
#include "platform/physics/rigid_body.h"
#include "racer/player.h"

namespace {
// A bot picks a new lane target on about one frame in a hundred, and closes a hundredth of
// the way to it each frame.
constexpr float NewTargetPercent = 1;
constexpr float LaneApproachDivisor = 100;
}  // namespace

void BotInput::Start() { PlayerObject = GetComponent<Player>(); }

void BotInput::SetTarget() { _target = Random::Range(-limit, limit); }

void BotInput::LateUpdate() {
    if (GameManager::Instance->GetCurrentGameState() != GameState::Play || !PlayerObject->CanRoll()) return;
    if (Random::Range(0.0f, 100.0f) < NewTargetPercent) SetTarget();
    // Through the transform, like the height keeper's hold, so neither move undoes the other.
    Transform& wheel = Wheel->transform();
    const Vector3 p = wheel.Position();
    if (p.z != _target) wheel.SetPosition({p.x, p.y, p.z + (_target - p.z) / LaneApproachDivisor});
}

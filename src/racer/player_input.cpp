#include "racer/player_input.h"

#include "core/game_manager.h"
#include "platform/engine/input.h"
#include "racer/player.h"
#include "racer/player_road.h"

namespace {
// The pointer's axis is scaled as if every screen were this many pixels wide.
constexpr float ReferenceWidth = 1000.0f;
}  // namespace

void PlayerInput::Start() {
    PlayerObject = GetComponent<Player>();
    _playerRoad = GetComponent<PlayerRoad>();
}

void PlayerInput::LateUpdate() {
    if (GameManager::Instance->GetCurrentGameState() != GameState::Play || !PlayerObject->CanRoll() ||
        !Input::GetMouseButton(0))
        return;
    // Scaled by the screen width so a drag across the screen steers the same on every device.
    const float force = Input::GetAxis("Mouse X") * (ReferenceWidth / static_cast<float>(Input::ScreenWidth()));
    _playerRoad->Turn(force);
}

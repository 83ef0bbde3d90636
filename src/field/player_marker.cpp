/*
 * Visibility is worked out afresh each frame from the game state and the racer, and the follower
 * is moved only while the arrow shows.
 */
#include "field/player_marker.h"

#include <cmath>

#include "core/game_manager.h"
#include "platform/engine/time.h"
#include "racer/follow_wheel.h"
#include "racer/player.h"

void PlayerMarker::LateUpdate() {
    if (!Racer || !Marker) return;
    const bool racing = GameManager::Instance && GameManager::Instance->GetCurrentGameState() == GameState::Play;
    const bool shown = racing && Racer->CanRoll() && !Racer->IsDead();
    if (Marker->ActiveSelf() != shown) Marker->SetActive(shown);
    if (shown && Follow) {
        // With the default settings the height swings between 2.52 and 2.68 about every 1.26 s.
        Follow->Offset.y = Height + Bob * std::sin(Time::time() * 5.0f);
        Follow->Follow();
    }
}

/*
 * Smashes a brick and sets the multiplier when the player's racer enters; bots, and objects whose
 * parent is no racer, have no effect.
 */
#include "track/brick_trigger.h"

#include "core/game_manager.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "racer/player.h"
#include "track/brick_burst.h"
#include "track/brick_ending.h"

void BrickTrigger::OnTriggerEnter(Collider& other) {
    Transform* parent = other.gameObject().transform().Parent();
    Player* racer = parent ? parent->gameObject().GetComponent<Player>() : nullptr;
    if (!racer || !racer->IsPlayer) return;
    // Read before the cube turns white, because the chunks are tinted with the brick's own colour.
    const Color colour = Cube->material().color;
    Cube->material().color = Color(1, 1, 1, 1);
    if (auto* burst = Brick->GetComponent<BrickBurst>()) burst->Smash(other.transform().Position(), colour);
    // One more than the label: the brick labelled x3 pays four times.
    GameManager::Instance->SetMultiplier(Brick->Score + 1, Brick->transform().Position());
}

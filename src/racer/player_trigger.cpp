/*
 * Turns each trigger overlap into effects on one racer, chosen by the other object's tag. The
 * first chain deals with the track's objects. A second check follows for the same overlap and
 * splits by racer: the player pushes other racers and fails on a Dead object, while a bot respawns
 * there.
 */
#include "racer/player_trigger.h"

#include <string_view>

#include "core/collectibles_manager.h"
#include "core/game_manager.h"
#include "core/tags.h"
#include "field/player_animation.h"
#include "field/player_diamond_anim.h"
#include "platform/physics/collider.h"
#include "racer/boost.h"
#include "racer/boost_so.h"
#include "racer/player.h"
#include "racer/player_roll.h"
#include "track/diamond.h"

void PlayerTrigger::OnTriggerStay(Collider& other) {
    GameObject& c = other.gameObject();
    // Asked of every overlap every step: as views, the lengths are compared before any letter.
    const auto tagIs = [&c](std::string_view t) { return std::string_view(c.tag) == t; };
    if (tagIs(tags::TriggerSlide)) {
        PlayerObject->SetSlide();
    } else if (tagIs(tags::TriggerGoal)) {
        PlayerObject->SetGoal();
        // StopTorque only raises a flag, so repeating it on every step spent in the goal changes
        // nothing.
        if (!PlayerObject->IsPlayer) PlayerRoll->StopTorque();
    } else if (tagIs(tags::Diamond)) {
        if (DiamondPrefabFX) {
            GameObject& fx = Instantiate(DiamondPrefabFX);
            fx.transform().SetPosition(transform().Position() + Vector3(0, 0.1f, 0));
        }
        if (PlayerObject->IsPlayer) {
            CollectiblesManager::Instance->AddCollectibles(1);
            Destroy(c);
        } else {
            c.GetComponent<Diamond>()->EnemyTrigger();
        }
        if (DiamondAnim) DiamondAnim->Collect();
    } else if (tagIs(tags::Boost)) {
        // A pad boosts only when it is not the pad touched last, even if its boost was dropped.
        if (!_lastBoost.Same(&c)) {
            PlayerRoll->Boost(c.GetComponent<Boost>()->SOBoost->Force);
            // Overlaps repeat while the racer stays on a pad, so the pad is remembered: touching
            // A, A, B, A asks for three boosts.
            _lastBoost = c;
        }
    } else if (tagIs(tags::TriggerFreeFall)) {
        if (PlayerAnim) PlayerAnim->FreeFall();
        PlayerObject->FreeFall();
    }

    if (PlayerObject->IsPlayer) {
        // Only the player's volume starts a push; it acts on the other racer, which receives this
        // volume's position.
        if (tagIs(tags::Player)) {
            if (auto* otherTrigger = c.GetComponent<PlayerTrigger>())
                otherTrigger->PlayerObject->gameObject().GetComponent<::PlayerRoll>()->PushForce(transform().Position());
        }
        if (tagIs(tags::Dead)) GameManager::Instance->Fail();
    } else if (tagIs(tags::Dead)) {
        PlayerRoll->Respawn();
    }
}

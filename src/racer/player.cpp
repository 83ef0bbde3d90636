#include "racer/player.h"

#include "core/game_manager.h"
#include "core/player_prefs_manager.h"
#include "core/tags.h"
#include "field/popup.h"
#include "field/ui_ranking.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "racer/debug_variables_so.h"
#include "racer/player_roll.h"
#include "track/bricks_ending_manager.h"
#include "track/camera_manager.h"

namespace {
// A bought boosted start doubles the push off the line; a plain start also lifts the wheel a little.
constexpr float BoostedStartFactor = 2;
constexpr float StartHop = 1;
// Once this far past the start, a player nearly at rest (speed² at most StalledSpeedSquared,
// or forward speed under StalledForwardSpeed) has stalled: the level is failed.
constexpr float StallCheckAfter = 10;
constexpr float StalledSpeedSquared = 0.5f;
constexpr float StalledForwardSpeed = 2;
// After the goal the player has won once rolling forward no faster than this.
constexpr float StoppedAfterGoal = 1;
// Seconds a slide zone keeps a racer sliding after its last touch.
constexpr float SlideHold = 0.1f;
// A falling wheel stops spinning quickly, so it drops instead of rolling on in the air.
constexpr float FreeFallSpinDrag = 1;
}  // namespace

void Player::Start() {
    _state = PlayerState::Idle;
    _startPos = Wheel->transform().Position().x;
    Bots.clear();
    if (IsPlayer && !BricksEndingManager::Instance->Tutorial) {
        for (const char* name : BotWheelNames)
            if (GameObject* wheel = GameObject::Find(name)) Bots.emplace_back(wheel->GetComponent<Rigidbody>());
    }
}

void Player::Update() {
    if (_state == PlayerState::Goal) {
        CheckWin();
        return;
    }
    CheckFail();
    CheckStart();
    if (IsPlayer) CheckCrown();
}

void Player::CheckStart() {
    if (_state != PlayerState::Idle || GameManager::Instance->GetCurrentGameState() != GameState::Play) return;
    _state = PlayerState::Slide;
    Wheel->SetKinematic(false);
    NamePopup->SetActive(false);
    if (_startBoost) {
        Wheel->AddImpulse({BoostedStartFactor * SODebugVariables->DEBUG_StartForce(), 0, 0});
        PlayerRollComponent->Boost(0);
    } else {
        const float force = IsPlayer ? SODebugVariables->DEBUG_StartForce() : SODebugVariables->DEBUG_StartForceBot();
        Wheel->AddImpulse({force, StartHop, 0});
    }
}

void Player::CheckFail() {
    if (_dead) {
        const Vector3 v = Wheel->Velocity();
        Wheel->SetVelocity({0, v.y, 0});
        return;
    }
    if (!IsPlayer || GameManager::Instance->GetCurrentGameState() != GameState::Play) return;
    const Vector3 v = Wheel->Velocity();
    if (Wheel->transform().Position().x > _startPos + StallCheckAfter &&
        (glm::dot(v, v) <= StalledSpeedSquared || v.x < StalledForwardSpeed)) {
        GameManager::Instance->Fail();
        _dead = true;
    }
}

void Player::CheckWin() {
    if (_dead || !IsPlayer) return;
    if (Wheel->Velocity().x <= StoppedAfterGoal) {
        GameManager::Instance->Win();
        CameraManager::Instance->ShowConfettis();
        _dead = true;
        // Held where it stopped: the run-out climbs, and a free wheel would roll back down
        // through the bricks it has just lit while the win is on screen.
        Wheel->SetVelocity({0, 0, 0});
        Wheel->SetAngularVelocity({0, 0, 0});
        Wheel->SetKinematic(true);
    }
}

void Player::CheckCrown() {
    if (Bots.empty()) return;
    const float x = Wheel->transform().Position().x;
    bool leading = true;
    for (const Ref<Rigidbody>& bot : Bots)
        if (bot->transform().Position().x > x) {
            leading = false;
            break;
        }
    // Switched only when the lead changes hands: every switch wakes the crown's components
    // and makes every object work out again whether it is active.
    Crown->SetActive(leading);
}

void Player::SetSlide() {
    if (_state == PlayerState::Idle || _state == PlayerState::Goal) return;
    _state = PlayerState::Slide;
    _slideTime = Time::time();
}

void Player::SlideTimeOff() {
    if (_state == PlayerState::Slide && Time::time() > _slideTime + SlideHold) _state = PlayerState::Bump;
}

void Player::SetGoal() {
    if (_state == PlayerState::Goal) return;
    _state = PlayerState::Goal;
    if (!IsPlayer) return;
    CameraManager::Instance->Ending();
    BricksEndingManager::Instance->ShowConfettis();
    if (auto positions = UIRanking::Instance->SetRanking(!Bots.empty()))
        DisplayRanking(*positions);
    else
        PlayerRollComponent->StopTorque();
}

void Player::ForceFail() {
    if (IsPlayer && GameManager::Instance->GetCurrentGameState() == GameState::Play) {
        GameManager::Instance->Fail();
        _dead = true;
    }
}

void Player::FreeFall() {
    if (Crown) Crown->SetActive(false);
    if (Collider* c = Wheel->gameObject().GetComponent<Collider>()) c->material = FullFrictionMaterial;
    Wheel->angularDrag = FreeFallSpinDrag;
}

void Player::StartBoostOn() {
    _startBoost = true;
    PlayerRollComponent->LightUpFlames();
}

namespace {
Player* RacerOf(const Rigidbody& wheel) {
    Transform* parent = wheel.transform().Parent();
    return parent ? parent->gameObject().GetComponent<Player>() : nullptr;
}
}  // namespace

void Player::DisplayRanking(const PositionsMap& positions) {
    int rank = 0;
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        ++rank;
        Rigidbody* body = it->second.Raw();
        for (const Ref<Rigidbody>& bot : Bots) {
            if (!bot.Same(body)) continue;
            Player* racer = RacerOf(*bot);
            GameObject& tag = *racer->NamePopup;
            tag.GetComponent<BotPopup>()->HidePlayerInfo();
            tag.GetComponent<Popup>()->ShowPosition(rank);
            tag.SetActive(true);
        }
        if (Wheel.Same(body)) {
            _place = rank;
            NamePopup->GetComponent<PlayerPopup>()->HidePlayerInfo();
            NamePopup->GetComponent<Popup>()->ShowPosition(rank);
            NamePopup->SetActive(true);
            if (rank != 1) {
                PlayerRollComponent->StopTorque();
            } else {
                BricksEndingManager::Instance->DisplayEnding();
                const float push = static_cast<float>(PlayerPrefsManager::GetPowerupLevel("Push"));
                Wheel->AddImpulse({push, 0, 0});
            }
        }
    }
}

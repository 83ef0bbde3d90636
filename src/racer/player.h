#pragma once
// One racer's state: released at the start, rolling, at the goal; for the player's racer
// also the fail, the win, the crown and the finish.
#include <map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/physics/physic_material.h"
#include "racer/player_state.h"

class DebugVariablesSO;
class PlayerRoll;
class Rigidbody;

// Wheels by their x at the ranking, ascending: the last entry is first place.
using PositionsMap = std::multimap<float, Ref<Rigidbody>>;

class Player final : public Component {
public:
    // Scene settings
    Ref<DebugVariablesSO> SODebugVariables;
    bool IsPlayer = false;
    Ref<Rigidbody> Wheel;
    Ref<PlayerRoll> PlayerRollComponent;
    PhysicMaterial FullFrictionMaterial;
    Ref<GameObject> NamePopup;
    Ref<GameObject> Crown;

    // The five bots' wheels (player only; empty for bots and in the tutorial).
    std::vector<Ref<Rigidbody>> Bots;

    PlayerState GetState() const { return _state; }
    bool CanRoll() const { return _state == PlayerState::Slide || _state == PlayerState::Bump; }
    bool CanSlide() const { return _state == PlayerState::Slide; }
    bool IsDead() const { return _dead; }
    void SetSlide();
    void SlideTimeOff();
    void SetGoal();
    void ForceFail();
    void FreeFall();
    void StartBoostOn();
    bool IsStartBoostOn() const { return _startBoost; }
    void DisplayRanking(const PositionsMap& positions);
    // The player's place at the goal (1 is first); 0 before it.
    int Place() const { return _place; }

    void Start() override;
    void Update() override;

private:
    void CheckFail();
    void CheckStart();
    void CheckCrown();
    void CheckWin();

    PlayerState _state = PlayerState::Idle;
    float _slideTime = 0;
    bool _dead = false;
    float _startPos = 0;
    bool _startBoost = false;
    int _place = 0;
};

#pragma once
// Keeps the rider on its wheel and picks its cycle: walk when slow, run when fast, spin in free fall.
#include <optional>
#include <string>

#include "platform/engine/component.h"

class Animator;
class PlayerRoll;
class Rigidbody;

class PlayerAnimation : public Component {
public:
    PlayerAnimation() { drawingOnly = true; }  // it only poses the rider; FreeFall is a call, not a hook
    // Scene settings
    Ref<Animator> Anim;
    Ref<Rigidbody> Wheel;
    Ref<PlayerRoll> Roll;
    Ref<GameObject> Rotator;

    void SetAnimation(const std::string& trigger);
    void FreeFall();

    void Start() override;
    void LateUpdate() override;

private:
    std::optional<std::string> _lastAnim;
    bool _ending = false;
};

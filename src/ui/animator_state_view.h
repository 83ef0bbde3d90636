#pragma once
#include <string>

#include "platform/engine/component.h"

class Animator;

// Shows its target while an animator is in one state (a panel that opens and closes).
class AnimatorStateView : public Component {
public:
    // Scene settings
    Ref<Animator> Anim;
    std::string State;
    Ref<GameObject> Target;

    void LateUpdate() override;
};

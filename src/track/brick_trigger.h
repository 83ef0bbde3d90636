#pragma once
#include "platform/engine/component.h"

class BrickEnding;
class MeshRenderer;

// Lights the brick and reports its multiplier when the player's racer enters it.
class BrickTrigger : public Component {
public:
    // Scene settings
    Ref<MeshRenderer> Cube;
    Ref<BrickEnding> Brick;

    void OnTriggerEnter(Collider& other) override;
};

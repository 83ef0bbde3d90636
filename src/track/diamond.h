#pragma once
#include "platform/engine/component.h"

class BoxCollider;
class MeshRenderer;

// A diamond on the track. Bots only hide it for a while, so they never take it from the player.
class Diamond final : public Component {
public:
    // Scene settings
    float RespawnTime = 0;

    void EnemyTrigger();

    void Start() override;

private:
    Routine Respawn();

    Ref<BoxCollider> _box;
    Ref<MeshRenderer> _render;
};

#pragma once
// The height keeper: holds a rolling wheel just above the ground, and shows the wind
// while the racer flies high.
#include "platform/engine/component.h"

class ParticleSystem;
class Player;
class Rigidbody;

class PreventFalling : public Component {
public:
    // Scene settings
    Ref<Player> PlayerObj;
    Ref<Rigidbody> Wheel;
    const int layerMask = 128;
    Ref<ParticleSystem> WindFX;

    void FixedUpdate() override;
};

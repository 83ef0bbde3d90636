#pragma once
// A brick's look when the player's wheel smashes it: a white flash, then the wall flies apart
// in chunks of its colour from where the wheel went in, and its label goes with it.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

class MeshRenderer;
class ParticleSystem;

class BrickBurst : public Component {
public:
    // Scene settings
    Ref<GameObject> Wall;   // what disappears
    Ref<GameObject> Label;  // hidden with it
    Ref<ParticleSystem> Chunks;
    float FlashSeconds = 0.06f;

    // State
    bool Burst() const { return _burst; }

    // Smashes the brick where the wheel met it (world point); once.
    void Smash(Vector3 at, Color colour);

private:
    Routine FlyApart();
    bool _burst = false;
};

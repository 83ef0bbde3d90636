#pragma once
// How the ride feels, seen on the player's racer and nothing decided by it: a puff of dust
// and a squash of the rider on each landing (and a short camera shake on a hard one), and a
// trail behind the wheel at top speed and while a boost burns.
#include "platform/engine/component.h"

class ParticleSystem;
class Rigidbody;

class RideFeel : public Component {
public:
    // Scene settings
    Ref<Rigidbody> Wheel;
    Ref<GameObject> Rider;      // squashed on landings
    Ref<ParticleSystem> Dust;   // one burst per landing
    Ref<ParticleSystem> Trail;  // runs while fast or boosting
    Ref<GameObject> Flames;     // a burning boost
    float LandingFall = 4;      // falling at least this fast (units/s) before the touch
    float HardLandingFall = 9;  // and this for the shake
    float TrailSpeed = 17;

    // State
    int Landings() const { return _landings; }

    // Hooks
    void LateUpdate() override;

private:
    float _lastVy = 0;
    float _squash = 0;  // 1 just landed, down to 0
    int _landings = 0;
};

#pragma once
// The player's wheel on the track: a rumble that grows louder and higher as the wheel speeds
// up, drops back while it is in the air, and is silent when it stands or the sound is switched
// off. It changes only in frames, so a paused game holds it where it was.
#include "platform/engine/component.h"

class AudioSource;
class GroundDetector;
class Rigidbody;

class RollingSound : public Component {
public:
    // Settings
    Ref<Rigidbody> Wheel;
    Ref<GroundDetector> Ground;  // none: always counted as on the ground
    Ref<AudioSource> Source;     // plays a looping clip
    float FullSpeed = 25;        // units per second at which it is loudest and highest
    float MaxVolume = 0.4f;
    float MinPitch = 0.75f;
    float MaxPitch = 1.5f;
    float AirShare = 0.3f;   // of the volume, while the wheel is off the ground
    float Response = 0.12f;  // seconds to cover most of the way to a new speed

    // State: 0 silent .. 1 loudest, following the wheel.
    float Level() const { return _level; }

    void Update() override;

private:
    float _level = 0;
};

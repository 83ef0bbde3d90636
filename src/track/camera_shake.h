#pragma once
// A short roll of the camera on an impact, dying away in a third of a second; the rig's
// follow never sees it (it leaves the roll alone).
#include "core/singleton_base_class.h"

class Camera;

class CameraShake : public SingletonBaseClass<CameraShake> {
public:
    // Scene settings
    Ref<Camera> CameraActor;
    float Degrees = 1.6f;  // at full strength
    float Seconds = 0.32f;

    // State
    bool Shaking() const { return _left > 0; }

    void Shake(float strength);
    void LateUpdate() override;

private:
    float _left = 0, _strength = 0;
};

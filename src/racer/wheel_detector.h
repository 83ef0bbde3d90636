#pragma once
// Logs the wheel's contacts in development builds, to measure jumps; no effect on play.
#include "platform/engine/component.h"

class WheelDetector : public Component {
public:
    void OnCollisionStay(Collider& other) override;

private:
    float _lastTrigger = 0;
    bool _firstLandingDone = false;
    float _firstContactX = 0;
};

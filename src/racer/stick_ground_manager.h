#pragma once
// Pulls the wheel down over small gaps in the ground.
#include "platform/engine/component.h"

class GroundDetector;
class Rigidbody;

class StickGroundManager : public Component {
public:
    // Scene settings
    Ref<Rigidbody> Wheel;
    Ref<GroundDetector> Detector;
    const int layerMask = 128;

    void LateUpdate() override;
};

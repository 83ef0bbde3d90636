#pragma once
#include "platform/engine/component.h"

class Rigidbody;

// Keeps a display object on the wheel, tilted by a tenth of the wheel's angle about X.
class WheelAnimation : public Component {
public:
    WheelAnimation() { drawingOnly = true; }  // it only poses the fork
    // Scene settings
    Ref<Rigidbody> Wheel;

    void LateUpdate() override;
};

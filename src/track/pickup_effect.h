#pragma once
#include "platform/engine/component.h"

// A short-lived burst where something was picked up; removes itself when done.
class PickupEffect : public Component {
public:
    // Scene settings
    float Lifetime = 0.8f;

    void Start() override;

private:
    Routine Expire();
};

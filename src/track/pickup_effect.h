#pragma once
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

// A short-lived burst where something was picked up; removes itself when done.
class PickupEffect : public Component {
public:
    // Scene settings
    float Lifetime = 0.8f;
    Event<Vector3> OnSpawned;  // with where it appeared

    void Start() override;

private:
    Routine Expire();
};

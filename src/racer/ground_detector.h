#pragma once
// A trigger under the wheel that says whether it touches the ground layer.
#include "platform/engine/component.h"

class GroundDetector : public Component {
public:
    bool IsOnGround() const { return _isOnGround; }

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool _isOnGround = false;
};

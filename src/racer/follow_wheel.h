#pragma once
#include "platform/engine/component.h"
#include "platform/engine/math.h"

// Keeps its object at the wheel's position (plus an offset) without turning with it,
// before each physics step and after each frame.
class FollowWheel : public Component {
public:
    // Scene settings
    Ref<GameObject> Target;
    Vector3 Offset{0, 0, 0};

    void Follow();

    void FixedUpdate() override { Follow(); }
    void LateUpdate() override { Follow(); }
};

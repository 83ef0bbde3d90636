#pragma once
#include "platform/engine/object.h"

// A boost pad's strength, shared by every pad of that strength.
class BoostSO : public Object {
public:
    float Force = 0;  // torque the pad adds to a racer's drive
};

#pragma once
// A landing probe: a small trigger beside the wheel whose index says how good a landing
// on it is (> 0 good, < 0 bad, 0 neutral).
#include "platform/engine/component.h"

class DetectorMaster;

class SmallDetector : public Component {
public:
    // Scene settings
    int Index = 0;

    void Start() override;
    void OnTriggerStay(Collider& other) override;

private:
    Ref<DetectorMaster> _detectorMaster;
};

#pragma once
#include "platform/engine/component.h"

// Swells its object on a diamond pickup and shrinks it back at one scale unit a second.
class PlayerDiamondAnim : public Component {
public:
    PlayerDiamondAnim() { drawingOnly = true; }  // it only scales the rider
    // Scene settings
    float Increment = 0;

    void Collect();

    void Start() override;
    void Update() override;

private:
    float _startZ = 1;
};

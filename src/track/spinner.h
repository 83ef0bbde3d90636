#pragma once
#include "platform/engine/component.h"

// Turns its object about the vertical, for pickups that catch the eye.
class Spinner : public Component {
public:
    Spinner() { drawingOnly = true; }  // it only turns what is drawn
    // Scene settings
    float DegreesPerSecond = 120;

    void Update() override;
};

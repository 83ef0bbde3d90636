#pragma once
#include "platform/engine/component.h"

// A developer level button.
class DebugButtonLayout : public Component {
public:
    // Scene settings
    int LevelIndex = 0;

    void LoadLevel();
};

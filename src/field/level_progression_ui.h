#pragma once
#include "platform/engine/component.h"

// The progress bar on the game screen.
class LevelProgressionUI : public Component {
public:
    void Init() {}
};

#pragma once
// Fades everything below its object together: each graphic's alpha is multiplied by the
// alpha of every group above it. Hits are left alone, as a screen can fade in while live.
#include "platform/engine/component.h"

class CanvasGroup : public Component {
public:
    // Scene settings
    float alpha = 1;  // 0..1
};

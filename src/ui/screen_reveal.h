#pragma once
// Brings a screen's parts in one after another each time it is shown: every group fades in
// after its own delay. Only the look changes; the screen takes taps from its first frame.
#include <vector>

#include "platform/engine/component.h"

class CanvasGroup;

class ScreenReveal : public Component {
public:
    // Scene settings
    struct Step {
        Ref<CanvasGroup> group;
        float delay = 0;  // seconds after the screen is shown
        float duration = 0.3f;
    };
    std::vector<Step> Steps;

    // State
    float Elapsed() const { return _elapsed; }

    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    float _elapsed = 0;
};

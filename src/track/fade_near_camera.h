#pragma once
// Scenery that would fill the screen as the camera passes through or close by it fades out
// there and back in behind, so nothing solid ever crosses the camera's path.
#include <vector>

#include "platform/engine/component.h"

class MeshRenderer;

class FadeNearCamera : public Component {
public:
    // Scene settings
    float Near = 1.5f;  // distance from the camera to the object's box where it is gone
    float Far = 7;      // where it starts to fade

    // State
    float Alpha() const { return _alpha; }

    void LateUpdate() override;

private:
    float _alpha = 1;
    std::vector<MeshRenderer*> _renderers;
    bool _collected = false;
};

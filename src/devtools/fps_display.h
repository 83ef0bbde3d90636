#pragma once
#include <string>

#include "platform/engine/component.h"

class Text;

// The frame-rate display: a smoothed frame time, shown five times a second.
class FPSDisplay : public Component {
public:
    // Scene settings
    Ref<Text> textui;
    float deltaTime = 0;
    float fps = 0;
    float msec = 0;

    // "FPS: 60 fps (16.7 ms)".
    static std::string Format(float msec, float fps);

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void Smooth();
    Routine Refresh();

    bool _started = false;
};

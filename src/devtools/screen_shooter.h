#pragma once
#include <functional>
#include <string>

#include "platform/engine/component.h"

// In the editor, M writes a screenshot named by the frame count.
class ScreenShooter : public Component {
public:
    // Where screenshots go, set by the app; takes the file name and writes it.
    static inline std::function<void(const std::string&)> Capture;

    void Update() override;
};

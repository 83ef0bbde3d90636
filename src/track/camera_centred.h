#pragma once
// Keeps its object centred on the main camera, its position only: what it carries (the far
// silhouettes) stays on the horizon as very distant things do, and never comes nearer.
#include "platform/engine/component.h"

class CameraCentred : public Component {
public:
    void LateUpdate() override;
};

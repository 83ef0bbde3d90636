#pragma once
// The directional light of a scene (the sun); it shines along its transform's forward.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class Light : public Component {
public:
    // Settings
    Color color{1, 0.97f, 0.92f, 1};
    float intensity = 1;
    bool shadows = true;

    Light();
    ~Light() override;

    // Unit vector of the way the light travels, in world space.
    Vector3 Direction() const;
    // The first switched-on light, or none.
    static Light* Sun();
    static const std::vector<Light*>& All();
};

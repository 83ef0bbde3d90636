#pragma once
// Scene-wide look, set per level theme: ambient light, fog, sky gradient.
#include "platform/engine/math.h"

class RenderSettings {
    static constexpr Color DefaultAmbient{0.45f, 0.47f, 0.52f, 1};
    static constexpr Color DefaultFog{0.85f, 0.9f, 1.0f, 1};
    static constexpr float DefaultFogDensity = 0.004f;
    static constexpr Color DefaultSkyTop{0.45f, 0.65f, 1.0f, 1};

public:
    static inline Color ambientLight = DefaultAmbient;
    static inline bool fog = true;
    static inline Color fogColor = DefaultFog;
    // Exponential-squared fog: visibility = exp(-(density * distance)^2).
    static inline float fogDensity = DefaultFogDensity;
    static inline Color skyTopColor = DefaultSkyTop;
    static inline Color skyBottomColor = DefaultFog;  // the horizon fades into the fog

    // Back to the defaults (tests, a level without a theme).
    static void Reset();
    // How much of a surface's own colour survives the fog at this distance: 1 near, towards 0 far.
    static float FogVisibility(float distance);
};

/*
 * Restores the shared scene look to its defaults and computes how fog thins with distance.
 */
#include "platform/render/render_settings.h"

#include <algorithm>
#include <cmath>

void RenderSettings::Reset() {
    ambientLight = DefaultAmbient;
    fog = true;
    fogColor = DefaultFog;
    fogDensity = DefaultFogDensity;
    skyTopColor = DefaultSkyTop;
    skyBottomColor = DefaultFog;
}

float RenderSettings::FogVisibility(float distance) {
    if (!fog) return 1;
    // Density 0.004 at distance 250 gives 1, leaving about 37%.
    const float d = fogDensity * std::max(0.0f, distance);
    return std::exp(-d * d);
}

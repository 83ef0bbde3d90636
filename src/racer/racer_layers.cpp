/*
 * Switches off layer pairs; the loop already parts probes from volumes and wheels, leaving two
 * pairs.
 */
#include "racer/racer_layers.h"

#include "platform/physics/physics.h"

void IgnoreRacerLayers() {
    for (int layer = 0; layer < 32; ++layer)
        if (layer != GroundLayer) Physics::IgnoreLayerCollision(ProbeLayer, layer);
    Physics::IgnoreLayerCollision(RacerVolumeLayer, GroundLayer);
    Physics::IgnoreLayerCollision(RacerVolumeLayer, WheelLayer);
}

#pragma once
// Soft contact shadows under the racers' wheels (objects named "Wheel_..."): a dark disc laid
// on whatever opaque surface is straight below, fading and spreading with the height, so a
// wheel on the ground reads as touching it and a jumping one as above it.
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/render_list.h"

class GlMeshCache;
class GlWorldQuads;
class Transform;

class GlBlobShadows {
public:
    // Settings
    float maxHeight = 7;     // no shadow from higher above the ground than this
    float strength = 0.42f;  // opacity of a shadow on the ground
    Color color{0.08f, 0.1f, 0.22f, 1};

    // Adds a shadow quad for every wheel in the list.
    void Add(const RenderList& list, GlMeshCache& cache, GlWorldQuads& quads);

    // Nearest hit of a ray going straight down from `origin` within `reach`, against the
    // opaque items not under `ignore`; false when nothing is below.
    bool CastDown(const RenderList& list, GlMeshCache& cache, Vector3 origin, float reach, const Transform* ignore,
                  Vector3& point, Vector3& normal) const;
};

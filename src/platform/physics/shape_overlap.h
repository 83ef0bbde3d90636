#pragma once
// Whether two trigger shapes overlap, decided in closed form instead of by the collision
// library's general convex solver. Triggers need only a yes or a no, never contact points
// or a penetration depth, and a small sphere deep inside a large box is the solver's most
// expensive case.
//
// The shapes are the ones the world builds: a box is its core (the half extents less its
// margin) grown by the margin, so its edges are slightly rounded; a triangle may carry a
// margin of its own. A pair counts as overlapping when the library would report a
// negative distance for it. Within Band of touching, where rounding could tip either
// answer, a test says Unsure and the caller asks the library itself, so every answer is
// the one the library gives.
#include "platform/engine/math.h"

class ShapeOverlap {
public:
    enum class Verdict { Apart, Overlap, Unsure };
    static constexpr double Band = 1e-3;

    struct Sphere {
        Vector3 center{0, 0, 0};
        float radius = 0;
    };
    struct Box {
        Vector3 center{0, 0, 0};
        glm::mat3 axes{1};      // columns: the box's own axes in the common frame
        Vector3 half{0, 0, 0};  // margin included
        float margin = 0;
    };
    struct Triangle {
        Vector3 a{0, 0, 0}, b{0, 0, 0}, c{0, 0, 0};
        float margin = 0;  // seen by boxes; the library's sphere test ignores it
    };

    static Verdict Test(const Sphere& s, const Sphere& t);
    static Verdict Test(const Sphere& s, const Box& b);
    static Verdict Test(const Box& a, const Box& b);
    static Verdict Test(const Sphere& s, const Triangle& t);
    static Verdict Test(const Box& b, const Triangle& t);
};

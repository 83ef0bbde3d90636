#pragma once
// Plain shapes as interface pictures, "shape_circle", "shape_triangle", "shape_square",
// "shape_diamond", "shape_star" and "shape_hexagon": filled in the image colour inside a dark
// rim, so a shape reads on any background and can be told apart without its colour.
#include <string>

#include "platform/engine/math.h"
#include "platform/ui/rect.h"

class GlUiBatch;

class GlShapePainter {
public:
    static bool Knows(const std::string& name);
    // Draws into the square centred in `r`; false, drawing nothing, for any other name.
    static bool Draw(const std::string& name, const Rect& r, Color tint, GlUiBatch& batch);
};

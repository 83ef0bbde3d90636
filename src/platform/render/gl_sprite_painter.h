#pragma once
// The interface's named pictures, drawn from triangles instead of image files: "diamond"
// (a cut gem), "arrow" (pointing down), "flag_1".."flag_12" (banded flags). Each is tinted by
// the image colour, so fades and state tints work on them as on plain rectangles.
#include <string>

#include "platform/engine/math.h"
#include "platform/ui/rect.h"

class GlUiBatch;

class GlSpritePainter {
public:
    static constexpr int FlagCount = 12;

    // Whether this sprite name is one of ours.
    static bool Knows(const std::string& name);
    // Draws the named sprite into `r` (pixels); false, drawing nothing, for any other name.
    static bool Draw(const std::string& name, const Rect& r, Color tint, GlUiBatch& batch);

private:
    static void Diamond(const Rect& r, Color tint, GlUiBatch& batch);
    static void Arrow(const Rect& r, Color tint, GlUiBatch& batch);
    static void Marker(const Rect& r, Color tint, GlUiBatch& batch);
    static void Flag(int number, const Rect& r, Color tint, GlUiBatch& batch);
};

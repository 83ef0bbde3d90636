#pragma once
// What an Image shows: a picture by name or asset path, with its pixel size when known.
#include <string>

#include "platform/engine/math.h"

struct Sprite {
    std::string path;         // empty: a plain rectangle in the image's colour
    Vector2 pixelSize{0, 0};  // 0 x 0: not known (aspect cannot be kept)

    bool Empty() const { return path.empty(); }
    bool HasSize() const { return pixelSize.x > 0 && pixelSize.y > 0; }
    float Aspect() const { return HasSize() ? pixelSize.x / pixelSize.y : 1.0f; }
    bool operator==(const Sprite&) const = default;
};

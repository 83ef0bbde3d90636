#pragma once
// A sprite or a plain rectangle, optionally filled from the left (progress bars) and rounded.
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/sprite.h"

enum class FillMethod { None, Horizontal };

class Image : public Graphic {
public:
    // Scene settings
    Sprite sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1, read only with a fill method
    bool preserveAspect = false;
    float cornerRadius = 0;  // canvas units; 0 is square

    // Where the picture goes inside the rect, in canvas units: the whole rect, or the largest
    // centred part of the sprite's aspect when preserveAspect is set and the size is known.
    Rect DrawRect() const;
    // The visible part of DrawRect after the fill.
    Rect FilledRect() const;
};

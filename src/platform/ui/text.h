#pragma once
// A line or block of text laid out in its rect.
#include <string>

#include "platform/ui/graphic.h"

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class TextEffect { None, Outline, Shadow };

class Text : public Graphic {
public:
    // Scene settings
    std::string text;
    int fontSize = 40;  // canvas units
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;
    TextEffect effect = TextEffect::None;
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{2, -2};  // canvas units: the shadow's offset, the outline's thickness
};

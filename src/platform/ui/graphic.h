#pragma once
// Base of every visible interface element. Its rect is the RectTransform on the same object;
// a graphic without one is neither drawn nor hit.
#include "platform/engine/component.h"

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    static constexpr unsigned char ComponentMarks = Component::MarkInterface;  // found by the labels' walk

    // Scene settings
    Color color{1, 1, 1, 1};
    // Takes pointer hits whatever its alpha, so a clear panel still blocks what is under it.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* GetCanvas() const;

protected:
    Graphic() = default;
};

/*
 * Finds layout and canvas on each call; without a RectTransform there is no canvas.
 */
#include "platform/ui/graphic.h"

#include "platform/ui/rect_transform.h"

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->GetCanvas() : nullptr;
}

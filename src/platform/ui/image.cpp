/*
 * Fits the picture to its rect first, then cuts the fitted width from the right, so half a fill
 * shows half the picture.
 */
#include "platform/ui/image.h"

#include "platform/ui/rect_transform.h"

Rect Image::DrawRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->GetRect();
    if (!preserveAspect || !sprite.HasSize() || r.width <= 0 || r.height <= 0) return r;
    const float aspect = sprite.Aspect();
    // A 200x100 rect with aspect 1 keeps its height, narrows to 100 and shifts right by 50.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
    } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
    }
    return r;
}

Rect Image::FilledRect() const {
    Rect r = DrawRect();
    if (fillMethod == FillMethod::Horizontal) r.width *= Math::Clamp01(fillAmount);
    return r;
}

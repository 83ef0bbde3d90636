/*
 * Resolves anchors, pivot and offsets into rects. GetRect() and ParentRect() call each other up
 * the hierarchy until a Canvas or the top is reached; nothing is cached, so a change in an
 * ancestor shows at the next call.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/canvas.h"

RectTransform& RectTransform::Create(std::string name, Transform* parent) {
    return GameObject::Create(std::move(name), parent).AddComponent<RectTransform>();
}

Rect RectTransform::ParentRect() const {
    for (Transform* p = transform().Parent(); p; p = p->Parent()) {
        GameObject& g = p->gameObject();
        // Objects with neither component are stepped over, so a plain grouping object does not
        // affect layout.
        if (Canvas* c = g.GetComponent<Canvas>()) return c->GetRect();
        if (RectTransform* rt = g.GetComponent<RectTransform>()) return rt->GetRect();
    }
    return {};
}

Canvas* RectTransform::GetCanvas() const {
    for (Transform* t = &transform(); t; t = t->Parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

Vector2 RectTransform::ReferencePoint(const Rect& p) const {
    // Across a parent 1000 wide at x 0, anchors 0.2 and 0.6 give 200 and 600; pivot 0.5 puts the
    // reference point at 400.
    const Vector2 lo = p.Min() + anchorMin * p.Size();
    const Vector2 hi = p.Min() + anchorMax * p.Size();
    return lo + (hi - lo) * pivot;
}

Rect RectTransform::GetRect() const {
    if (Canvas* c = gameObject().GetComponent<Canvas>()) return c->GetRect();
    const Rect p = ParentRect();
    // With equal anchors sizeDelta is the size itself; with anchors 0 and 1 in a width of 1000, a
    // sizeDelta of -40 gives 960.
    const Vector2 size = (anchorMax - anchorMin) * p.Size() + sizeDelta;
    const Vector2 min = ReferencePoint(p) + anchoredPosition - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::ScreenRect() const {
    const Rect r = GetRect();
    const Canvas* c = GetCanvas();
    return c ? c->CanvasToScreen(r) : r;
}

Vector2 RectTransform::PivotPosition() const { return ReferencePoint(ParentRect()) + anchoredPosition; }

// The reference point does not depend on anchoredPosition, so adding the difference lands exactly,
// whatever the anchors.
void RectTransform::SetPivotPosition(Vector2 canvasPoint) { anchoredPosition += canvasPoint - PivotPosition(); }

void RectTransform::SetScreenPivotPosition(Vector2 screenPoint) {
    const Canvas* c = GetCanvas();
    SetPivotPosition(c ? c->ScreenToCanvas(screenPoint) : screenPoint);
}

// The pivot can stay as it is: with no offset or extra size it cancels out of GetRect().
void RectTransform::FillParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

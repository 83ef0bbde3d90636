#pragma once
// Anchored layout of an interface element inside its parent's rect. The engine Transform
// beside it gives the hierarchy only; its position, rotation and scale play no part here.
//
// The anchors pick a region of the parent rect (fractions, 0..1 per axis); sizeDelta is added
// to that region's size; the pivot (fractions of this rect) sits at anchoredPosition from the
// reference point, which is the anchor region interpolated by the pivot. Everything is
// computed when asked, so setting any field from code keeps all the others.
#include <string>

#include "platform/engine/component.h"
#include "platform/ui/rect.h"

class Canvas;

class RectTransform final : public Component {
public:
    // Scene settings
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // A new interface object under parent, with its RectTransform.
    static RectTransform& Create(std::string name, Transform* parent = nullptr);

    // In canvas units, origin bottom left. On a Canvas object: the canvas rect.
    Rect GetRect() const;
    Vector2 Center() const { return GetRect().Center(); }
    // In screen pixels, origin bottom left.
    Rect ScreenRect() const;
    Vector2 ScreenCenter() const { return ScreenRect().Center(); }

    // Where the pivot lands, in canvas units; setting it moves anchoredPosition only.
    Vector2 PivotPosition() const;
    void SetPivotPosition(Vector2 canvasPoint);
    void SetScreenPivotPosition(Vector2 screenPoint);

    // Anchors to the parent's corners with no margin.
    void FillParent();

    // The rect this one is laid out in: the nearest ancestor with a RectTransform or a
    // Canvas; an element with neither lays out against an empty rect at the origin.
    Rect ParentRect() const;
    // The nearest Canvas on this object or above, or nullptr.
    Canvas* GetCanvas() const;

private:
    Vector2 ReferencePoint(const Rect& parent) const;
};

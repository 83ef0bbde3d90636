#pragma once
// Root of a screen-space interface. Laid out on a reference resolution and scaled to fit
// the screen: the canvas keeps the reference size on the tighter axis and grows on the other.
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/rect.h"

class Graphic;

class Canvas final : public Component {
public:
    static constexpr unsigned char ComponentMarks = Component::MarkInterface;  // ends the labels' walk

    // Scene settings
    Vector2 referenceResolution{1080, 1920};
    int sortingOrder = 0;  // higher canvases are drawn over and hit before lower ones

    Canvas();
    ~Canvas() override;

    // Pixels per canvas unit.
    float Scale() const;
    // The whole screen in canvas units: origin bottom left, screen size / Scale().
    Rect GetRect() const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const { return canvasPoint * Scale(); }
    Vector2 ScreenToCanvas(Vector2 screenPoint) const { return screenPoint / Scale(); }
    Rect CanvasToScreen(Rect r) const;
    Rect ScreenToCanvas(Rect r) const;

    // This canvas's switched-on graphics, bottom first: depth first through the hierarchy,
    // a parent before its children, earlier siblings before later ones. Canvases nested
    // inside are left out; they are roots of their own.
    std::vector<Graphic*> GraphicsInDrawOrder() const;

    // Every active canvas, bottom first: by sortingOrder, ties by creation order.
    static std::vector<Canvas*> ActiveCanvases();
    // The same into `out`, keeping its storage (the renderer asks every frame).
    static void ActiveCanvases(std::vector<Canvas*>& out);

private:
    static std::vector<Canvas*>& All();
};

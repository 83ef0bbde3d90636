#pragma once
// Base of the elements the pointer operates. The EventSystem delivers the pointer to them;
// they keep the visual state the renderer tints the target graphic by.
#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

enum class SelectionState { Normal, Pressed, Disabled };

class Selectable : public Component {
public:
    // Scene settings
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // the graphic tinted by the state
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Set: while not interactable it still takes the pointer (it is not tapped through to what is
    // behind it) and is told of the tap, so it can answer a refusal.
    bool takesTapsWhenDisabled = false;

    // Switched on, enabled and interactable.
    bool IsInteractable() const;
    // Interactable, or switched on with takesTapsWhenDisabled: the pointer stops at it.
    bool TakesPointer() const;
    // Pressed and the pointer still over it.
    bool IsPressed() const { return _pointerDown && _pointerInside; }
    SelectionState CurrentState() const;
    Color TintColor() const;

    // Pointer events from the EventSystem, screen points in pixels. Public so that the
    // dispatcher (and tools) can deliver them.
    virtual void OnPointerDown(Vector2 screenPoint) { (void)screenPoint; }
    // Every frame while pressed, and at the release.
    virtual void OnDrag(Vector2 screenPoint) { (void)screenPoint; }
    virtual void OnPointerUp(Vector2 screenPoint) { (void)screenPoint; }
    // Released over the element it was pressed on (also when disabled, if it takes such taps).
    virtual void OnPointerClick() {}

protected:
    void OnDisable() override;

private:
    friend class EventSystem;
    bool _pointerDown = false;
    bool _pointerInside = false;
};

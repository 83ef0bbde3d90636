#pragma once
// Routes the pointer to the interface, once a frame. A press goes to the topmost raycast
// target under the pointer (highest canvas, then last drawn) and from there up to the first
// interactable Selectable; a hit with none swallows the press rather than passing it to what
// lies beneath. Releasing over the same Selectable clicks it; a pressed Selectable gets the
// drags until the release.
//
// One per game: duplicates stay idle (only Current() routes) until a guard switches them off.
#include <vector>

#include "platform/engine/component.h"

class Graphic;
class Selectable;

class EventSystem : public Component {
public:
    EventSystem();
    ~EventSystem() override;

    // The oldest switched-on EventSystem, or nullptr.
    static EventSystem* Current();
    // Switched-on EventSystems in the whole game, whether or not they have run yet.
    static int ActiveCount();

    // Raycast targets of the active canvases that contain the screen point (pixels),
    // topmost first.
    static std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
    static Graphic* TopmostAt(Vector2 screenPoint);
    // The Selectable a press at the point would reach, or nullptr.
    static Selectable* SelectableAt(Vector2 screenPoint);
    static Selectable* SelectableFor(Graphic* hit);

    // The Selectable holding the current press, or nullptr.
    Selectable* PressedSelectable() const { return _pressed.Get(); }
    // Whether the pointer is over any raycast target (so a tap there is not a game tap).
    bool IsPointerOverGameObject() const;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Press(Vector2 p);
    void Release(Vector2 p);
    void CancelPress(Vector2 p);

    Ref<Selectable> _pressed;
    static std::vector<EventSystem*>& All();
};

/*
 * Polls the mouse and turns it into pointer down, drag, up and click calls on Selectables.
 * Update() on the current instance hit-tests the canvases, climbs from the hit graphic to a
 * Selectable and holds that in _pressed until release or cancellation. Each way a press ends goes
 * through Release() or CancelPress(), and only Release() can click.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/engine/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

std::vector<EventSystem*>& EventSystem::All() {
    // Never freed: objects still alive when the program ends leave it in their destructors.
    static auto* all = new std::vector<EventSystem*>();
    return *all;
}

// Registered from construction, not OnEnable, so that a guard's Awake counts a newcomer
// whatever order the components of a scene wake in.
EventSystem::EventSystem() {
    runsWhilePaused = true;  // the pause menu's buttons need their taps
    All().push_back(this);
}
EventSystem::~EventSystem() { std::erase(All(), this); }

EventSystem* EventSystem::Current() {
    // Instances are listed in construction order, so the first active one is the oldest.
    for (EventSystem* e : All())
        if (e->IsActiveAndEnabled()) return e;
    return nullptr;
}

int EventSystem::ActiveCount() {
    return static_cast<int>(
        std::count_if(All().begin(), All().end(), [](EventSystem* e) { return e->IsActiveAndEnabled(); }));
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screenPoint) {
    std::vector<Graphic*> hits;
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
        for (Graphic* g : canvas->GraphicsInDrawOrder()) {
            if (!g->raycastTarget) continue;
            const RectTransform* rt = g->rectTransform();
            if (rt && canvas->CanvasToScreen(rt->GetRect()).Contains(screenPoint)) hits.push_back(g);
        }
    }
    // Canvases and their graphics arrive bottom first, so one reversal puts the topmost at the
    // front, where TopmostAt() looks.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Graphic* EventSystem::TopmostAt(Vector2 screenPoint) {
    const auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

Selectable* EventSystem::SelectableFor(Graphic* hit) {
    if (!hit) return nullptr;
    // The climb starts at the hit object itself, so a text inside a button reaches the button. A
    // Selectable that refuses the pointer is passed over in favour of one higher up.
    for (Transform* t = &hit->transform(); t; t = t->Parent())
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->TakesPointer()) return s;
    return nullptr;
}

Selectable* EventSystem::SelectableAt(Vector2 screenPoint) { return SelectableFor(TopmostAt(screenPoint)); }

bool EventSystem::IsPointerOverGameObject() const { return TopmostAt(Input::MousePosition()) != nullptr; }

void EventSystem::Update() {
    const Vector2 p = Input::MousePosition();
    // An instance that is no longer current lets go of its press, so the Selectable gets its
    // pointer up but no click.
    if (Current() != this) {
        CancelPress(p);
        return;
    }
    if (Selectable* s = _pressed.Get(); s && !s->TakesPointer()) CancelPress(p);
    // Press, drag, then release: a button that goes down and up within one frame still makes a
    // full click.
    if (Input::GetMouseButtonDown(0)) Press(p);
    if (Selectable* s = _pressed.Get()) {
        s->_pointerInside = SelectableAt(p) == s;
        if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) s->OnDrag(p);
    }
    if (Input::GetMouseButtonUp(0)) Release(p);
}

void EventSystem::Press(Vector2 p) {
    CancelPress(p);  // a release we never saw
    Selectable* s = SelectableAt(p);
    if (!s) return;
    _pressed = s;
    s->_pointerDown = s->_pointerInside = true;
    s->OnPointerDown(p);
}

void EventSystem::Release(Vector2 p) {
    Selectable* s = _pressed.Get();
    // Cleared before the callbacks run, so one that disables this system finds nothing left to
    // cancel and pointer up is not sent twice.
    _pressed = nullptr;
    if (!s) return;
    // Decided before OnPointerUp(), whose handler may move things or destroy the Selectable; hence
    // the separate IsAlive() check before clicking.
    const bool click = s->TakesPointer() && SelectableAt(p) == s;
    s->_pointerDown = s->_pointerInside = false;
    s->OnPointerUp(p);
    if (click && s->IsAlive()) s->OnPointerClick();
}

void EventSystem::CancelPress(Vector2 p) {
    Selectable* s = _pressed.Get();
    _pressed = nullptr;
    if (!s) return;
    s->_pointerDown = s->_pointerInside = false;
    s->OnPointerUp(p);
}

void EventSystem::OnDisable() { CancelPress(Input::MousePosition()); }

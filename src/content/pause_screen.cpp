/*
 * Builds the pause overlay once, hidden, with its title and two buttons, and connects the buttons
 * to a PauseMenu that holds the overlay's object.
 */
#include "content/pause_screen.h"

#include "content/palette.h"
#include "content/ui_factory.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/pause_menu.h"

using namespace ui_factory;

void BuildPauseScreen(Transform& canvas) {
    // The menu sits beside the overlay, not inside it, so hiding the overlay leaves the menu's own
    // object active.
    GameObject& holder = GameObject::Create("PauseMenu", &canvas);
    auto& menu = holder.AddComponent<PauseMenu>();
    // The dim layer takes every tap, so nothing of the race beneath is pressed while paused.
    Image& overlay = Panel("PauseOverlay", canvas, Fill(), palette::Dim);
    Label("PauseTitle", overlay.transform(), At({0.5f, 0.5f}, {0, 330}, {900, 160}), "PAUSED", 120);
    // Turns a PauseMenu method into a button callback; the Ref is tested at the tap, not when the
    // button is built.
    const auto call = [r = Ref<PauseMenu>(&menu)](void (PauseMenu::*f)()) {
        return [r, f] {
            if (r) (r.Get()->*f)();
        };
    };
    PushButton("ResumeButton", overlay.transform(), At({0.5f, 0.5f}, {0, 60}, {560, 170}), "RESUME", palette::Go,
               call(&PauseMenu::Resume), 76);
    // Soft is nearly white, so this button's text is recoloured to dark Ink.
    PushButton("PauseRestartButton", overlay.transform(), At({0.5f, 0.5f}, {0, -170}, {560, 150}), "RESTART", palette::Soft,
               call(&PauseMenu::Restart), 64)
        .gameObject()
        .GetComponentInChildren<Text>()
        ->color = palette::Ink;
    menu.Overlay = overlay.gameObject();
    overlay.gameObject().SetActive(false);
}

/*
 * Builds one state graph shared by the popups and, each frame, drives the label from the
 * animator's progress through "Shown".
 */
#include "ui/greeting_popup.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/ui/graphic.h"

std::shared_ptr<const AnimatorController> GreetingPopup::Controller() {
    static const auto controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Hidden", 1, true);
        c->AddState("Shown", 0.9f, false);
        c->AddTransition(AnimatorController::AnyState, "Shown", {AnimatorController::Condition::Trigger("Greet")});
        // Lets a new "Greet" start the cheer over while one is still showing.
        c->transitions.back().canTransitionToSelf = true;
        c->AddTransition("Shown", "Hidden", {}, 1.0f);
        c->Validate();
        return c;
    }();
    return controller;
}

void GreetingPopup::LateUpdate() {
    const bool shown = Anim->IsInState("Shown");
    Label->SetEnabled(shown);
    // Stays at full alpha for the first two thirds of the state, then fades: at 0.9 the alpha is
    // 0.3.
    if (shown) Label->color.a = std::clamp(3.0f * (1.0f - Anim->NormalizedTime()), 0.0f, 1.0f);
}

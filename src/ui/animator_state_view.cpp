/*
 * Mirrors the animator's state onto the target, switching it only on a change.
 */
#include "ui/animator_state_view.h"

#include "platform/anim/animator.h"

void AnimatorStateView::LateUpdate() {
    const bool shown = Anim->IsInState(State);
    if (Target->ActiveSelf() != shown) Target->SetActive(shown);
}

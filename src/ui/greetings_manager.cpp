/*
 * Picks a random child of the parent for the outcome and fires "Greet" on its animator. A missing
 * or empty parent, or a child without an animator, shows nothing.
 */
#include "ui/greetings_manager.h"

#include "platform/anim/animator.h"
#include "platform/engine/random.h"

void GreetingsManager::Greet(bool positive) {
    const Ref<GameObject>& parent = positive ? PositiveParent : NegativeParent;
    if (!parent) return;
    const int n = parent->transform().ChildCount();
    if (n == 0) return;
    const int i = Random::Range(0, n);
    if (auto* anim = parent->transform().GetChild(i).gameObject().GetComponent<Animator>()) anim->SetTrigger("Greet");
}

/*
 * Advances the current state's normalized time, then looks for one transition whose exit time and
 * conditions are met, and enters its target. Parameters set from outside are only stored until
 * that step reads them, and they survive a change of controller. A controller is validated and
 * entered lazily, by the first Advance or Play that finds it differs from the one last entered.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/time.h"

void Animator::SetTrigger(const std::string& name) { _triggers.insert(name); }
void Animator::ResetTrigger(const std::string& name) { _triggers.erase(name); }
bool Animator::GetTrigger(const std::string& name) const { return _triggers.count(name) > 0; }

void Animator::SetBool(const std::string& name, bool value) { _bools[name] = value; }
bool Animator::GetBool(const std::string& name) const {
    if (auto it = _bools.find(name); it != _bools.end()) return it->second;
    if (controller)
        if (auto it = controller->boolDefaults.find(name); it != controller->boolDefaults.end()) return it->second;
    return false;
}

void Animator::SetFloat(const std::string& name, float value) { _floats[name] = value; }
float Animator::GetFloat(const std::string& name) const {
    if (auto it = _floats.find(name); it != _floats.end()) return it->second;
    if (controller)
        if (auto it = controller->floatDefaults.find(name); it != controller->floatDefaults.end()) return it->second;
    return 0;
}

const AnimatorController::State* Animator::Active() const {
    if (!controller) return nullptr;
    if (_entered == controller) return &controller->states.at(_state);
    return controller->FindState(controller->defaultState);  // not entered yet: where it will start
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    const AnimatorController::State* s = Active();
    return s ? s->name : none;
}

float Animator::NormalizedTime() const { return _entered == controller ? _normalized : 0.0f; }

// Validation comes first, so a broken graph throws without being marked as entered and is checked
// again on the next call.
void Animator::EnsureEntered() {
    if (!controller || _entered == controller) return;
    controller->Validate();
    // Set before Enter raises stateEntered, so a handler that calls Play does not enter the
    // default state a second time.
    _entered = controller;
    Enter(*controller->FindState(controller->defaultState), 0);
}

// The state must be an element of controller->states, since its index is taken from its address.
void Animator::Enter(const AnimatorController::State& state, float normalizedTime) {
    _state = static_cast<size_t>(&state - controller->states.data());
    _normalized = normalizedTime;
    stateEntered.Invoke(state.name);
}

void Animator::Play(const std::string& state, float normalizedTime) {
    if (!controller) throw std::invalid_argument("animator on '" + gameObject().name + "' has no controller");
    // On a new controller this raises stateEntered for the default state before the requested one.
    EnsureEntered();
    const AnimatorController::State* s = controller->FindState(state);
    if (!s) throw std::invalid_argument("animator on '" + gameObject().name + "' has no state '" + state + "'");
    Enter(*s, normalizedTime);
}

bool Animator::Holds(const AnimatorController::Condition& c) const {
    using Kind = AnimatorController::Condition::Kind;
    switch (c.kind) {
        case Kind::Trigger: return GetTrigger(c.parameter);
        case Kind::If: return GetBool(c.parameter);
        case Kind::IfNot: return !GetBool(c.parameter);
        case Kind::Greater: return GetFloat(c.parameter) > c.threshold;
        case Kind::Less: return GetFloat(c.parameter) < c.threshold;
    }
    return false;
}

bool Animator::Fires(const AnimatorController::Transition& t) const {
    if (t.exitTime >= 0 && _normalized < t.exitTime) return false;
    // With no conditions this is true, so exitTime alone decides; if that is negative too, the
    // transition fires on the next step.
    return std::all_of(t.conditions.begin(), t.conditions.end(), [this](auto& c) { return Holds(c); });
}

void Animator::Advance(float dt) {
    if (!controller) return;
    EnsureEntered();
    const AnimatorController::State& s = controller->states.at(_state);
    // The three speeds multiply: with 1, 2 and 1.5, a step of 0.1 s in a state 0.5 s long adds 0.6
    // of a cycle.
    const float rate = speed * s.speed * (s.speedParameter.empty() ? 1.0f : GetFloat(s.speedParameter));
    if (s.length > 0)
        _normalized += dt * rate / s.length;
    else
        _normalized = 1;
    if (!s.loop) _normalized = std::clamp(_normalized, 0.0f, 1.0f);

    const AnimatorController::Transition* chosen = nullptr;
    // The first pass looks at any-state transitions, the second at those leaving the current
    // state; within a pass the first that fires wins.
    for (int pass = 0; pass < 2 && !chosen; ++pass)
        for (const auto& t : controller->transitions) {
            const bool any = t.from == AnimatorController::AnyState;
            if (pass == 0 ? !any : (any || t.from != s.name)) continue;
            // Without this, an any-state transition whose conditions stay true would restart its
            // target on every step.
            if (any && t.to == s.name && !t.canTransitionToSelf) continue;
            if (Fires(t)) {
                chosen = &t;
                break;
            }
        }
    if (!chosen) return;
    // Only the chosen transition uses up its triggers; those of transitions that failed stay
    // pending. Bools and floats are left as they are.
    for (const auto& c : chosen->conditions)
        if (c.kind == AnimatorController::Condition::Kind::Trigger) _triggers.erase(c.parameter);
    Enter(*controller->FindState(chosen->to), 0);
}

void Animator::LateUpdate() { Advance(Time::deltaTime()); }

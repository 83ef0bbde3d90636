#pragma once
// Drives a state graph from named parameters, for procedural poses (the rider reads its
// state, normalized time and floats such as "Speed") and simple interface animations.
// Steps once a frame in LateUpdate, so parameters set in Update and routines count this frame.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/anim/animator_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Animator : public Component {
public:
    // Settings
    std::shared_ptr<const AnimatorController> controller;  // a new one starts at its default state
    float speed = 1;

    // A trigger stays pending until a transition that needs it fires (or ResetTrigger).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetTrigger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    // Unset: the controller's default, else false.
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    // Unset: the controller's default, else 0.
    float GetFloat(const std::string& name) const;

    // Jumps straight to a state; throws std::invalid_argument for an unknown one.
    void Play(const std::string& state, float normalizedTime = 0);
    // The state's name; empty without a controller.
    const std::string& CurrentState() const;
    bool IsInState(const std::string& state) const { return CurrentState() == state; }
    // Cycles through the current state: a looping state counts past 1, a one-shot holds at 1.
    float NormalizedTime() const;

    // Raised with the new state's name whenever one is entered by a transition or Play.
    Event<const std::string&> stateEntered;

    // One step of dt seconds: the state's time moves on, then at most one transition fires.
    void Advance(float dt);

protected:
    void LateUpdate() override;

private:
    const AnimatorController::State* Active() const;
    void EnsureEntered();
    void Enter(const AnimatorController::State& state, float normalizedTime);
    bool Holds(const AnimatorController::Condition& c) const;
    bool Fires(const AnimatorController::Transition& t) const;

    std::map<std::string, float> _floats;
    std::map<std::string, bool> _bools;
    std::set<std::string> _triggers;
    std::shared_ptr<const AnimatorController> _entered;  // the controller _state belongs to
    size_t _state = 0;                                   // index into _entered's states (the graph may still grow)
    float _normalized = 0;
};

/*
 * Builds the graph by appending states and transitions, with the Add methods returning the
 * controller so calls can be chained. Duplicate states are refused at once, while names used by
 * transitions are checked only in Validate, so a transition may be added before its states.
 */
#include "platform/anim/animator_controller.h"

#include <stdexcept>

AnimatorController& AnimatorController::AddState(State state) {
    if (FindState(state.name)) throw std::invalid_argument("animator state '" + state.name + "' added twice");
    if (defaultState.empty()) defaultState = state.name;
    states.push_back(std::move(state));
    return *this;
}

// Leaves the state's own speed at 1; use the State overload to set another.
AnimatorController& AnimatorController::AddState(std::string name, float length, bool loop, std::string speedParameter) {
    State s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    s.speedParameter = std::move(speedParameter);
    return AddState(std::move(s));
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string to, std::vector<Condition> conditions,
                                                      float exitTime) {
    Transition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.exitTime = exitTime;
    return AddTransition(std::move(t));
}

AnimatorController& AnimatorController::AddTransition(Transition t) {
    transitions.push_back(std::move(t));
    return *this;
}

// A linear search. The pointer goes into the states vector, so adding a state may invalidate it.
const AnimatorController::State* AnimatorController::FindState(const std::string& name) const {
    for (const State& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// Once this passes, looking up the default state or a transition's target cannot give null, which
// Animator relies on when it dereferences the result.
void AnimatorController::Validate() const {
    if (!FindState(defaultState))
        throw std::invalid_argument("animator default state '" + defaultState + "' does not exist");
    for (const Transition& t : transitions) {
        if (t.from != AnyState && !FindState(t.from))
            throw std::invalid_argument("animator transition from unknown state '" + t.from + "'");
        if (!FindState(t.to)) throw std::invalid_argument("animator transition to unknown state '" + t.to + "'");
    }
}

#pragma once
// A small state graph for an Animator: named states with a default entry, and transitions
// from one state (or from any) fired by triggers, bools, floats or the end of a state.
// A plain value, built in code by content and shared between animators.
#include <map>
#include <string>
#include <vector>

class AnimatorController {
public:
    struct State {
        std::string name;
        float length = 1;  // seconds of one cycle at speed 1
        float speed = 1;
        std::string speedParameter;  // float that multiplies speed (e.g. "Speed"); empty for none
        bool loop = true;            // a one-shot state holds at its end
    };
    struct Condition {
        enum class Kind { Trigger, If, IfNot, Greater, Less };
        Kind kind = Kind::Trigger;
        std::string parameter;
        float threshold = 0;

        static Condition Trigger(std::string p) { return {Kind::Trigger, std::move(p), 0}; }
        static Condition If(std::string p) { return {Kind::If, std::move(p), 0}; }
        static Condition IfNot(std::string p) { return {Kind::IfNot, std::move(p), 0}; }
        static Condition Greater(std::string p, float t) { return {Kind::Greater, std::move(p), t}; }
        static Condition Less(std::string p, float t) { return {Kind::Less, std::move(p), t}; }
    };
    struct Transition {
        std::string from;  // AnyState for every state
        std::string to;
        std::vector<Condition> conditions;  // all must hold; triggers among them are consumed
        float exitTime = -1;                // when >= 0, the state's normalized time must also have reached it
        bool canTransitionToSelf = false;   // lets an any-state transition restart its own target
    };
    static inline const std::string AnyState = "";

    // Settings
    std::string defaultState;  // the first state added, unless set
    std::vector<State> states;
    std::vector<Transition> transitions;         // any-state ones are tried first, then in this order
    std::map<std::string, float> floatDefaults;  // read when an animator has not set the float
    std::map<std::string, bool> boolDefaults;

    AnimatorController& AddState(State state);
    AnimatorController& AddState(std::string name, float length = 1, bool loop = true, std::string speedParameter = "");
    AnimatorController& AddTransition(std::string from, std::string to, std::vector<Condition> conditions,
                                      float exitTime = -1);
    AnimatorController& AddTransition(Transition t);

    const State* FindState(const std::string& name) const;
    // Throws std::invalid_argument for a missing default state or a transition to or from an
    // unknown state, naming it.
    void Validate() const;
};

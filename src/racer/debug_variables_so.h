#pragma once
// The racers' shared tuning record: thirteen current values with their authored defaults.
#include <string>

#include "platform/engine/object.h"

// Each tunable once: its key, the range the developer panel's slider spans (an authored
// default outside it is refused), and why it is there. The values are assets/tuning.json;
// docs/tuning.md explains them, and a test holds its table to this list and to that file.
#define DOWNROLL_TUNING_VARIABLES(X)                                                                    \
    X(DEBUG_MaxSpeed, 5, 40, "the player's top speed along the track, units a second")                  \
    X(DEBUG_Boost, 0, 15, "drive torque a good landing adds per unit of its index")                     \
    X(DEBUG_SlowDown, 0, 1, "share of the speed a bad landing keeps")                                   \
    X(DEBUG_StartForce, 0, 20, "the player's push off the line (twice it with a bought boosted start)") \
    X(DEBUG_LandingMinSpeed, 0, 20, "below this speed a bad landing does not slow the player")          \
    X(DEBUG_MaxSpeedBot, 5, 40, "a bot's top speed once it has drawn level with the player")            \
    X(DEBUG_BoostBot, 0, 15, "a bot's torque per unit of landing index")                                \
    X(DEBUG_SlowDownBot, 0, 1, "share of the speed a bot's bad landing keeps")                          \
    X(DEBUG_StartForceBot, 0, 20, "a bot's push off the line")                                          \
    X(DEBUG_LandingMinSpeedBot, 0, 20, "below this speed a bot's bad landing does not slow it")         \
    X(DEBUG_JumpForce, 0, 3, "the jump after a kicker, times the wheel's upward speed")                 \
    X(DEBUG_LR, 0, 10, "steering: how far a drag moves the wheel's target across the lane")             \
    X(DEBUG_JumpForward, 0, 2, "how much of the jump's upward part also carries the wheel forward")

// What the panel and the loader know of one tunable.
struct Tunable {
    const char* key;
    float min, max;
    const char* why;
};

class DebugVariablesSO : public Object {
public:
    // Authored defaults; the current values are zero until Init.
#define DOWNROLL_DEFAULT_FIELD(name, ...) float name##Default = 0;
    DOWNROLL_TUNING_VARIABLES(DOWNROLL_DEFAULT_FIELD)
#undef DOWNROLL_DEFAULT_FIELD

    // Accessors named by the variables' keys: DEBUG_MaxSpeed() reads, SetDEBUG_MaxSpeed writes.
#define DOWNROLL_ACCESSORS(name, ...)      \
    float name() const { return _##name; } \
    void Set##name(float value) { _##name = value; }
    DOWNROLL_TUNING_VARIABLES(DOWNROLL_ACCESSORS)
#undef DOWNROLL_ACCESSORS

    void Init();
    // By-name access for the developer panel; false for a key that names no variable.
    bool TryGet(const std::string& key, float& value) const;
    bool TrySet(const std::string& key, float value);
    // Authored defaults by their default names ("DEBUG_MaxSpeedDefault"); false when unknown.
    bool SetDefault(const std::string& defaultName, float value);
    // The authored default of a variable by its key ("DEBUG_MaxSpeed"), for ranges in tools.
    bool TryGetDefault(const std::string& key, float& value) const;
    static const char* const Keys[13];
    // Every tunable in the order of Keys, and one by its key (nullptr when unknown).
    static const Tunable Tunables[13];
    static const Tunable* Find(const std::string& key);

private:
#define DOWNROLL_CURRENT_FIELD(name, ...) float _##name = 0;
    DOWNROLL_TUNING_VARIABLES(DOWNROLL_CURRENT_FIELD)
#undef DOWNROLL_CURRENT_FIELD
};

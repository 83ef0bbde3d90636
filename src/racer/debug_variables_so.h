#pragma once
// The racers' shared tuning record: thirteen current values with their authored defaults.
#include <string>

#include "platform/engine/object.h"

#define DOWNROLL_TUNING_VARIABLES(X) \
    X(DEBUG_MaxSpeed)                \
    X(DEBUG_Boost)                   \
    X(DEBUG_SlowDown)                \
    X(DEBUG_StartForce)              \
    X(DEBUG_LandingMinSpeed)         \
    X(DEBUG_MaxSpeedBot)             \
    X(DEBUG_BoostBot)                \
    X(DEBUG_SlowDownBot)             \
    X(DEBUG_StartForceBot)           \
    X(DEBUG_LandingMinSpeedBot)      \
    X(DEBUG_JumpForce)               \
    X(DEBUG_LR)                      \
    X(DEBUG_JumpForward)

class DebugVariablesSO : public Object {
public:
    // Authored defaults; the current values are zero until Init.
#define DOWNROLL_DEFAULT_FIELD(name) float name##Default = 0;
    DOWNROLL_TUNING_VARIABLES(DOWNROLL_DEFAULT_FIELD)
#undef DOWNROLL_DEFAULT_FIELD

    // Accessors named by the variables' keys: DEBUG_MaxSpeed() reads, SetDEBUG_MaxSpeed writes.
#define DOWNROLL_ACCESSORS(name)                     \
    float name() const { return _##name; }           \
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

private:
#define DOWNROLL_CURRENT_FIELD(name) float _##name = 0;
    DOWNROLL_TUNING_VARIABLES(DOWNROLL_CURRENT_FIELD)
#undef DOWNROLL_CURRENT_FIELD
};

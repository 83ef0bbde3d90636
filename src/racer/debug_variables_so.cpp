/*
 * Keeps tuning values reachable by name. The tables and lookups are generated from
 * DOWNROLL_TUNING_VARIABLES, so they share its keys and order. Init copies the authored defaults
 * over the current values, so SetDefault calls must come before it to take effect.
 */
#include "racer/debug_variables_so.h"

// The size must match the list: a fourteenth row would not compile, and a removed one would leave
// a null key at the end.
const char* const DebugVariablesSO::Keys[13] = {
#define DOWNROLL_KEY(name, ...) #name,
    DOWNROLL_TUNING_VARIABLES(DOWNROLL_KEY)
#undef DOWNROLL_KEY
};

const Tunable DebugVariablesSO::Tunables[13] = {
#define DOWNROLL_TUNABLE(name, min, max, why) {#name, min, max, why},
    DOWNROLL_TUNING_VARIABLES(DOWNROLL_TUNABLE)
#undef DOWNROLL_TUNABLE
};

const Tunable* DebugVariablesSO::Find(const std::string& key) {
    for (const Tunable& t : Tunables)
        if (key == t.key) return &t;
    return nullptr;
}

void DebugVariablesSO::Init() {
#define DOWNROLL_RESET(name, ...) _##name = name##Default;
    DOWNROLL_TUNING_VARIABLES(DOWNROLL_RESET)
#undef DOWNROLL_RESET
}

bool DebugVariablesSO::TryGet(const std::string& key, float& value) const {
// Expands to one comparison per variable; value is left untouched when none matches.
#define DOWNROLL_GET(name, ...) \
    if (key == #name) {         \
        value = _##name;        \
        return true;            \
    }
    DOWNROLL_TUNING_VARIABLES(DOWNROLL_GET)
#undef DOWNROLL_GET
    return false;
}

bool DebugVariablesSO::TrySet(const std::string& key, float value) {
#define DOWNROLL_SET(name, ...) \
    if (key == #name) {         \
        _##name = value;        \
        return true;            \
    }
    DOWNROLL_TUNING_VARIABLES(DOWNROLL_SET)
#undef DOWNROLL_SET
    return false;
}

bool DebugVariablesSO::SetDefault(const std::string& defaultName, float value) {
// The adjacent literals join, so DEBUG_LR's default answers to "DEBUG_LRDefault" and not to the
// bare key.
#define DOWNROLL_SET_DEFAULT(name, ...)   \
    if (defaultName == #name "Default") { \
        name##Default = value;            \
        return true;                      \
    }
    DOWNROLL_TUNING_VARIABLES(DOWNROLL_SET_DEFAULT)
#undef DOWNROLL_SET_DEFAULT
    return false;
}

bool DebugVariablesSO::TryGetDefault(const std::string& key, float& value) const {
// Takes the bare key, unlike SetDefault.
#define DOWNROLL_GET_DEFAULT(name, ...) \
    if (key == #name) {                 \
        value = name##Default;          \
        return true;                    \
    }
    DOWNROLL_TUNING_VARIABLES(DOWNROLL_GET_DEFAULT)
#undef DOWNROLL_GET_DEFAULT
    return false;
}

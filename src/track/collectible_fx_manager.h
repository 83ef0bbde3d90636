#pragma once
#include "core/singleton_base_class.h"
#include "platform/engine/math.h"

// Owns the flying pickup and bonus effects.
class CollectibleFXManager : public SingletonBaseClass<CollectibleFXManager> {
public:
    void TriggerBonus(Vector3 worldPosition, int value) {
        (void)worldPosition;
        (void)value;
    }
};

#pragma once
// Owns the pools of flying diamond and bonus effects; each pool is a ring of its children.
#include "core/singleton_base_class.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

class CollectibleFX;

class CollectibleFXManager : public SingletonBaseClass<CollectibleFXManager> {
public:
    // Scene settings
    Ref<GameObject> CollectiblesContainer;
    Ref<GameObject> BonusContainer;

    void TriggerBonus(Vector3 worldPosition, int value);
    void AddDiamond(Vector3 worldPosition);
    // Raised when a bonus effect starts, with its value (the headless trace).
    static inline Event<int> BonusStarted;
    // Raised when a bonus effect reaches the counter, with its value.
    static inline Event<int> BonusArrived;

private:
    CollectibleFX* Take(GameObject& container, Vector3 worldPosition);
};

#pragma once
#include "core/singleton_base_class.h"

// Cheers a good landing with one of its popups.
class GreetingsManager : public SingletonBaseClass<GreetingsManager> {
public:
    // Scene settings
    Ref<GameObject> PositiveParent;
    Ref<GameObject> NegativeParent;

    void Greet(bool positive);
};

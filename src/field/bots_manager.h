#pragma once
// Switches the level's bots on one after another within the first second and a half.
#include "core/singleton_base_class.h"

class BotsManager : public SingletonBaseClass<BotsManager> {
public:
    // Scene settings
    bool Tutorial = false;

    void Start() override;

private:
    Routine ActivateBot(int index, float waitTime);
};

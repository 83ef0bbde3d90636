#pragma once
#include "core/singleton_base_class.h"

// The level's camera rig.
class CameraManager : public SingletonBaseClass<CameraManager> {
public:
    void Fail() { _fail = true; }

private:
    bool _fail = false;
};

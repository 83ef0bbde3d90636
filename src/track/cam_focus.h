#pragma once
#include "core/singleton_base_class.h"

// Marks the point the camera follows.
class CamFocus : public SingletonBaseClass<CamFocus> {};

#pragma once
// The game's one way to vibration. Until a backend is installed nothing vibrates.
#include <memory>

#include "platform/services/haptics_service.h"

class Haptics {
public:
    // The installed backend, held by a ServiceSlot (see there for its lifetime).
    static HapticsService& Get();
    // Replaces the backend; nullptr puts a fresh NoHaptics back.
    static void Install(std::unique_ptr<HapticsService> service);
};

#pragma once
// For machines with nothing to vibrate; listeners still see every call.
#include "platform/services/haptics_service.h"

class NoHaptics : public HapticsService {
public:
    int ApiLevel() const override { return 0; }

protected:
    void Play(const HapticsCall&) override {}
};

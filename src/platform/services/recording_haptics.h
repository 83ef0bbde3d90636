/*
 * Stands in for a real backend by appending each played call to a vector, and reports whatever API
 * level it was constructed with.
 */
#pragma once
// Keeps every call in memory, for tests.
#include <vector>

#include "platform/services/haptics_service.h"

class RecordingHaptics : public HapticsService {
public:
    explicit RecordingHaptics(int apiLevel = 26) : _apiLevel(apiLevel) {}

    int ApiLevel() const override { return _apiLevel; }
    const std::vector<HapticsCall>& Calls() const { return _calls; }
    void Clear() { _calls.clear(); }

protected:
    // Emit runs this before the listeners, so a listener already finds the call in Calls().
    void Play(const HapticsCall& call) override { _calls.push_back(call); }

private:
    int _apiLevel;
    std::vector<HapticsCall> _calls;
};

/*
 * Turns each vibration request into a HapticsCall and sends it through Emit, so backend and
 * listeners get the same record. Fields a request does not set keep the struct's defaults:
 * Vibrate(20) goes out with amplitude -1.
 */
#include "platform/services/haptics_service.h"

#include <utility>

void HapticsService::Vibrate(int milliseconds) { Emit({.kind = "vibrate", .ms = milliseconds}); }

void HapticsService::Vibrate(int milliseconds, int amplitude) {
    Emit({.kind = "vibrate", .ms = milliseconds, .amplitude = amplitude});
}

void HapticsService::Pattern(std::vector<long> timings, std::vector<int> amplitudes, int repeatIndex) {
    Emit(
        {.kind = "pattern", .timings = std::move(timings), .amplitudes = std::move(amplitudes), .repeatIndex = repeatIndex});
}

void HapticsService::DefaultVibration() { Emit({.kind = "default"}); }

int HapticsService::AddListener(std::function<void(const HapticsCall&)> listener) {
    return _listeners.AddListener(std::move(listener));
}

void HapticsService::RemoveListener(int id) { _listeners.RemoveListener(id); }

// Play comes first, so listeners hear of a call the backend has already been given.
void HapticsService::Emit(const HapticsCall& call) {
    Play(call);
    _listeners.Invoke(call);
}

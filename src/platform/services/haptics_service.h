#pragma once
// Vibration. A backend plays one call at a time (Play) and tells its API level;
// listeners (the headless trace) see every call, whatever the backend. One thread only.
#include <functional>
#include <vector>

#include "platform/engine/event.h"
#include "platform/services/haptics_call.h"

class HapticsService {
public:
    virtual ~HapticsService() = default;

    // At the service's default amplitude.
    void Vibrate(int milliseconds);
    void Vibrate(int milliseconds, int amplitude);
    void Pattern(std::vector<long> timings, std::vector<int> amplitudes, int repeatIndex);
    void DefaultVibration();
    // 0 when the device cannot vibrate at all.
    virtual int ApiLevel() const = 0;

    // Returns an id for RemoveListener.
    int AddListener(std::function<void(const HapticsCall&)> listener);
    void RemoveListener(int id);

protected:
    virtual void Play(const HapticsCall& call) = 0;

private:
    void Emit(const HapticsCall& call);

    Event<const HapticsCall&> _listeners;
};

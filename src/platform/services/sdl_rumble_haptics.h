#pragma once
// Vibration as game controller rumble. A single vibration is one rumble of its length; a
// pattern plays its steps in order, each started by Tick from the main loop when it is due,
// so nothing ever sleeps. Without a pad the motor reaches nothing and nothing happens.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/services/haptics_service.h"

class SdlRumbleHaptics : public HapticsService {
public:
    static constexpr int DefaultAmplitude = 128;  // of 255: a medium rumble
    static constexpr int DefaultVibrationMs = 80;

    // Sets both motors of the pads to a strength (0..0xFFFF) for a time; strength 0 stops them.
    using Motor = std::function<void(std::uint16_t strength, std::uint32_t ms)>;
    using Clock = std::function<std::uint64_t()>;  // milliseconds

    // Every open game controller, on SDL's clock.
    SdlRumbleHaptics();
    SdlRumbleHaptics(Motor motor, Clock clock);

    int ApiLevel() const override { return 0; }
    // Starts the pattern steps that are due; the main loop calls it every frame.
    void Tick();
    bool PatternPlaying() const { return _next < _steps.size(); }
    // Stops the motors and drops the pattern that was playing (the game paused).
    void StopAll();

    static std::uint16_t Strength(int amplitude);

protected:
    void Play(const HapticsCall& call) override;

private:
    struct Step {
        std::uint16_t strength;
        std::uint32_t ms;
    };
    void Cancel();

    Motor _motor;
    Clock _clock;
    std::vector<Step> _steps;
    size_t _next = 0;
    int _repeatIndex = -1;
    std::uint64_t _nextAt = 0;
};

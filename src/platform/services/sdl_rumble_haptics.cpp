#include "platform/services/sdl_rumble_haptics.h"

#include <SDL.h>

#include <algorithm>

namespace {
void RumbleEveryPad(std::uint16_t strength, std::uint32_t ms) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Only pads the app has opened; looking one up does not open it again.
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
            SDL_GameControllerRumble(pad, strength, strength, ms);
    }
}
}  // namespace

SdlRumbleHaptics::SdlRumbleHaptics() : SdlRumbleHaptics(RumbleEveryPad, [] { return SDL_GetTicks64(); }) {}

SdlRumbleHaptics::SdlRumbleHaptics(Motor motor, Clock clock) : _motor(std::move(motor)), _clock(std::move(clock)) {}

std::uint16_t SdlRumbleHaptics::Strength(int amplitude) {
    if (amplitude < 0) amplitude = DefaultAmplitude;
    return static_cast<std::uint16_t>(std::min(amplitude, 255) * 0x101);  // 255 -> 0xFFFF
}

void SdlRumbleHaptics::Cancel() {
    if (PatternPlaying()) _motor(0, 0);
    _steps.clear();
    _next = 0;
    _repeatIndex = -1;
}

void SdlRumbleHaptics::StopAll() {
    Cancel();
    _motor(0, 0);
}

void SdlRumbleHaptics::Play(const HapticsCall& call) {
    Cancel();
    if (call.kind == "default") {
        _motor(Strength(DefaultAmplitude), DefaultVibrationMs);
    } else if (call.kind == "vibrate") {
        if (call.ms > 0) _motor(Strength(call.amplitude), static_cast<std::uint32_t>(call.ms));
    } else if (call.kind == "pattern") {
        for (size_t i = 0; i < call.timings.size(); ++i) {
            // Without amplitudes the timings alternate: wait, rumble, wait, rumble...
            const int amplitude = i < call.amplitudes.size() ? call.amplitudes[i] : (i % 2 == 1 ? -1 : 0);
            _steps.push_back({Strength(amplitude), static_cast<std::uint32_t>(std::max(0L, call.timings[i]))});
        }
        const bool repeats = call.repeatIndex >= 0 && static_cast<size_t>(call.repeatIndex) < _steps.size();
        // A repeated stretch with no length would spin forever inside one tick.
        std::uint64_t stretch = 0;
        for (size_t i = repeats ? static_cast<size_t>(call.repeatIndex) : 0; i < _steps.size(); ++i) stretch += _steps[i].ms;
        _repeatIndex = repeats && stretch > 0 ? call.repeatIndex : -1;
        _nextAt = _clock();
        Tick();
    }
}

void SdlRumbleHaptics::Tick() {
    if (!PatternPlaying()) return;
    const std::uint64_t now = _clock();
    // After a long stall (a debugger, a suspended machine) carry on from now rather than
    // replaying every missed step at once.
    if (now > _nextAt + 1000) _nextAt = now;
    while (PatternPlaying() && now >= _nextAt) {
        const Step s = _steps[_next];
        if (s.ms > 0) _motor(s.strength, s.strength ? s.ms : 0);
        // The next step is due when this one was due plus its length, so late frames do not
        // stretch the pattern.
        _nextAt += s.ms;
        if (++_next == _steps.size()) {
            if (_repeatIndex >= 0) {
                _next = static_cast<size_t>(_repeatIndex);
            } else {
                _steps.clear();
                _next = 0;
            }
        }
    }
}

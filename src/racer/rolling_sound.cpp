#include "racer/rolling_sound.h"

#include <algorithm>
#include <cmath>

#include "core/player_prefs_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/math.h"
#include "platform/engine/time.h"
#include "platform/physics/rigid_body.h"
#include "racer/ground_detector.h"

namespace {
// Below this the rumble is inaudible, so the source is let go rather than mixed at nothing.
constexpr float SilentLevel = 0.01f;
}  // namespace

void RollingSound::Update() {
    if (!Source) return;
    const bool soundOn = PlayerPrefsManager::GetSound() != 0;
    const float speed = Wheel ? glm::length(Wheel->Velocity()) : 0.0f;
    const float fraction = std::clamp(speed / FullSpeed, 0.0f, 1.0f);
    if (!soundOn) {
        // Switched off: silent at once, not after a fade.
        _level = 0;
    } else {
        const float target = (!Ground || Ground->IsOnGround()) ? fraction : fraction * AirShare;
        // Eased so a bump or a landing does not make the rumble jump.
        const float k = 1 - std::exp(-Time::deltaTime() / std::max(Response, 1e-3f));
        _level += (target - _level) * k;
    }
    if (_level < SilentLevel) {
        if (Source->IsPlaying()) Source->Stop();
        return;
    }
    Source->volume = MaxVolume * _level;
    Source->pitch = MinPitch + (MaxPitch - MinPitch) * fraction;
    if (!Source->IsPlaying()) Source->Play();
}

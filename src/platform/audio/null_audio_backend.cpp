/*
 * Simulates playback without sound by working out each voice's position from game time when asked.
 * A running voice stores the time at which its position was 0, a paused one the position itself,
 * and changes of pitch, position or pause rewrite whichever applies. Voices that have ended count
 * as absent, though they stay in the map until removed or replaced.
 */
#include "platform/audio/null_audio_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/time.h"

namespace {
double Now() { return Time::timeAsDouble(); }
}  // namespace

double NullAudioBackend::Elapsed(const Voice& v) {
    // Inside a fixed step the clock may stand a little behind the frame that started the voice.
    return v.paused ? v.heldAt : std::max(0.0, Now() - v.startedAt) * v.pitch;
}

// The small tolerance keeps rounding in the time subtraction from leaving a clip just short of its
// end.
bool NullAudioBackend::Ended(const Voice& v) {
    return !v.loop && Elapsed(v) >= static_cast<double>(v.clip->Length()) - 1e-6;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(const AudioSource& source) const {
    auto it = _voices.find(&source);
    return it == _voices.end() || Ended(it->second) ? nullptr : &it->second;
}

void NullAudioBackend::Start(const AudioSource& source) {
    if (!source.clip) return;
    _voices[&source] = Voice{source.clip, Now(), 0, false, source.loop, source.PlayedPitch()};
    _played.push_back(source.clip->name);
}

void NullAudioBackend::Stop(const AudioSource& source) { _voices.erase(&source); }

void NullAudioBackend::Pause(const AudioSource& source) {
    if (!Find(source)) return;
    // Find has shown that the entry exists, so the lookup does not insert an empty voice.
    Voice& v = _voices[&source];
    if (v.paused) return;
    v.heldAt = Elapsed(v);
    v.paused = true;
}

void NullAudioBackend::Resume(const AudioSource& source) {
    if (!Find(source)) return;
    Voice& v = _voices[&source];
    if (!v.paused) return;
    v.paused = false;
    // Back-dates the start so that Elapsed gives heldAt now. Held at 3 s with pitch 2 and resumed
    // at time 10, the start is 8.5; at time 11 the position is 5.
    v.startedAt = Now() - v.heldAt / v.pitch;
}

void NullAudioBackend::Seek(const AudioSource& source, double seconds) {
    if (!Find(source)) return;
    Voice& v = _voices[&source];
    const double t = std::clamp(seconds, 0.0, static_cast<double>(v.clip->Length()));
    if (v.paused)
        v.heldAt = t;
    else
        v.startedAt = Now() - t / v.pitch;
}

void NullAudioBackend::Refresh(const AudioSource& source) {
    auto it = _voices.find(&source);
    if (it == _voices.end()) return;
    Voice& v = it->second;
    if (Ended(v)) {
        _voices.erase(it);
        return;
    }
    const double pitch = source.PlayedPitch();
    if (v.loop != source.loop || v.pitch != pitch) {
        // Keep the position within the current cycle, so switching looping off plays it out,
        // and carry on from it at the new pitch.
        const double len = v.clip->Length();
        // Read before loop and pitch change, as Elapsed uses the old pitch. A looping 2 s clip at
        // 5 s elapsed is at 1 s; without the fmod, switching looping off would end it at once.
        const double pos = v.loop && len > 0 ? std::fmod(Elapsed(v), len) : Elapsed(v);
        v.loop = source.loop;
        v.pitch = pitch;
        if (v.paused)
            v.heldAt = pos;
        else
            v.startedAt = Now() - pos / v.pitch;
    }
}

// Only the name is recorded: no voice is made, so playing state is untouched. The clip must not be
// null, which AudioSource checks first.
void NullAudioBackend::PlayOneShot(const AudioSource&, AudioClipPtr clip, float) { _played.push_back(clip->name); }

bool NullAudioBackend::IsPlaying(const AudioSource& source) const {
    const Voice* v = Find(source);
    return v && !v->paused;
}

bool NullAudioBackend::IsPaused(const AudioSource& source) const {
    const Voice* v = Find(source);
    return v && v->paused;
}

double NullAudioBackend::Position(const AudioSource& source) const {
    const Voice* v = Find(source);
    if (!v) return 0;
    const double len = v->clip->Length();
    return v->loop && len > 0 ? std::fmod(Elapsed(*v), len) : Elapsed(*v);
}

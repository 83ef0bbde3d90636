/*
 * Turns a component's settings and enabled state into calls on the current backend. No playing
 * state is kept here, so every query asks the backend again.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_backend.h"
#include "platform/engine/log.h"

// Backends key voices by the source's address, so an entry must not outlive it.
AudioSource::~AudioSource() { AudioBackend::Get().Stop(*this); }

void AudioSource::Play() {
    if (!clip) {
        Log::Dev("audio source on '" + gameObject().name + "' has no clip to play");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Dev("audio source on '" + gameObject().name + "' is switched off and cannot play");
        return;
    }
    AudioBackend::Get().Start(*this);
}

void AudioSource::Stop() { AudioBackend::Get().Stop(*this); }
void AudioSource::Pause() { AudioBackend::Get().Pause(*this); }
void AudioSource::UnPause() { AudioBackend::Get().Resume(*this); }
bool AudioSource::IsPlaying() const { return AudioBackend::Get().IsPlaying(*this); }
bool AudioSource::IsPaused() const { return AudioBackend::Get().IsPaused(*this); }
float AudioSource::Time() const { return static_cast<float>(AudioBackend::Get().Position(*this)); }
void AudioSource::SetTime(float seconds) { AudioBackend::Get().Seek(*this, seconds); }

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot || !IsActiveAndEnabled()) return;
    AudioBackend::Get().PlayOneShot(*this, std::move(oneShot), volumeScale);
}

// NaN is tested first because clamp would let it through. Zero and negative pitches become 0.1, so
// a backend can divide by the result.
float AudioSource::PlayedPitch() const { return std::isnan(pitch) ? 1.0f : std::clamp(pitch, MinPitch, MaxPitch); }

// Testing the clip here avoids Play's log message for a source that has none yet.
void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// Settings may change while a clip plays; the backend takes them once a frame.
void AudioSource::Update() { AudioBackend::Get().Refresh(*this); }

void AudioSource::OnDisable() { Stop(); }

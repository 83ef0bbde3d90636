#include "platform/audio/audio_source.h"

#include "platform/audio/audio_backend.h"
#include "platform/engine/log.h"

AudioSource::~AudioSource() { AudioBackend::Current().Stop(*this); }

void AudioSource::Play() {
    if (!clip) {
        Log::Dev("audio source on '" + gameObject().name + "' has no clip to play");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Dev("audio source on '" + gameObject().name + "' is switched off and cannot play");
        return;
    }
    AudioBackend::Current().Start(*this);
}

void AudioSource::Stop() { AudioBackend::Current().Stop(*this); }
void AudioSource::Pause() { AudioBackend::Current().Pause(*this); }
void AudioSource::UnPause() { AudioBackend::Current().Resume(*this); }
bool AudioSource::IsPlaying() const { return AudioBackend::Current().IsPlaying(*this); }
bool AudioSource::IsPaused() const { return AudioBackend::Current().IsPaused(*this); }
float AudioSource::Time() const { return static_cast<float>(AudioBackend::Current().Position(*this)); }
void AudioSource::SetTime(float seconds) { AudioBackend::Current().Seek(*this, seconds); }

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot || !IsActiveAndEnabled()) return;
    AudioBackend::Current().PlayOneShot(*this, std::move(oneShot), volumeScale);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// Settings may change while a clip plays; the backend takes them once a frame.
void AudioSource::Update() { AudioBackend::Current().Refresh(*this); }

void AudioSource::OnDisable() { Stop(); }

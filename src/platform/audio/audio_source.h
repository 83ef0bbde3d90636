#pragma once
// Plays a clip from its object. The sound itself is the current AudioBackend's business; the
// source holds the settings and asks the backend for the playing state and position.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

class AudioSource : public Component {
public:
    static constexpr float MinPitch = 0.1f;
    static constexpr float MaxPitch = 4;

    // Settings
    AudioClipPtr clip;
    float volume = 1;
    // Playback speed, and with it the pitch: 1 as recorded, 2 an octave up. Backends hold it
    // within [MinPitch, MaxPitch].
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;  // plays each time the source is switched on

    ~AudioSource() override;

    // From the start of the clip, restarting it if it was playing. Needs a clip and a
    // switched-on source.
    void Play();
    void Stop();
    // Holds the position; UnPause carries on from it.
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const;
    // Playback position in seconds; 0 when stopped or finished.
    float Time() const;
    void SetTime(float seconds);
    // Fire and forget, mixed over whatever the source plays; Stop does not cut it.
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1);
    // The pitch a backend plays, within its bounds (1 for a value that is not a number).
    float PlayedPitch() const;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

#pragma once
// Where sound goes: the SDL mixer with a device, or the null backend (headless, tests). The
// app installs one at start-up; sources find it through Get(). A backend keys its voices
// by source and reads the source's clip and settings on Start and Refresh.
#include <memory>

#include "platform/audio/audio_clip.h"

class AudioSource;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // The source's clip from its beginning, replacing what that source played.
    virtual void Start(const AudioSource& source) = 0;
    // Safe for a source that is not playing.
    virtual void Stop(const AudioSource& source) = 0;
    virtual void Pause(const AudioSource& source) = 0;
    virtual void Resume(const AudioSource& source) = 0;
    virtual void Seek(const AudioSource& source, double seconds) = 0;
    // Volume, mute or loop may have changed.
    virtual void Refresh(const AudioSource& source) = 0;
    virtual void PlayOneShot(const AudioSource& source, AudioClipPtr clip, float volumeScale) = 0;

    // Playing and not paused; false once a clip that does not loop has ended.
    virtual bool IsPlaying(const AudioSource& source) const = 0;
    virtual bool IsPaused(const AudioSource& source) const = 0;
    // Seconds into the clip (held while paused); 0 when stopped or finished.
    virtual double Position(const AudioSource& source) const = 0;

    // The installed backend, held by a ServiceSlot (see there for its lifetime).
    static AudioBackend& Get();
    // Takes over as the current backend; nullptr installs a fresh null backend.
    static void Install(std::unique_ptr<AudioBackend> backend);
};

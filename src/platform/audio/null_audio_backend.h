#pragma once
// Silent playback: a voice's position follows game time from its start, and a clip that does
// not loop ends at its length. Every clip started is listed, so tests can hear what played.
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

class NullAudioBackend : public AudioBackend {
public:
    void Start(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void Pause(const AudioSource& source) override;
    void Resume(const AudioSource& source) override;
    void Seek(const AudioSource& source, double seconds) override;
    void Refresh(const AudioSource& source) override;
    void PlayOneShot(const AudioSource& source, AudioClipPtr clip, float volumeScale) override;
    bool IsPlaying(const AudioSource& source) const override;
    bool IsPaused(const AudioSource& source) const override;
    double Position(const AudioSource& source) const override;

    // Names of the clips started, one-shots included, oldest first.
    const std::vector<std::string>& Played() const { return _played; }

private:
    struct Voice {
        AudioClipPtr clip;
        double startedAt = 0;  // game time at which the clip's position was 0 at this pitch
        double heldAt = 0;     // position while paused
        bool paused = false;
        bool loop = false;
        double pitch = 1;  // clip seconds per second of game time
    };
    // Seconds since the voice's start, and whether it is still sounding.
    static double Elapsed(const Voice& v);
    static bool Ended(const Voice& v);
    const Voice* Find(const AudioSource& source) const;

    std::map<const AudioSource*, Voice> _voices;
    std::vector<std::string> _played;
};

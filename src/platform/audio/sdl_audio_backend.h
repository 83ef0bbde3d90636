#pragma once
// Sound through an SDL audio device: the device's callback thread mixes every playing voice
// into one stereo float stream. A voice's position is the count of clip frames the mixer has
// consumed, so it is exactly what has been heard, never an estimate.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"

class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int OutputChannels = 2;
    // A voice stopped or restarted while sounding fades out over this many frames (5 ms)
    // instead of being cut, which would click.
    static constexpr int FadeOutFrames = 220;
    // Above this level the mix bends smoothly towards full scale rather than clipping flat.
    static constexpr float SoftClipKnee = 0.8f;

    // Opens the default output device (SDL_AUDIODRIVER picks the driver); nullptr when there is
    // none, and the caller keeps the silent backend.
    static std::unique_ptr<SdlAudioBackend> Open();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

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

    // Holds the whole device, e.g. while the game is paused: voices keep their positions.
    void SetPaused(bool paused);
    bool Paused() const { return _devicePaused; }
    int SampleRate() const { return _rate; }
    // Adds one buffer of interleaved stereo frames into `out` (which the caller zeroes) and
    // advances the voices. The device thread calls it under the device lock; a test may call it
    // on a paused device to hear exactly what would be played.
    void Mix(float* out, int frames);

private:
    struct Voice {
        AudioClipPtr clip;
        double frame = 0;  // clip frames consumed so far, within [0, Frames()]
        float volume = 1;
        bool loop = false;
        bool paused = false;
        bool ended = false;
        float pitch = 1;
        int fadeLeft = 0;  // frames of fade-out left; 0 when the voice is not fading
    };
    // Holds the device lock for a scope, so the callback never sees a voice half changed.
    class DeviceLock {
    public:
        explicit DeviceLock(const SdlAudioBackend& b);
        ~DeviceLock();
        DeviceLock(const DeviceLock&) = delete;
        DeviceLock& operator=(const DeviceLock&) = delete;

    private:
        std::uint32_t _device;
    };

    explicit SdlAudioBackend(int rate);
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    static float VolumeOf(const AudioSource& source);
    void MixVoice(Voice& v, float* out, int frames) const;
    // Hands a sounding voice to the one-shots to fade out.
    void FadeOut(const Voice& v);
    // A voice that still sounds or holds a position; nullptr once stopped or ended.
    const Voice* Live(const AudioSource& source) const;
    Voice* Live(const AudioSource& source);

    std::uint32_t _device = 0;
    int _rate;
    bool _devicePaused = false;
    std::map<const AudioSource*, Voice> _voices;
    std::vector<Voice> _oneShots;
};

/*
 * Plays sounds by mixing clips on SDL's callback thread. Calls from the game edit two stores: a
 * map with one tracked voice per source, and a list of untracked voices for one-shots and fading
 * tails. Callback clears the device's buffer, Mix adds both stores into it, and MixVoice moves
 * each voice on. The stores are shared between threads, so they are touched under the device lock.
 * The mixer only marks voices ended; later game calls erase them.
 */
#include "platform/audio/sdl_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"

namespace {
constexpr int DeviceRate = 44100;
constexpr int BufferFrames = 1024;  // about 23 ms: short enough for effects, long enough not to starve
}  // namespace

// Live and FadeOut take no lock themselves, so their callers must hold one of these while they use
// the result.
SdlAudioBackend::DeviceLock::DeviceLock(const SdlAudioBackend& b) : _device(b._device) { SDL_LockAudioDevice(_device); }
SdlAudioBackend::DeviceLock::~DeviceLock() { SDL_UnlockAudioDevice(_device); }

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
    // Balanced by the one SDL_QuitSubSystem in the destructor, so it must succeed before a backend
    // is built.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("no sound: ") + SDL_GetError());
        return nullptr;
    }
    // The device starts paused, so the callback cannot run before the backend has its id.
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend(DeviceRate));
    SDL_AudioSpec want{};
    want.freq = DeviceRate;
    want.format = AUDIO_F32SYS;
    want.channels = OutputChannels;
    want.samples = BufferFrames;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = b.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts our float stereo to whatever the device takes.
    b->_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // Id 0 means failure. Returning destroys b, which then skips the close but still undoes the
    // audio init.
    if (b->_device == 0) {
        Log::Info(std::string("no sound: ") + SDL_GetError());
        return nullptr;
    }
    SDL_PauseAudioDevice(b->_device, 0);
    return b;
}

SdlAudioBackend::SdlAudioBackend(int rate) : _rate(rate) {}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing waits for a callback under way, so nothing mixes into a freed backend.
    if (_device != 0) SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* userdata, std::uint8_t* stream, int bytes) {
    // MixVoice adds to what is in the buffer, so old contents would be heard again without this.
    std::memset(stream, 0, static_cast<size_t>(bytes));
    // 8192 bytes hold 1024 frames of two 4-byte floats.
    const int frames = bytes / static_cast<int>(sizeof(float) * OutputChannels);
    static_cast<SdlAudioBackend*>(userdata)->Mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioBackend::Mix(float* out, int frames) {
    for (auto& [source, v] : _voices) MixVoice(v, out, frames);
    for (Voice& v : _oneShots) MixVoice(v, out, frames);
    // Loud moments (several effects at once) are rounded off, not squared off.
    constexpr float k = SoftClipKnee;
    for (int i = 0; i < frames * OutputChannels; ++i) {
        const float a = std::fabs(out[i]);
        // The curve leaves the knee with slope 1, so there is no audible corner. A level of 1.0
        // becomes 0.8 + 0.2 * tanh(1), about 0.95, and 2.0 comes out just under 1.
        if (a > k) out[i] = std::copysign(k + (1 - k) * std::tanh((a - k) / (1 - k)), out[i]);
    }
}

void SdlAudioBackend::MixVoice(Voice& v, float* out, int frames) const {
    if (v.paused || v.ended) return;
    const AudioClip& clip = *v.clip;
    const int n = clip.Frames();
    const int ch = clip.Channels();
    const std::vector<float>& s = clip.Samples();
    // Clip frames per device frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device moves by 0.5.
    const double step = static_cast<double>(clip.SampleRate()) / _rate * v.pitch;
    // Seek can leave a voice exactly at n: a loop wraps to 0, any other voice ends. An empty clip
    // ends even when looping, since fmod by 0 gives no usable position.
    if (n == 0 || v.frame >= n) {
        v.ended = !v.loop || n == 0;
        if (!v.ended) v.frame = std::fmod(v.frame, n);
        if (v.ended) return;
    }
    for (int i = 0; i < frames; ++i) {
        // Linear interpolation between neighbours: frame 10.25 takes 0.75 of sample 10 and 0.25 of
        // sample 11.
        const int a = static_cast<int>(v.frame);
        const float t = static_cast<float>(v.frame - a);
        // The frame after the last is the first again for a loop, silence's edge otherwise.
        const int b = a + 1 < n ? a + 1 : (v.loop ? 0 : a);
        float gain = v.volume;
        if (v.fadeLeft > 0) {
            gain *= static_cast<float>(v.fadeLeft) / FadeOutFrames;
            // Zero also means "not fading", so the voice must end here or it would jump back to
            // full volume on the next frame.
            if (--v.fadeLeft == 0) {
                v.ended = true;
                return;
            }
        }
        for (int c = 0; c < OutputChannels; ++c) {
            // Mono goes to both sides; a clip with more than two channels gives its first two.
            const int sc = ch == 1 ? 0 : c;
            const float x = s[static_cast<size_t>(a * ch + sc)] * (1 - t) + s[static_cast<size_t>(b * ch + sc)] * t;
            out[i * OutputChannels + c] += x * gain;
        }
        v.frame += step;
        if (v.frame >= n) {
            if (!v.loop) {
                v.frame = n;
                v.ended = true;
                return;
            }
            // Keeps the fraction so the loop stays in time: with 100 frames, 100.5 becomes 0.5.
            v.frame = std::fmod(v.frame, n);
        }
    }
}

float SdlAudioBackend::VolumeOf(const AudioSource& source) { return source.mute ? 0.0f : std::max(0.0f, source.volume); }

const SdlAudioBackend::Voice* SdlAudioBackend::Live(const AudioSource& source) const {
    // An ended voice can stay in the map until it is replaced or erased, and counts as absent
    // meanwhile.
    auto it = _voices.find(&source);
    return it == _voices.end() || it->second.ended ? nullptr : &it->second;
}

SdlAudioBackend::Voice* SdlAudioBackend::Live(const AudioSource& source) {
    auto it = _voices.find(&source);
    return it == _voices.end() || it->second.ended ? nullptr : &it->second;
}

void SdlAudioBackend::FadeOut(const Voice& v) {
    // One that has not been heard yet (restarted within its first buffer, say) cannot click,
    // and fading it would sound its start twice.
    if (v.paused || v.ended || v.volume <= 0 || v.frame <= 0) return;
    std::erase_if(_oneShots, [](const Voice& o) { return o.ended; });
    // The copy keeps frame, pitch and loop, so the tail goes on from the very point the source had
    // reached.
    Voice tail = v;
    tail.fadeLeft = FadeOutFrames;
    _oneShots.push_back(std::move(tail));
}

void SdlAudioBackend::Start(const AudioSource& source) {
    if (!source.clip) return;
    DeviceLock lock(*this);
    // Must come before the assignment below, which overwrites the old voice.
    if (const Voice* old = Live(source)) FadeOut(*old);
    _voices[&source] = Voice{source.clip, 0, VolumeOf(source), source.loop, false, false, source.PlayedPitch(), 0};
}

void SdlAudioBackend::Stop(const AudioSource& source) {
    DeviceLock lock(*this);
    if (const Voice* old = Live(source)) FadeOut(*old);
    _voices.erase(&source);
}

void SdlAudioBackend::Pause(const AudioSource& source) {
    DeviceLock lock(*this);
    if (Voice* v = Live(source)) v->paused = true;
}

void SdlAudioBackend::Resume(const AudioSource& source) {
    DeviceLock lock(*this);
    if (Voice* v = Live(source)) v->paused = false;
}

void SdlAudioBackend::Seek(const AudioSource& source, double seconds) {
    DeviceLock lock(*this);
    if (Voice* v = Live(source)) {
        const double frames = seconds * v->clip->SampleRate();
        // Clip time, whatever the pitch: 1.5 s at 44100 Hz is frame 66150. Past the end is held at
        // Frames(), which the next mix resolves.
        v->frame = std::clamp(frames, 0.0, static_cast<double>(v->clip->Frames()));
    }
}

// Carries changed source settings to its tracked voice; one-shots and tails keep the values they
// began with.
void SdlAudioBackend::Refresh(const AudioSource& source) {
    DeviceLock lock(*this);
    std::erase_if(_oneShots, [](const Voice& v) { return v.ended; });
    auto it = _voices.find(&source);
    if (it == _voices.end()) return;
    if (it->second.ended) {
        _voices.erase(it);
        return;
    }
    it->second.volume = VolumeOf(source);
    it->second.loop = source.loop;
    it->second.pitch = source.PlayedPitch();
}

void SdlAudioBackend::PlayOneShot(const AudioSource& source, AudioClipPtr clip, float volumeScale) {
    if (!clip) return;
    DeviceLock lock(*this);
    std::erase_if(_oneShots, [](const Voice& v) { return v.ended; });
    // Each call adds a voice of its own, so one-shots overlap and do not show in IsPlaying or
    // Position.
    _oneShots.push_back(Voice{std::move(clip), 0, VolumeOf(source) * std::max(0.0f, volumeScale), false, false, false,
                              source.PlayedPitch(), 0});
}

bool SdlAudioBackend::IsPlaying(const AudioSource& source) const {
    DeviceLock lock(*this);
    const Voice* v = Live(source);
    return v && !v->paused;
}

bool SdlAudioBackend::IsPaused(const AudioSource& source) const {
    DeviceLock lock(*this);
    const Voice* v = Live(source);
    return v && v->paused;
}

double SdlAudioBackend::Position(const AudioSource& source) const {
    DeviceLock lock(*this);
    const Voice* v = Live(source);
    return v ? v->frame / v->clip->SampleRate() : 0;
}

void SdlAudioBackend::SetPaused(bool paused) {
    _devicePaused = paused;
    // The callback stops while the device is paused, yet IsPlaying still holds for voices that
    // were playing.
    SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

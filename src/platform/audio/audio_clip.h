#pragma once
// A sound in memory: interleaved float samples in [-1, 1]. Loads small PCM WAV files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioClip {
public:
    std::string name;

    // Throws std::invalid_argument unless channels is 1 or 2, the rate is positive and the
    // samples are whole frames.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    // PCM WAV, 8 or 16 bits, mono or stereo. Named after the file without its extension.
    // Throws std::runtime_error naming the file and what was wrong with it.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // The same from bytes in memory; `source` names them in errors.
    static std::shared_ptr<AudioClip> ParseWav(const std::vector<std::uint8_t>& bytes, const std::string& source);

    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    // Sample frames (one sample per channel each).
    int Frames() const { return static_cast<int>(_samples.size()) / _channels; }
    float Length() const { return static_cast<float>(Frames()) / static_cast<float>(_sampleRate); }
    const std::vector<float>& Samples() const { return _samples; }

private:
    int _sampleRate;
    int _channels;
    std::vector<float> _samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

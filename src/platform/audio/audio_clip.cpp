/*
 * Decodes a PCM WAV held in memory into interleaved float samples and builds a clip that has
 * passed its format checks. Load reads the file and hands its bytes to ParseWav, which walks the
 * chunks, converts the samples and calls the constructor. Failures are thrown, so no half-read
 * clip is returned.
 */
#include "platform/audio/audio_clip.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "platform/engine/read_file.h"

AudioClip::AudioClip(std::string name_, int sampleRate, int channels, std::vector<float> samples)
    : name(std::move(name_)), _sampleRate(sampleRate), _channels(channels), _samples(std::move(samples)) {
    // Checked before the modulo below, which would divide by zero for 0 channels. The messages use
    // the member name, because name_ has already been moved from.
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("audio clip '" + name + "': " + std::to_string(channels) + " channels");
    if (sampleRate <= 0) throw std::invalid_argument("audio clip '" + name + "': sample rate " + std::to_string(sampleRate));
    if (_samples.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("audio clip '" + name + "': samples are not whole frames");
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes) throw std::runtime_error("audio clip '" + path + "': cannot open the file");
    auto clip = ParseWav(*bytes, path);
    // ParseWav names the clip with the full path, which its errors need; here it is cut to the
    // stem, so "sounds/click.wav" becomes "click".
    clip->name = std::filesystem::path(path).stem().string();
    return clip;
}

namespace {
// Little-endian. Each byte is widened to unsigned before its shift, since a top byte of 0x80 or
// more would not fit a signed int shifted by 24.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct Format {
    int channels, sampleRate, bits, blockAlign;
};
}  // namespace

std::shared_ptr<AudioClip> AudioClip::ParseWav(const std::vector<std::uint8_t>& bytes, const std::string& source) {
    auto fail = [&](const std::string& what) { return std::runtime_error("audio clip '" + source + "': " + what); };
    const size_t size = bytes.size();
    const std::uint8_t* b = bytes.data();
    if (size < 12) throw fail("too short for a WAV header (" + std::to_string(size) + " bytes)");
    if (std::memcmp(b, "RIFF", 4) != 0) throw fail("not a RIFF file");
    if (std::memcmp(b + 8, "WAVE", 4) != 0) throw fail("a RIFF file but not WAVE");

    std::optional<Format> format;
    const std::uint8_t* data = nullptr;
    size_t dataSize = 0;
    // Ends at the first data chunk, so whatever follows it is ignored. Chunks other than fmt and
    // data are skipped by their declared size.
    for (size_t at = 12; at < size && !data;) {
        if (size - at < 8) throw fail("truncated chunk header at byte " + std::to_string(at));
        const std::string id(reinterpret_cast<const char*>(b + at), 4);
        const size_t chunk = U32(b + at + 4);
        const size_t body = at + 8;
        // The header check above ensures body <= size, so this subtraction cannot wrap; adding
        // chunk to body instead could overflow where size_t is 32 bits.
        if (chunk > size - body)
            throw fail("truncated: chunk '" + id + "' declares " + std::to_string(chunk) + " bytes but " +
                       std::to_string(size - body) + " follow");
        if (id == "fmt ") {
            if (chunk < 16) throw fail("fmt chunk of " + std::to_string(chunk) + " bytes is too short");
            int tag = U16(b + body);
            // The code sits at bytes 24 and 25 of the body, hence the minimum of 26. A shorter
            // extensible chunk keeps its tag and is refused below.
            if (tag == 0xFFFE && chunk >= 26) tag = U16(b + body + 24);  // extensible: the sub-format's code
            if (tag != 1) throw fail("format " + std::to_string(tag) + " is not plain PCM");
            Format f{U16(b + body + 2), static_cast<int>(U32(b + body + 4)), U16(b + body + 14), U16(b + body + 12)};
            if (f.channels != 1 && f.channels != 2)
                throw fail(std::to_string(f.channels) + " channels (only mono or stereo)");
            if (f.bits != 8 && f.bits != 16) throw fail(std::to_string(f.bits) + " bits a sample (only 8 or 16)");
            // A rate too large for int has turned negative in the cast and is caught here too.
            if (f.sampleRate <= 0) throw fail("sample rate " + std::to_string(f.sampleRate));
            // 16-bit stereo must give 2 * 16 / 8 = 4 bytes a frame.
            if (f.blockAlign != f.channels * f.bits / 8)
                throw fail("block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
                           " channels of " + std::to_string(f.bits) + " bits");
            format = f;
        } else if (id == "data") {
            if (!format) throw fail("data chunk before the fmt chunk");
            data = b + body;
            dataSize = chunk;
        }
        // A 5-byte chunk with its body at 44 puts the next header at 50. If the final pad byte is
        // absent, at passes size and the loop simply ends.
        at = body + chunk + (chunk & 1);  // chunks are padded to even sizes
    }
    if (!format) throw fail("no fmt chunk");
    if (!data) throw fail("no data chunk");
    if (dataSize % static_cast<size_t>(format->blockAlign) != 0)
        throw fail("data of " + std::to_string(dataSize) + " bytes is not whole frames of " +
                   std::to_string(format->blockAlign) + " bytes");

    // Written in place rather than appended, so the loops vectorise: every start converts
    // every sound.
    std::vector<float> samples(format->bits == 8 ? dataSize : dataSize / 2);
    float* out = samples.data();
    if (format->bits == 8) {
        // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255
        // becomes 0.9921875.
        for (size_t i = 0; i < samples.size(); ++i) out[i] = (static_cast<float>(data[i]) - 128.0f) / 128.0f;
    } else {
        // 16-bit samples are signed: bytes 00 80 read as 0x8000, which is -32768 and becomes -1,
        // while 0x4000 becomes 0.5.
        for (size_t i = 0; i < samples.size(); ++i)
            out[i] = static_cast<float>(static_cast<std::int16_t>(U16(data + 2 * i))) / 32768.0f;
    }
    return std::make_shared<AudioClip>(source, format->sampleRate, format->channels, std::move(samples));
}

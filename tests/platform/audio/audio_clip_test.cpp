// The WAV reader: PCM of 8 and 16 bits, mono and stereo, and a clear error for each way a
// file can be wrong.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Byte by byte: GCC 12 misreads range inserts into a fresh vector as overflows.
void PutBytes(Bytes& b, unsigned v, int n) {
    // Low byte first, as WAV stores its numbers: 22050 is 0x5622 and goes out as 0x22, 0x56.
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, unsigned v) { PutBytes(b, v, 2); }
void Put32(Bytes& b, unsigned v) { PutBytes(b, v, 4); }
// Copies exactly four characters and no terminator, so a three-letter name must bring its own
// trailing space, as "fmt " does.
void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}
Bytes Chunk(const char* tag, const Bytes& body) {
    Bytes b;
    PutTag(b, tag);
    // The declared size leaves out the pad byte added below: a three-byte body declares 3 but
    // fills 12 bytes with its header, and a reader must step over the extra one to find the next
    // chunk.
    Put32(b, static_cast<unsigned>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
    return b;
}
Bytes Fmt(unsigned format, unsigned channels, unsigned rate, unsigned bits) {
    Bytes b;
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 gives 88200 and 4.
    Put32(b, rate * channels * bits / 8);
    Put16(b, channels * bits / 8);
    Put16(b, bits);
    return b;
}
Bytes Riff(const std::vector<Bytes>& chunks, const char* kind = "WAVE") {
    Bytes body;
    PutTag(body, kind);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutTag(b, "RIFF");
    // Counts the kind tag and the chunks, but not the eight bytes of "RIFF" and the size itself.
    Put32(b, static_cast<unsigned>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Returns an empty string when the bytes parse, so a bad file that is accepted fails the caller's
// search for text.
std::string ErrorOf(const Bytes& bytes) {
    try {
        AudioClip::ParseWav(bytes, "sounds/pop.wav");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(AudioClipTest, ReadsSixteenBitStereoAndEightBitMono) {
    Bytes pcm16;
    // The cast wraps negatives to two's complement, so -32768 is stored as 0x8000. Four samples
    // over two channels make two frames.
    for (int v : {0, 32767, -32768, 16384}) Put16(pcm16, static_cast<unsigned>(v) & 0xFFFF);
    auto stereo = AudioClip::ParseWav(
        Riff({Chunk("fmt ", Fmt(1, 2, 22050, 16)), Chunk("LIST", {1, 2, 3}), Chunk("data", pcm16)}), "stereo");
    EXPECT_EQ(stereo->Channels(), 2);
    EXPECT_EQ(stereo->SampleRate(), 22050);
    EXPECT_EQ(stereo->Frames(), 2);
    EXPECT_FLOAT_EQ(stereo->Length(), 2.0f / 22050);
    // Samples are divided by 32768, so the lowest value lands exactly on -1 while the highest
    // stays just short of 1.
    const std::vector<float> expected{0, 32767.0f / 32768, -1, 0.5f};
    EXPECT_EQ(stereo->Samples(), expected);

    // Eight-bit samples are unsigned with silence at 128: 255 becomes (255 - 128) / 128 and 0
    // becomes -1. The three bytes are padded to four, yet only three frames may come out.
    auto mono = AudioClip::ParseWav(Riff({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("data", {128, 255, 0})}), "mono");
    EXPECT_EQ(mono->Frames(), 3);
    EXPECT_EQ(mono->Samples(), (std::vector<float>{0, 127.0f / 128, -1}));
    EXPECT_FLOAT_EQ(mono->Length(), 3.0f / 8000);
}

TEST(AudioClipTest, TruncatedFileIsRefusedNamingTheFile) {
    Bytes pcm(400, 128);
    Bytes wav = Riff({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("data", pcm)});
    // Cuts into the samples alone: 250 of the 400 bytes remain while the headers still declare the
    // full size.
    wav.resize(wav.size() - 150);
    const auto path = std::filesystem::temp_directory_path() / ("downroll_audio_" + std::to_string(::getpid()) + ".wav");
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // Load opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    try {
        AudioClip::Load(path.string());
        ADD_FAILURE() << "a truncated file loaded";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(path.string()), std::string::npos) << what;
        EXPECT_NE(what.find("truncated"), std::string::npos) << what;
        EXPECT_NE(what.find("'data' declares 400 bytes but 250 follow"), std::string::npos) << what;
    }
    // The whole file loads, named after it.
    wav = Riff({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("data", pcm)});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    EXPECT_EQ(AudioClip::Load(path.string())->name, path.stem().string());
    std::filesystem::remove(path);
    EXPECT_THROW(AudioClip::Load(path.string()), std::runtime_error);
}

TEST(AudioClipTest, EachKindOfBadFileSaysWhatIsWrong) {
    const Bytes fmt = Chunk("fmt ", Fmt(1, 1, 8000, 16));
    const Bytes data = Chunk("data", {0, 0, 0, 0});
    Bytes shortHeader = Riff({fmt, data});
    // Leaves only "RIFF" and the size, without the kind tag.
    shortHeader.resize(8);
    Bytes halfChunkHeader = Riff({fmt});
    // Three bytes of an eight-byte chunk header. There is no data chunk either, so a reader that
    // ignored the stray bytes would give the wrong message.
    halfChunkHeader.insert(halfChunkHeader.end(), {'d', 'a', 't'});
    Bytes notRiff = Riff({fmt, data});
    notRiff[0] = 'X';
    const struct {
        const char* what;
        Bytes bytes;
        const char* says;
    } cases[] = {
        {"short header", shortHeader, "too short"},
        {"not RIFF", notRiff, "not a RIFF file"},
        {"not WAVE", Riff({fmt, data}, "AVI "), "not WAVE"},
        {"compressed", Riff({Chunk("fmt ", Fmt(2, 1, 8000, 4)), data}), "format 2 is not plain PCM"},
        {"24 bits", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 24)), data}), "24 bits"},
        {"6 channels", Riff({Chunk("fmt ", Fmt(1, 6, 8000, 16)), data}), "6 channels"},
        {"data first", Riff({data, fmt}), "data chunk before the fmt chunk"},
        {"no data", Riff({fmt}), "no data chunk"},
        {"no fmt", Riff({Chunk("LIST", {})}), "no fmt chunk"},
        {"half a frame", Riff({fmt, Chunk("data", {0, 0, 0})}), "not whole frames"},
        {"cut in a chunk header", halfChunkHeader, "truncated chunk header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = ErrorOf(c.bytes);
        EXPECT_NE(error.find("sounds/pop.wav"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

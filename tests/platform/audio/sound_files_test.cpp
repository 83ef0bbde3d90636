// The committed effects load through our WAV reader and keep the shape a player should hear:
// short, one loudness, never touching full scale, no click at an edge, loops without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace {
struct SoundCase {
    const char* name;
    float maxSeconds;
    bool loops;  // its end runs straight into its start
};

constexpr SoundCase Sounds[] = {
    {"pop", 1, false},         {"success", 1, false},   {"fail", 1, false},    {"collect", 1, false},
    {"firecracker", 1, false}, {"repeat", 1.25f, true}, {"roll", 2.05f, true},
};

std::shared_ptr<AudioClip> Load(const char* name) {
    return AudioClip::Load(std::string(DOWNROLL_SOURCE_DIR) + "/assets/sounds/" + name + ".wav");
}

// One biquad section from the usual cookbook formulas, run over the samples in place.
void Biquad(std::vector<double>& x, double b0, double b1, double b2, double a0, double a1, double a2) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
        const double y = (b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
}

// The loudest tenth of a second after K-weighting, in dB: the measure the generator matches.
double Loudness(const AudioClip& c) {
    std::vector<double> x(c.Samples().begin(), c.Samples().end());
    const double fs = c.SampleRate();
    {  // high shelf, +4 dB from 1.5 kHz
        const double A = std::pow(10.0, 4.0 / 40), w = 2 * M_PI * 1500 / fs, cs = std::cos(w);
        const double al = std::sin(w) / (2 * 0.707), r = 2 * std::sqrt(A) * al;
        Biquad(x, A * ((A + 1) + (A - 1) * cs + r), -2 * A * ((A - 1) + (A + 1) * cs), A * ((A + 1) + (A - 1) * cs - r),
               (A + 1) - (A - 1) * cs + r, 2 * ((A - 1) - (A + 1) * cs), (A + 1) - (A - 1) * cs - r);
    }
    {  // low cut at 38 Hz
        const double w = 2 * M_PI * 38 / fs, cs = std::cos(w), al = std::sin(w) / (2 * 0.5);
        Biquad(x, (1 + cs) / 2, -(1 + cs), (1 + cs) / 2, 1 + al, -2 * cs, 1 - al);
    }
    const size_t window = static_cast<size_t>(fs / 10);
    double sum = 0, best = 0;
    for (size_t i = 0; i < x.size() + window; ++i) {
        if (i < x.size()) sum += x[i] * x[i];
        if (i >= window) sum -= x[i - window] * x[i - window];
        best = std::max(best, sum);
    }
    return -0.691 + 10 * std::log10(best / static_cast<double>(window));
}

float LargestStep(const std::vector<float>& s) {
    float largest = 0;
    for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    return largest;
}

class SoundFilesTest : public ::testing::TestWithParam<SoundCase> {};
}  // namespace

TEST_P(SoundFilesTest, IsShortMonoUnclippedAndStartsAndEndsCleanly) {
    const SoundCase& c = GetParam();
    const auto clip = Load(c.name);
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_GT(clip->Length(), 0.1f);
    EXPECT_LE(clip->Length(), c.maxSeconds);
    const auto& s = clip->Samples();
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    EXPECT_LT(std::max(-*lo, *hi), 0.9f) << "peaks stay under -1 dBFS, so nothing clips or crackles";
    if (c.loops) {
        // Across the seam the wave moves no more than it does between neighbours inside.
        EXPECT_LE(std::fabs(s.front() - s.back()), LargestStep(s));
    } else {
        // A sample away from zero at either edge is heard as a click when the clip starts or ends.
        EXPECT_LT(std::fabs(s.front()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundFilesTest, ::testing::ValuesIn(Sounds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundFiles, AllShareOneLoudness) {
    std::vector<double> loudness;
    for (const SoundCase& c : Sounds) loudness.push_back(Loudness(*Load(c.name)));
    const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LT(*loudest - *quietest, 1.0) << "run tools/make_sounds.sh to match them; quietest "
                                         << Sounds[quietest - loudness.begin()].name << ", loudest "
                                         << Sounds[loudest - loudness.begin()].name;
    EXPECT_GT(*quietest, -20.0) << "loud enough to hear over the others";
}

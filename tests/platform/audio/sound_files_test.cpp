// The committed effects load through our WAV reader and keep the shape the game expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_clip.h"

namespace {
struct SoundCase {
    const char* name;
    float maxSeconds;
};

class SoundFilesTest : public ::testing::TestWithParam<SoundCase> {};

float Rms(const AudioClip& c) {
    double sum = 0;
    for (float s : c.Samples()) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(c.Samples().size())));
}
}  // namespace

TEST_P(SoundFilesTest, LoadsAsShortMonoAtTheSharedLoudness) {
    const SoundCase& c = GetParam();
    const auto clip = AudioClip::Load(std::string(DOWNROLL_SOURCE_DIR) + "/assets/sounds/" + c.name + ".wav");
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_GT(clip->Length(), 0.05f);
    EXPECT_LE(clip->Length(), c.maxSeconds);
    EXPECT_NEAR(Rms(*clip), 0.19f, 0.01f) << "tools/make_sounds.sh matches every clip's loudness";
    const auto [lo, hi] = std::minmax_element(clip->Samples().begin(), clip->Samples().end());
    EXPECT_LT(std::max(-*lo, *hi), 0.95f) << "no clip touches full scale";
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundFilesTest,
                         ::testing::Values(SoundCase{"repeat", 1.25f}, SoundCase{"success", 1}, SoundCase{"fail", 1},
                                           SoundCase{"collect", 1}, SoundCase{"firecracker", 1},
                                           SoundCase{"pop", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundFiles, TheRepeatLoopHasNoSeam) {
    const auto clip = AudioClip::Load(std::string(DOWNROLL_SOURCE_DIR) + "/assets/sounds/repeat.wav");
    const auto& s = clip->Samples();
    // Across the seam the wave moves no more than it does between any two neighbours inside.
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
}

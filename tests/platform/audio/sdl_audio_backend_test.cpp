// The SDL mixer on the dummy driver, which consumes sound in real time without a sound card:
// positions advance as frames are mixed, clips end, and the mixing itself is checked buffer by
// buffer on a held device.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/engine/prefab.h"
#include "support/engine_fixture.h"

namespace {
using namespace std::chrono_literals;

// Drives the real SDL backend in two ways. The first tests let the device consume sound and wait
// for progress; the later ones pause the device and pull buffers through MixFrames, so positions
// move only by the frames they ask for and exact values can be checked.
class SdlAudioBackendTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Must come before Open, as SDL looks at this variable when it picks its audio driver.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto b = SdlAudioBackend::Open();
        // Skipping here leaves backend null; the test body does not run, but TearDown still does.
        if (!b) GTEST_SKIP() << "the dummy audio driver opened no device: " << SDL_GetError();
        backend = b.get();
        AudioBackend::Install(std::move(b));
    }
    void TearDown() override {
        EngineTest::TearDown();
        AudioBackend::Install(nullptr);
    }
    // A clip whose every sample is `value`, so a mixed buffer shows which voices sounded.
    static AudioClipPtr Constant(int frames, float value, int rate = 44100, int channels = 1) {
        // Samples are interleaved, so a clip needs frames times channels of them.
        return std::make_shared<AudioClip>("tone", rate, channels,
                                           std::vector<float>(static_cast<size_t>(frames * channels), value));
    }
    AudioSource& Source(AudioClipPtr clip) {
        auto& s = GameObject::Create("Speaker").AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    // Polls until `done` holds; the deadline is generous because only progress matters here.
    static bool Eventually(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(2ms);
        }
        // One last look after the deadline, in case the condition came true during the final
        // sleep.
        return done();
    }
    std::vector<float> MixFrames(int frames) {
        // Left and right alternate, so out[2 * i] is the left side of frame i and out[2 * i + 1]
        // the right.
        std::vector<float> out(static_cast<size_t>(frames * SdlAudioBackend::OutputChannels), 0.0f);
        backend->Mix(out.data(), frames);
        return out;
    }
    SdlAudioBackend* backend = nullptr;
};
}  // namespace

TEST_F(SdlAudioBackendTest, PositionAdvancesWhilePlayingAndTheSourceStopsAtTheEnd) {
    auto& s = Source(Constant(44100 / 4, 0.1f));  // a quarter second
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    ASSERT_TRUE(Eventually([&] { return s.Time() > 0; })) << "the device never consumed the clip";
    const float early = s.Time();
    // Only an upper bound: how far the device has got by now depends on the machine's timing.
    EXPECT_LE(early, 0.25f);
    ASSERT_TRUE(Eventually([&] { return !s.IsPlaying(); })) << "the clip never ended";
    EXPECT_EQ(s.Time(), 0) << "a finished clip has no position";
    EXPECT_FALSE(s.IsPaused());
}

TEST_F(SdlAudioBackendTest, ALoopKeepsPlayingPastItsLengthAndPausingTheDeviceHoldsIt) {
    auto& s = Source(Constant(441, 0.1f));  // 10 ms
    s.loop = true;
    s.Play();
    ASSERT_TRUE(Eventually([&] { return s.Time() > 0; }));
    std::this_thread::sleep_for(100ms);  // ten times the clip's length
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_LT(s.Time(), 0.01f);

    backend->SetPaused(true);
    // Read after the pause, since the device may still mix up to that moment.
    const float held = s.Time();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(s.Time(), held) << "nothing is mixed while the game is paused";
    EXPECT_TRUE(s.IsPlaying()) << "a paused game does not stop its sounds";
    backend->SetPaused(false);
    // Tests for a different position rather than a later one, because the loop may have wrapped to
    // a smaller value.
    EXPECT_TRUE(Eventually([&] { return s.Time() != held; }));
}

// From here on the device is held and the test mixes the buffers itself.
TEST_F(SdlAudioBackendTest, MixesVolumesChannelsAndEndsOnTheLastFrame) {
    backend->SetPaused(true);
    auto& quiet = Source(Constant(100, 0.5f));
    // Set before Play, so it applies from the first mixed frame without waiting for an Update.
    quiet.volume = 0.5f;
    // Four samples are two frames, with 0.1 on the left and -0.1 on the right.
    auto& stereo = Source(std::make_shared<AudioClip>("lr", 44100, 2, std::vector<float>{0.1f, -0.1f, 0.1f, -0.1f}));
    quiet.Play();
    stereo.Play();

    std::vector<float> out = MixFrames(2);
    // The mono clip goes to both sides at 0.5 * 0.5 = 0.25, and the stereo clip adds its own value
    // to each side.
    EXPECT_FLOAT_EQ(out[0], 0.25f + 0.1f);
    EXPECT_FLOAT_EQ(out[1], 0.25f - 0.1f);
    EXPECT_FALSE(stereo.IsPlaying()) << "two frames mixed: the stereo clip is over";
    EXPECT_NEAR(quiet.Time(), 2.0 / 44100, 1e-9);

    out = MixFrames(200);
    // Two frames were mixed before this buffer, so index 97 is clip frame 99, the last of its 100.
    // It sounds at full level: a clip that reaches its own end is not faded.
    EXPECT_FLOAT_EQ(out[2 * 97], 0.25f) << "frame 99 of the clip";
    EXPECT_FLOAT_EQ(out[2 * 98], 0.0f) << "past the end: silence";
    EXPECT_FALSE(quiet.IsPlaying());
    EXPECT_EQ(quiet.Time(), 0);
}

TEST_F(SdlAudioBackendTest, MuteSeekPauseAndOneShots) {
    backend->SetPaused(true);
    auto& s = Source(Constant(44100, 0.2f));
    s.Play();
    // Takes effect at once, unlike the mute below, which waits for a frame.
    s.SetTime(0.5f);
    EXPECT_NEAR(s.Time(), 0.5f, 1e-6);

    s.mute = true;
    Frames(1);  // the source hands its settings over in Update
    EXPECT_EQ(MixFrames(4)[0], 0.0f);
    s.mute = false;
    Frames(1);
    EXPECT_FLOAT_EQ(MixFrames(4)[0], 0.2f);

    s.Pause();
    const float held = s.Time();
    EXPECT_TRUE(s.IsPaused());
    // Silent from the first frame, so Pause holds the voice without the fade that Stop gives it.
    EXPECT_EQ(MixFrames(64)[0], 0.0f);
    EXPECT_EQ(s.Time(), held);
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());

    // The second argument scales the one-shot alone: 0.3 * 0.5 = 0.15 on top of the clip's 0.2.
    s.PlayOneShot(Constant(1000, 0.3f), 0.5f);
    EXPECT_FLOAT_EQ(MixFrames(1)[0], 0.2f + 0.15f);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    // One frame more than the fade, so the last frame holds nothing of the stopped clip. The
    // one-shot's 1000 frames must outlast this buffer for the check to mean anything.
    const std::vector<float> after = MixFrames(SdlAudioBackend::FadeOutFrames + 1);
    EXPECT_FLOAT_EQ(after.back(), 0.15f) << "Stop does not cut a one-shot";
}

TEST_F(SdlAudioBackendTest, StoppingOrRestartingASoundingVoiceFadesItOutRatherThanCuttingIt) {
    backend->SetPaused(true);
    constexpr int Fade = SdlAudioBackend::FadeOutFrames;
    auto& s = Source(Constant(44100, 0.25f));
    s.Play();
    // The voice has to have been heard before Stop, or there would be nothing to fade.
    MixFrames(8);
    s.Stop();
    std::vector<float> out = MixFrames(Fade + 8);
    EXPECT_NEAR(out[0], 0.25f, 0.01f) << "the first frame after Stop still sounds";
    // Walks the left side frame by frame: the level may only fall, and by less than 0.01 at a
    // time. An even fade from 0.25 needs more than 25 frames for that.
    float largestStep = 0;
    for (int i = 1; i < Fade + 8; ++i) {
        EXPECT_LE(out[2 * i], out[2 * (i - 1)]) << "frame " << i;
        largestStep = std::max(largestStep, out[2 * (i - 1)] - out[2 * i]);
    }
    EXPECT_LT(largestStep, 0.01f) << "no step a listener hears as a click";
    EXPECT_EQ(out[2 * (Fade + 7)], 0.0f) << "silent once the fade is over";

    s.Play();
    MixFrames(8);
    s.Play();  // a restart: the new start sounds over the old one dying away
    out = MixFrames(Fade + 8);
    // Old and new voice overlap at 0.25 each; once the fade is over, only the new one's 0.25 is
    // left.
    EXPECT_NEAR(out[0], 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(out[2 * (Fade + 7)], 0.25f);
    EXPECT_NEAR(s.Time(), (Fade + 8) / 44100.0, 1e-9) << "the restarted voice runs from its start";

    s.Stop();
    // Mixes the stopped voice's fade away, so the next buffer holds nothing but the new start.
    MixFrames(Fade + 8);
    s.Play();
    s.Play();  // twice before anything was heard: one start, not two on top of each other
    EXPECT_FLOAT_EQ(MixFrames(1)[0], 0.25f);
}

TEST_F(SdlAudioBackendTest, PitchRunsTheClipFasterOrSlowerAndCanChangeWhilePlaying) {
    backend->SetPaused(true);
    std::vector<float> ramp(400);
    // Sample i holds i / 1000, so an output value tells which clip frame was read.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1000;
    auto& s = Source(std::make_shared<AudioClip>("ramp", 44100, 1, ramp));
    s.pitch = 2;
    s.Play();
    std::vector<float> out = MixFrames(3);
    EXPECT_FLOAT_EQ(out[2], 0.002f) << "every other frame of the clip";
    EXPECT_FLOAT_EQ(out[4], 0.004f);
    // Three output frames at double pitch use up six clip frames.
    EXPECT_NEAR(s.Time(), 6.0 / 44100, 1e-9);
    s.pitch = 0.5f;
    // The held device mixes nothing during this frame, so the clip still stands at frame 6. At
    // half pitch the next reads are 6 and 6.5, the latter blended from its two neighbours.
    Frames(1);  // the source hands its settings over in Update
    out = MixFrames(2);
    EXPECT_FLOAT_EQ(out[0], 0.006f) << "carries on from where it was";
    EXPECT_FLOAT_EQ(out[2], 0.0065f) << "half a frame on";
}

TEST_F(SdlAudioBackendTest, ClipsAtAnotherRateArePlayedAtTheirOwnSpeed) {
    backend->SetPaused(true);
    std::vector<float> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 100;
    // At half the output rate each mixed frame moves half a clip frame, so output frame 1 falls
    // between samples 0 and 0.01, and frame 2 lands on 0.01.
    auto& s = Source(std::make_shared<AudioClip>("ramp", 22050, 1, ramp));
    s.Play();
    const std::vector<float> out = MixFrames(4);
    EXPECT_FLOAT_EQ(out[2], 0.005f) << "halfway between the first two frames";
    EXPECT_FLOAT_EQ(out[4], 0.01f);
    // Four output frames are two clip frames, and 2 / 22050 is the same time as 4 / 44100.
    EXPECT_NEAR(s.Time(), 4.0 / 44100, 1e-9) << "position in seconds of the clip, whatever its rate";
}

TEST_F(SdlAudioBackendTest, LoudMomentsAreRoundedOffUnderFullScaleNotWrappedOrSquared) {
    backend->SetPaused(true);
    // Plays two equal clips together and returns the first mixed sample, so the unshaped sum is
    // twice the argument.
    const auto level = [&](float each) {
        Source(Constant(10, each)).Play();
        Source(Constant(10, each)).Play();
        const float first = MixFrames(1)[0];
        // Sixteen frames outlast the ten-frame clips; a leftover voice would add to the next
        // measurement.
        MixFrames(16);  // play both out before the next pair
        return first;
    };
    EXPECT_FLOAT_EQ(level(0.3f), 0.6f) << "below the knee the mix is exact";
    // Sums of 1.6 and 3.0, both beyond full scale, must still come out in order and no higher than
    // 1.
    const float loud = level(0.8f), louder = level(1.5f);
    EXPECT_GT(loud, 0.95f);
    EXPECT_GT(louder, loud) << "still louder, not flattened to one level";
    EXPECT_LE(louder, 1.0f);
}

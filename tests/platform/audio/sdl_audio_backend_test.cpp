// The SDL mixer on the dummy driver, which consumes sound in real time without a sound card:
// positions advance as frames are mixed, clips end, and the mixing itself is checked buffer by
// buffer on a held device.
#include <SDL.h>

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

class SdlAudioBackendTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto b = SdlAudioBackend::Open();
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
        return done();
    }
    std::vector<float> MixFrames(int frames) {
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
    const float held = s.Time();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(s.Time(), held) << "nothing is mixed while the game is paused";
    EXPECT_TRUE(s.IsPlaying()) << "a paused game does not stop its sounds";
    backend->SetPaused(false);
    EXPECT_TRUE(Eventually([&] { return s.Time() != held; }));
}

// From here on the device is held and the test mixes the buffers itself.
TEST_F(SdlAudioBackendTest, MixesVolumesChannelsAndEndsOnTheLastFrame) {
    backend->SetPaused(true);
    auto& quiet = Source(Constant(100, 0.5f));
    quiet.volume = 0.5f;
    auto& stereo = Source(std::make_shared<AudioClip>("lr", 44100, 2, std::vector<float>{0.1f, -0.1f, 0.1f, -0.1f}));
    quiet.Play();
    stereo.Play();

    std::vector<float> out = MixFrames(2);
    EXPECT_FLOAT_EQ(out[0], 0.25f + 0.1f);
    EXPECT_FLOAT_EQ(out[1], 0.25f - 0.1f);
    EXPECT_FALSE(stereo.IsPlaying()) << "two frames mixed: the stereo clip is over";
    EXPECT_NEAR(quiet.Time(), 2.0 / 44100, 1e-9);

    out = MixFrames(200);
    EXPECT_FLOAT_EQ(out[2 * 97], 0.25f) << "frame 99 of the clip";
    EXPECT_FLOAT_EQ(out[2 * 98], 0.0f) << "past the end: silence";
    EXPECT_FALSE(quiet.IsPlaying());
    EXPECT_EQ(quiet.Time(), 0);
}

TEST_F(SdlAudioBackendTest, MuteSeekPauseAndOneShots) {
    backend->SetPaused(true);
    auto& s = Source(Constant(44100, 0.2f));
    s.Play();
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
    EXPECT_EQ(MixFrames(64)[0], 0.0f);
    EXPECT_EQ(s.Time(), held);
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());

    s.PlayOneShot(Constant(10, 0.3f), 0.5f);
    EXPECT_FLOAT_EQ(MixFrames(1)[0], 0.2f + 0.15f);
    s.Stop();
    EXPECT_FLOAT_EQ(MixFrames(1)[0], 0.15f) << "Stop does not cut a one-shot";
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(SdlAudioBackendTest, ClipsAtAnotherRateArePlayedAtTheirOwnSpeed) {
    backend->SetPaused(true);
    std::vector<float> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 100;
    auto& s = Source(std::make_shared<AudioClip>("ramp", 22050, 1, ramp));
    s.Play();
    const std::vector<float> out = MixFrames(4);
    EXPECT_FLOAT_EQ(out[2], 0.005f) << "halfway between the first two frames";
    EXPECT_FLOAT_EQ(out[4], 0.01f);
    EXPECT_NEAR(s.Time(), 4.0 / 44100, 1e-9) << "position in seconds of the clip, whatever its rate";
}

TEST_F(SdlAudioBackendTest, LoudVoicesAreClippedNotWrapped) {
    backend->SetPaused(true);
    Source(Constant(10, 0.8f)).Play();
    Source(Constant(10, 0.8f)).Play();
    EXPECT_EQ(MixFrames(1)[0], 1.0f);
}

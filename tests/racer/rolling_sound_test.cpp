// The player's rolling rumble follows the wheel's speed, drops back in the air, and is silent
// when the wheel stands, when the sound is switched off, and held while the game is paused.
#include "core/player_prefs_manager.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/engine/prefab.h"
#include "platform/physics/rigid_body.h"
#include "platform/services/player_prefs.h"
#include "racer/ground_detector.h"
#include "racer/rolling_sound.h"
#include "support/engine_fixture.h"

namespace {
class RollingSoundTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::Install(nullptr);
        AudioBackend::Install(std::make_unique<NullAudioBackend>());
        wheel = &GameObject::Create("Wheel").AddComponent<Rigidbody>();
        wheel->useGravity = false;  // the speed stays what the test sets
        GameObject& g = GameObject::Create("Rumble");
        source = &g.AddComponent<AudioSource>();
        source->clip = std::make_shared<AudioClip>("roll", 1000, 1, std::vector<float>(1000, 0.0f));
        source->loop = true;
        rolling = &g.AddComponent<RollingSound>();
        rolling->Wheel = *wheel;
        rolling->Source = *source;
    }
    void TearDown() override {
        EngineTest::TearDown();
        AudioBackend::Install(nullptr);
    }
    // Rolls at `speed` long enough for the rumble to settle.
    void RollAt(float speed, float seconds = 1) {
        wheel->SetVelocity({speed, 0, 0});
        RunFor(seconds);
    }
    float FullVolume() const { return rolling->MaxVolume; }

    Rigidbody* wheel = nullptr;
    AudioSource* source = nullptr;
    RollingSound* rolling = nullptr;
};
}  // namespace

TEST_F(RollingSoundTest, SilentAtRestThenLouderAndHigherWithSpeedUpToFullSpeed) {
    RollAt(0);
    EXPECT_FALSE(source->IsPlaying());

    RollAt(10);
    ASSERT_TRUE(source->IsPlaying());
    const float volume = source->volume, pitch = source->pitch;
    EXPECT_NEAR(volume, FullVolume() * 10 / rolling->FullSpeed, 0.01f);
    EXPECT_GT(pitch, rolling->MinPitch);

    RollAt(rolling->FullSpeed);
    EXPECT_GT(source->volume, volume);
    EXPECT_GT(source->pitch, pitch);
    RollAt(rolling->FullSpeed * 2);
    EXPECT_NEAR(source->volume, FullVolume(), 0.01f) << "no louder past full speed";
    EXPECT_FLOAT_EQ(source->pitch, rolling->MaxPitch);

    RollAt(0);
    EXPECT_FALSE(source->IsPlaying()) << "fades away and lets go once the wheel stands";
}

TEST_F(RollingSoundTest, OffTheGroundOnlyAShareIsLeft) {
    RollAt(20);
    const float grounded = source->volume;
    // A detector that touches nothing: the wheel is in the air.
    rolling->Ground = GameObject::Create("Feet").AddComponent<GroundDetector>();
    RollAt(20);
    EXPECT_NEAR(source->volume, grounded * rolling->AirShare, 0.01f);
}

TEST_F(RollingSoundTest, TheSoundSwitchSilencesItAtOnceAndBringsItBack) {
    RollAt(20);
    ASSERT_TRUE(source->IsPlaying());
    PlayerPrefsManager::SetSound(0);
    Frames(1);
    EXPECT_FALSE(source->IsPlaying());
    RollAt(20);
    EXPECT_FALSE(source->IsPlaying()) << "stays silent at speed";
    PlayerPrefsManager::SetSound(1);
    RollAt(20);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(RollingSoundTest, APausedGameHoldsTheRumbleAsItWas) {
    RollAt(20);
    const float volume = source->volume, pitch = source->pitch;
    Engine::Get().SetPaused(true);
    wheel->SetVelocity({0, 0, 0});
    Frames(60);  // game time stands still while paused
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->volume, volume);
    EXPECT_EQ(source->pitch, pitch);
    Engine::Get().SetPaused(false);
    RollAt(0);
    EXPECT_FALSE(source->IsPlaying());
}

// Sources over the null backend: positions follow game time, clips end at their length
// unless they loop, and pause, stop and switching off behave as a player hears them.
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/engine/prefab.h"
#include "support/engine_fixture.h"

namespace {
// Runs sources against a NullAudioBackend, whose Played() list shows which sounds were really
// started.
class AudioSourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto b = std::make_unique<NullAudioBackend>();
        // Taken before the move below empties b; from then on the installed backend is owned
        // elsewhere and this pointer only observes it.
        backend = b.get();
        AudioBackend::Install(std::move(b));
    }
    void TearDown() override {
        // The engine is torn down while the backend is still installed, so a source that is shut
        // down here can still reach it.
        EngineTest::TearDown();
        AudioBackend::Install(nullptr);
    }
    // Half a second of silence.
    static AudioClipPtr Clip(const std::string& name, float seconds = 0.5f) {
        // At 1000 mono frames a second, the default half second is 500 samples.
        return std::make_shared<AudioClip>(name, 1000, 1, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.0f));
    }
    AudioSource& Source(AudioClipPtr clip) {
        auto& s = GameObject::Create("Speaker").AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    NullAudioBackend* backend = nullptr;
};
}  // namespace

TEST_F(AudioSourceTest, PositionFollowsGameTimeAndPlayingEndsAtTheClipLength) {
    auto& s = Source(Clip("pop"));
    Frames(3);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0);
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0);
    // Twelve frames of 1/60 s make 0.2 s. The two runs below reach 0.45 s and then 0.51 s, either
    // side of the clip's 0.5 s end.
    Frames(12);
    EXPECT_NEAR(s.Time(), 0.2f, 1e-4f);
    RunFor(0.25f);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 0.45f, 1e-4f);
    RunFor(0.06f);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0);
    EXPECT_EQ(backend->Played(), (std::vector<std::string>{"pop"}));
}

TEST_F(AudioSourceTest, PlayRestartsStopRewindsPauseHolds) {
    auto& s = Source(Clip("chime", 1));
    s.Play();
    RunFor(0.3f);
    s.Play();
    EXPECT_EQ(s.Time(), 0) << "Play restarts";
    RunFor(0.2f);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(s.IsPaused());
    // Twice the clip's length, so a pause that let time run on would end it.
    RunFor(2);
    EXPECT_NEAR(s.Time(), 0.2f, 1e-4f) << "a paused clip neither moves nor ends";
    s.UnPause();
    RunFor(0.3f);
    EXPECT_NEAR(s.Time(), 0.5f, 1e-4f);
    s.SetTime(0.9f);
    EXPECT_NEAR(s.Time(), 0.9f, 1e-6f);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0);
    s.UnPause();
    EXPECT_FALSE(s.IsPlaying()) << "nothing to carry on after Stop";
}

TEST_F(AudioSourceTest, LoopingClipWrapsAndPlaysOutItsCycleWhenLoopingStops) {
    auto& s = Source(Clip("repeat"));
    s.loop = true;
    s.Play();
    // Two full cycles of 0.5 s and 0.2 s into the third.
    RunFor(1.2f);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 0.2f, 1e-3f);
    s.loop = false;
    // One frame lets the source pass the changed flag on. The clip is then near 0.22 s, so 0.25 s
    // more stays inside the cycle and another 0.1 s crosses its end.
    Frames(1);
    EXPECT_TRUE(s.IsPlaying());
    RunFor(0.25f);
    EXPECT_TRUE(s.IsPlaying());
    RunFor(0.1f);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, SwitchedOffOrDestroyedSourcesFallSilent) {
    auto& a = Source(Clip("a", 5));
    auto& b = Source(Clip("b", 5));
    a.Play();
    b.Play();
    a.gameObject().SetActive(false);
    EXPECT_FALSE(a.IsPlaying());
    a.Play();
    EXPECT_FALSE(a.IsPlaying()) << "a switched-off source does not play";
    Destroy(b.gameObject());
    Frames(1);
    auto& c = Source(nullptr);
    c.Play();
    EXPECT_FALSE(c.IsPlaying()) << "no clip, no sound";
    c.PlayOneShot(Clip("sparkle"));
    EXPECT_FALSE(c.IsPlaying()) << "a one-shot is not the source's clip";
    // "a" is listed once, so the Play on the switched-off source did not reach the backend, and
    // neither did the Play without a clip.
    EXPECT_EQ(backend->Played(), (std::vector<std::string>{"a", "b", "sparkle"}));
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWheneverTheObjectIsSwitchedOn) {
    Prefab speaker = [](Transform* parent) -> GameObject& {
        auto& g = GameObject::Create("Music", parent);
        auto& s = g.AddComponent<AudioSource>();
        // Set after AddComponent, which works because Instantiate holds back Awake until the whole
        // tree is built; the source then finds both its clip and the flag.
        s.clip = Clip("theme");
        s.playOnAwake = true;
        return g;
    };
    GameObject& g = Instantiate(speaker);
    AudioSource& s = *g.GetComponent<AudioSource>();
    EXPECT_TRUE(s.IsPlaying());
    RunFor(0.2f);
    // No frame runs between the two switches, so the restart comes from the switching itself.
    g.SetActive(false);
    g.SetActive(true);
    EXPECT_TRUE(s.IsPlaying()) << "switched on again, it plays again";
    EXPECT_EQ(s.Time(), 0);
}

TEST_F(AudioSourceTest, PitchSetsHowFastTheClipRunsAndAChangeCarriesOnFromWhereItWas) {
    auto& s = Source(Clip("hum", 1));
    s.pitch = 2;
    s.Play();
    Frames(15);  // a quarter second of game time: half a second of clip
    EXPECT_NEAR(s.Time(), 0.5f, 1e-4f);
    s.pitch = 0.5f;
    Frames(1);  // the source hands the change over in Update
    // Measured after the frame that hands the pitch over, so the check does not depend on which
    // speed that frame ran at.
    const float at = s.Time();
    RunFor(0.5f);
    EXPECT_NEAR(s.Time() - at, 0.25f, 1e-3f) << "no jump when the pitch changes, then half speed";
    EXPECT_TRUE(s.IsPlaying());
    // The clip stands near 0.77 s. At four times, one frame adds about 0.07 s and leaves it
    // playing, while a hundred times would add 1.67 s. The 0.1 s that follows adds 0.4 s and ends
    // it.
    s.pitch = 100;
    Frames(1);
    EXPECT_TRUE(s.IsPlaying()) << "held at four times, a frame does not run through the rest of the clip";
    RunFor(0.1f);
    EXPECT_FALSE(s.IsPlaying());
}

// Sound and vibration switches, the repeat sound's 70 % rule, the presets, greetings, settings.
#include "core/player_prefs_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "support/game_fixture.h"
#include "ui/greetings_manager.h"
#include "ui/haptic_manager.h"
#include "ui/haptic_presets.h"
#include "ui/settings_manager.h"
#include "ui/sound_manager.h"

namespace {
class FeedbackTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Boot();
        // Drops what was heard while the game booted, so a test sees only the sounds it causes
        // itself; the haptic calls are cleared for the same reason.
        played.clear();
        listener = SoundManager::Played.AddListener([this](const std::string& n) { played.push_back(n); });
        haptics->Clear();
    }
    void TearDown() override {
        // The listener captures this fixture, while the event is static and outlives it, so it
        // must be removed before the fixture goes away.
        SoundManager::Played.RemoveListener(listener);
        GameTest::TearDown();
    }
    static SoundManager& Sound() { return *SoundManager::Instance; }
    std::vector<std::string> played;
    int listener = 0;
};
}  // namespace

TEST_F(FeedbackTest, SoundSwitchSilencesEveryEffectAndSwapsTheIcons) {
    // The icon can only be seen while the settings panel is open, so a closed panel passes as
    // well.
    EXPECT_TRUE(Visible("SoundOnIcon") || !Visible("SettingsPanel"));
    Sound().SwitchSound();
    EXPECT_EQ(PlayerPrefsManager::GetSound(), 0);
    EXPECT_FALSE(Sound().SoundOnIcon->ActiveSelf());
    EXPECT_TRUE(Sound().SoundOffIcon->ActiveSelf());
    Sound().PlaySuccess();
    Sound().PlayFail();
    Sound().PlayCollect();
    Sound().PlayFireCracker();
    Sound().PlayPop();
    Sound().PlayRepeat();
    EXPECT_TRUE(played.empty());
    Sound().SwitchSound();
    EXPECT_TRUE(Sound().SoundOnIcon->ActiveSelf());
    Sound().PlaySuccess();
    // The list was still empty after the six silenced calls, so it holds exactly the one sound
    // played since the switch came back on.
    EXPECT_EQ(played, std::vector<std::string>{"Success"});
}

TEST_F(FeedbackTest, RepeatRestartsOnlyPastSeventyPercentAndPopNeverInterruptsItself) {
    AudioSource& repeat = *Sound().SoundRepeat;
    ASSERT_TRUE(repeat.clip) << "assets/sounds/repeat.wav";
    // Positions are set as fractions of the clip's length, so the cases hold whatever the length
    // of the sound.
    const float length = repeat.clip->Length();
    Sound().PlayRepeat();
    ASSERT_EQ(played.size(), 1u) << "not playing: plays";
    const std::pair<float, bool> cases[] = {{0.5f, false}, {0.69f, false}, {0.75f, true}};
    for (auto [fraction, restarts] : cases) {
        played.clear();
        // Jumps straight to the position instead of waiting. 0.69 must play on and 0.75 must
        // restart, which encloses the 70 % limit from both sides.
        repeat.SetTime(fraction * length);
        Sound().PlayRepeat();
        EXPECT_EQ(played.size(), restarts ? 1u : 0u) << fraction * 100 << " % through";
        if (restarts) {
            // A position near the start shows that the clip really began again and did not just
            // report a play at 75 %.
            EXPECT_LT(repeat.Time(), 0.1f * length);
        }
    }
    played.clear();
    // The last case restarted the clip from its beginning, so its whole length must pass before it
    // has ended.
    RunFor(length + 0.2f);
    Sound().PlayRepeat();
    EXPECT_EQ(played.size(), 1u) << "after it ended it plays again";

    played.clear();
    Sound().PlayPop();
    Sound().PlayPop();
    EXPECT_EQ(played.size(), 1u) << "a pop while one plays is dropped";
    Sound().PlayCollect();
    Sound().PlayCollect();
    // One pop plus two collects; no time passes between the calls, so the second collect comes
    // while the first still plays.
    EXPECT_EQ(played.size(), 3u) << "the other effects restart";
}

TEST_F(FeedbackTest, PresetsObeyVibeExactlyOneButTheDefaultAlwaysVibrates) {
    HapticPresets& h = *HapticPresets::Instance;
    struct Case {
        void (HapticPresets::*trigger)();
        std::vector<long> timings;
        std::vector<int> amplitudes;
    };
    // Timings and amplitudes pair up by index, and an amplitude of 0 is a pause. Success is thus
    // 20 at strength 40, a pause of 20, then 80 at 255.
    const Case patterns[] = {
        {&HapticPresets::TriggerSuccess, {0, 20, 20, 80}, {0, 40, 0, 255}},
        {&HapticPresets::TriggerWarning, {0, 80, 20, 40}, {0, 255, 0, 120}},
        {&HapticPresets::TriggerFailure, {0, 40, 20, 40, 20, 80, 20, 20}, {0, 120, 0, 120, 0, 255, 0, 40}},
        {&HapticPresets::TriggerLightImpact, {0, 20}, {0, 40}},
        {&HapticPresets::TriggerMediumImpact, {0, 40}, {0, 120}},
        {&HapticPresets::TriggerHeavyImpact, {0, 80}, {0, 255}},
    };
    for (const Case& c : patterns) {
        // Cleared for each preset, so its call is always the first and only one recorded.
        haptics->Clear();
        (h.*c.trigger)();
        ASSERT_EQ(haptics->Calls().size(), 1u);
        EXPECT_EQ(haptics->Calls()[0].kind, "pattern");
        EXPECT_EQ(haptics->Calls()[0].timings, c.timings);
        EXPECT_EQ(haptics->Calls()[0].amplitudes, c.amplitudes);
        EXPECT_EQ(haptics->Calls()[0].repeatIndex, -1);
    }
    haptics->Clear();
    h.TriggerVibrate();
    h.TriggerSelection();
    // These two are single pulses rather than patterns, recorded in the order they were triggered.
    ASSERT_EQ(haptics->Calls().size(), 2u);
    EXPECT_EQ(haptics->Calls()[0].ms, 40);
    EXPECT_EQ(haptics->Calls()[0].amplitude, -1);
    EXPECT_EQ(haptics->Calls()[1].ms, 20);
    EXPECT_EQ(haptics->Calls()[1].amplitude, 40);

    for (int vibe : {0, 2}) {  // only exactly 1 is on for the presets
        // Written directly, since the switch itself is only seen to store 0 and 1. With 2 the
        // presets must stay silent just as with 0, and the one call left is the default's.
        PlayerPrefs::SetInt("Vibe", vibe);
        haptics->Clear();
        h.TriggerMediumImpact();
        h.TriggerVibrate();
        h.TriggerDefault();
        ASSERT_EQ(haptics->Calls().size(), 1u) << "Vibe " << vibe;
        EXPECT_EQ(haptics->Calls()[0].kind, "default");
    }
}

TEST_F(FeedbackTest, VibrationSwitchIconsFollowNonZero) {
    HapticManager& m = *HapticManager::Instance;
    // Relies on vibration being on after boot, so that the first switch turns it off.
    m.SwitchVibe();
    EXPECT_EQ(PlayerPrefsManager::GetVibe(), 0);
    EXPECT_TRUE(m.VibeOffIcon->ActiveSelf());
    EXPECT_FALSE(m.VibeOnIcon->ActiveSelf());
    m.SwitchVibe();
    EXPECT_EQ(PlayerPrefsManager::GetVibe(), 1);
    EXPECT_TRUE(m.VibeOnIcon->ActiveSelf());
}

TEST_F(FeedbackTest, GreetingPicksEachPopupAndSettingsToggleTwiceIsUnchanged) {
    GreetingsManager& g = *GreetingsManager::Instance;
    std::map<std::string, int> picks;
    for (int i = 0; i < 600; ++i) {
        g.Greet(true);
        for (Transform* c : g.PositiveParent->transform().Children()) {
            auto* a = c->gameObject().GetComponent<Animator>();
            // No frames run inside the loop, so the trigger is still set when it is read.
            // Resetting it keeps one greeting from being counted again in the next round.
            if (a->GetTrigger("Greet")) {
                ++picks[c->gameObject().name];
                a->ResetTrigger("Greet");
            }
        }
    }
    ASSERT_EQ(picks.size(), 3u);
    // With three equally likely popups, 600 draws give 200 each with a standard deviation of about
    // 11.5, so a margin of 60 practically never fails by chance.
    for (auto& [name, n] : picks) EXPECT_NEAR(n, 200, 60) << name;

    auto* settings = GameObject::Find("ScreenSettings")->GetComponent<SettingsManager>();
    // Compared with the state found, so it does not matter whether the panel starts open or
    // closed.
    const bool before = settings->Anim->GetBool("Open");
    settings->OpenCloseSettings();
    EXPECT_NE(settings->Anim->GetBool("Open"), before);
    settings->OpenCloseSettings();
    EXPECT_EQ(settings->Anim->GetBool("Open"), before);
}

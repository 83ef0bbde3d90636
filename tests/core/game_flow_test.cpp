// The level cycle on the real scenes: states, screens, saved entries, analytics, haptics.
#include <algorithm>
#include <optional>

#include "content/managers_prefab.h"
#include "core/collectibles_manager.h"
#include "core/levels_manager.h"
#include "core/player_prefs_manager.h"
#include "platform/engine/log.h"
#include "platform/ui/text.h"
#include "support/game_fixture.h"
#include "ui/ui_manager.h"

using GameFlowTest = GameTest;

namespace {
// Searches the loaded scenes together, not just the active one, so a duplicate is counted wherever
// it was created.
int CountRootsNamed(const std::string& name) {
    int n = 0;
    Engine::Get().ForEachLoadedScene([&](Scene& s) {
        for (GameObject* g : s.RootObjects()) n += g->name == name;
    });
    return n;
}
// Reduces an event to its name and level, as in "game_finished 001". The win and score fields are
// dropped here; tests that need them read the recorded events directly.
std::vector<std::string> Events(RecordingAnalytics& a) {
    std::vector<std::string> out;
    for (auto& e : a.Events()) out.push_back(e["event"].get<std::string>() + " " + e["level"].get<std::string>());
    return out;
}
}  // namespace

TEST_F(GameFlowTest, FirstRunOpensLevelOneWithTheHintAndNoLoadingOverlay) {
    Boot();
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(State(), GameState::Idle);
    EXPECT_TRUE(Visible("Tuto"));
    EXPECT_TRUE(Visible("ScreenCTA"));
    EXPECT_FALSE(Visible("ScreenShop"));
    EXPECT_FALSE(Visible("PlayerLoading"));
    EXPECT_EQ(UIManager::Instance->UILevelText->text, "01");
    EXPECT_EQ(UIManager::Instance->UILevelTextNext->text, "02");
    EXPECT_EQ(CountRootsNamed("Managers"), 1) << "the level's own spawner found the managers alive";
}

TEST_F(GameFlowTest, TapOnTheCallToActionStartsPlayOnce) {
    Boot();
    Tap("ScreenCTA");
    EXPECT_EQ(State(), GameState::Play);
    EXPECT_EQ(Events(*analytics), (std::vector<std::string>{"game_started 001"}));
    EXPECT_TRUE(Visible("RestartButton"));
    EXPECT_FALSE(Visible("Tuto"));
    // Called directly rather than through the button, so the guard being tested is the game's own
    // and not the hidden button.
    Game().StartLevel();
    EXPECT_EQ(analytics->Events().size(), 1u) << "a second start sends nothing";
}

TEST_F(GameFlowTest, LevelTwoShowsTheOverlayForOneAndAHalfSecondsThenTheShop) {
    // Written before Boot, because the opening level is chosen from the saved entry while booting.
    PlayerPrefs::SetInt("Level", 2);
    Boot();
    EXPECT_TRUE(Visible("PlayerLoading"));
    EXPECT_FALSE(Visible("ScreenCTA"));
    // The two runs end at 1.4 and 1.6 seconds, one on either side of the overlay's 1.5.
    RunFor(1.4f);
    EXPECT_TRUE(Visible("PlayerLoading"));
    RunFor(0.2f);
    EXPECT_FALSE(Visible("PlayerLoading"));
    EXPECT_TRUE(Visible("ScreenShop"));
    EXPECT_TRUE(Visible("ScreenCTA"));
    EXPECT_FALSE(Visible("Tuto"));
}

TEST_F(GameFlowTest, WinSavesTheWalletAdvancesTheLevelAndIgnoresASecondWin) {
    Boot();
    Tap("ScreenCTA");
    CollectiblesManager::Instance->AddCollectibles(3);
    // The second call must change nothing: the level goes to 2 and not 3, and a single
    // game_finished is sent.
    Game().Win();
    Game().Win();
    EXPECT_EQ(State(), GameState::Win);
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 2);
    // With no multiplier set the bonus is 0, so the wallet holds just the 3 pickups.
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 3);
    EXPECT_TRUE(Visible("ScreenWin"));
    EXPECT_FALSE(Visible("WinTryAgainButton"));
    EXPECT_EQ(Events(*analytics), (std::vector<std::string>{"game_started 001", "game_finished 001"}));
    EXPECT_EQ(analytics->Events()[1]["win"], true);
    EXPECT_EQ(analytics->Events()[1]["score"], 1.0) << "no multiplier yet: the score is held at 1";

    Tap("NextButton");
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
    EXPECT_TRUE(Visible("PlayerLoading"));
}

TEST_F(GameFlowTest, ReplayAfterAWinGoesBackOneLevel) {
    Boot();
    Tap("ScreenCTA");
    Game().Win();
    // The win has already saved level 2, so the replay has to take the number back to 1 before it
    // loads.
    Game().RestartLevelAfterWin();
    Frames(2);
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(State(), GameState::Idle);
}

TEST_F(GameFlowTest, SkipButtonFromTheThirdFailUntilASkipResetsTheCount) {
    Boot();
    // The count of fails has to outlive the reloads made by TryAgainButton. The fourth pass stays
    // on the fail screen, so that SkipButton can be tapped after the loop.
    for (int fail = 1; fail <= 4; ++fail) {
        Tap("ScreenCTA");
        Game().Fail();
        Game().Fail();  // ignored: one fail a level
        EXPECT_TRUE(Visible("ScreenFail"));
        EXPECT_EQ(Visible("SkipButton"), fail >= 3) << "fail " << fail;
        if (fail < 4) {
            Tap("TryAgainButton");
            Frames(2);
            EXPECT_EQ(State(), GameState::Idle);
            EXPECT_EQ(PlayerPrefsManager::GetLevel(), 1);
        }
    }
    // Fail was called eight times; the repeated call in each pass must not reach the haptics.
    EXPECT_EQ(haptics->Calls().size(), 4u) << "one medium impact per fail";
    Tap("SkipButton");
    Frames(2);
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
    // Level 2 opens under the loading overlay, so its call to action can be tapped only after 1.5
    // seconds.
    RunFor(1.6f);
    Tap("ScreenCTA");
    Game().Fail();
    EXPECT_FALSE(Visible("SkipButton")) << "the skip reset the count";
}

// A fail is accepted after a win, while a second win is ignored. The events are then the start,
// the won end and the unwon end, and the saved level stays at 2.
TEST_F(GameFlowTest, FailAfterWinOpensTheFailScreenAndKeepsTheAdvance) {
    Boot();
    Tap("ScreenCTA");
    Game().Win();
    Game().Fail();
    EXPECT_EQ(State(), GameState::Fail);
    EXPECT_TRUE(Visible("ScreenFail"));
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 2);
    ASSERT_EQ(analytics->Events().size(), 3u);
    EXPECT_EQ(analytics->Events()[2]["win"], false);
}

// A win with 5 pickups on brick x2 (multiplier 3) earns a bonus of 15, whatever the player
// does while it flies to the counter.
class WinBonusTest : public GameTest {
protected:
    // The multiplier has to be set before Win, which computes the reward from it: 5 pickups x 3
    // with no bonus purchases gives 15, and the wallet is saved as 5 + 15 = 20.
    void WinWithFivePickups() {
        Boot();
        Tap("ScreenCTA");
        CollectiblesManager::Instance->AddCollectibles(5);
        Game().SetMultiplier(3, {0, 0, 0});
        Game().Win();
    }
    // Reads the text on screen, which lags behind the saved count until the bonus lands.
    static std::string Counter() { return CollectiblesManager::Instance->UICollectibleText->text; }
};

TEST_F(WinBonusTest, ContinueTappedAtOnceLeavesTheBonusWithTheLevelWon) {
    WinWithFivePickups();
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 20) << "saved with the count at the win";
    EXPECT_EQ(Counter(), "5") << "the counter waits for the flight";
    ASSERT_EQ(analytics->Events().size(), 2u);
    EXPECT_EQ(analytics->Events()[1]["score"], 15.0) << "the level's own pickups";

    // Short enough that the bonus is still flying when the next level is asked for.
    RunFor(0.2f);
    Tap("NextButton");
    RunFor(4);  // the next level is prepared, then the flight lands
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 20) << "nothing counted twice";
    EXPECT_EQ(CollectiblesManager::Instance->GetLevelScore(), 0) << "the next level starts from its own pickups";
    EXPECT_EQ(Counter(), "20");

    Tap("ScreenCTA");
    CollectiblesManager::Instance->AddCollectibles(2);
    Game().Win();
    // 20 already saved, plus 2 pickups, plus a bonus of 2 x 3, as the multiplier of 3 is still in
    // force. A bonus worked out from the whole wallet would be far larger.
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 28) << "its bonus counts its 2 pickups only";
    EXPECT_EQ(analytics->Events().back()["score"], 6.0);
}

TEST_F(WinBonusTest, TheArrivingFlightOnlyBringsTheCounterUp) {
    WinWithFivePickups();
    RunFor(0.5f);
    // Read afresh at each check: pickups after the win raise the count, so a fixed 5 or 20 could
    // fail. What must hold is the gap of 15 before the landing and no gap after it.
    auto count = [] { return CollectiblesManager::Instance->Count(); };  // the wheel may still pick some up
    EXPECT_EQ(Counter(), std::to_string(count() - 15));
    RunFor(4);
    EXPECT_EQ(Counter(), std::to_string(count()));
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 20) << "the arrival saves nothing more";
}

TEST_F(WinBonusTest, QuitWhileTheBonusFliesLosesNothing) {
    WinWithFivePickups();
    RunFor(0.5f);
    // The flight has not landed yet, so the 20 can only come from the save made at the win.
    Engine::Get().Quit();
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 20);
}

TEST_F(GameFlowTest, ATamperedStoreStillOpensAPlayableLevelAndShop) {
    // The entries put in the store before booting, then the scene and level text they must lead
    // to.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> saved;
        int scene;
        const char* levelText;
    };
    const Case cases[] = {
        {"level 0", {{"Level", 0}}, 1, "01"},
        {"negative level", {{"Level", -4}}, 1, "01"},
        {"negative purchases", {{"Level", 2}, {"Coins", -2}, {"Push", -7}}, 2, "02"},
        {"huge count", {{"Level", 3}, {"Collectibles", 2147483600}}, 3, "03"},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp once per test, so the loop calls it again to start each case
        // afresh.
        SetUp();
        for (auto [key, value] : c.saved) PlayerPrefs::SetInt(key, value);
        Boot();
        RunFor(1.6f);
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, c.scene) << c.name;
        EXPECT_EQ(UIManager::Instance->UILevelText->text, c.levelText) << c.name;
        EXPECT_TRUE(Visible("ScreenCTA")) << c.name;
        // The shop is not shown on level 1, so only the cases that open a later scene can check
        // its texts.
        if (c.scene >= 2) {
            ASSERT_TRUE(Visible("ScreenShop")) << c.name;
            // Purchases of -2 and -7 must read as 0, which the shop shows as the first step: +10%
            // and PUSH 1.
            EXPECT_EQ(GameObject::Find("ShopLevel_Coins")->GetComponent<Text>()->text, "+10%") << c.name;
            EXPECT_EQ(GameObject::Find("ShopLevel_Push")->GetComponent<Text>()->text, "PUSH 1") << c.name;
        }
        Tap("ScreenCTA");
        EXPECT_EQ(State(), GameState::Play) << c.name;
        CollectiblesManager::Instance->AddCollectibles(3);
        Game().Win();
        // The win advances from the corrected level: a saved -4 is played as 1 and becomes 2, not
        // -3.
        EXPECT_EQ(PlayerPrefsManager::GetLevel(), c.scene + 1) << c.name;
        EXPECT_GE(PlayerPrefsManager::GetCollectibles(), 3) << c.name << ": the count never wraps negative";
    }
}

TEST_F(GameFlowTest, VibrationSwitchOffSilencesTheFail) {
    PlayerPrefs::SetInt("Vibe", 0);
    Boot();
    Tap("ScreenCTA");
    Game().Fail();
    EXPECT_TRUE(haptics->Calls().empty());
}

TEST_F(GameFlowTest, QuitDuringPlayReportsOneUnwonEndAndNoneOnTheWinScreen) {
    Boot();
    Tap("ScreenCTA");
    CollectiblesManager::Instance->AddCollectibles(2);
    Engine::Get().Quit();
    ASSERT_EQ(analytics->Events().size(), 2u);
    EXPECT_EQ(analytics->Events()[1]["win"], false);
    // An unwon end reports the 2 pickups even though no multiplier was set; a win in that state is
    // held at 1.
    EXPECT_EQ(analytics->Events()[1]["score"], 2.0);
}

TEST_F(GameFlowTest, QuitOnTheWinScreenReportsNothing) {
    Boot();
    Tap("ScreenCTA");
    Game().Win();
    // Drops the start and the won end, so anything found afterwards was sent by the quit.
    analytics->Clear();
    Engine::Get().Quit();
    EXPECT_TRUE(analytics->Events().empty());
}

TEST_F(GameFlowTest, DeveloperReloadOnlyInDevelopmentBuilds) {
    for (bool dev : {false, true}) {
        SetUp();
        // Set before Boot, so that the managers find the flag already in place when they start.
        Application::SetDevelopmentBuild(dev);
        Boot();
        Tap("ScreenCTA");
        ASSERT_EQ(State(), GameState::Play);
        // Stands in for releasing the space bar during one frame. EndFrame then clears the key, so
        // the two frames that follow let the reload finish without a second press.
        Input::State().keysUp.insert(Key::Space);
        Frames(1);
        Input::EndFrame();
        Frames(2);
        EXPECT_EQ(State(), dev ? GameState::Idle : GameState::Play) << (dev ? "development" : "release");
        EXPECT_EQ(Visible("DebugButton"), dev);
    }
}

TEST_F(GameFlowTest, RunStartedFromALevelScenePlaysItWithoutLoadingAnother) {
    // A saved level past the last scene whose turn in the loop is scene 7: the texts must still
    // show the scene being played, not that saved level.
    const int scenes = SceneManager::SceneCountInBuildSettings();
    // Scene 7 has to lie inside the loop, from the offset to the last scene; otherwise no looped
    // level would lead to it.
    ASSERT_LE(managers_settings::LoopScenesOffset, 7);
    ASSERT_LT(7, scenes);
    // Inverts the loop rule, offset + (level - scenes) % (scenes - offset). With 12 scenes and an
    // offset of 4 it gives 15, and 4 + (15 - 12) % 8 is 7 again.
    const int loopedToSeven = scenes + 7 - managers_settings::LoopScenesOffset;
    // Nothing saved, an ordinary level other than 7, and a looped level that also resolves to
    // scene 7. The last would show its own larger number if the texts followed the saved entry.
    for (std::optional<int> saved : {std::optional<int>{}, std::optional<int>{3}, std::optional<int>{loopedToSeven}}) {
        SetUp();
        if (saved) PlayerPrefs::SetInt("Level", *saved);
        LogCapture log;
        Boot(7);
        const std::string label = saved ? "saved " + std::to_string(*saved) : "first run";
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 7) << label;
        // Starting from a level scene overwrites the saved level with that scene's index, whatever
        // was stored.
        EXPECT_EQ(PlayerPrefsManager::GetLevel(), 7) << label;
        EXPECT_TRUE(log.Contains("You are testing a specific level so the vantor prefab is not present")) << label;
        EXPECT_EQ(UIManager::Instance->UILevelText->text, "07") << label;
        EXPECT_EQ(UIManager::Instance->UILevelTextNext->text, "08") << label;
        EXPECT_EQ(CountRootsNamed("Managers"), 1) << label;
    }
}

TEST_F(GameFlowTest, LoopedLevelsKeepThePlayersNumberOnScreen) {
    // Level 21 must resolve to the first scene of the loop, while the texts keep counting from the
    // saved number and not from the scene index.
    PlayerPrefs::SetInt("Level", 21);
    Boot();
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, managers_settings::LoopScenesOffset);
    EXPECT_EQ(UIManager::Instance->UILevelText->text, "21");
    EXPECT_EQ(UIManager::Instance->UILevelTextNext->text, "22");
}

TEST_F(GameFlowTest, DeveloperLevelJumpSavesTheIndexSoTheNextWinFollowsIt) {
    PlayerPrefs::SetInt("Level", 25);
    Application::SetDevelopmentBuild(true);
    Boot();
    // The jump replaces the saved 25 with 5. If it only loaded the scene, the win below would save
    // 26 instead of 6.
    Game().LoadLevelImmediate(5);
    Frames(2);
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 5);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 5);
    RunFor(1.6f);
    Tap("ScreenCTA");
    Game().Win();
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 6);
}

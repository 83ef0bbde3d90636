// Arithmetic and formats the game must get exactly right.
#include <fstream>

#include "content/game_assets.h"
#include "core/game_manager.h"
#include "core/levels_manager.h"
#include "core/player_prefs_manager.h"
#include "core/vantor_manager.h"
#include "platform/engine/log.h"
#include "platform/services/player_prefs.h"
#include "racer/debug_variables_so.h"
#include "support/engine_fixture.h"
#include "ui/ui_manager.h"

struct RewardCase {
    int coins, diamonds, multiplier;
    int bonus;
    float score;
};

class WinRewardTest : public ::testing::TestWithParam<RewardCase> {};

TEST_P(WinRewardTest, SinglePrecisionTiesToEven) {
    const RewardCase c = GetParam();
    const auto r = GameManager::ComputeReward(c.coins, c.diamonds, c.multiplier);
    EXPECT_EQ(r.bonus, c.bonus);
    EXPECT_FLOAT_EQ(r.score, c.score);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WinRewardTest,
    ::testing::Values(RewardCase{5, 1, 1, 2, 1.5f},     // 1.5 -> 2
                      RewardCase{5, 3, 1, 4, 4.5f},     // 4.5 -> 4
                      RewardCase{5, 5, 1, 8, 7.5f},     // 7.5 -> 8
                      RewardCase{1, 5, 3, 16, 16.5f},   // 1.1f * 15 is exactly 16.5 in single precision
                      RewardCase{0, 0, 4, 0, 1.0f},     // nothing gained: bonus 0, score held at 1
                      RewardCase{3, 7, 0, 0, 1.0f},     // no brick reported yet
                      RewardCase{10, 4, 2, 16, 16.0f},  // factor 2
                      RewardCase{0, -5, 2, -10, 1.0f}),  // a purchase mid-level can make the score negative
    [](const auto& info) {
        const RewardCase& c = info.param;
        return "coins" + std::to_string(c.coins) + "_diamonds" + (c.diamonds < 0 ? "minus" : "") +
               std::to_string(std::abs(c.diamonds)) + "_mult" + std::to_string(c.multiplier);
    });

using LevelsTest = EngineTest;

TEST_F(LevelsTest, LevelNumbersLoopOverTheTailOfTheSceneList) {
    std::vector<SceneEntry> list(12, SceneEntry{"s", [] {}});
    Engine::Get().SetSceneList(list);
    auto& obj = GameObject::Create("L");
    obj.SetActive(false);
    auto& l = obj.AddComponent<LevelsManager>();
    l.LoopScenesOffset = 4;
    obj.SetActive(true);
    const std::pair<int, int> cases[] = {{1, 1}, {11, 11}, {12, 4}, {13, 5}, {19, 11}, {20, 4}, {27, 11}, {28, 4}};
    for (auto [level, scene] : cases) EXPECT_EQ(l.SceneForLevel(level), scene) << "level " << level;
    const std::pair<int, int> zoning[] = {{1, 0}, {11, 0}, {12, 1}, {23, 1}, {24, 2}};
    for (auto [level, zone] : zoning) {
        PlayerPrefs::SetInt("Level", level);
        EXPECT_EQ(l.GetCurrentZoningIndex(), zone) << "level " << level;
    }
}

TEST_F(LevelsTest, OffsetOutsideTheListIsClampedWithAWarning) {
    LogCapture log;
    std::vector<SceneEntry> list(12, SceneEntry{"s", [] {}});
    Engine::Get().SetSceneList(list);
    for (auto [bad, clamped] : {std::pair{0, 1}, std::pair{12, 11}, std::pair{-3, 1}}) {
        auto& obj = GameObject::Create("L");
        obj.SetActive(false);
        auto& l = obj.AddComponent<LevelsManager>();
        l.LoopScenesOffset = bad;
        obj.SetActive(true);
        EXPECT_EQ(l.LoopScenesOffset, clamped);
        EXPECT_TRUE(log.Contains("LoopScenesOffset " + std::to_string(bad)));
    }
}

TEST(LevelsManagerParentTest, EveryOperationOfTheBaseThrows) {
    Engine::Reset();
    auto& base = GameObject::Create("B").AddComponent<LevelsManagerParent>();
    EXPECT_THROW(base.LoadLevelOnOpening(), std::logic_error);
    EXPECT_THROW(base.LoadLevelByIndex(1), std::logic_error);
    EXPECT_THROW(base.LoadLevelFromPlayerPrefs(), std::logic_error);
    EXPECT_THROW(base.GetCurrentZoningIndex(), std::logic_error);
    Engine::Reset();
}

TEST(FormatsTest, LevelNumbersOnScreenAndForAnalytics) {
    const std::tuple<int, const char*, const char*> cases[] = {
        {1, "01", "001"}, {7, "07", "007"}, {9, "09", "009"}, {42, "42", "042"}, {99, "99", "099"},
        {120, "120", "120"}, {1234, "1234", "1234"}};
    for (auto [n, screen, analytics] : cases) {
        EXPECT_EQ(UIManager::LevelText(n), screen);
        EXPECT_EQ(VantorManager::LevelText(n), analytics);
    }
}

TEST(SavedEntriesTest, FirstRunDefaultsAndEraseKeepsSettingsAndPurchases) {
    PlayerPrefs::Install(nullptr);
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 1);
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 0);
    EXPECT_EQ(PlayerPrefsManager::GetSound(), 1);
    EXPECT_EQ(PlayerPrefsManager::GetVibe(), 1);
    EXPECT_EQ(PlayerPrefsManager::GetPowerupLevel("Coins"), 0);
    EXPECT_EQ(PlayerPrefsManager::GetPowerupLevel("Push"), 0);

    PlayerPrefsManager::SaveLevel(5);
    PlayerPrefsManager::SetCollectibles(40);
    PlayerPrefsManager::SetPowerupLevel("Coins", 2);
    PlayerPrefsManager::SetSound(0);
    PlayerPrefsManager::EraseCollectibles();
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 5);
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 0);
    PlayerPrefsManager::SetCollectibles(40);
    PlayerPrefsManager::EraseLevels();
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 1);
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 40);
    PlayerPrefsManager::EraseAll();
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 0);
    EXPECT_EQ(PlayerPrefsManager::GetPowerupLevel("Coins"), 2);
    EXPECT_EQ(PlayerPrefsManager::GetSound(), 0);
    PlayerPrefs::Install(nullptr);
}

TEST(TuningTest, InitCopiesEveryDefaultAndNamesReachOnlyCurrentValues) {
    DebugVariablesSO so;
    float v = -1;
    ASSERT_TRUE(so.TryGet("DEBUG_MaxSpeed", v));
    EXPECT_EQ(v, 0) << "current values are zero until Init";
    for (int i = 0; i < 13; ++i) so.SetDefault(std::string(DebugVariablesSO::Keys[i]) + "Default", 10.0f + i);
    so.Init();
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(so.TryGet(DebugVariablesSO::Keys[i], v));
        EXPECT_EQ(v, 10.0f + i) << DebugVariablesSO::Keys[i];
    }
    EXPECT_TRUE(so.TrySet("DEBUG_MaxSpeedBot", 3));
    EXPECT_EQ(so.DEBUG_MaxSpeedBot(), 3);
    EXPECT_EQ(so.DEBUG_MaxSpeed(), 10);
    EXPECT_FALSE(so.TrySet("DEBUG_MaxSpeedDefault", 1)) << "defaults are not reachable by name";
    EXPECT_FALSE(so.TrySet("debug_maxspeed", 1)) << "keys are case-sensitive";
    EXPECT_FALSE(so.TryGet("Nope", v));
}

TEST(TuningTest, AuthoredFileNeedsAllThirteenNumbersByTheirDefaultNames) {
    const std::string dir = ::testing::TempDir();
    auto write = [&](const std::string& body) {
        std::ofstream(dir + "/tuning.json") << body;
        return dir + "/tuning.json";
    };
    DebugVariablesSO so;
    EXPECT_NO_THROW(LoadTuningDefaults(std::string(DOWNROLL_SOURCE_DIR) + "/assets/tuning.json", so));
    const std::pair<std::string, std::string> bad[] = {
        {R"({"DEBUG_MaxSpeedDefault": 1})", "'DEBUG_BoostDefault': missing"},
        {R"({"DEBUG_TurboDefault": 1})", "'DEBUG_TurboDefault': not a tuning default"},
        {R"({"DEBUG_MaxSpeedDefault": "fast"})", "'DEBUG_MaxSpeedDefault': expected a number"},
        {R"([1, 2])", "expected an object"},
        {R"({"DEBUG_MaxSpeedDefault": )", "not valid JSON"},
        {R"({"DEBUG_MaxSpeedDefault": 1e400})", "not valid JSON"},
        {R"({"DEBUG_MaxSpeedDefault": 1e39})", "'DEBUG_MaxSpeedDefault': expected a number in 0..1000, got 1e+39"},
        {R"({"DEBUG_MaxSpeedDefault": -3})", "'DEBUG_MaxSpeedDefault': expected a number in 0..1000, got -3"},
    };
    for (auto& [body, message] : bad) {
        const std::string path = write(body);
        try {
            LoadTuningDefaults(path, so);
            ADD_FAILURE() << body << " was accepted";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

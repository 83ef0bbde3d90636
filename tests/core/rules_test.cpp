// Arithmetic and formats the game must get exactly right.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "content/game_assets.h"
#include "core/game_manager.h"
#include "core/levels_manager.h"
#include "core/player_prefs_manager.h"
#include "core/vantor_manager.h"
#include "platform/engine/log.h"
#include "platform/services/player_prefs.h"
#include "racer/debug_variables_so.h"
#include "support/engine_fixture.h"
#include "support/temp_folder.h"
#include "ui/ui_manager.h"

// Inputs and results of one reward: coins is the number of bonus purchases, diamonds the pickups
// of the level. The product is (1 + 0.1 x coins) x diamonds x multiplier, so 5, 3 and 1 give 1.5 x
// 3 = 4.5. The bonus is that product rounded to a whole number; the score keeps the fraction but
// is never below 1.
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

INSTANTIATE_TEST_SUITE_P(Cases, WinRewardTest,
                         ::testing::Values(RewardCase{5, 1, 1, 2, 1.5f},     // 1.5 -> 2
                                           RewardCase{5, 3, 1, 4, 4.5f},     // 4.5 -> 4
                                           RewardCase{5, 5, 1, 8, 7.5f},     // 7.5 -> 8
                                           RewardCase{1, 5, 3, 16, 16.5f},   // 1.1f * 15 is exactly 16.5 in single precision
                                           RewardCase{0, 0, 4, 0, 1.0f},     // nothing gained: bonus 0, score held at 1
                                           RewardCase{3, 7, 0, 0, 1.0f},     // no brick reported yet
                                           RewardCase{10, 4, 2, 16, 16.0f},  // factor 2
                                           RewardCase{0, -5, 2, -10,
                                                      1.0f}),  // a purchase mid-level can make the score negative
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so a negative count is spelled out, as in
                             // coins0_diamondsminus5_mult2.
                             const RewardCase& c = info.param;
                             return "coins" + std::to_string(c.coins) + "_diamonds" + (c.diamonds < 0 ? "minus" : "") +
                                    std::to_string(std::abs(c.diamonds)) + "_mult" + std::to_string(c.multiplier);
                         });

using LevelsTest = EngineTest;

TEST_F(LevelsTest, LevelNumbersLoopOverTheTailOfTheSceneList) {
    // Twelve entries have the indices 0 to 11. Levels 1 to 11 play their own index, and from 12 on
    // the scenes 4 to 11 repeat, a loop of eight.
    std::vector<SceneEntry> list(12, SceneEntry{"s", [] {}});
    Engine::Get().SetSceneList(list);
    auto& obj = GameObject::Create("L");
    // Kept inactive while the component is added, so it wakes only once its offset is set;
    // otherwise it would start with the default.
    obj.SetActive(false);
    auto& l = obj.AddComponent<LevelsManager>();
    l.LoopScenesOffset = 4;
    obj.SetActive(true);
    // The pairs sit on the edges of the loop: 11 is the last direct level, 12 enters at scene 4,
    // 19 ends the first round at 11 and 20 starts the next one at 4.
    const std::pair<int, int> cases[] = {{1, 1}, {11, 11}, {12, 4}, {13, 5}, {19, 11}, {20, 4}, {27, 11}, {28, 4}};
    for (auto [level, scene] : cases) EXPECT_EQ(l.SceneForLevel(level), scene) << "level " << level;
    // The zone is the level divided by the number of scenes, 12, and not by the loop's length of
    // 8: 23 / 12 is 1 and 24 / 12 is 2.
    const std::pair<int, int> zoning[] = {{1, 0}, {11, 0}, {12, 1}, {23, 1}, {24, 2}};
    for (auto [level, zone] : zoning) {
        // The zone is taken from the saved level and not from an argument, so the entry has to be
        // written first.
        PlayerPrefs::SetInt("Level", level);
        EXPECT_EQ(l.GetCurrentZoningIndex(), zone) << "level " << level;
    }
}

TEST_F(LevelsTest, OffsetOutsideTheListIsClampedWithAWarning) {
    LogCapture log;
    std::vector<SceneEntry> list(12, SceneEntry{"s", [] {}});
    Engine::Get().SetSceneList(list);
    // With 12 scenes the offset may be 1 to 11: 0 and -3 rise to 1, and 12 drops to the last
    // index.
    for (auto [bad, clamped] : {std::pair{0, 1}, std::pair{12, 11}, std::pair{-3, 1}}) {
        auto& obj = GameObject::Create("L");
        obj.SetActive(false);
        auto& l = obj.AddComponent<LevelsManager>();
        l.LoopScenesOffset = bad;
        // Activation wakes the manager, and this is when the clamp and the warning happen.
        obj.SetActive(true);
        EXPECT_EQ(l.LoopScenesOffset, clamped);
        EXPECT_TRUE(log.Contains("LoopScenesOffset " + std::to_string(bad)));
    }
}

TEST(LevelsManagerParentTest, EveryOperationOfTheBaseThrows) {
    // This test has no engine fixture, so it resets the engine itself, before and after.
    Engine::Reset();
    auto& base = GameObject::Create("B").AddComponent<LevelsManagerParent>();
    EXPECT_THROW(base.LoadLevelOnOpening(), std::logic_error);
    EXPECT_THROW(base.LoadLevelByIndex(1), std::logic_error);
    EXPECT_THROW(base.LoadLevelFromPlayerPrefs(), std::logic_error);
    EXPECT_THROW(base.GetCurrentZoningIndex(), std::logic_error);
    Engine::Reset();
}

// Numbers are padded with zeros to two digits on screen and three for analytics. The width is a
// minimum: 120 and 1234 are not cut.
TEST(FormatsTest, LevelNumbersOnScreenAndForAnalytics) {
    const std::tuple<int, const char*, const char*> cases[] = {{1, "01", "001"},      {7, "07", "007"},  {9, "09", "009"},
                                                               {42, "42", "042"},     {99, "99", "099"}, {120, "120", "120"},
                                                               {1234, "1234", "1234"}};
    for (auto [n, screen, analytics] : cases) {
        EXPECT_EQ(UIManager::LevelText(n), screen);
        EXPECT_EQ(VantorManager::LevelText(n), analytics);
    }
}

TEST(SavedEntriesTest, FirstRunDefaultsAndEraseKeepsSettingsAndPurchases) {
    // Starts from an empty store, so the reads below get the defaults and not what an earlier test
    // saved.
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
    // The erasing calls are checked in turn: this one clears the count but leaves level 5, and
    // EraseLevels then resets the level but leaves the count of 40.
    PlayerPrefsManager::EraseCollectibles();
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 5);
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 0);
    PlayerPrefsManager::SetCollectibles(40);
    PlayerPrefsManager::EraseLevels();
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 1);
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 40);
    PlayerPrefsManager::EraseAll();
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 0);
    // EraseAll clears progress only; the two purchases and the switched-off sound remain.
    EXPECT_EQ(PlayerPrefsManager::GetPowerupLevel("Coins"), 2);
    EXPECT_EQ(PlayerPrefsManager::GetSound(), 0);
    PlayerPrefs::Install(nullptr);
}

// A tampered or damaged store: each entry is read into its valid range, with one warning
// naming the key and the value, however often it is read.
TEST(SavedEntriesTest, OutOfRangeValuesAreReadIntoRangeWithOneWarningEach) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    constexpr int Huge = 2147483647, Lowest = -2147483647 - 1;
    struct Case {
        const char* key;
        int stored;
        int read;
        const char* warning;  // nullptr: in range, nothing said
    };
    // Values beyond an end are read as that end: 1 to 1000000 for the level, 0 to 999999999 for
    // the count, 0 to 100 for purchases. So 5000 reads as 100, and -5 as 0.
    const Case cases[] = {
        {"Level", 7, 7, nullptr},
        {"Level", 0, 1, "saved entry \"Level\" is 0, outside 1..1000000; using 1"},
        {"Level", -3, 1, "\"Level\" is -3"},
        {"Level", Huge, 1000000, "\"Level\" is 2147483647"},
        {"Collectibles", 0, 0, nullptr},
        {"Collectibles", -1, 0, "\"Collectibles\" is -1"},
        {"Collectibles", Huge, 999999999, "\"Collectibles\" is 2147483647"},
        {"Coins", 6, 6, nullptr},
        {"Coins", -5, 0, "\"Coins\" is -5, outside 0..100; using 0"},
        {"Push", Lowest, 0, "\"Push\" is -2147483648"},
        {"Push", 40, 40, nullptr},
        {"Push", 5000, 100, "\"Push\" is 5000"},
        {"Vibe", 5, 5, nullptr},  // the switches are only compared, never counted with
    };
    // Picks the getter for the key, since the range check belongs to the getters. A key not named
    // here is read as a purchase.
    auto read = [](const std::string& key) {
        if (key == "Level") return PlayerPrefsManager::GetLevel();
        if (key == "Collectibles") return PlayerPrefsManager::GetCollectibles();
        if (key == "Sound") return PlayerPrefsManager::GetSound();
        if (key == "Vibe") return PlayerPrefsManager::GetVibe();
        return PlayerPrefsManager::GetPowerupLevel(key);
    };
    for (const Case& c : cases) {
        PlayerPrefs::Install(nullptr);
        PlayerPrefs::SetInt(c.key, c.stored);
        // A new capture for each case, so the warning count below starts from zero.
        LogCapture log;
        const std::string label = std::string(c.key) + " " + std::to_string(c.stored);
        EXPECT_EQ(read(c.key), c.read) << label;
        // Read a second time on purpose: the value must be corrected again, but without a second
        // warning.
        EXPECT_EQ(read(c.key), c.read) << label;
        if (!c.warning) {
            EXPECT_TRUE(log.lines.empty()) << label;
            continue;
        }
        ASSERT_EQ(log.lines.size(), 1u) << label << ": one warning, not one per read";
        EXPECT_NE(log.lines[0].find(c.warning), std::string::npos) << log.lines[0];
    }
    PlayerPrefs::Install(nullptr);
}

TEST(SavedEntriesTest, CountsAndLevelsSaturateInsteadOfOverflowing) {
    PlayerPrefs::Install(nullptr);
    const int most = PlayerPrefsManager::MaxCollectibles;
    EXPECT_EQ(PlayerPrefsManager::AddToCount(most - 1, 5), most);
    // The amount added is far beyond an int, so the sum has to be made in 64 bits before it is
    // capped.
    EXPECT_EQ(PlayerPrefsManager::AddToCount(most, 2147483647LL * 4), most);
    EXPECT_EQ(PlayerPrefsManager::AddToCount(3, -10), 0);
    PlayerPrefsManager::SaveLevel(PlayerPrefsManager::MaxLevel + 1);
    // Reads the raw entry, because GetLevel would bring a bad value into range and hide whether
    // SaveLevel had limited it.
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), PlayerPrefsManager::MaxLevel) << "a win at the last level stays there";
    PlayerPrefsManager::SaveLevel(0);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1) << "a replay below level 1 stays at 1";
    // The largest count times the last brick, with every bonus step: the bonus is bounded, not wrapped.
    const auto r = GameManager::ComputeReward(PlayerPrefsManager::MaxPowerupLevel, most, 201);
    EXPECT_EQ(r.bonus, most);
    EXPECT_GT(r.score, 1e12f);
    PlayerPrefs::Install(nullptr);
}

TEST(TuningTest, InitCopiesEveryDefaultAndNamesReachOnlyCurrentValues) {
    DebugVariablesSO so;
    float v = -1;
    ASSERT_TRUE(so.TryGet("DEBUG_MaxSpeed", v));
    EXPECT_EQ(v, 0) << "current values are zero until Init";
    // The thirteen defaults get different values, 10 to 22, so a default copied to the wrong key
    // would show.
    for (int i = 0; i < 13; ++i) so.SetDefault(std::string(DebugVariablesSO::Keys[i]) + "Default", 10.0f + i);
    so.Init();
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(so.TryGet(DebugVariablesSO::Keys[i], v));
        EXPECT_EQ(v, 10.0f + i) << DebugVariablesSO::Keys[i];
    }
    EXPECT_TRUE(so.TrySet("DEBUG_MaxSpeedBot", 3));
    EXPECT_EQ(so.DEBUG_MaxSpeedBot(), 3);
    // DEBUG_MaxSpeed begins with the same letters as the key just written; it must keep its 10, so
    // names are matched whole.
    EXPECT_EQ(so.DEBUG_MaxSpeed(), 10);
    EXPECT_FALSE(so.TrySet("DEBUG_MaxSpeedDefault", 1)) << "defaults are not reachable by name";
    EXPECT_FALSE(so.TrySet("debug_maxspeed", 1)) << "keys are case-sensitive";
    EXPECT_FALSE(so.TryGet("Nope", v));
}

namespace {
// Returns the whole file as text, or an empty string if it cannot be opened.
std::string SourceFile(const std::string& rel) {
    std::ifstream in(std::string(DOWNROLL_SOURCE_DIR) + "/" + rel);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game's own tuning file with one value replaced.
std::string AuthoredWith(const std::string& key, const std::string& value) {
    std::string text = SourceFile("assets/tuning.json");
    const auto at = text.find('"' + key + "\": ");
    // The text comes back unchanged if the key is not found.
    if (at == std::string::npos) return text;
    // The 4 covers the two quotes, the colon and the space around the key, so the value starts at
    // from and runs to the next comma or line end. The new value goes in as it stands, without
    // quotes.
    const auto from = at + key.size() + 4, to = text.find_first_of(",\n", from);
    return text.replace(from, to - from, value);
}
}  // namespace

// Compares in both directions: a documented row must match a declared key with its value and
// range, and a declared key must have a row.
TEST(TuningTest, DocumentedTableMatchesTheDeclarationAndTheAuthoredValues) {
    DebugVariablesSO authored;
    LoadTuningDefaults(std::string(DOWNROLL_SOURCE_DIR) + "/assets/tuning.json", authored);
    // Rows such as "| `DEBUG_LR` | 4 | 0–10 | why |".
    const std::regex row(R"(^\| `(DEBUG_\w+)` \| ([^|]+?) \| ([^|–]+?)–([^|]+?) \|)");
    std::istringstream doc(SourceFile("docs/tuning.md"));
    std::set<std::string> documented;
    for (std::string line; std::getline(doc, line);) {
        std::smatch m;
        // Headings, prose and the table's rule do not match the pattern and are passed over.
        if (!std::regex_search(line, m, row)) continue;
        const std::string key = m[1];
        documented.insert(key);
        const Tunable* t = DebugVariablesSO::Find(key);
        if (!t) {
            ADD_FAILURE() << "docs/tuning.md documents " << key << ", which is not declared";
            // Moves on to the next row, so the missing entry is not dereferenced and the other
            // rows are still checked.
            continue;
        }
        float value = 0;
        authored.TryGetDefault(key, value);
        EXPECT_EQ(std::stof(m[2]), value) << key << ": docs/tuning.md and assets/tuning.json differ";
        EXPECT_EQ(std::stof(m[3]), t->min) << key << ": the documented range starts elsewhere";
        EXPECT_EQ(std::stof(m[4]), t->max) << key << ": the documented range ends elsewhere";
    }
    for (const Tunable& t : DebugVariablesSO::Tunables) {
        EXPECT_TRUE(documented.count(t.key)) << t.key << " is missing from docs/tuning.md";
        EXPECT_LT(t.min, t.max) << t.key;
        EXPECT_GT(std::string(t.why).size(), 10u) << t.key << " needs its reason";
    }
}

TEST(TuningTest, AuthoredFileNeedsAllThirteenNumbersByTheirDefaultNames) {
    const TempFolder folder("downroll-tuning");
    const std::string dir = folder.Path().string();
    // Overwrites the same file for each body. The stream is a temporary that closes at the end of
    // its statement, so the text is on disk before the path is returned.
    auto write = [&](const std::string& body) {
        std::ofstream(dir + "/tuning.json") << body;
        return dir + "/tuning.json";
    };
    DebugVariablesSO so;
    EXPECT_NO_THROW(LoadTuningDefaults(std::string(DOWNROLL_SOURCE_DIR) + "/assets/tuning.json", so));
    // Each body is paired with a part of the message it must cause. The last three change one
    // number in the complete file, so no missing key can be reported first. 1e400 is too large
    // even for a double and fails as JSON, while 1e39 parses but exceeds a float, so the range
    // must be checked before narrowing.
    const std::pair<std::string, std::string> bad[] = {
        {R"({"DEBUG_MaxSpeedDefault": 22})", "'DEBUG_BoostDefault': missing"},
        {R"({"DEBUG_TurboDefault": 1})", "'DEBUG_TurboDefault': not a tuning default"},
        {R"({"DEBUG_MaxSpeedDefault": "fast"})", "'DEBUG_MaxSpeedDefault': expected a number"},
        {R"([1, 2])", "expected an object"},
        {R"({"DEBUG_MaxSpeedDefault": )", "not valid JSON"},
        {R"({"DEBUG_MaxSpeedDefault": 1e400})", "not valid JSON"},
        {AuthoredWith("DEBUG_MaxSpeedDefault", "1e39"), "'DEBUG_MaxSpeedDefault': 1e+39 is outside 5..40"},
        {AuthoredWith("DEBUG_SlowDownDefault", "1.5"), "'DEBUG_SlowDownDefault': 1.5 is outside 0..1"},
        {AuthoredWith("DEBUG_MaxSpeedDefault", "-22"), "'DEBUG_MaxSpeedDefault': -22 is outside 5..40"},
    };
    for (auto& [body, message] : bad) {
        const std::string path = write(body);
        try {
            LoadTuningDefaults(path, so);
            // Reached only if nothing was thrown; an exception of another type would also fail the
            // test.
            ADD_FAILURE() << body << " was accepted";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

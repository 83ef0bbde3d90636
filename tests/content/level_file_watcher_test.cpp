// Saving a level file during a development run rebuilds that level; a broken save keeps the
// previous build and says what is wrong, on screen and in the log.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/level_file_watcher.h"
#include "platform/engine/application.h"
#include "platform/engine/scene.h"
#include "platform/ui/text.h"
#include "support/game_fixture.h"
#include "support/log_capture.h"

namespace {
class LevelFileWatcherTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Application::SetDevelopmentBuild(true);
        dir = std::filesystem::temp_directory_path() / ("downroll-watch-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        file = (dir / "level_02.json").string();
        std::ifstream in(GameAssets::Get().levels[1].file);
        std::stringstream s;
        s << in.rdbuf();
        original = s.str();
        Save(original);
        GameAssets::Get().levels[1].file = file;  // level 2 now reads this copy
    }
    void TearDown() override {
        Application::SetDevelopmentBuild(false);
        std::filesystem::remove_all(dir);
        GameTest::TearDown();
    }
    // Writes the file with a write time later than any before, as an editor's save would.
    void Save(const std::string& text) {
        std::ofstream(file) << text;
        std::filesystem::last_write_time(file,
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++saves));
    }
    static int Count(const char* tag) { return static_cast<int>(GameObject::FindGameObjectsWithTag(tag).size()); }
    static LevelFileWatcher& Watcher() { return *GameObject::Find("LevelFileWatcher")->GetComponent<LevelFileWatcher>(); }

    std::filesystem::path dir;
    std::string file, original;
    int saves = 0;
};
}  // namespace

TEST_F(LevelFileWatcherTest, SavedLevelIsRebuiltInPlaceAndABrokenSaveKeepsThePreviousBuild) {
    LogCapture log;
    PlayerPrefs::SetInt("Level", 2);
    Boot();
    ASSERT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
    const int pads = Count("Boost");

    // One more pad: within a second the scene holds it.
    std::string onePadMore = original;
    onePadMore.replace(onePadMore.find("\"boosts\": ["), 11, "\"boosts\": [{\"x\": 30, \"z\": 0, \"force\": 6}, ");
    Save(onePadMore);
    RunFor(1);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
    EXPECT_EQ(Count("Boost"), pads + 1);
    EXPECT_TRUE(log.Contains("level file reloaded: " + file));
    EXPECT_FALSE(Visible("LevelFileError"));

    // A broken save: the level stays as it was built, the error line is shown and logged.
    std::string broken = onePadMore;
    broken.replace(broken.find("\"goal\": 760"), 11, "\"goal\": -5");
    Save(broken);
    RunFor(1);
    const std::string expected = file + ": $.goal: expected a goal after the start";
    EXPECT_TRUE(log.Contains(expected));
    ASSERT_TRUE(Visible("LevelFileError"));
    EXPECT_NE(GameObject::Find("LevelFileError")->GetComponent<Text>()->text.find(expected), std::string::npos);
    EXPECT_EQ(Count("Boost"), pads + 1) << "the previous build keeps running";
    EXPECT_EQ(GameAssets::Get().levels[1].goal, 760);
    Tap("ScreenCTA");
    RunFor(2);
    EXPECT_EQ(State(), GameState::Play) << "the game goes on";

    // Fixed again: the error goes away and the level is rebuilt from the good file.
    Save(original);
    RunFor(1);
    EXPECT_FALSE(Visible("LevelFileError"));
    EXPECT_EQ(Count("Boost"), pads);
}

TEST_F(LevelFileWatcherTest, SavingAnotherLevelLeavesTheLevelOnScreenAlone) {
    PlayerPrefs::SetInt("Level", 3);
    Boot();
    ASSERT_EQ(SceneManager::GetActiveScene().buildIndex, 3);
    RunFor(1.7f);  // the loading cover lifts
    Tap("ScreenCTA");
    RunFor(0.5f);
    std::string renamed = original;
    renamed.replace(renamed.find("\"Powder Drop\""), 13, "\"Powder Drop 2\"");
    Save(renamed);
    RunFor(1);
    EXPECT_EQ(GameAssets::Get().levels[1].name, "Powder Drop 2") << "level 2 will load the new file";
    EXPECT_EQ(State(), GameState::Play) << "level 3 was not reloaded";
}

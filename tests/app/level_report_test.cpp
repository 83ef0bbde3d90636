// The designers' level report, run as the binary: the table, and one line for each level whose
// outcome is not what its file expects.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

// Only the expectation of level 2 is edited, never its track, so the run still wins and the report
// has exactly one difference to tell, on a folder of assets built for this test.
TEST(LevelReport, TableAndOneLinePerLevelWhoseOutcomeDiffers) {
    const TempFolder folder("downroll-report-test");
    const fs::path dir = folder.Path(), assets = dir / "assets";
    const fs::path shipped = fs::path(DOWNROLL_SOURCE_DIR) / "assets";
    fs::create_directories(assets / "levels");
    fs::create_directories(assets / "pictures");
    fs::copy_file(shipped / "tuning.json", assets / "tuning.json");
    fs::copy_file(shipped / "pictures" / "morning.png", assets / "pictures" / "morning.png");
    fs::copy_file(shipped / "levels" / "level_01.json", assets / "levels" / "level_01.json");
    // Level 2 as shipped, except that it now claims a player who never steers falls.
    std::string two = Read(shipped / "levels" / "level_02.json");
    // The text must match the shipped file to the space. Without the check below, a reworded file
    // would hand npos to replace, which throws std::out_of_range instead of saying what is
    // missing.
    const std::string was = "\"noSteer\": {\"result\": \"win\"}";
    ASSERT_NE(two.find(was), std::string::npos);
    two.replace(two.find(was), was.size(), "\"noSteer\": {\"result\": \"fail\"}");
    std::ofstream(assets / "levels" / "level_02.json") << two;
    std::ofstream(assets / "levels" / "campaign.json") << R"({"levels": ["level_01.json", "level_02.json"]})";

    const fs::path out = dir / "out.txt";
    // Both streams go into out.txt, so the checks hold whichever of them the table and the
    // difference lines are written to.
    const std::string cmd = "'" + std::string(DOWNROLL_BINARY) + "' --headless --level-report --jobs 2 --assets '" +
                            assets.string() + "' >'" + out.string() + "' 2>&1";
    const int raw = std::system(cmd.c_str());
    const std::string text = Read(out);

    ASSERT_TRUE(WIFEXITED(raw));
    // One level that differs is enough for status 1, though both were played to their end.
    EXPECT_EQ(WEXITSTATUS(raw), 1) << text;
    EXPECT_NE(text.find("| 1 | First Ride | Morning Snow | 395 | win |"), std::string::npos) << text;
    EXPECT_NE(text.find("| 2 | Powder Drop | Morning Snow | 760 | win place 1 |"), std::string::npos) << text;
    EXPECT_NE(text.find("level 2 (level_02.json): no steering expected fail, got win"), std::string::npos) << text;
    // The bracketed file name belongs to difference lines alone; the table row of level 1 has none
    // and cannot trip this.
    EXPECT_EQ(text.find("level 1 (level_01.json)"), std::string::npos) << "level 1 is as its file expects\n" << text;
}

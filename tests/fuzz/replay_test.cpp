// Inputs the fuzzers once broke the game with, each replayed through the same entry the
// fuzzer calls: they must now be refused or built cleanly (under the sanitizer build too).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/targets.h"

namespace {
void ReplayFolder(const std::string& name, void (*target)(const std::uint8_t*, std::size_t)) {
    const std::filesystem::path dir = std::filesystem::path(DOWNROLL_SOURCE_DIR) / "tests" / "fuzz" / name;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        EXPECT_NO_THROW(target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
}
}  // namespace

TEST(FuzzRegressionTest, EveryInputAFuzzerFoundIsHandled) {
    ReplayFolder("level", FuzzLevel);
    ReplayFolder("script", FuzzScript);
    ReplayFolder("tuning", FuzzTuning);
    ReplayFolder("campaign", FuzzCampaign);
    ReplayFolder("replay", FuzzReplay);
    ReplayFolder("ghost", FuzzGhost);
}

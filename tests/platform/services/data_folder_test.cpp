// Where the data folder is by default, and creating it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/services/data_folder.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {
// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied before the change, because setenv may make the pointer from
        // getenv invalid. No value at all stays distinct from an empty one.
        if (const char* old = getenv(name)) _old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was not set before is removed again, not left behind as an empty string.
    ~ScopedEnv() { _old ? setenv(_name, _old->c_str(), 1) : unsetenv(_name); }

private:
    // The pointer is kept, not the text, so the name must outlive the object; the callers pass
    // literals.
    const char* _name;
    std::optional<std::string> _old;
};

struct EnvCase {
    std::string name;
    // nullptr means the variable is not set, while "" sets it to nothing. Both must lead to the
    // folder under the home.
    const char* xdg;
    const char* home;
    std::string expected;
};
class DefaultDataFolderTest : public ::testing::TestWithParam<EnvCase> {};
}  // namespace

TEST_P(DefaultDataFolderTest, FollowsTheEnvironment) {
    ScopedEnv xdg("XDG_DATA_HOME", GetParam().xdg);
    ScopedEnv home("HOME", GetParam().home);
    EXPECT_EQ(DataFolder::Default(), std::filesystem::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultDataFolderTest,
                         ::testing::Values(EnvCase{"XdgWins", "/data/xdg", "/home/ann", "/data/xdg/downroll"},
                                           EnvCase{"NoXdg", nullptr, "/home/ann", "/home/ann/.local/share/downroll"},
                                           EnvCase{"EmptyXdg", "", "/home/ann", "/home/ann/.local/share/downroll"},
                                           EnvCase{"RelativeXdgIsIgnored", "rel/data", "/home/ann",
                                                   "/home/ann/.local/share/downroll"}),
                         [](const auto& info) { return info.param.name; });

TEST(DataFolderTest, WithoutHomeTheAccountsHomeIsUsed) {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    // The account's home differs between machines, so the path is checked by being absolute and by
    // its ending.
    const auto folder = DataFolder::Default();
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_TRUE(folder.string().ends_with("/.local/share/downroll")) << folder;
}

TEST(DataFolderTest, EnsureCreatesParentsAndToleratesAnExistingFolder) {
    TempFolder dir;
    const auto nested = dir.Path() / "x" / "y" / "z";
    EXPECT_TRUE(DataFolder::Ensure(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // The second call finds the folder in place and must still succeed, although
    // std::filesystem::create_directories returns false when it creates nothing.
    EXPECT_TRUE(DataFolder::Ensure(nested));
}

TEST(DataFolderTest, EnsureReportsAFolderThatCannotBeMade) {
    TempFolder dir;
    LogCapture log;
    // A regular file used as a parent makes creation fail for every user, root included, which
    // removing permissions would not.
    std::ofstream(dir.Path() / "file") << "x";
    EXPECT_FALSE(DataFolder::Ensure(dir.Path() / "file" / "sub"));
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find((dir.Path() / "file" / "sub").string()), std::string::npos);
}

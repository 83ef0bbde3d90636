// The static access point forwards to whatever store is installed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/services/memory_prefs_store.h"
#include "platform/services/player_prefs.h"

class PlayerPrefsTest : public ::testing::Test {
protected:
    // The store behind PlayerPrefs is static, so entries would carry over from one test to the
    // next. Installing nothing both before and after each test gives an empty store and leaves
    // none behind.
    void SetUp() override { PlayerPrefs::Install(nullptr); }
    void TearDown() override { PlayerPrefs::Install(nullptr); }
};

TEST_F(PlayerPrefsTest, WorksInMemoryWithNothingInstalled) {
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 0);
    // A read with a default must not store it, or the HasKey and GetInt checks below would prove
    // nothing about SetInt.
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 4), 4);
    PlayerPrefs::SetInt("Level", 9);
    EXPECT_TRUE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 4), 9);
    PlayerPrefs::DeleteKey("Level");
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
}

TEST_F(PlayerPrefsTest, CallsReachTheInstalledStore) {
    auto owned = std::make_unique<MemoryPrefsStore>(std::map<std::string, int>{{"Sound", 1}});
    PrefsStore* store = owned.get();
    PlayerPrefs::Install(std::move(owned));
    // Compares addresses: Get hands out the very object that was installed, not a copy.
    EXPECT_EQ(&PlayerPrefs::Get(), store);
    EXPECT_EQ(PlayerPrefs::GetInt("Sound", 0), 1);
    PlayerPrefs::SetInt("Level", 3);
    EXPECT_EQ(store->GetInt("Level", 0), 3);
    PlayerPrefs::DeleteKey("Sound");
    EXPECT_FALSE(store->HasKey("Sound"));
}

TEST_F(PlayerPrefsTest, InstallingNothingPutsAnEmptyMemoryStoreBack) {
    PlayerPrefs::SetInt("Level", 3);
    // The memory store is already in use here, so this must replace it with a new one and not keep
    // it because nothing else was given.
    PlayerPrefs::Install(nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    PlayerPrefs::SetInt("Level", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 0), 1);
}

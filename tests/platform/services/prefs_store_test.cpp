// What every saved-entries backend must do alike: defaults, round trips of awkward keys
// and extreme values, deletes, and telling listeners about each write.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/memory_prefs_store.h"
#include "platform/services/sqlite_prefs_store.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {
struct Backend {
    std::string name;
    // Gets the test's own folder; a backend that stores nothing on disk may ignore it.
    std::function<std::unique_ptr<PrefsStore>(const std::filesystem::path&)> make;
};

// Runs each test once for every backend in the list at the end. The store is declared last, so it
// is destroyed first, before the log capture and the folder it may have files in.
class PrefsStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { store = GetParam().make(dir.Path()); }
    // No backend should complain on a healthy run.
    void TearDown() override { EXPECT_TRUE(log.warnings.empty()) << log.warnings.front(); }

    TempFolder dir;
    LogCapture log;
    std::unique_ptr<PrefsStore> store;
};

// Covers the empty key, both ends of int, quotes, text that looks like SQL, UTF-8, an embedded NUL
// and a long key. The NUL key gives its length of 10, because without it std::string would stop
// after "nul".
const std::vector<std::pair<std::string, int>> kAwkward = {
    {"Level", 7},
    {"", 1},
    {"with space", INT_MAX},
    {"quote ' and \"", INT_MIN},
    {"'); DROP TABLE prefs; --", -1},
    {"n\xC3\xBCmero \xE2\x98\x85", 0},
    {std::string("nul\0inside", 10), 42},
    {std::string(300, 'k'), 123456789},
};
}  // namespace

TEST_P(PrefsStoreTest, MissingKeyReadsAsTheCallersDefault) {
    EXPECT_EQ(store->GetInt("Level", 3), 3);
    EXPECT_EQ(store->GetInt("Level", -9), -9);
    EXPECT_FALSE(store->HasKey("Level"));
    // Reading with a default must not create the entry.
    EXPECT_TRUE(store->All().empty());
}

TEST_P(PrefsStoreTest, AwkwardKeysAndExtremeValuesReadBack) {
    std::map<std::string, int> expected;
    for (auto& [key, value] : kAwkward) {
        store->SetInt(key, value);
        expected[key] = value;
    }
    for (auto& [key, value] : kAwkward) {
        EXPECT_TRUE(store->HasKey(key)) << key;
        // No entry in the table has the value 999, so a key that was not found cannot pass by
        // accident.
        EXPECT_EQ(store->GetInt(key, 999), value) << key;
    }
    // Comparing the whole map also shows that no two keys were merged and no extra ones appeared.
    EXPECT_EQ(store->All(), expected);
    EXPECT_FALSE(store->HasKey("nul")) << "a key is not cut at an embedded NUL";
}

TEST_P(PrefsStoreTest, LaterWriteReplacesTheValue) {
    store->SetInt("Coins", 10);
    store->SetInt("Coins", 25);
    EXPECT_EQ(store->GetInt("Coins", 0), 25);
    // A store that added a second row for the same key could still read back 25, so the number of
    // entries is checked as well.
    EXPECT_EQ(store->All().size(), 1u);
}

TEST_P(PrefsStoreTest, DeleteRemovesOnlyThatKeyAndIgnoresMissingOnes) {
    store->SetInt("A", 1);
    store->SetInt("B", 2);
    store->DeleteKey("A");
    store->DeleteKey("never written");
    EXPECT_FALSE(store->HasKey("A"));
    EXPECT_EQ(store->GetInt("A", -1), -1);
    EXPECT_EQ(store->All(), (std::map<std::string, int>{{"B", 2}}));
    // A deleted key must be writable again, with no trace of the delete.
    store->SetInt("A", 5);
    EXPECT_EQ(store->GetInt("A", -1), 5);
}

TEST_P(PrefsStoreTest, ListenersSeeEveryWriteAndDeleteAfterItTookEffect) {
    std::vector<std::string> seen;
    const int id = store->AddListener([&](const PrefsChange& c) {
        // The store already answers with the new state.
        EXPECT_EQ(store->HasKey(c.key), !c.deleted);
        // Turns every change into one line of text, so that kind, key, value and order are checked
        // by a single comparison.
        seen.push_back(c.deleted ? "delete " + c.key : "set " + c.key + "=" + std::to_string(c.value));
    });
    store->SetInt("Level", 2);
    store->SetInt("Level", 2);  // unchanged, still a write
    store->DeleteKey("Level");
    // Deleting a key that does not exist changes nothing but is still told to listeners.
    store->DeleteKey("Missing");
    store->RemoveListener(id);
    // Comes after the listener was removed, so it must not show up in the list.
    store->SetInt("After", 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"set Level=2", "set Level=2", "delete Level", "delete Missing"}));
}

INSTANTIATE_TEST_SUITE_P(
    Backends, PrefsStoreTest,
    ::testing::Values(Backend{"Memory", [](const std::filesystem::path&) { return std::make_unique<MemoryPrefsStore>(); }},
                      Backend{"Sqlite",
                              [](const std::filesystem::path& d) { return std::make_unique<SqlitePrefsStore>(d); }}),
    [](const auto& info) { return info.param.name; });

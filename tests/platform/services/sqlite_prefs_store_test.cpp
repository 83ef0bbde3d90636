// The SQLite store on disk: what a second run sees, the file's layout, damaged files
// moved aside rather than lost or crashed on, and no acknowledged write lost to a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/sqlite_prefs_store.h"
#include "support/file_size_limit.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "text_shape.h"

namespace fs = std::filesystem;

namespace {
// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// a caller that must tell the two apart checks that it exists first.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are in place before a store opens the file.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Starts from a fixed seed, so every run sees the same bytes and a failure can be repeated. Bytes
// are taken from bit 16 upwards because the low bits of such a generator repeat quickly.
std::string Garbage(std::size_t n) {
    std::string s(n, '\0');
    unsigned x = 12345;
    for (char& c : s) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    return s;
}

// Runs statements on a database file of our own making, outside the store.
void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    // sqlite3_exec runs several statements separated by semicolons, which lets one call create a
    // table and fill it.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Returns each row as its columns joined by '|', such as "Level|5". An error gives an empty list,
// which does not match the rows the tests expect.
std::vector<std::string> Rows(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    // Opened read-only, so that looking at the file can neither create it nor change its entries.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, sql.c_str(),
            [](void* out, int n, char** values, char**) {
                std::string row;
                for (int i = 0; i < n; ++i) {
                    if (i) row += '|';
                    row += values[i] ? values[i] : "NULL";
                }
                static_cast<std::vector<std::string>*>(out)->push_back(row);
                // Any other value would make sqlite3_exec stop after this row.
                return 0;
            },
            &rows, nullptr);
    }
    // A failed open can still leave a handle that has to be closed, and closing a null one does
    // nothing.
    sqlite3_close(db);
    return rows;
}

// Counts the companions too, since "-wal" and "-shm" files keep the same prefix when moved.
std::vector<std::string> DamagedFiles(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("prefs.db.damaged-")) names.push_back(e.path().filename());
    // A folder is listed in no fixed order. Sorted, the main file comes before its companions,
    // because its name is the start of theirs.
    std::sort(names.begin(), names.end());
    return names;
}

// A real store file holding many entries, closed so that everything is in the main file.
void ValidStoreWithEntries(const fs::path& dir, int count) {
    SqlitePrefsStore store(dir);
    // The long keys make the file span several pages: 400 keys of at least 31 characters are over
    // 12 kB. Cutting it short then really removes entries.
    for (int i = 0; i < count; ++i) store.SetInt("entry number " + std::to_string(i) + " with some length", i);
}

// What a run killed while writing leaves behind: the main file and a journal holding the entries.
void KilledStoreWithEntries(const fs::path& dir, int count) {
    // The store works in a folder of its own and is still open when the files are copied. Closing
    // it first would move the journal into the main file and delete it, leaving nothing to copy.
    TempFolder other;
    SqlitePrefsStore store(other.Path());
    for (int i = 0; i < count; ++i) store.SetInt("entry " + std::to_string(i), i);
    for (const char* suffix : {"", "-wal"})
        fs::copy_file(other.Path() / ("prefs.db" + std::string(suffix)), dir / ("prefs.db" + std::string(suffix)));
}

// Permissions bind root only once it has become someone else (the unprivileged "nobody").
bool GiveUpRoot() { return setgid(65534) == 0 && setuid(65534) == 0; }

// Tries it in a child, because a process that has given up root cannot take it back. A failed fork
// counts as "no".
bool CanGiveUpRoot() {
    const pid_t child = fork();
    // _exit leaves without running the exit handlers or flushing the output buffers copied from
    // the parent.
    if (child == 0) _exit(GiveUpRoot() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SqlitePrefsStoreTest : public ::testing::Test {
protected:
    fs::path File() const { return dir.Path() / "prefs.db"; }
    // Each write appends to the journal: a limit at its size fills the disk for the next.
    std::uintmax_t JournalSize() const { return fs::file_size(dir.Path() / "prefs.db-wal"); }

    TempFolder dir;
    LogCapture log;
};
}  // namespace

// The inner block closes the first store, so the second one can only answer from disk.
TEST_F(SqlitePrefsStoreTest, ReopeningSeesWritesAndDeletesOfTheLastRun) {
    {
        SqlitePrefsStore store(dir.Path());
        EXPECT_TRUE(store.IsPersistent());
        store.SetInt("Level", 4);
        store.SetInt("Coins", 250);
        store.SetInt("Coins", 300);
        store.SetInt("Gone", 1);
        store.DeleteKey("Gone");
    }
    SqlitePrefsStore again(dir.Path());
    EXPECT_EQ(again.All(), (std::map<std::string, int>{{"Coins", 300}, {"Level", 4}}));
    EXPECT_TRUE(again.MovedAside().empty());
    EXPECT_TRUE(log.warnings.empty());
}

TEST_F(SqlitePrefsStoreTest, SecondCopyPlaysFromTheSavedProgressAndSavesNothing) {
    {
        SqlitePrefsStore first(dir.Path());
        first.SetInt("Level", 4);
        first.SetInt("Collectibles", 120);
        // Both stores live in one process here, so the first one's hold on the folder must work
        // between two objects and not just between two processes.
        SqlitePrefsStore second(dir.Path());
        EXPECT_FALSE(second.IsPersistent());
        EXPECT_TRUE(second.IsReadOnly());
        EXPECT_EQ(second.GetInt("Level", 0), 4);
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find("another copy of the game is using " + dir.Path().string()), std::string::npos)
            << log.warnings[0];
        EXPECT_NE(log.warnings[0].find("nothing will be saved"), std::string::npos) << log.warnings[0];
        second.SetInt("Collectibles", 999);  // the second copy's diamonds
        EXPECT_EQ(second.GetInt("Collectibles", 0), 999);
        // The value can be read back from this store but is listed as not written.
        EXPECT_EQ(second.Unsaved().count("Collectibles"), 1u);
        first.SetInt("Collectibles", 130);  // the first copy's, after the second's
        second.SetInt("Level", 5);
    }
    EXPECT_EQ(log.warnings.size(), 1u) << "said once, not at every write";
    EXPECT_TRUE(DamagedFiles(dir.Path()).empty());
    // Neither the 999 nor the level 5 of the second copy has reached the file, even now that both
    // are closed.
    EXPECT_EQ(SqlitePrefsStore(dir.Path()).All(), (std::map<std::string, int>{{"Collectibles", 130}, {"Level", 4}}));
}

TEST_F(SqlitePrefsStoreTest, SecondStoreNeverMovesTheFileOfTheFirst) {
    SqlitePrefsStore holder(dir.Path() / "held");
    // On its own this content would count as damage and be moved aside. Since another store holds
    // the folder, the second one must leave the file where it is.
    WriteBytes(dir.Path() / "held" / "prefs.db", Garbage(1000));  // as if it broke under the holder
    SqlitePrefsStore second(dir.Path() / "held");
    EXPECT_FALSE(second.IsPersistent());
    EXPECT_TRUE(second.All().empty());
    EXPECT_TRUE(DamagedFiles(dir.Path() / "held").empty());
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("another copy"), std::string::npos) << log.warnings[0];
}

// Writes made while the disk is full stay in memory, are not told as stored, and reach the
// file with the first write that succeeds afterwards, deletes included.
TEST_F(SqlitePrefsStoreTest, WritesHeldBackByAFullDiskAreWrittenWithTheNextOneThatSucceeds) {
    std::vector<std::string> told;
    {
        SqlitePrefsStore store(dir.Path());
        store.SetInt("Level", 1);
        store.SetInt("Gone", 1);
        // Added after the first two writes, so those are not in the list of what was told.
        store.AddListener([&](const PrefsChange& c) {
            told.push_back((c.stored ? "stored " : "unsaved ") + c.key +
                           (c.deleted ? " deleted" : "=" + std::to_string(c.value)));
        });
        {
            // Set to the journal's present size, so that the very next append fails. The limit is
            // lifted at the end of this block.
            FileSizeLimit full(JournalSize());
            ASSERT_TRUE(full.Applied());
            store.SetInt("Collectibles", 50);
            store.SetInt("Level", 2);
            store.DeleteKey("Gone");
            store.SetInt("Collectibles", 60);
        }
        EXPECT_EQ(store.GetInt("Collectibles", 0), 60) << "the game goes on with the value in memory";
        // Four failed writes but three keys: the 60 replaces the 50 that was waiting, and the
        // delete of "Gone" is kept as an entry as well.
        EXPECT_EQ(store.Unsaved().size(), 3u);
        ASSERT_EQ(log.warnings.size(), 1u) << "one warning for the run of failures";
        EXPECT_NE(log.warnings[0].find("\"Collectibles\""), std::string::npos) << log.warnings[0];
        // The first write to succeed takes the waiting ones with it.
        store.SetInt("Sound", 1);
        EXPECT_TRUE(store.Unsaved().empty());
        // The recovery is logged, but not as a warning, since the number of warnings below is
        // still one.
        EXPECT_TRUE(log.Contains("again"));
    }
    // The new write is told first, then the waiting ones by key: Collectibles, Gone, Level. They
    // were made in another order, with Level before Gone, and the replaced 50 is never told as
    // stored.
    EXPECT_EQ(told, (std::vector<std::string>{"unsaved Collectibles=50", "unsaved Level=2", "unsaved Gone deleted",
                                              "unsaved Collectibles=60", "stored Sound=1", "stored Collectibles=60",
                                              "stored Gone deleted", "stored Level=2"}));
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(SqlitePrefsStore(dir.Path()).All(),
              (std::map<std::string, int>{{"Collectibles", 60}, {"Level", 2}, {"Sound", 1}}));
}

TEST_F(SqlitePrefsStoreTest, WritesStillHeldBackAtCloseAreNamedInAWarning) {
    // Declared outside the block so that it outlives the store, whose destructor then still finds
    // the disk full.
    std::optional<FileSizeLimit> full;  // still full when the store closes
    {
        SqlitePrefsStore store(dir.Path());
        store.SetInt("Level", 1);
        full.emplace(JournalSize());
        ASSERT_TRUE(full->Applied());
        store.SetInt("Collectibles", 50);
        // Drops the warning about the failed write itself, so that the one counted below comes
        // from closing.
        log.warnings.clear();
    }
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("\"Collectibles\" never reached"), std::string::npos) << log.warnings[0];
}

// A read-only folder holding a valid store: the saved progress is played, nothing is
// written, and that is said once. Root writes anywhere, so the child gives root up first.
TEST_F(SqlitePrefsStoreTest, ReadOnlyFolderPlaysFromTheSavedProgress) {
    // A folder inside the test's own, so its permissions can be taken away and given back without
    // touching the outer one.
    const fs::path data = dir.Path() / "data";
    {
        SqlitePrefsStore store(data);
        store.SetInt("Level", 7);
        store.SetInt("Collectibles", 300);
    }
    // Decided before any permission is changed, so a skipped test leaves the folder as it was.
    if (geteuid() == 0 && !CanGiveUpRoot()) GTEST_SKIP() << "root here cannot become another user";
    const std::string before = ReadBytes(data / "prefs.db");
    // The child may run as another user and has to be able to pass through this folder to reach
    // the data.
    fs::permissions(dir.Path(), fs::perms(0755));
    fs::permissions(data / "prefs.db", fs::perms(0444));
    // Without write permission on the folder SQLite cannot create its companion files there, which
    // it normally needs even for reading a WAL database.
    fs::permissions(data, fs::perms(0555));
    // The statement runs in a child process, so giving up root there does not affect this one. Its
    // result comes back through the exit code and the text on standard error.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && !GiveUpRoot()) {
                // Exit code 3 tells a failed setup from a wrong result, which is 1.
                std::fputs("cannot give up root\n", stderr);
                std::exit(3);
            }
            LogCapture seen;
            SqlitePrefsStore store(data);
            store.SetInt("Level", 8);
            store.SetInt("Collectibles", 310);
            const bool ok = store.IsReadOnly() && !store.IsPersistent() && store.GetInt("Level", 0) == 8 &&
                            store.Unsaved().size() == 2 && seen.warnings.size() == 1 &&
                            seen.warnings[0].find("nothing will be saved") != std::string::npos;
            for (auto& w : seen.warnings) std::fprintf(stderr, "%s\n", w.c_str());
            std::fputs(ok ? "read the saved progress\n" : "wrong\n", stderr);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "read the saved progress");
    // Given back first: the query below opens a WAL database and may need to create files beside
    // it.
    fs::permissions(data, fs::perms(0755));
    // Compares the bytes, which would also show a change that left the entries the same.
    EXPECT_EQ(ReadBytes(data / "prefs.db"), before);
    EXPECT_FALSE(fs::exists(data / "prefs.db-wal"));
    EXPECT_EQ(Rows(data / "prefs.db", "SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"Collectibles|300", "Level|7"}));
}

TEST_F(SqlitePrefsStoreTest, MissingDataFolderIsCreatedWithItsParents) {
    const fs::path nested = dir.Path() / "a" / "b" / "downroll";
    {
        SqlitePrefsStore store(nested);
        store.SetInt("Level", 2);
        EXPECT_EQ(store.Path(), nested / "prefs.db");
    }
    EXPECT_TRUE(fs::is_regular_file(nested / "prefs.db"));
    EXPECT_EQ(SqlitePrefsStore(nested).GetInt("Level", 0), 2);
}

TEST_F(SqlitePrefsStoreTest, FileIsAWalDatabaseWithOneRowPerKey) {
    SqlitePrefsStore store(dir.Path());
    store.SetInt("Level", 3);
    store.SetInt("Sound", 0);
    // A second write to the same key, which must change the row and not add one.
    store.SetInt("Level", 5);
    // Read while the store is open: the rows are committed, not waiting for a close.
    EXPECT_EQ(Rows(File(), "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    // typeof shows how the value is really stored, as SQLite would also accept text in an INTEGER
    // column.
    EXPECT_EQ(Rows(File(), "SELECT key, value, typeof(value) FROM prefs ORDER BY key"),
              (std::vector<std::string>{"Level|5|integer", "Sound|0|integer"}));
    EXPECT_EQ(Rows(File(), "SELECT name, type, pk FROM pragma_table_info('prefs')"),
              (std::vector<std::string>{"key|TEXT|1", "value|INTEGER|0"}));
}

namespace {
struct Damage {
    // Used as the last part of the test's name, so it is limited to letters, digits and
    // underscores.
    std::string name;
    // Leaves a bad prefs.db (and perhaps companions) in the folder.
    std::function<void(const fs::path& dir)> make;
};

const Damage kDamages[] = {
    {"Garbage", [](const fs::path& d) { WriteBytes(d / "prefs.db", Garbage(5000)); }},
    {"EmptyFile", [](const fs::path& d) { WriteBytes(d / "prefs.db", ""); }},
    {"TruncatedToItsHeader",
     [](const fs::path& d) {
         ValidStoreWithEntries(d, 400);
         // The header of an SQLite file is exactly 100 bytes, so it survives while the rest of the
         // first page is gone.
         fs::resize_file(d / "prefs.db", 100);
     }},
    {"TruncatedToHalf",
     [](const fs::path& d) {
         ValidStoreWithEntries(d, 400);
         // The header and first pages stay readable, so the damage does not show from the start of
         // the file alone.
         fs::resize_file(d / "prefs.db", fs::file_size(d / "prefs.db") / 2);
     }},
    {"TruncatedWithItsJournal",
     [](const fs::path& d) {
         KilledStoreWithEntries(d, 200);
         // The journal still holds entries here, so it has to be kept together with the main file
         // it belongs to.
         fs::resize_file(d / "prefs.db", 100);
     }},
    {"OtherTables", [](const fs::path& d) { Sql(d / "prefs.db", "CREATE TABLE scores(name TEXT, points REAL)"); }},
    {"OtherColumns",
     [](const fs::path& d) { Sql(d / "prefs.db", "CREATE TABLE prefs(name TEXT PRIMARY KEY, amount INTEGER)"); }},
    {"TextValue",
     [](const fs::path& d) {
         // 'three' cannot be turned into a number, so SQLite keeps it as text in spite of the
         // column's type.
         Sql(d / "prefs.db",
             "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER); INSERT INTO prefs VALUES('Level', 'three')");
     }},
    {"ValueBeyond32Bits",
     [](const fs::path& d) {
         // This is 2 to the power of 32. SQLite stores it without complaint, but cut down to 32
         // bits it would read as 0.
         Sql(d / "prefs.db",
             "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER); INSERT INTO prefs VALUES('Level', 4294967296)");
     }},
    {"GarbageWithJournals",
     [](const fs::path& d) {
         WriteBytes(d / "prefs.db", Garbage(4096));
         WriteBytes(d / "prefs.db-wal", Garbage(3000));
         WriteBytes(d / "prefs.db-shm", Garbage(2000));
     }},
    {"JournalWithoutDatabase", [](const fs::path& d) { WriteBytes(d / "prefs.db-wal", Garbage(3000)); }},
};

class DamagedStoreTest : public ::testing::TestWithParam<Damage> {
protected:
    TempFolder dir;
    LogCapture log;
};
}  // namespace

TEST_P(DamagedStoreTest, FileIsMovedAsideWithAWarningAndTheStoreStartsEmpty) {
    GetParam().make(dir.Path());
    std::map<std::string, std::string> before;  // suffix -> bytes
    // The empty suffix stands for the main file. Only files that exist are noted, so the number of
    // entries is also the number of files that must be moved: three for GarbageWithJournals, one
    // for JournalWithoutDatabase.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path p = dir.Path() / ("prefs.db" + std::string(suffix));
        if (fs::exists(p)) before[suffix] = ReadBytes(p);
    }
    // Some cases use a real store to build the damage, and what that logged is not of interest
    // here.
    log.warnings.clear();

    // Held by a pointer so that it can be closed in the middle of the test, before the folder is
    // opened again.
    auto opened = std::make_unique<SqlitePrefsStore>(dir.Path());
    SqlitePrefsStore& store = *opened;

    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find((dir.Path() / "prefs.db").string() + " is damaged"), std::string::npos)
        << log.warnings[0];
    EXPECT_NE(log.warnings[0].find(store.MovedAside().string()), std::string::npos) << log.warnings[0];
    const std::vector<std::string> moved = DamagedFiles(dir.Path());
    // Has to stop the test on a mismatch, because the next line reads the first name.
    ASSERT_EQ(moved.size(), before.size());
    // Cuts off a companion's suffix by looking for the first '-' after the prefix; the time stamp
    // has none. Without a suffix nothing is found and substr keeps the whole name. This matters
    // when just a journal was moved.
    const std::string stem = moved[0].substr(0, moved[0].find_first_of("-", std::string("prefs.db.damaged-").size()));
    EXPECT_TRUE(HasShape(stem, "prefs.db.damaged-########T######Z")) << stem;
    // All the files of one store share a stem and keep their own suffix, so a journal can still be
    // matched with its database.
    for (auto& [suffix, bytes] : before)
        EXPECT_TRUE(ReadBytes(dir.Path() / (stem + suffix)) == bytes) << "prefs.db" << suffix << " was not kept as it was";

    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.All().empty());
    EXPECT_EQ(store.GetInt("Level", 1), 1);
    // The store that replaced the damaged one must be a lasting one: this value is read back after
    // closing and opening again.
    store.SetInt("Level", 6);
    opened.reset();

    log.warnings.clear();
    SqlitePrefsStore again(dir.Path());
    EXPECT_EQ(again.GetInt("Level", 1), 6);
    EXPECT_TRUE(again.MovedAside().empty());
    EXPECT_TRUE(log.warnings.empty());
    // The second opening must not move anything more.
    EXPECT_EQ(DamagedFiles(dir.Path()).size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return info.param.name; });

TEST_F(SqlitePrefsStoreTest, SecondDamageInTheSameSecondKeepsBothFiles) {
    WriteBytes(File(), Garbage(1000));
    { SqlitePrefsStore store(dir.Path()); }
    // Overwrites the new database that the first store left, so there is damage again, most likely
    // within the same second.
    WriteBytes(File(), Garbage(2000));
    { SqlitePrefsStore store(dir.Path()); }
    const std::vector<std::string> moved = DamagedFiles(dir.Path());
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::size_t> sizes;
    // The time in the name goes no further than seconds, so a clash could overwrite the first
    // file. The different sizes show that both are still there.
    for (auto& name : moved) sizes.push_back(fs::file_size(dir.Path() / name));
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1000, 2000}));
}

TEST_F(SqlitePrefsStoreTest, UnusableFolderLeavesAWorkingStoreInMemory) {
    // A regular file in the middle of the path, so the data folder cannot be created.
    WriteBytes(dir.Path() / "not a folder", "x");
    SqlitePrefsStore store(dir.Path() / "not a folder" / "downroll");
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(log.warnings.empty());
    store.SetInt("Level", 2);
    EXPECT_EQ(store.GetInt("Level", 0), 2);
}

// A folder or a pipe where the file should be: neither moved aside as damage nor waited on.
TEST_F(SqlitePrefsStoreTest, FileThatCannotBeOpenedIsNotTakenForDamage) {
    for (const bool pipe : {false, true}) {
        // Adds the kind to every failure message in this pass of the loop.
        SCOPED_TRACE(pipe ? "pipe" : "folder");
        const fs::path data = dir.Path() / (pipe ? "pipe" : "folder");
        fs::create_directory(data);
        const fs::path file = data / "prefs.db";
        if (pipe)
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else
            fs::create_directory(file);
        // The capture is shared by both passes, so the second must not count the first one's
        // warning.
        log.warnings.clear();
        // Opening a pipe normally waits until somebody opens the other end, so a store that simply
        // opened the file could hang here.
        SqlitePrefsStore store(data);
        EXPECT_FALSE(store.IsPersistent());
        // The folder or pipe must still be what it was, not replaced by a new file.
        EXPECT_EQ(fs::is_fifo(file), pipe);
        EXPECT_EQ(fs::is_directory(file), !pipe);
        EXPECT_TRUE(DamagedFiles(data).empty());
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find(file.string()), std::string::npos);
        store.SetInt("Level", 2);
        EXPECT_EQ(store.GetInt("Level", 0), 2);
    }
}

// A child writes in a loop and reports each write once SetInt has returned; it is killed
// mid-loop. Every reported write must be in the file, and the file must open cleanly.
TEST_F(SqlitePrefsStoreTest, KilledWriterLosesNoAcknowledgedWrite) {
    constexpr int kAcksBeforeKill = 300;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child only writes. Its copy of the reading end is closed so that the parent alone
        // holds one.
        close(pipeFds[0]);
        SqlitePrefsStore store(dir.Path());
        for (int i = 0; i < 1000000; ++i) {
            store.SetInt("entry " + std::to_string(i), i);
            store.SetInt("last", i);
            // Sent after both SetInt calls have returned, which is what makes the entry
            // acknowledged. So small a write to a pipe goes through whole or not at all, so the
            // kill cannot leave half a number.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(3);
        }
        _exit(2);  // never reached in time: the parent kills it first
    }
    // Without this the parent would hold a writing end itself, and the reads after the kill would
    // wait forever instead of reaching the end.
    close(pipeFds[1]);
    std::vector<int> acked;
    int i = 0;
    // Also ends if the child stops early, because read then returns 0; the checks below report
    // that.
    while (static_cast<int>(acked.size()) < kAcksBeforeKill && read(pipeFds[0], &i, sizeof i) == sizeof i)
        acked.push_back(i);
    // SIGKILL cannot be caught, so the child's store gets no chance to close or flush.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, and its hold on the folder with it, before the store
    // is opened here.
    waitpid(child, &status, 0);
    while (read(pipeFds[0], &i, sizeof i) == sizeof i) acked.push_back(i);  // sent before the kill
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished or failed before it was killed";
    ASSERT_GE(acked.size(), static_cast<std::size_t>(kAcksBeforeKill));

    log.warnings.clear();
    SqlitePrefsStore store(dir.Path());
    EXPECT_TRUE(store.MovedAside().empty());
    EXPECT_TRUE(log.warnings.empty());
    EXPECT_TRUE(DamagedFiles(dir.Path()).empty());
    for (std::size_t n = 0; n < acked.size(); ++n) {
        // The child counts from 0 and reports every number, so the one at position n must be n. A
        // gap would mean the reports themselves went wrong, not the store.
        ASSERT_EQ(acked[n], static_cast<int>(n));
        ASSERT_EQ(store.GetInt("entry " + std::to_string(n), -1), static_cast<int>(n)) << "lost write " << n;
    }
    // The write after the last report may have landed too, but nothing earlier is missing.
    EXPECT_GE(store.GetInt("last", -1), acked.back());
}

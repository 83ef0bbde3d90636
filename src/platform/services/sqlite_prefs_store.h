#pragma once
// Saved entries in <dataDir>/prefs.db: one row per key, each write committed (WAL,
// synchronous=FULL) before the call returns, so a killed process loses nothing it was
// told was saved. A write that fails (a full disk) is logged once per run of failures and
// kept in memory, to be written again after the next write that succeeds. A file that is
// not a valid store is moved aside with a warning and the game starts from defaults.
// A valid file that cannot be written (a read-only folder) is read and nothing is saved,
// said once. When the file cannot be used at all the entries last only as long as the
// process, again with a warning: the game never stops for this.
// The store locks its folder: a second store on it (another copy of the game) reads what
// the first has saved, never judges, moves or writes the file, and says so once.
#include <filesystem>
#include <map>
#include <string>

#include "platform/services/prefs_store.h"

struct sqlite3;
struct sqlite3_stmt;

class SqlitePrefsStore : public PrefsStore {
public:
    // Creates the folder (with parents) when it does not exist.
    explicit SqlitePrefsStore(const std::filesystem::path& dataDir);
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    // False when writes are not reaching the file (they still work in memory).
    bool IsPersistent() const { return _db != nullptr; }
    // True when the entries came from a file this store may not write (read-only, or in use).
    bool IsReadOnly() const { return _readOnly; }
    // Where a damaged file was moved at open; empty when none was.
    const std::filesystem::path& MovedAside() const { return _movedAside; }

protected:
    bool Persist(const std::string& key, int value) override;
    bool Forget(const std::string& key) override;

private:
    enum class OpenResult { Ok, Damaged, Failed };

    bool LockFolder(const std::filesystem::path& dataDir);
    OpenResult Inspect(std::string& problem) const;
    OpenResult Open(std::string& problem);
    OpenResult OpenReadOnly(std::string& problem);
    static OpenResult CheckLayout(sqlite3* db, std::string& problem);
    static OpenResult ReadEntries(sqlite3* db, std::map<std::string, int>& values, std::string& problem);
    bool CreateFresh(std::string& problem);
    bool MoveAside(std::string& problem);
    void Close();
    bool WriteDone(int rc, const std::string& key);

    std::filesystem::path _path;
    std::filesystem::path _movedAside;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    int _folderLock = -1;
    bool _writeFailing = false;
    bool _readOnly = false;
};

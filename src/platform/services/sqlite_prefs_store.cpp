#include "platform/services/sqlite_prefs_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/engine/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/utc_time.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kSchema = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
// Another copy of the game holding the file briefly should not fail a write.
constexpr int kBusyTimeoutMs = 5000;
// SQLite keeps its journals next to the database under these suffixes.
constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};

bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

bool Present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

std::string Text(sqlite3_stmt* st, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Runs one statement, handing each row to `row`. SQLITE_OK when it ran to the end;
// otherwise the code, with SQLite's message in `error`.
int Query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row, std::string& error) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (row) row(st);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rc;
}

// The path as a URI path: only unreserved characters stay as they are.
std::string UriPath(const fs::path& p) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '~' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Makes a rename or creation in `dir` itself durable.
void SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

SqlitePrefsStore::SqlitePrefsStore(const fs::path& dataDir) : _path(dataDir / "prefs.db") {
    if (!DataFolder::Ensure(dataDir)) {
        Log::Warning("saved entries will not outlive this run");
        return;
    }
    std::error_code ec;
    if (fs::exists(_path, ec) && !fs::is_regular_file(_path, ec)) {
        // A folder, a pipe or a device in its place: SQLite would wait on a pipe for ever.
        Log::Warning("cannot open saved entries file " + _path.string() +
                     ": it is not a plain file; entries will not outlive this run");
        return;
    }
    std::string problem;
    if (!LockFolder(dataDir)) {
        // Two writers would overwrite each other's diamonds: the copy that came first saves.
        const bool read = Present(_path) && OpenReadOnly(problem) == OpenResult::Ok;
        Log::Warning("another copy of the game is using " + dataDir.string() + "; " +
                     (read ? "playing from its saved progress" : "starting from defaults") +
                     ", nothing will be saved in this run");
        return;
    }
    OpenResult result = OpenResult::Damaged;
    const bool exists = fs::exists(_path, ec);
    if (ec) {
        problem = ec.message();
        result = OpenResult::Failed;
    } else if (exists) {
        // SQLite takes an empty file for a new database; ours never is one, so something cut it.
        const auto size = fs::file_size(_path, ec);
        if (!ec && size == 0)
            problem = "empty file";
        else
            result = Open(problem);
    } else if (Present(WithSuffix(_path, "-wal")) || Present(WithSuffix(_path, "-journal"))) {
        // A journal left behind would be replayed into a new database of the same name.
        problem = "journal without its database";
    } else {
        result = CreateFresh(problem) ? Open(problem) : OpenResult::Failed;
    }

    if (result == OpenResult::Ok && sqlite3_db_readonly(_db, "main") == 1) {
        Close();  // SQLite opened a file it may not write as read-only
        result = OpenResult::Failed;
        problem = "the file is read-only";
    }
    if (result == OpenResult::Ok) return;
    std::string why;
    if (result == OpenResult::Failed && exists && OpenReadOnly(why) == OpenResult::Ok) {
        Log::Warning("cannot write saved entries file " + _path.string() + " (" + problem +
                     "); playing from the saved progress, nothing will be saved in this run");
        return;
    }
    if (result == OpenResult::Failed) {
        Log::Warning("cannot open saved entries file " + _path.string() + ": " + problem +
                     "; entries will not outlive this run");
        return;
    }
    if (!MoveAside(why)) {
        Log::Warning("saved entries file " + _path.string() + " is damaged (" + problem +
                     ") and cannot be moved aside: " + why + "; entries will not outlive this run");
        return;
    }
    Log::Warning("saved entries file " + _path.string() + " is damaged (" + problem + "); moved to " + _movedAside.string() +
                 "; starting from defaults");
    if (!CreateFresh(why) || Open(why) != OpenResult::Ok)
        Log::Warning("cannot create saved entries file " + _path.string() + ": " + why +
                     "; entries will not outlive this run");
}

SqlitePrefsStore::~SqlitePrefsStore() {
    if (_db && !Unsaved().empty()) {
        RetryUnsaved();  // the last chance for what a full disk held back
        std::string keys;
        for (auto& [key, change] : Unsaved()) keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
        if (!keys.empty()) Log::Warning("saved entries " + keys + " never reached " + _path.string());
    }
    Close();
    if (_folderLock >= 0) ::close(_folderLock);
}

// False when another store holds the folder. Where the file system has no such locks
// the store behaves as if alone.
bool SqlitePrefsStore::LockFolder(const fs::path& dataDir) {
    _folderLock = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_folderLock < 0) return true;
    if (::flock(_folderLock, LOCK_EX | LOCK_NB) == 0) return true;
    return errno != EWOULDBLOCK;
}

// Looks at the main file without writing anything, journals included (SQLite would
// otherwise replay, rebuild or delete them on open and close), so that a file found bad
// here is moved aside exactly as it was.
SqlitePrefsStore::OpenResult SqlitePrefsStore::Inspect(std::string& problem) const {
    const std::string uri = "file:" + UriPath(_path) + "?immutable=1";
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    OpenResult result = OpenResult::Failed;
    if (rc != SQLITE_OK)
        problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    else
        result = CheckLayout(db, problem);
    sqlite3_close(db);
    return result;
}

// Reads the entries from a file this store will not write. A plain read-only open sees
// what the journal holds; where SQLite cannot use the journal without writing (a read-only
// folder lacking its index file), the main file is read as it is.
SqlitePrefsStore::OpenResult SqlitePrefsStore::OpenReadOnly(std::string& problem) {
    OpenResult result = OpenResult::Failed;
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        const std::string uri = "file:" + UriPath(_path) + mode;
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::map<std::string, int> values;
        if (rc != SQLITE_OK) {
            problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        } else {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            result = CheckLayout(db, problem);
            if (result == OpenResult::Ok) result = ReadEntries(db, values, problem);
        }
        sqlite3_close(db);
        if (result == OpenResult::Ok) {
            Preload(std::move(values));
            _readOnly = true;
            return result;
        }
        if (result == OpenResult::Damaged) return result;
    }
    return result;
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::Open(std::string& problem) {
    const OpenResult inspected = Inspect(problem);
    if (inspected != OpenResult::Ok) return inspected;

    auto fail = [&](int rc) {
        Close();
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    };
    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        problem = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        return fail(rc);
    }
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    // Now with what the journal holds. Damage found only here is rare (a journal whose
    // frames are intact but wrong); the file is still moved aside, with the journal merged in.
    std::map<std::string, int> values;
    OpenResult loaded = CheckLayout(_db, problem);
    if (loaded == OpenResult::Ok) loaded = ReadEntries(_db, values, problem);
    if (loaded != OpenResult::Ok) {
        Close();
        return loaded;
    }
    std::string mode;
    rc = Query(
        _db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) { mode = Text(st, 0); }, problem);
    if (rc != SQLITE_OK) return fail(rc);
    // Without WAL (e.g. a file system lacking shared memory) writes are still durable, only slower.
    if (mode != "wal") Log::Warning("saved entries file " + _path.string() + " runs without a WAL journal");
    // In WAL mode a commit is in the file when the call returns, so it outlives a killed or
    // crashed game; only the operating system's own crash or a power cut can still take the
    // last ones, never the file's consistency. Waiting for the disk on every commit instead
    // stalled the frames that save (a dozen flushes a level, several at the goal). This is
    // also what phones' own databases do in WAL mode. A rollback journal is only safe from a
    // power cut with every commit flushed.
    rc = Query(_db, mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", {}, problem);
    if (rc != SQLITE_OK) return fail(rc);

    rc = sqlite3_prepare_v2(_db, kUpsert, -1, &_upsert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(_db, kDelete, -1, &_delete, nullptr);
    if (rc != SQLITE_OK) {
        problem = sqlite3_errmsg(_db);
        return fail(rc);
    }
    Preload(std::move(values));
    return OpenResult::Ok;
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::CheckLayout(sqlite3* db, std::string& problem) {
    auto classify = [](int rc) { return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed; };

    std::string check;
    int rc = Query(
        db, "PRAGMA quick_check", [&](sqlite3_stmt* st) { check = check.empty() ? Text(st, 0) : check; }, problem);
    if (rc != SQLITE_OK) return classify(rc);
    if (check != "ok") {
        problem = "integrity check: " + check;
        return OpenResult::Damaged;
    }

    std::vector<std::string> columns;
    rc = Query(
        db, "PRAGMA table_info(prefs)",
        [&](sqlite3_stmt* st) {
            columns.push_back(Lower(Text(st, 1)) + " " + Lower(Text(st, 2)) + " " +
                              std::to_string(sqlite3_column_int(st, 5)));
        },
        problem);
    if (rc != SQLITE_OK) return classify(rc);
    if (columns.empty()) {
        problem = "no prefs table";
        return OpenResult::Damaged;
    }
    if (columns != std::vector<std::string>{"key text 1", "value integer 0"}) {
        problem = "prefs table has other columns";
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::ReadEntries(sqlite3* db, std::map<std::string, int>& values,
                                                           std::string& problem) {
    bool foreign = false;
    const int rc = Query(
        db, "SELECT key, value FROM prefs",
        [&](sqlite3_stmt* st) {
            const std::int64_t v = sqlite3_column_int64(st, 1);
            if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_INTEGER ||
                v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                foreign = true;
            else
                values[Text(st, 0)] = static_cast<int>(v);
        },
        problem);
    if (rc != SQLITE_OK) return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    if (foreign) {
        problem = "an entry that is not a named 32-bit integer";
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

// Builds the new file under another name and renames it into place, so prefs.db is
// never seen half made by a run that was killed while creating it.
bool SqlitePrefsStore::CreateFresh(std::string& problem) {
    const fs::path fresh = WithSuffix(_path, ".new");
    std::error_code ec;
    fs::remove(fresh, ec);
    fs::remove(WithSuffix(fresh, "-journal"), ec);

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    else if ((rc = Query(db, "PRAGMA synchronous=FULL", {}, problem)) == SQLITE_OK)
        rc = Query(db, kSchema, {}, problem);
    sqlite3_close(db);
    if (rc == SQLITE_OK) fs::rename(fresh, _path, ec);
    if (rc != SQLITE_OK || ec) {
        if (ec) problem = ec.message();
        fs::remove(fresh, ec);
        return false;
    }
    SyncFolder(_path.parent_path());
    return true;
}

bool SqlitePrefsStore::MoveAside(std::string& problem) {
    const std::string base = _path.string() + ".damaged-" + UtcTime::CompactNow();
    fs::path target = base;
    for (int n = 1;; ++n) {
        bool taken = false;
        for (const char* suffix : kCompanions) taken = taken || Present(WithSuffix(target, suffix));
        if (!taken) break;
        target = base + "-" + std::to_string(n);
    }
    for (const char* suffix : kCompanions) {
        const fs::path from = WithSuffix(_path, suffix);
        if (!Present(from)) continue;
        std::error_code ec;
        fs::rename(from, WithSuffix(target, suffix), ec);
        if (ec) {
            problem = from.string() + ": " + ec.message();
            return false;
        }
        if (_movedAside.empty()) _movedAside = WithSuffix(target, suffix);
    }
    SyncFolder(_path.parent_path());
    return true;
}

void SqlitePrefsStore::Close() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    sqlite3_close(_db);
    _upsert = _delete = nullptr;
    _db = nullptr;
}

bool SqlitePrefsStore::Persist(const std::string& key, int value) {
    if (!_db) return false;
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(_upsert, 2, value);
    const bool ok = WriteDone(sqlite3_step(_upsert), key);
    sqlite3_reset(_upsert);
    return ok;
}

bool SqlitePrefsStore::Forget(const std::string& key) {
    if (!_db) return false;
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool ok = WriteDone(sqlite3_step(_delete), key);
    sqlite3_reset(_delete);
    return ok;
}

// One warning per run of failures, so a full disk does not flood the log.
bool SqlitePrefsStore::WriteDone(int rc, const std::string& key) {
    if (rc == SQLITE_DONE) {
        if (_writeFailing) Log::Info("saved entries reach " + _path.string() + " again");
        _writeFailing = false;
        return true;
    }
    if (!_writeFailing)
        Log::Warning("cannot save entry \"" + key + "\" to " + _path.string() + ": " + sqlite3_errmsg(_db) +
                     "; kept in memory and tried again with the next entry saved");
    _writeFailing = true;
    return false;
}

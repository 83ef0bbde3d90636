// Cost of one saved-entry write to the SQLite store: the call returns once the row is
// committed to prefs.db's WAL journal (synchronous=NORMAL) in a fresh temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "platform/services/sqlite_prefs_store.h"

namespace {
void BM_PrefsWrite(benchmark::State& state) {
    char pattern[] = "/tmp/downroll-prefs-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    {
        SqlitePrefsStore store(folder);
        if (!store.IsPersistent()) state.SkipWithError("the store did not open its file");
        int value = 0;
        for (auto _ : state) store.SetInt("Collectibles", ++value);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PrefsWrite)->Unit(benchmark::kMicrosecond);
}  // namespace
